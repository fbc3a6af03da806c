#pragma once
// RelatorioAniversariante: the clients whose birthday falls in the months of a period, with
// birth date, code and name, in day-and-month order.

#include "shell/reporting/report_frame.h"

#include <memory>

namespace shell {
struct ReportRange;
}

namespace reports {

shell::reporting::ReportProcedureSettings relatorioAniversarianteSettings();
// The job in `context` over the months of Data1 to Data2: CLIENTES (CHAVE_03 order) and
// USUARIO.
std::unique_ptr<shell::reporting::ReportJob>
makeRelatorioAniversariante(shell::ProcedureContext& context, const shell::ReportRange& range);

// Whether a birthday "dd/mm" falls in the months of the period `from` to `to` (day numbers):
// the months from the first date's to the last date's, over the year end when the first month
// comes later (December to January); every month when the period spans twelve months or more.
// A blank birthday never does.
bool birthdayInPeriod(const QString& dayMonth, std::int32_t from, std::int32_t to);

} // namespace reports
