#pragma once
// The garments and payments of an order written with the order's totals: every add, change or
// delete of an ITENS or PAGAMENTO row stores, in the same transaction, the order's
// SER:VALORSERVICO, SER:VALORPAGO and SER:VALORDEVE summed again from its rows (and, with a
// garment added or changed, the forecast date SER:DATAPREVISTAENTREGA the item form moved),
// after the closed-date rules have allowed it. And the one recount of the stored totals of every open
// order, done once for a data folder.

#include "orders/order_totals.h"

#include "startup/held_order.h"

#include "platform/tables/status.h"

#include <QString>

namespace startup {
class DataContext;
}

namespace orders {

enum class OrderRowKind { Garment, Payment };

enum class RowWriteOutcome {
    Written,       // the row and the order's totals are stored
    ClosedDate,    // a closed date protects it: nothing was written (refusal)
    Changed,       // another station changed the row: nothing was written, the buffer re-read
    // Another station changed the order since the form holding it read it: nothing was
    // written, and the SERVICO buffer holds the order as stored, watched from there on.
    OrderChanged,
    // The order the form holding it read is no longer stored (another station deleted it):
    // nothing was written, and nothing can be (status 35, table "SERVICO").
    OrderGone,
    Failed,        // a read or write failed: nothing was written (status, table)
};

struct RowWriteResult {
    RowWriteOutcome outcome = RowWriteOutcome::Failed;
    platform::tables::Status status;
    QString refusal;        // ClosedDate: the message naming the closed day
    // Failed: "ITENS", "PAGAMENTO", "SERVICO" or "FECHAMENTO"; Changed, OrderChanged and
    // OrderGone: the table of the record another station changed or deleted
    QString table;
    OrderTotals totals;     // Written: the order's totals as now stored
};

// The row in the context's buffer of ITENS (a garment) or PAGAMENTO (a payment), under its
// order's key: added; written over the stored row it was read from (watched: a row another
// station changed gives Changed and the buffer holds the stored row); or the stored row at the
// buffer's position deleted. The order is the one of the row's key. In one transaction over
// SERVICO, the row's table and FECHAMENTO, so a date closed meanwhile, or another station's
// write, cannot slip between the check and the write; a failure anywhere rolls it all back.
//
// `held`, when given, is the order the form writing the row holds (the order form's). A row of
// that order is written only into the stored record held, as held (startup::checkHeldOrder, in
// the same transaction): changed by another station since, nothing is written (OrderChanged),
// and the SERVICO buffer and `held` get the order as stored; no longer stored there (deleted at
// another station, even when a new order has taken its number since), nothing is written
// (OrderGone). Written, the buffer keeps what the form holds with the new totals, and `held`
// the change just written: the form's own writes never count as another station's. A garment
// added or changed for the held order stores the buffer's forecast date with the totals, so a
// station stopped before the order is finished leaves the date its garments need. The totals of
// any other order are written where it is stored now, the buffer left as it was.
RowWriteResult addOrderRow(startup::DataContext& data, OrderRowKind kind,
                           startup::HeldOrder* held = nullptr);
RowWriteResult changeOrderRow(startup::DataContext& data, OrderRowKind kind,
                              startup::HeldOrder* held = nullptr);
RowWriteResult deleteOrderRow(startup::DataContext& data, OrderRowKind kind,
                              startup::HeldOrder* held = nullptr);

// The over-payment of `order` handed back to the client at its hand-over on `today`: a
// withdrawal ("SANGRIA", `amount` stored negative) under the order's own key, so the order's
// payments then come to its total, marked as taken at the hand-over (reversing the hand-over
// takes it away again). Written as addOrderRow writes a payment, through the context's
// PAGAMENTO buffer: with the order's totals, refused when `today` is closed, and refused too
// when another station changed or deleted the order `held` since (as addOrderRow refuses it).
RowWriteResult recordGiveBack(startup::DataContext& data, startup::HeldOrder& held,
                              const startup::ServicoRecord& order, Money amount,
                              platform::DayNumber today);

// Whether the order `held` (the order form's, or the order a browse read) is still stored as it
// was read, for the form to check before it asks anything of its copy (a give-back, "É entrega
// da roupa", a print). Ok when it is (or nothing is held); 89 when another station changed it
// since: the SERVICO buffer then holds the order as stored, watched, and `held` its change, as
// after a write refused for that change (OrderChanged); 35 when it is no longer stored there
// (deleted at another station, its number perhaps taken by a new order since), the buffer as
// it was. Any other failure of the read is returned with the buffer as it was.
platform::tables::Status checkOrderAsRead(startup::DataContext& data, startup::HeldOrder& held);

// The stored totals of an order: SER:VALORSERVICO, SER:VALORPAGO and SER:VALORDEVE (what is
// still owed, the total less what was paid). An order handed over (settled, paid in full and
// not cancelled) that the new totals leave owing is open again (SER:BAIXASERVICO 0), its
// hand-over date kept; a cancelled order stays settled. False when the amount owed does not
// fit (it is then left 0).
bool setStoredTotals(startup::ServicoRecord& order, const OrderTotals& totals);

// The recount of every open order's stored totals from its rows, in transactions of a few
// orders each (an order whose stored totals are right is not written). Returns the first
// failure; the orders already recounted stay so. `recounted`, when given, gets how many orders
// were written.
platform::tables::Status recountOpenOrderTotals(startup::DataContext& data,
                                                std::int64_t* recounted = nullptr);

// The recount, once for the data folder `folder`: done when the file "TOTAIS.OK" is not there,
// and the file written once it succeeded. Two stations starting together may both recount:
// each order's recount is one transaction, so the second writes the same totals. A failure
// leaves the file unwritten, for the next start. Returns whether the totals are recounted.
bool recountOpenOrderTotalsOnce(startup::DataContext& data, const QString& folder);

} // namespace orders
