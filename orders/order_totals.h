#pragma once
// The arithmetic and the rules of the order form: the order's totals, what the client paid in
// the last six months, the delivery forecast, the status line, the finishing key's checks, the
// save's checks and fills, the settlement at hand-over and the closed-date check.

#include "startup/tables/clientes.h"
#include "startup/tables/servico.h"

#include "platform/dates/dates.h"
#include "platform/decimal/decimal.h"
#include "platform/tables/status.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace startup {
class DataContext;
}

namespace orders {

using Money = platform::Decimal<9, 2>;

// The totals of one order, summed exactly.
struct OrderTotals {
    Money items;                 // GLO:TotalItem: the garments' total prices
    Money paid;                  // GLO:TotalPago: the payments
    std::int64_t pieces = 0;     // QtdeTotal: the quantities' sum, cut to a whole number
    std::int64_t itemRows = 0;   // garments stored under the order
    std::int64_t paymentRows = 0;
};

// Reads the garments and payments of (`deliverer`, `number`) through views (the tables'
// buffers stay as they were). A failed read is returned with `table` naming "ITENS" or
// "PAGAMENTO"; the totals are then not to be used. A sum past nine digits is refused (90).
platform::tables::Status readOrderTotals(startup::DataContext& data, std::int32_t deliverer,
                                         std::int64_t number, OrderTotals& totals,
                                         QString* table = nullptr);

// SumClientRecentPayments: what the client paid in the orders entered from `today` - 180 to
// `today`, read on SERVICO's CHAVE_08 through a view, so the form's order is left as the user
// has it. A failed read is returned.
platform::tables::Status sumClientRecentPayments(startup::DataContext& data,
                                                 std::int32_t client,
                                                 platform::DayNumber today, Money& total);

// Today plus the shop's days to delivery, one day more for every Sunday (a day number divisible
// by 7) from tomorrow to that day; the added days are not examined again.
platform::DayNumber deliveryForecast(platform::DayNumber today, int daysToDelivery);

// Money as a message shows it to the clerk: "1.234,50", "-5,00".
QString moneyShown(Money amount);

// "Valor Devido": what is still owed on an order, its total less what was paid. Below 0 when
// garments were taken off an order already paid: what the shop owes the client back. Worked
// out whenever it is shown, so every order shows it.
Money amountOwed(Money total, Money paid);

// What a payment of the order's rest starts at: what is still owed, never below 0.
Money amountStillDue(Money total, Money paid);

// What a hand-over gives back to the client: what was paid above the order's total, or 0 while
// the payments do not pass it.
Money amountToGiveBack(Money total, Money paid);

// Asked at a hand-over whose payments pass the order's total: whether the difference was given
// back to the client (answered "Sim", it is stored as a withdrawal of the order, today).
QString giveBackQuestion(Money total, Money paid);

// Said when garments taken off an order (deleted, or made cheaper) leave what was paid above
// its total: the paid total, the total and what is to be given back or reversed. Empty while
// the payments do not pass the total, or do not pass it by more than before.
QString overPaymentWarning(const OrderTotals& before, const OrderTotals& now);

// Told when a change of its garments took an order that had been handed over back among the
// open orders (see setStoredTotals): what it owes now, where it is listed, and how it is
// finished.
QString reopenedOwingNotice(const startup::ServicoRecord& order);

// "* CANCELADA *" for a cancelled order; else "* PAGO *" when the payments reach a total above
// 0 (startup::isPaidInFull), else "* ABERTO *".
QString statusText(const startup::ServicoRecord& order);

// An order numbered at the counter but never completed with F11 (the form was left, or its
// station stopped, while it was typed): "* INCOMPLETO *" on the form and in the order browse.
bool isIncomplete(const startup::ServicoRecord& order);
QString incompleteText();

// The credit colour of a client (CLI:STATUS) as 0x00BBGGRR: 0 or 1 green, 2 yellow, 3 red;
// nothing for other values (the previous colour stays).
std::optional<std::uint32_t> clientCreditColor(int status);

// What the finishing key (F11) decides.
struct FinishDecision {
    enum class Refusal { None, DepositMissing, NoGarments };
    Refusal refusal = Refusal::None;
    QString message;             // the refusal's text
    bool printReceipt = false;   // the save prints the receipt and the tags
    bool actionStarted = false;  // the per-button rights apply from now on
    int receiptState = 0;        // ReceiptState after the key
};

// `sinal`: "Sinal/Pago" answered "Sim"; `imprimeNota`: USU:IMPRIMENOTA.
FinishDecision decideFinish(const startup::ServicoRecord& order, const OrderTotals& totals,
                            bool hasGarments, std::uint8_t imprimeNota, int receiptState);

// The save's checks and fills. The order takes the code, name and telephone of `client`, the
// client the form holds; with none (code 0) it keeps its own as stored. `finishing`: the save
// of F11 on an order with garments, the one that asks "É entrega da roupa" when the totals
// agree and the order is not settled already. On a refusal nothing in `order` changed.
struct SaveFill {
    QString refusal;             // "Informe RECEBIMENTO" or "Informe ENTREGA"
    bool askHandOver = false;    // ask "É entrega da roupa"
};
SaveFill fillOrderForSave(startup::ServicoRecord& order, const startup::ClientesRecord& client,
                          const OrderTotals& totals, bool finishing,
                          platform::DayNumber today);

// The answer to "É entrega da roupa": Yes settles the order today by `operatorName`; No leaves
// it open without a delivery date.
void settleAtHandOver(startup::ServicoRecord& order, bool handedOver, platform::DayNumber today,
                      const QString& operatorName);

// The cancellation of an order from the order browse: settled on `today`, with the remark
// naming the operator; its garments and payments stay as they are.
void cancelOrder(startup::ServicoRecord& order, const QString& operatorName,
                 platform::DayNumber today);

// Whether `day` is a closed date (a FECHAMENTO row holds it). A failed read is returned.
platform::tables::Status isClosedDate(startup::DataContext& data, platform::DayNumber day,
                                      bool& closed);

} // namespace orders
