#pragma once
// A real table of 10,000 rows for the frame tests: TESTE (code, name, group) in the data folder
// of a program state of its own, read and written through a procedure context.

#include "shell/procedure_context.h"
#include "startup/tables/reservas.h"
#include "tests/shell/frame_fixture.h"

#include "platform/tables/typed.h"

#include <QString>

#include <memory>
#include <vector>

namespace frames_test {

struct TesteRecord {
    std::int32_t codigo = 0;   // 1 .. rows
    QString nome;              // STRING(30): two letters in mixed case, then the code
    std::uint8_t grupo = 0;    // codigo % 3
};

inline const platform::tables::TableDef<TesteRecord>& testeTable()
{
    using namespace platform::tables;
    using R = TesteRecord;
    static const TableDef<R> def{
        {.label = "TESTE", .prefix = "TST", .file = "TESTE"},
        {column("CODIGO", &R::codigo), text("NOME", &R::nome, 30), column("GRUPO", &R::grupo)},
        {primaryKey("CHAVE_01", {"CODIGO"}), dupKey("CHAVE_02", {"GRUPO", "NOME"}),
         dupKey("CHAVE_03", {"NOME"})}};
    return def;
}

// "Ab 00001": the first letter runs A..Z with the code, the second a..z every 26 codes.
inline QString nameOf(int code)
{
    const QChar first(QLatin1Char(static_cast<char>('A' + code % 26)));
    const QChar second(QLatin1Char(static_cast<char>('a' + (code / 26) % 26)));
    return QString(first) + second + QStringLiteral(" %1").arg(code, 5, 10, QLatin1Char('0'));
}

// The program state, a context with TESTE open, and the rows written.
struct TesteData {
    explicit TesteData(int rows = 10'000)
    {
        context = std::make_unique<shell::ProcedureContext>(program.app);
        auto& t = table();
        [[maybe_unused]] const auto created = t.create();
        context->useTable(testeTable());   // held open, as the browse that calls a form holds it
        platform::tables::Transaction tx(context->tables(), {&t}, 5000);
        for (int i = 1; i <= rows; ++i) {
            t.rec = {i, nameOf(i), static_cast<std::uint8_t>(i % 3)};
            [[maybe_unused]] const auto added = t.add();
        }
        [[maybe_unused]] const auto committed = tx.commit();
    }
    platform::tables::Table<TesteRecord>& table() { return context->tables().table(testeTable()); }

    frame_test::Program program;
    std::unique_ptr<shell::ProcedureContext> context;
};

// Another station: a context of its own on the same folder, with TESTE open.
struct OtherStation {
    explicit OtherStation(shell::AppState& app) : context(app)
    {
        [[maybe_unused]] const auto opened = table().open();
    }
    platform::tables::Table<TesteRecord>& table() { return context.tables().table(testeTable()); }
    // Reads the record of that code, or returns false.
    bool read(int code)
    {
        table().rec.codigo = code;
        return static_cast<bool>(table().get(QStringLiteral("CHAVE_01")));
    }
    shell::ProcedureContext context;
};

// The codes the open insert forms hold (RESERVAS), as another station reads them.
inline std::vector<std::int64_t> heldCodes(shell::AppState& app)
{
    shell::ProcedureContext other(app);
    auto& r = other.tables().table(startup::reservasTable());
    std::vector<std::int64_t> codes;
    if (!r.open() || !r.setKey(QStringLiteral("CHAVE_01")))
        return codes;
    while (r.next())
        codes.push_back(r.rec.numero.raw());
    return codes;
}

} // namespace frames_test
