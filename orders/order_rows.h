#pragma once
// The garments and payments of an order written with the order's totals: every add, change or
// delete of an ITENS or PAGAMENTO row stores, in the same transaction, the order's
// SER:VALORSERVICO, SER:VALORPAGO and SER:VALORDEVE summed again from its rows (and, with a
// garment added or changed, the forecast date SER:DATAPREVISTAENTREGA the item form moved),
// after the closed-date rules have allowed it. And the one recount of the stored totals of every open
// order, done once for a data folder.

#include "orders/order_totals.h"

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
// The context's SERVICO buffer, when it holds that order (the order form's), is the copy the
// row is written against: the order's write is watched as the buffer's read was, and when
// another station changed the order since, nothing is written (OrderChanged) and the buffer
// gets the order as stored. Otherwise the buffer keeps what the form holds and gets the new
// totals, its watch then standing on the order as now stored: the form's own writes never
// count as another station's. When the order that buffer holds is no longer stored (deleted at
// another station with its rows), nothing is written (OrderGone): a row is written only while
// its order exists, checked in the same transaction. The order is the stored record the buffer
// read, at its position: a new order stored under the same key since (its number went back to
// the receipt book) is another order, the form's is gone, and the buffer never moves to it. A
// garment added or changed from that buffer stores its forecast date with the totals, so a
// station stopped before the order is finished leaves the date its garments need.
RowWriteResult addOrderRow(startup::DataContext& data, OrderRowKind kind);
RowWriteResult changeOrderRow(startup::DataContext& data, OrderRowKind kind);
RowWriteResult deleteOrderRow(startup::DataContext& data, OrderRowKind kind);

// The over-payment of `order` handed back to the client at its hand-over on `today`: a
// withdrawal ("SANGRIA", `amount` stored negative) under the order's own key, so the order's
// payments then come to its total, marked as taken at the hand-over (reversing the hand-over
// takes it away again). Written as addOrderRow writes a payment, through the context's
// PAGAMENTO buffer: with the order's totals, refused when `today` is closed, and refused too
// when the context's SERVICO buffer holds the order and another station changed or deleted it
// since.
RowWriteResult recordGiveBack(startup::DataContext& data, const startup::ServicoRecord& order,
                              Money amount, platform::DayNumber today);

// Whether the order the context's SERVICO buffer holds (the order form's copy, read watched) is
// still stored as it was read, for the form to check before it asks anything of its copy (a
// give-back, "É entrega da roupa"). Ok when it is (or the buffer watches no stored order); 89
// when another station changed it since: the buffer then holds the order as stored, watched
// from there on, as after a write refused for that change (OrderChanged); 35 when it is no
// longer stored (deleted at another station), the buffer as it was. Any other failure of the
// read is returned with the buffer as it was.
platform::tables::Status checkOrderAsRead(startup::DataContext& data);

// The stored totals of an order: SER:VALORSERVICO, SER:VALORPAGO and SER:VALORDEVE (what is
// still owed, the total less what was paid). False when the amount owed does not fit (it is
// then left 0).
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
