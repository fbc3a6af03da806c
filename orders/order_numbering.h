#pragma once
// Numbering a new service order from its deliverer's receipt book ("talão"), and giving the
// number back when the new order is abandoned before anything was stored under it.

#include "startup/held_order.h"
#include "startup/tables/servico.h"

#include "platform/dates/dates.h"
#include "platform/tables/status.h"

#include <QString>

#include <cstdint>

namespace startup {
class DataContext;
}

namespace orders {

// What taking a number from a receipt book came to.
enum class NumberingOutcome {
    Numbered,        // the order was added under the new number and the book moved on
    BookFinished,    // the book has no number left: nothing was written
    NoDeliverer,     // the deliverer is not in ENTREGADOR: nothing was written
    Collided,        // the number was taken (by another order) at every try: nothing written
    ClosedDate,      // the day the order is taken on is closed: nothing was written
    Failed,          // a read or write failed (status): nothing was written
};

struct NumberingResult {
    NumberingOutcome outcome = NumberingOutcome::Failed;
    std::int64_t number = 0;          // the order's number when Numbered
    platform::tables::Status status{};  // why it Failed (or the last collision)
    platform::DayNumber closedDay{};    // the closed day when ClosedDate
};

// What giving a new order up came to.
enum class AbandonOutcome {
    Returned,    // the order was deleted and its number went back to the book
    Deleted,     // the order was deleted; the book had moved on, so it keeps its place
    Kept,        // garments or payments are stored under the order: it stays, with its number
    Gone,        // the order is no longer stored (deleted elsewhere): nothing to do
    Changed,     // another station changed the order held since it was read: nothing changed
    Failed,      // a read or write failed (status): nothing was changed
};

struct AbandonResult {
    AbandonOutcome outcome = AbandonOutcome::Failed;
    platform::tables::Status status;
};

// "Este talão já está concluído.|Utiliza o cadastro dos entregadores para incluir nova
// numeracão"
QString bookFinishedMessage();

// Whether any deliverer is registered (orders are numbered from a deliverer's receipt book);
// `found` tells, a failed read is returned. The message says what to do when there is none.
platform::tables::Status anyDelivererRegistered(startup::DataContext& data, bool& found);
QString noDelivererMessage();

// Whether the deliverer's book has a number left: ENT:NUMEROTALAO (the first number while the
// deliverer has no order, then the last handed out) below ENT:NUMEROTALAO1, the book's end.
bool bookHasNumberLeft(std::uint32_t numeroTalao, std::uint32_t numeroTalao1);

// The number a book gives next: its ENT:NUMEROTALAO while the deliverer has no order, else one
// more. Only whether an order of the deliverer exists counts, not its number.
std::int64_t nextNumberFromBook(std::uint32_t numeroTalao, bool delivererHasOrders);

// Takes the next number of `deliverer`'s book for the new order `primed` (its other fields as
// the form prepared them; collection and delivery kinds become "B", the receiving operator
// `receivingOperator`) and adds the order under it, taken on `day`. The book is read again,
// the day checked against the closed dates, the order added and the book stored in one
// transaction over SERVICO, ENTREGADOR and FECHAMENTO, so two stations never get the same
// number, the book never moves without its order, and a day closed at another station while
// this one numbers is either closed before (ClosedDate) or after the order was taken. A duplicate order key (an
// order typed under that number by hand) rolls back and reads the book again, up to `tries`
// times. On Numbered the context's SERVICO buffer holds the order as added, and ENTREGADOR's
// the book as stored; on any other outcome nothing was written and the buffers hold the
// primed order and the deliverer as read.
NumberingResult AllocateOrderNumber(startup::DataContext& data, std::int32_t deliverer,
                                    const startup::ServicoRecord& primed,
                                    const QString& receivingOperator, platform::DayNumber day,
                                    int tries = 3);

// The new order (`deliverer`, `number`) is given up: in one transaction over SERVICO, ITENS,
// PAGAMENTO and ENTREGADOR it is deleted unless rows are stored under it, and its number goes
// back to the book only while the book still stands at it (no later number was handed out).
// An order deleted that was the deliverer's only one leaves the book at that number, which is
// then the book's next number again. Failed leaves everything as it was. `held`, when given, is
// the order the form holds (startup::HeldOrder): the order is that record, Gone when it is no
// longer stored there, even when another order has been stored under the same key since, and
// Changed when another station changed it since the form read it. The SERVICO buffer is left as
// the form holds it unless the order was deleted (it is then cleared).
AbandonResult ReturnOrderNumber(startup::DataContext& data, std::int32_t deliverer,
                                std::int64_t number, const startup::HeldOrder& held = {});

} // namespace orders
