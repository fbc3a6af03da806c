#pragma once
// Window tests of any part, offscreen, in an MDI area as in the main frame: a program over a
// data folder of its own, a second station that reads and writes the tables, and helpers that
// open procedures and wait for the windows.

#include "shell/app_state.h"
#include "shell/frames/ui/browse_window.h"
#include "shell/procedure_context.h"
#include "shell/ui/procedure_window.h"
#include "tests/shell/frame_fixture.h"
#include "tests/shell/ui/open_in_area.h"
#include "tests/support/mdi_windows.h"
#include "tests/support/table_rows.h"
#include "tests/support/wait_bound.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <cstdint>
#include <memory>
#include <vector>

namespace mdi_test {

using test_support::openWindow;

// Another station on the same data folder.
struct Station {
    explicit Station(shell::AppState& app) : context(app) {}
    template <class R>
    std::vector<R> rows(const platform::tables::TableDef<R>& def, const char* key = "CHAVE_01")
    {
        auto& t = context.useTable(def);
        std::vector<R> out;
        if (t.setKey(QString::fromLatin1(key)))
            while (t.next())
                out.push_back(t.rec);
        context.releaseTable(t);
        return out;
    }
    template <class R>
    bool add(const platform::tables::TableDef<R>& def, const std::vector<R>& rows)
    {
        auto& t = context.useTable(def);
        const bool added = static_cast<bool>(test_support::addRows(t, rows));
        context.releaseTable(t);
        return added;
    }
    shell::ProcedureContext context;
};

struct Fixture {
    Fixture()
    {
        program.app.operatorSession.administrator = true;   // every right unless told
        area.resize(1000, 750);
        area.show();
    }
    // The windows and their contexts go while the program state is still there.
    ~Fixture()
    {
        test_support::closeAreaWindows(area, /*deleteLeft=*/true);
    }
    // Opens a procedure as the main frame does: in a context of its own, in the MDI area.
    template <class W, class... Args>
    W* open(Args&&... args)
    {
        return frame_test::openInArea<W>(program.app, area, std::forward<Args>(args)...);
    }
    // The operator holds every right of every procedure but the bits missing from `mask` for
    // `procedure`.
    void limitRights(const QString& procedure, std::uint32_t mask)
    {
        program.app.services.accessMask = [procedure, mask](const QString& p, const QString&) {
            return p == procedure ? mask : ~std::uint32_t{0};
        };
    }
    // Waits until a window that called a form has gone on from it (a browse: its update loop
    // is over too).
    static bool settled(shell::ProcedureWindow* caller)
    {
        auto* browse = qobject_cast<shell::frames::BrowseWindow*>(caller);
        return QTest::qWaitFor(
            [&] { return !caller->isCalling() && !(browse && browse->isUpdating()); },
            test_support::WaitBoundMs);
    }
    std::vector<QString> captions() const
    {
        std::vector<QString> out;
        for (const auto& m : program.sink.shown)
            out.push_back(m.caption);
        return out;
    }

    frame_test::Program program;
    QMdiArea area;
    Station other{program.app};
};

} // namespace mdi_test
