#pragma once
// The child table of the frame tests: TESTEITEM, the lines of each TESTE row (code, line,
// description), as the items of an order hang under it, and the child list's settings.

#include "shell/frames/browse_list.h"
#include "shell/procedure_context.h"
#include "tests/support/table_rows.h"

#include "platform/tables/typed.h"

#include <QString>

#include <vector>

namespace frames_test {

struct TesteItemRecord {
    std::int32_t codigo = 0;   // the TESTE row it belongs to
    std::int32_t linha = 0;    // 1 .. lines of that row
    QString descricao;         // STRING(20)
};

inline const platform::tables::TableDef<TesteItemRecord>& testeItemTable()
{
    using namespace platform::tables;
    using R = TesteItemRecord;
    static const TableDef<R> def{
        {.label = "TESTEITEM", .prefix = "TSI", .file = "TESTEITEM"},
        {column("CODIGO", &R::codigo), column("LINHA", &R::linha),
         text("DESCRICAO", &R::descricao, 20)},
        {primaryKey("CHAVE_01", {"CODIGO", "LINHA"})}};
    return def;
}

// Lines of the TESTE row of that code: code % 5 (none for 5, 10 …), and 45 for code 7, so that
// one row has more lines than a page shows.
inline int linesOf(int code)
{
    return code == 7 ? 45 : code % 5;
}

inline QString lineText(int code, int line)
{
    return QStringLiteral("Linha %1 de %2").arg(line).arg(code);
}

// Creates TESTEITEM, holds it open in the context (as the browse that calls a form holds it)
// and writes the lines of the codes 1 .. rows.
inline bool addLines(shell::ProcedureContext& context, int rows)
{
    auto& t = context.tables().table(testeItemTable());
    if (!t.create())
        return false;
    context.useTable(testeItemTable());
    std::vector<TesteItemRecord> lines;
    for (int code = 1; code <= rows; ++code)
        for (int line = 1; line <= linesOf(code); ++line)
            lines.push_back({code, line, lineText(code, line)});
    return static_cast<bool>(test_support::addRows(t, lines));
}

// The child list's one sort: the lines of the main row, in line order.
inline shell::frames::BrowseListSettings lineListSettings()
{
    shell::frames::BrowseListSettings s;
    shell::frames::SortOrder byLine;
    byLine.key = QStringLiteral("CHAVE_01");
    s.sorts = {byLine};
    s.paintColor = 0xB0FFFF;
    return s;
}

} // namespace frames_test
