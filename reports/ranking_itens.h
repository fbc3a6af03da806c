#pragma once
// RankingItens_qtde and RankingItens_valor: what the shop took in, month by month, ranked by
// garment and fabric: the summed quantity or the summed value of the items, the largest first,
// the first Numero7 rows of each month with a month total and a grand total.

#include "shell/reporting/report_frame.h"
#include "shell/reporting/selection_process.h"

#include <memory>

namespace shell {
struct ReportRange;
}

namespace reports {

enum class RankingBy { Quantity, Value };

shell::frames::ReportProcedureSettings rankingSettings(RankingBy by);
// CollectRankingByQuantity / CollectRankingByValue: the items of the orders of deliverers
// Numero1 to Numero2 entered from the first day of month Numero3 of year Numero4 to the last
// day of month Numero5 of year Numero6 and, when Cliente1 is not blank, of the client of that
// name (letter case ignored), summed into one row per month (TEXTO_4:Q "yyyymm") and garment
// and fabric text (TEXTO_3:Q): NUM_3:Q the quantity cut to a whole number, VALOR_1:Q the
// value, VALOR_2:Q the exact quantity. A month or year outside the calendar selects nothing.
std::unique_ptr<shell::frames::ItemCollector>
makeRankingCollector(shell::ProcedureContext& context, const shell::ReportRange& range);
// RankingItens_qtde_2 / RankingItens_valor_2 over the rows collected: sorted by month, then
// by the ranked amount from the largest down (equal amounts in garment and fabric order).
std::unique_ptr<shell::frames::ReportJob>
makeRanking(RankingBy by, shell::ProcedureContext& context, const shell::ReportRange& range,
            shell::frames::SelectedItemsQueue rows);

} // namespace reports
