#pragma once
// RankingItens_qtde and RankingItens_valor: what the shop took in, month by month, ranked by
// garment and fabric: the summed quantity or the summed value of the items, the largest first,
// the first Numero7 rows of each month with a month total and a grand total.

#include "shell/reporting/report_frame.h"
#include "shell/reporting/row_slots.h"
#include "shell/reporting/selection_process.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace shell {
struct ReportRange;
}

namespace reports {

enum class RankingBy { Quantity, Value };

// A row of the rankings: the sums of one month's items of one garment and fabric.
struct RankingRow {
    QString mes;                          // "yyyymm"
    QString roupaTecido;                  // garment and fabric names, a blank between
    std::int32_t pecas = 0;               // the quantity cut to a whole number
    shell::reporting::RowAmount valor;       // the summed value
    shell::reporting::RowAmount quantidade;  // the summed exact quantity
};

// The order the rankings print in: by month, then by the ranked amount from the largest down,
// equal amounts in garment and fabric order.
shell::reporting::RowKey rankingKey(RankingBy by);

shell::reporting::ReportProcedureSettings rankingSettings(RankingBy by);
// CollectRankingByQuantity / CollectRankingByValue: the items of the orders of deliverers
// Numero1 to Numero2 entered from the first day of month Numero3 of year Numero4 to the last
// day of month Numero5 of year Numero6 and, when Cliente1 is not blank, of the client of that
// name (letter case ignored), summed into one RankingRow per month and garment and fabric
// text. A month or year outside the calendar selects nothing.
std::unique_ptr<shell::reporting::ItemCollector>
makeRankingCollector(shell::ProcedureContext& context, const shell::ReportRange& range);
// RankingItens_qtde_2 / RankingItens_valor_2 over the rows collected: sorted by month, then
// by the ranked amount from the largest down (equal amounts in garment and fabric order).
std::unique_ptr<shell::reporting::ReportJob>
makeRanking(RankingBy by, shell::ProcedureContext& context, const shell::ReportRange& range,
            shell::reporting::SelectedItemsQueue rows);

} // namespace reports

template <>
struct shell::reporting::RowSlots<reports::RankingRow> {
    using R = reports::RankingRow;
    static constexpr auto columns =
        std::tuple{column(&R::mes, Texto{4}), column(&R::roupaTecido, Texto{3}),
                   column(&R::pecas, Num{3}), column(&R::valor, Valor{1}),
                   column(&R::quantidade, Valor{2})};
};
