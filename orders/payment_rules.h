#pragma once
// The money rules of one payment of an order: a payment never takes the paid total above the
// order's total; one that leaves the order short is a deposit ("SINAL") outside a hand-over and
// refused at one; a cheque needs its bank data; a negative amount is refused.

#include "startup/tables/pagamento.h"

#include "orders/order_totals.h"

#include <QString>

namespace orders {

// What the value typed for a payment comes to.
enum class PaymentVerdict {
    Accept,          // the order is paid up to its total at most: SINAL blank
    AskDeposit,      // short outside a hand-over: ask; Yes makes it a deposit, No zeroes it
    ShortAtHandOver, // short at a hand-over: refused, the value is zeroed
    OverPaid,        // above what is still due: refused, the value is zeroed
    Negative,        // below zero: refused, the value is zeroed
};

struct PaymentCheck {
    PaymentVerdict verdict = PaymentVerdict::Accept;
    QString message;   // the refusal's or the question's text
};

// `value`: the payment; `paidOthers`: the order's other payments (the order's paid total
// without this payment's stored value, so a change does not count it twice); `total`: the
// order's total; `handOver`: the garments are being handed over.
PaymentCheck checkPaymentValue(Money value, Money paidOthers, Money total, bool handOver);

// The order's paid total without the stored value of the payment being changed (0 for a new
// payment).
Money paidWithout(Money paidTotal, Money storedValue);

// The payment forms of the drop-down list, in order: "Cheque", "Dinheiro", "Cartão".
QStringList paymentForms();

// "Preencher DADOS DO CHEQUE" when a cheque lacks any of bank, agency, account or number.
QString missingChequeData(const startup::PagamentoRecord& payment);

// PAG:SINAL of a payment taken at the hand-over of the garments ("E"; a deposit is "S"): a
// reversal of the hand-over deletes such payments.
QString handOverMark();
bool isHandOverPayment(const startup::PagamentoRecord& payment);
// The mark a payment gets when its form completes: a new payment entered at a hand-over is
// marked, and a changed one keeps the mark it had (`storedMark`) unless it became a deposit.
void markHandOverPayment(startup::PagamentoRecord& payment, bool newPayment, bool handOver,
                         const QString& storedMark);

// The question asked before a payment of zero is stored.
QString zeroValueQuestion();

} // namespace orders
