#pragma once
// The audit windows offscreen, in an MDI area as in the main frame: a program over a data folder
// of its own with the audit trail installed, a second station that writes clients, and the
// operator's rights as a test sets them.

#include "audit/ui/audit_procedures.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "shell/ui/procedure_window.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/mdi_windows.h"

#include <QMdiArea>

#include <cstdint>
#include <memory>
#include <vector>

namespace audit_test {

struct WindowsFixture {
    WindowsFixture()
    {
        program.app.operatorSession.administrator = true;   // every right unless told
        program.app.stationName = QStringLiteral("CAIXA-2");
        audit::installAuditProcedures(program.app);
        area.resize(1000, 750);
        area.show();
    }
    // The windows and their contexts go while the program state is still there.
    ~WindowsFixture()
    {
        test_support::closeAreaWindows(area, /*deleteLeft=*/true);
    }
    // Opens a procedure as the main frame does: in a context of its own, in the MDI area.
    template <class W, class... Args>
    W* open(Args&&... args)
    {
        auto context = std::make_unique<shell::ProcedureContext>(program.app);
        auto* window = new W(*context, std::forward<Args>(args)...);
        window->adoptContext(std::move(context));
        return window->openInArea(area) ? window : nullptr;
    }
    // Every right of every procedure but the bits missing from `mask` for `procedure`.
    void limitRights(const QString& procedure, std::uint32_t mask)
    {
        program.app.services.accessMask = [procedure, mask](const QString& p, const QString&) {
            return p == procedure ? mask : ~std::uint32_t{0};
        };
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
    shell::ProcedureContext station{program.app};
};

} // namespace audit_test
