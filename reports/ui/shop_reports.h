#pragma once
// The shop's reports as the menu "&C-Relatórios/Listagens" starts them: each selection window
// registered under its procedure's name, running its report (after its collection, for the
// reports that collect first) with the values as "&Sim" found them.

#include "shell/reporting/ui/report_frame_window.h"

namespace shell {
struct AppState;
}

namespace reports {

// Registers "NotasPagas", "Relatorio_canceladas", "RelatorioRecebimentos",
// "RelatorioRecebimentos_resumido", "LimitaCliente", "LimitaAniversariante",
// "Clientes_com_movimento", "Clientes_sem_movimento", "RankingItens_qtde" and
// "RankingItens_valor" in app.services.procedures; a name already registered is kept. The
// reports talk to the operator through `windows` (the program's own when empty).
void installShopReports(shell::AppState& app, shell::reporting::ReportWindowsFactory windows = {});

} // namespace reports
