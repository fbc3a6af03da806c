#pragma once
// RelatorioRecebimentos_resumido: the orders taken in for a range of deliverers and order
// numbers, one block per order with the sum of its items and its state, grouped by deliverer
// with the deliverer's sum; no item lines.

#include "shell/reporting/report_frame.h"
#include "shell/reporting/selection_process.h"

#include <memory>

namespace shell {
struct ReportRange;
}

namespace reports {

shell::reporting::ReportProcedureSettings relatorioRecebimentosResumidoSettings();
// CollectIntakeSummaryRows: the items of every order of deliverers Numero1 to Numero2 and
// numbers Numero3 to Numero4, whatever its state.
std::unique_ptr<shell::reporting::ItemCollector>
makeIntakeSummaryCollector(shell::ProcedureContext& context, const shell::ReportRange& range);
// RelatorioRecebimentos_resumido_2 over the rows collected; each order's state is read from
// SERVICO when its block opens.
std::unique_ptr<shell::reporting::ReportJob>
makeRelatorioRecebimentosResumido(shell::ProcedureContext& context,
                                  const shell::ReportRange& range,
                                  shell::reporting::SelectedItemsQueue rows);

} // namespace reports
