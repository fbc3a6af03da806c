#pragma once
// The five grid reports of "&6-Grades", registered by name so the main frame starts them.

#include "reports/grids/ui/grid_report_procedure.h"

namespace shell {
struct AppState;
}

namespace reports {

// Registers "GradeMovimentoItensCT", "GradeMovimentoItensTecidoCT", "GradeMovimentoItens_M_CT",
// "GradeNotasPagasCT" and "GradeNotasEmAbertoCT" in app.services.procedures; a name already
// registered (by a test, say) is kept. Each talks to the operator through `windows` (the
// program's own windows where a hook is empty).
void installGridProcedures(shell::AppState& app, grids::GridWindows windows = {});

} // namespace reports
