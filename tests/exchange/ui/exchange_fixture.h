/*
 * Runs the data-exchange windows against a test program that has its own data folder, shown in a
 * 1000 by 750 MDI area. Windows open in that area through open(). add() and rows() each open a
 * short-lived procedure context, use one table, and release it before returning, so no table stays
 * held between steps. setRange() writes the report range shared by the program's windows.
 */
#pragma once
// The data-exchange windows offscreen or on a display, in an MDI area as in the main frame: a
// program over a data folder of its own, with helpers that write and read its tables.

#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "shell/reporting/report_range.h"
#include "shell/ui/procedure_window.h"
#include "startup/tables/servico.h"
#include "tests/shell/frame_fixture.h"
#include "tests/shell/ui/open_in_area.h"
#include "tests/support/mdi_windows.h"
#include "tests/support/table_rows.h"

#include <QMdiArea>

#include <cstdint>
#include <memory>
#include <vector>

namespace exchange_test {

// The optional day number is dereferenced without a check, so the date given must be a valid
// calendar date.
inline std::int32_t day(int year, int month, int d)
{
    return platform::dayNumberFromDate(year, month, d)->value;
}

struct Fixture {
    Fixture()
    {
        // The operator starts as an administrator, and a test that wants the access rights checked
        // turns this off.
        program.app.operatorSession.administrator = true;
        program.app.folders.data = program.programFolder.file(QStringLiteral("dados"));
        area.resize(1000, 750);
        area.show();
    }
    // Windows still open in the area are closed, and the ones left are deleted, before the area
    // itself is destroyed.
    ~Fixture() { test_support::closeAreaWindows(area, /*deleteLeft=*/true); }

    template <class W, class... Args>
    W* open(Args&&... args)
    {
        return frame_test::openInArea<W>(program.app, area, std::forward<Args>(args)...);
    }
    template <class R>
    bool add(const platform::tables::TableDef<R>& def, const std::vector<R>& rows)
    {
        shell::ProcedureContext c(program.app);
        auto& t = c.useTable(def);
        const bool added = static_cast<bool>(test_support::addRows(t, rows));
        // The table is released even when adding failed, so a later window can still take it.
        c.releaseTable(t);
        return added;
    }
    template <class R>
    std::vector<R> rows(const platform::tables::TableDef<R>& def)
    {
        shell::ProcedureContext c(program.app);
        auto& t = c.useTable(def);
        std::vector<R> out;
        // Physical order is the order rows sit in the file, not the order of any key.
        t.setPhysical();
        while (t.next())
            out.push_back(t.rec);
        c.releaseTable(t);
        return out;
    }
    // The numbers of the orders left, in file order.
    std::vector<std::int64_t> ordersLeft()
    {
        std::vector<std::int64_t> out;
        for (const auto& r : rows(startup::servicoTable()))
            out.push_back(r.codigoEntregador * 1000 + r.numeroServico.raw());
        return out;
    }
    std::vector<QString> texts() const { return program.sink.texts(); }

    frame_test::Program program;
    QMdiArea area;
};

inline void setRange(Fixture& f, std::int32_t numero1, std::int32_t numero2, std::int32_t data1,
              std::int32_t data2)
{
    // This is the same range object every window of the program reads, not a copy.
    shell::ReportRange& range = shell::reportRange(f.program.app);
    range.numero1 = numero1;
    range.numero2 = numero2;
    range.data1 = data1;
    range.data2 = data2;
}

} // namespace exchange_test
