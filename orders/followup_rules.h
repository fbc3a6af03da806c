#pragma once
// The rules of an order's follow-up on the tables: reversing a settled order, closing a date,
// the cash withdrawals ("SANGRIA" rows of PAGAMENTO) and why an order may not be deleted.

#include "platform/dates/dates.h"
#include "platform/decimal/decimal.h"
#include "platform/tables/status.h"

#include <QString>

#include <cstdint>

namespace platform::tables {
template <class R> class Table;
}

namespace startup {
class DataContext;
struct HeldOrder;
struct PagamentoRecord;
struct ServicoRecord;
}

namespace orders {

// ---- Reversal of an order ---------------------------------------------------------------------

enum class ReversalOutcome {
    Reversed,         // the hand-over is undone: the order is open again, marked "E"
    OrderNotFound,    // no order with that deliverer and number
    NotHandedOver,    // the order is open and has no hand-over date: nothing to undo
    ClosedDate,       // the hand-over, or a payment taken at it, is on a closed date (refusal)
    Changed,          // another station held or changed a row meanwhile: nothing was written
    Failed,           // a read or write failed: nothing was written (status, table)
};

struct ReversalResult {
    ReversalOutcome outcome = ReversalOutcome::Failed;
    platform::tables::Status status{};   // the failure, when there was one
    QString table{};                     // the table it concerns: "SERVIÇO" or "PAGAMENTO"
    QString refusal{};                   // ClosedDate: the message naming the closed day
    int paymentsRemoved = 0;             // Reversed: the payments taken at the hand-over
    // Reversed: the order had been settled. An order stored open with a hand-over date (F11 at
    // a hand-over that did not settle it) only loses that date: it is not marked "E".
    bool wasSettled = true;
};

// Whether the order has a hand-over to undo: it is settled, or stored with a hand-over date.
bool hasHandOver(const startup::ServicoRecord& order);

// Undoes the hand-over of the order (`deliverer`, `number`) as a whole: the order is open again
// (SER:BAIXASERVICO 0, SER:ESTORNO "E" when it had been settled) without its hand-over date and
// the operators who delivered and took the payment; the payments taken at the hand-over (marked so when they
// were entered) are deleted, the others keep their dates; the order's stored totals are summed
// again. A settled order and one stored with a hand-over date are reversed; an order that
// is open without one is refused, as is a hand-over, or a payment taken at it, on a closed
// date. Everything is read and written in one transaction over SERVICO, PAGAMENTO and
// FECHAMENTO: either all of it happens or nothing. Opens and releases the tables through the
// context's use counters.
ReversalResult reverseOrder(startup::DataContext& data, std::int32_t deliverer,
                            std::int64_t number);

// ---- Closing of a date ------------------------------------------------------------------------

enum class ClosingOutcome {
    Closed,          // one FECHAMENTO row now holds the date
    AlreadyClosed,   // a row held it already: nothing was added
    EmptyDate,       // day 0 is not a date: nothing was added
    Failed,          // the read or the add failed: nothing was added (status)
};

struct ClosingResult {
    ClosingOutcome outcome = ClosingOutcome::Failed;
    platform::tables::Status status;
};

// Closes `day`: a FECHAMENTO row with FEC:DATAFECHAMENTO the day and FEC:MESANO blank, added
// only when no row holds the day; the test and the add are one transaction, so two stations
// closing one date add one row.
ClosingResult closeDate(startup::DataContext& data, platform::DayNumber day);

// ---- Deleting an order from a browse ----------------------------------------------------------

// Why `order` may not be deleted: its receipt was printed, or it was entered or paid on a
// closed date (the refusal names the day). Empty when it may go. A failed read refuses too,
// with its own text.
QString orderDeleteRefusal(startup::DataContext& data, const startup::ServicoRecord& order);

// The question asked before `order` is deleted when it has payments: the payments the delete
// takes with it (each with its form, amount and date, at most ten named) and their total, so
// that the clerk knows the money that leaves the day's paid orders. Empty when the order has no
// payment (the stock question of a delete is asked then). A failed read is returned, with
// `question` empty.
platform::tables::Status orderDeleteQuestion(startup::DataContext& data,
                                             const startup::ServicoRecord& order,
                                             QString& question);

enum class OrderDeleteOutcome {
    Deleted,   // the order, its garments and its payments are gone
    Refused,   // the order as stored may not go (refusal): nothing was deleted
    Changed,   // another station changed the order since the form read it: nothing was deleted
    Gone,      // the order the form read is no longer stored: nothing was deleted (status 35)
    Failed,    // a read or delete failed: nothing was deleted (status, table)
    TransactionFailed,   // the transaction could not start (another station holds a file
                         // past the wait) or be committed: nothing was deleted (status)
};

struct OrderDeleteResult {
    OrderDeleteOutcome outcome = OrderDeleteOutcome::Failed;
    platform::tables::Status status{};
    QString table{};     // Failed: "SERVICO", "ITENS" or "PAGAMENTO"
    QString refusal{};   // Refused: as orderDeleteRefusal words it
};

// Deletes the order the form holds (`held`, see startup::HeldOrder), the one the clerk
// answered the delete's question for, with its garments and payments. In one transaction over
// SERVICO, ITENS, PAGAMENTO and FECHAMENTO: the held record is checked as held (Changed when
// another station changed it since, a payment taken or its receipt printed; Gone when it is no
// longer stored there, even when a new order has taken its number since), the refusals are
// judged again on the record as stored (orderDeleteRefusal: a date closed meanwhile), and the
// record is removed watched at the held change. Anything but Deleted leaves every file as it
// was. The context's buffers are not moved.
OrderDeleteResult deleteHeldOrder(startup::DataContext& data, const startup::HeldOrder& held);

// ---- Cash withdrawals -------------------------------------------------------------------------

using Money = platform::Decimal<9, 2>;

// The payment form of a withdrawal row.
QString withdrawalForm();
// The deliverer every withdrawal is recorded under.
inline constexpr std::int32_t WithdrawalDeliverer = 1;
// The counter's base while it is 0: the first withdrawal is 90000001.
inline constexpr std::int64_t WithdrawalBase = 90000000;

// A row is a withdrawal when its payment form is "SANGRIA" exactly (case counts, trailing
// blanks do not), whatever its deliverer.
bool isWithdrawal(const startup::PagamentoRecord& payment);
// A give-back: the withdrawal under an order that handed its over-payment back to the client at
// the hand-over (marked as taken at the hand-over; an ordinary withdrawal has no mark).
bool isGiveBack(const startup::PagamentoRecord& payment);
// Why the withdrawal form neither changes nor deletes a give-back (the order's totals stand on
// it), naming the way that takes it away: reversing the order's hand-over (C-Estorna) when the
// order has one; when it was not handed over (the clerk gave the money back and then said the
// garments were not yet delivered), deleting it from the order's payments in the order form.
// The order is read by the payment's key; when it cannot be read the reversal is named.
QString giveBackEditRefusal(startup::DataContext& data, const startup::PagamentoRecord& payment);
// The number after the counter USU:NUMSANGRIA (the base standing for 0).
std::int64_t nextWithdrawalNumber(std::int64_t counter);
// A withdrawal is stored negative: an amount above zero becomes its negative, others stay.
Money withdrawalAmount(Money typed);
// A new withdrawal in the buffer: the proposed number, "SANGRIA", today, deliverer 1, the rest
// blank.
void primeWithdrawal(startup::PagamentoRecord& row, std::int64_t proposedNumber,
                     platform::DayNumber today);

// The number the next withdrawal would get now (shown while the form is open; the number given
// at the save is taken again then). A failed read gives the first number.
std::int64_t proposedWithdrawalNumber(startup::DataContext& data);

// Adds the withdrawal in `pagamento.rec`: the next number is read from the counter, set in the
// row and in the counter, and the row added, all in one transaction over PAGAMENTO and USUARIO
// (a shop without its settings record gets one holding the counter). Two stations never take
// one number. On failure nothing was written and the row keeps the number it had; on success
// the row holds its number and the table stands on it.
platform::tables::Status addWithdrawal(
    startup::DataContext& data, platform::tables::Table<startup::PagamentoRecord>& pagamento);

} // namespace orders
