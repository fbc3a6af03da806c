#pragma once
// Relatorio_canceladas: the cancelled orders (settled without being paid in full) of a range
// of deliverers and order numbers, one line per item, grouped by deliverer with the sum of the
// item values.

#include "shell/reporting/report_frame.h"
#include "shell/reporting/selection_process.h"

#include <memory>

namespace shell {
struct ReportRange;
}

namespace reports {

shell::reporting::ReportProcedureSettings relatorioCanceladasSettings();
// CollectCancelledOrders: the items of the orders of deliverers Numero1 to Numero2 and numbers
// Numero3 to Numero4 that are settled (SER:BAIXASERVICO 1) and not paid in full: paid value
// differs from the total, or both are 0.
std::unique_ptr<shell::reporting::ItemCollector>
makeCancelledOrdersCollector(shell::ProcedureContext& context, const shell::ReportRange& range);
// Relatorio_canceladas_2 over the rows collected, in deliverer and order-number order.
std::unique_ptr<shell::reporting::ReportJob>
makeRelatorioCanceladas(shell::ProcedureContext& context, const shell::ReportRange& range,
                        shell::reporting::SelectedItemsQueue rows);

} // namespace reports
