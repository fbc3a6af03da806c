#pragma once
// The report procedures of the reports menu, registered by name so the main frame starts them:
// the five catalogue lists of "&C-Relatórios/Listagens" and the shop's reports.

#include "shell/reporting/ui/report_frame_window.h"

namespace shell {
struct AppState;
}

namespace reports {

// Registers "ListagemRoupa", "ListagemTecido", "ListagemCor", "ListagemEntregador" and
// "ListagemPrecos", and the shop's reports (installShopReports), in app.services.procedures; a
// procedure already registered under one of those names (by a test, say) is kept. Each starts
// as a report procedure in the context the frame makes for it, talking to the operator through
// `windows` (the program's own when empty).
void installReportProcedures(shell::AppState& app,
                             shell::reporting::ReportWindowsFactory windows = {});

} // namespace reports
