#pragma once
// A data context over a real temporary folder, a sink that answers for the user, and small
// table declarations of the data-access tests.

#include "startup/data_context.h"
#include "startup/message_sink.h"
#include "startup/program_halt.h"

#include "platform/tables/typed.h"
#include "tests/support/data_folder.h"
#include "tests/support/scripted_sink.h"

#include <deque>
#include <ostream>
#include <vector>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace access_test {

using namespace platform;
using namespace platform::tables;

using ScriptedSink = test_support::ScriptedSink;

struct Peca {
    std::int32_t codigo = 0;
    QString nome;
};

// A keyed, password-protected table the layout conversion knows by its label.
inline const TableDef<Peca>& pecaTable()
{
    static const TableDef<Peca> def{
        {.label = "ROUPA", .prefix = "ROU", .file = "ROUPA", .owner = OwnerRole::DataFile},
        {column("CODIGO", &Peca::codigo), text("NOME", &Peca::nome, 30)},
        {uniqueKey("CHAVE_01", {"CODIGO"}), dupKey("CHAVE_02", {"NOME"})}};
    return def;
}

struct PecaAntiga {
    std::int16_t codigo = 0;
    QString nome;
    QString cor;
};

// What an older program kept in the same file: another layout.
inline const TableDef<PecaAntiga>& pecaAntigaTable()
{
    static const TableDef<PecaAntiga> def{
        {.label = "ROUPA", .prefix = "ROU", .file = "ROUPA", .owner = OwnerRole::DataFile},
        {column("CODIGO", &PecaAntiga::codigo), text("NOME", &PecaAntiga::nome, 20),
         text("COR", &PecaAntiga::cor, 10)},
        {uniqueKey("CHAVE_01", {"CODIGO"})}};
    return def;
}

// A table the layout conversion does not know.
inline const TableDef<Peca>& ajudaTable()
{
    static const TableDef<Peca> def{
        {.label = "AJUDA", .prefix = "AJU", .file = "AJUDA"},
        {column("CODIGO", &Peca::codigo), text("NOME", &Peca::nome, 30)},
        {uniqueKey("CHAVE_01", {"CODIGO"})}};
    return def;
}

// One context over a temporary data folder whose halts throw startup::ProgramHalted.
struct Access {
    test_support::DataFolder folder;
    TableSet tables{folder.path()};
    ScriptedSink sink;
    startup::ProgramHalt halt{sink, &startup::ProgramHalt::throwHalted};
    startup::DataContext ctx{tables, sink, halt};

    QStringList captions() const
    {
        QStringList out;
        for (const auto& m : sink.shown)
            out << m.caption;
        return out;
    }
};

} // namespace access_test
