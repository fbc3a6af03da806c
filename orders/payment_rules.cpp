// The payment form's money rules.
#include "orders/payment_rules.h"

#include <QStringList>

namespace orders {

PaymentCheck checkPaymentValue(Money value, Money paidOthers, Money total, bool handOver)
{
    // A negative value is refused before any total is looked at.
    if (value.raw() < 0)
        return {PaymentVerdict::Negative,
                QStringLiteral("O valor do pagamento não pode ser negativo")};
    // Example with total 100,00 and others 60,00: a value of 30,00 is short (a deposit question,
    // or refused at a hand-over), 40,00 is accepted, and 50,00 is overpaid.
    const std::int64_t paid = paidOthers.raw() + value.raw();
    if (paid < total.raw()) {
        if (handOver)
            return {PaymentVerdict::ShortAtHandOver,
                    QStringLiteral("O valor pago está menor que o total a receber, no entanto "
                                   "não pode haver SINAL na saída da nota")};
        return {PaymentVerdict::AskDeposit,
                QStringLiteral("O total pago está menor que o total a receber.|O recibo sairá "
                               "como SINAL")};
    }
    if (paid > total.raw())
        return {PaymentVerdict::OverPaid,
                QStringLiteral("Pagamento não pode ser maior que o total a receber")};
    // The default check is Accept with an empty message.
    return {};
}

Money paidWithout(Money paidTotal, Money storedValue)
{
    // Falls back to 0 should the difference not fit nine digits.
    return Money::fromRaw(paidTotal.raw() - storedValue.raw()).value_or(Money{});
}

QStringList paymentForms()
{
    return {QStringLiteral("Cheque"), QStringLiteral("Dinheiro"), QStringLiteral("Cartão")};
}

QString missingChequeData(const startup::PagamentoRecord& payment)
{
    // Only the exact "Cheque" (after trimming) needs bank data; the first blank field found ends
    // the check.
    if (payment.formaPagamento.trimmed() != QLatin1String("Cheque"))
        return {};
    for (const QString* field : {&payment.nrBanco, &payment.nrAgencia, &payment.nrContaCorrente,
                                 &payment.nrCheque})
        if (field->trimmed().isEmpty())
            return QStringLiteral("Preencher DADOS DO CHEQUE");
    return {};
}

QString handOverMark()
{
    return QStringLiteral("E");
}

bool isHandOverPayment(const startup::PagamentoRecord& payment)
{
    return payment.sinal.trimmed() == handOverMark();
}

void markHandOverPayment(startup::PagamentoRecord& payment, bool newPayment, bool handOver,
                         const QString& storedMark)
{
    // A deposit keeps its "S" untouched.
    if (payment.sinal.trimmed() == QLatin1String("S"))
        return;
    // A new payment is marked only when taken at a hand-over. A changed one keeps "E" only if its
    // stored mark was "E"; any other value blanks the mark.
    const bool taken = newPayment ? handOver : storedMark.trimmed() == handOverMark();
    payment.sinal = taken ? handOverMark() : QString();
}

QString zeroValueQuestion()
{
    return QStringLiteral("Você vai dar baixa com valor zero. Confirma");
}

} // namespace orders
