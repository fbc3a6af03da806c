// The grid reports as procedures the menu starts.
#include "reports/grids/ui/grid_procedures.h"

#include "shell/app_state.h"

namespace reports {

void installGridProcedures(shell::AppState& app, grids::GridWindows windows)
{
    for (const grids::GridMember& member : grids::gridMembers()) {
        // operator[] makes an empty slot for a new name; a slot that already holds a procedure is
        // kept as it is.
        auto& slot = app.services.procedures[member.procedureName];
        if (slot)
            continue;
        // Each slot keeps a reference to its member entry and its own copy of windows, and it
        // builds one GridReportProcedure for each start.
        slot = [&member, windows](shell::ProcedureContext& context) -> QWidget* {
            return new grids::GridReportProcedure(context, member, windows);
        };
    }
}

} // namespace reports
