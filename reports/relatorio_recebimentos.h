#pragma once
// RelatorioRecebimentos: the garments taken in over a period, one line per item, grouped by
// deliverer, garment and entry date, with a money total per date, a piece count per garment
// and both per deliverer.

#include "shell/reporting/report_frame.h"
#include "shell/reporting/selection_process.h"

#include <memory>

namespace shell {
struct ReportRange;
}

namespace reports {

shell::reporting::ReportProcedureSettings relatorioRecebimentosSettings();
// CollectIntakeItems: the items of garments Produto1 to Produto2 and fabrics Nome1 to Nome2
// (letter case counts; a blank upper bound has no limit) whose orders are of deliverers
// Numero1 to Numero2, entered from Data1 to Data2 and, when Cliente1 is not blank, of the
// client of that name (letter case ignored).
std::unique_ptr<shell::reporting::ItemCollector>
makeIntakeCollector(shell::ProcedureContext& context, const shell::ReportRange& range);
// The order the intake report prints its rows in: by deliverer, garment and entry date.
shell::reporting::RowKey intakeKey();
// RelatorioRecebimentos_2 over the rows collected, in deliverer, garment and entry-date order.
std::unique_ptr<shell::reporting::ReportJob>
makeRelatorioRecebimentos(shell::ProcedureContext& context, const shell::ReportRange& range,
                          shell::reporting::SelectedItemsQueue rows);

// Whether `name` lies between `from` and `to` as the selections compare garment and fabric
// names: accents, letter case and trailing blanks do not count ("Échape" lies from "A" to
// "Z"); a blank `to` has no limit.
bool nameInRange(const QString& name, const QString& from, const QString& to);

} // namespace reports
