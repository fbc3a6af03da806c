#pragma once
// The order follow-up procedures, registered by name so the main frame, its panels and other
// windows start them: the order browse, the settled orders, the withdrawals, the reversal, the
// closing of a date, the current deliverer and the delivery lists with the withdrawal report.

#include "shell/reporting/ui/report_frame_window.h"

namespace shell {
struct AppState;
}

namespace orders {

// Registers "PesquisaServico", "PesquisaBaixas", "PesquisaSangria", "CadastraSangria",
// "MudaEntregador", "EstornaNota", "FechamentoDoMes", "ItensASeremEntregues",
// "ItensNaoEntregues", "ItensNaoEntreguesData" and "RelatorioDeSangria" in
// app.services.procedures; a name already registered (by a test, say) is kept. The reports
// talk to the operator through `windows` (the program's own when empty).
void installFollowUpProcedures(shell::AppState& app,
                               shell::reporting::ReportWindowsFactory windows = {});

} // namespace orders
