#pragma once
// RelatorioNotasPagas: the payments received in a period for a range of deliverers, grouped
// by deliverer, payment form and payment date, with a total per group; each payment with its
// order's client.

#include "shell/reporting/report_frame.h"

#include <memory>

namespace shell {
struct ReportRange;
}

namespace reports {

shell::reporting::ReportProcedureSettings notasPagasSettings();
// The job in `context` over the range `range` (Numero1, Numero2: deliverers; Data1, Data2:
// payment days; both bounds inclusive): PAGAMENTO read in deliverer, form, day and order
// order, with CLIENTES, ENTREGADOR and SERVICO for the lookups.
std::unique_ptr<shell::reporting::ReportJob> makeNotasPagas(shell::ProcedureContext& context,
                                                         const shell::ReportRange& range);

} // namespace reports
