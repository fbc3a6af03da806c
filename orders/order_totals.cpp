// The order form's arithmetic and rules, without widgets.
#include "orders/order_totals.h"

#include "orders/order_rows.h"
#include "orders/order_rows_internal.h"

#include "startup/order_marks.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"

#include "platform/picture/picture.h"
#include "platform/tables/typed.h"

namespace orders {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;
using tables::Value;

namespace {

using detail::number;
using detail::RowStep;

// The status every sum past nine digits reports, carrying the caller's label as its text.
Status overflow(const char* what)
{
    return Status::error(Code::FileSystemError, QString::fromLatin1(what));
}

QString moneyShown(std::int64_t cents)
{
    // `cents` are raw hundredths; the picture prints two decimals, and trimming drops its padding.
    return platform::Picture::compile(u"@n-14.`2")->formatNumber(cents, 2).trimmed();
}

int fieldIndex(const tables::TableDecl& decl, const char* name)
{
    // The index is used unchecked to reach a row's value, so the name must exist in the table's
    // declaration.
    return decl.fieldIndex(QString::fromLatin1(name));
}

// Adds `cents` to `sum`; false (and `error` set) past nine digits.
bool addTo(Money& sum, std::int64_t cents, const char* what, Status& error)
{
    // `fromRaw` refuses a raw value past nine digits. Example: 999999990 + 20 = 1000000010 has ten
    // digits, so the error is set and `sum` keeps its old value.
    const auto next = Money::fromRaw(sum.raw() + cents);
    if (!next) {
        error = overflow(what);
        return false;
    }
    sum = *next;
    return true;
}

} // namespace

Status readOrderTotals(startup::DataContext& data, std::int32_t deliverer, std::int64_t order,
                       OrderTotals& totals, QString* table)
{
    OrderTotals sum;
    // The deliverer is widened to 64 bits so both values have the same type as the order number,
    // matching CHAVE_01's first two fields.
    const std::vector<Value> key{Value(std::int64_t{deliverer}), Value(order)};
    auto& items = data.tables().table(startup::itensTable());
    const int price = fieldIndex(items.decl(), "PRECOTOTAL");
    const int quantity = fieldIndex(items.decl(), "QUANTIDADE");
    // The quantities are summed raw and cut once, at the end. Example: 150 + 150 = 300 gives 3
    // pieces, where cutting each row would give 1 + 1 = 2.
    std::int64_t quantities = 0;   // hundredths of a piece
    Status refused;
    Status s = detail::forKeyRows(data, items, QStringLiteral("CHAVE_01"), key,
                                  [&](const tables::Record& r, std::int64_t) {
                                      quantities += number(r, quantity);
                                      ++sum.itemRows;
                                      // Returning Stop ends the visit early. `refused` carries the
                                      // overflow out, since `forKeyRows` returns only read
                                      // failures.
                                      return addTo(sum.items, number(r, price), "Valor Total",
                                                   refused)
                                                 ? RowStep::Next
                                                 : RowStep::Stop;
                                  });
    if (!s || !refused) {
        if (table)
            *table = QStringLiteral("ITENS");
        // A read failure wins over an overflow; either way the table names ITENS.
        return s ? refused : s;
    }
    // Integer division truncates: 299 hundredths count as 2 pieces.
    sum.pieces = quantities / 100;
    auto& payments = data.tables().table(startup::pagamentoTable());
    const int value = fieldIndex(payments.decl(), "VALORPARCELA");
    // `refused` is still ok here, because the check above returned otherwise.
    s = detail::forKeyRows(data, payments, QStringLiteral("CHAVE_01"), key,
                           [&](const tables::Record& r, std::int64_t) {
                               ++sum.paymentRows;
                               return addTo(sum.paid, number(r, value), "Total Pago", refused)
                                          ? RowStep::Next
                                          : RowStep::Stop;
                           });
    if (!s || !refused) {
        if (table)
            *table = QStringLiteral("PAGAMENTO");
        return s ? refused : s;
    }
    // The caller's totals are written only when both tables were read and summed without overflow.
    totals = sum;
    return Status::ok();
}

Status sumClientRecentPayments(startup::DataContext& data, std::int32_t client,
                               platform::DayNumber today, Money& total)
{
    auto& orders = data.tables().table(startup::servicoTable());
    const int date = fieldIndex(orders.decl(), "DATALANCAMENTO");
    const int paid = fieldIndex(orders.decl(), "VALORPAGO");
    Money sum;
    Status refused;
    const Status s = detail::forKeyRows(
        data, orders, QStringLiteral("CHAVE_08"), {Value(std::int64_t{client})},
        [&](const tables::Record& r, std::int64_t) {
            // The orders are in date order: the first one after today ends the sum.
            if (number(r, date) > today.value)
                return RowStep::Stop;
            // The key matches only the client, while `from` starts the reading at today − 180.
            // Example: today 45000 starts at day 44820, and the first order dated 45001 ends the
            // sum.
            return addTo(sum, number(r, paid), "Recebemos nos últimos 6 meses", refused)
                       ? RowStep::Next
                       : RowStep::Stop;
        },
        {Value(std::int64_t{client}), Value(std::int64_t{today.value - 180})});
    // A read failure is reported before an overflow, and in either case `total` is left as it was.
    if (!s)
        return s;
    if (!refused)
        return refused;
    total = sum;
    return Status::ok();
}

platform::DayNumber deliveryForecast(platform::DayNumber today, int daysToDelivery)
{
    // Example: today 12 with 3 days gives last 15. Day 14 divides by 7, so the forecast is 16, and
    // day 16 is not looked at again. With 0 or fewer days the loop never runs.
    const std::int32_t last = today.value + daysToDelivery;
    std::int32_t forecast = last;
    for (std::int32_t d = today.value + 1; d <= last; ++d)
        if (d % 7 == 0)
            ++forecast;
    return platform::DayNumber{forecast};
}

QString moneyShown(Money amount)
{
    return moneyShown(amount.raw());
}

Money amountOwed(Money total, Money paid)
{
    // Both are stored in nine digits and neither is negative: the difference fits too.
    return Money::fromRaw(total.raw() - paid.raw()).value_or(Money{});
}

Money amountStillDue(Money total, Money paid)
{
    const Money owed = amountOwed(total, paid);
    // Example: total 100,00 and paid 120,00 give owed −20,00, so nothing is still due, while
    // `amountToGiveBack` gives 20,00.
    return owed.raw() > 0 ? owed : Money{};
}

Money amountToGiveBack(Money total, Money paid)
{
    const Money owed = amountOwed(total, paid);
    return owed.raw() < 0 ? Money::fromRaw(-owed.raw()).value_or(Money{}) : Money{};
}

QString giveBackQuestion(Money total, Money paid)
{
    return QStringLiteral("O valor pago (%1) é maior que o total da nota (%2).\n"
                          "Os %3 de diferença foram devolvidos ao cliente?\n\n"
                          "Sim: a devolução fica registrada hoje como sangria desta nota.")
        .arg(moneyShown(paid), moneyShown(total), moneyShown(amountToGiveBack(total, paid)));
}

QString overPaymentWarning(const OrderTotals& before, const OrderTotals& now)
{
    const std::int64_t over = now.paid.raw() - now.items.raw();
    // The differences are raw 64-bit values, not Money. Example: before, items 100 and paid 100
    // (over 0); now, items 80 and paid 100 gives over 20, which warns. Another change that keeps
    // it at 20 warns no more.
    if (over <= 0 || over <= before.paid.raw() - before.items.raw())
        return {};
    return QStringLiteral("O valor pago (%1) passa a ser maior que o total (%2): devolva %3 ao "
                          "cliente ou estorne um pagamento")
        .arg(moneyShown(now.paid.raw()), moneyShown(now.items.raw()), moneyShown(over));
}

QString reopenedOwingNotice(const startup::ServicoRecord& order)
{
    return QStringLiteral("A nota %1 já tinha sido entregue e paga.\n"
                          "Com esta alteração o total passa a %2 e ela fica devendo %3:\n"
                          "a nota voltou para as notas em aberto (\"9-Movimento\" e \"Notas não "
                          "pagas\").\n\n"
                          "Receba a diferença na orelha \"2-Pagamento\" e finalize com F11.")
        .arg(order.numeroServico.raw())
        .arg(moneyShown(order.valorServico),
             moneyShown(amountOwed(order.valorServico, order.valorPago)));
}

bool isIncomplete(const startup::ServicoRecord& order)
{
    return order.incompleto != 0;
}

QString incompleteText()
{
    return QStringLiteral("* INCOMPLETO *");
}

QString statusText(const startup::ServicoRecord& order)
{
    // Cancellation is checked first, so a cancelled order shows the cancelled mark even when its
    // payments reach its total.
    if (startup::isCancelledOrder(order))
        return QStringLiteral("* ") + startup::cancelledMark() + QStringLiteral(" *");
    return startup::isPaidInFull(order) ? QStringLiteral("* PAGO *") : QStringLiteral("* ABERTO *");
}

std::optional<std::uint32_t> clientCreditColor(int status)
{
    switch (status) {
    case 0:
    case 1: return 0x008000;
    case 2: return 0x00FFFF;
    case 3: return 0x0000FF;
    default: return std::nullopt;
    }
}

FinishDecision decideFinish(const startup::ServicoRecord& order, const OrderTotals& totals,
                            bool hasGarments, std::uint8_t imprimeNota, int receiptState)
{
    FinishDecision d;
    d.receiptState = receiptState;
    // The deposit check comes before the garments check, so an order lacking both is refused for
    // the deposit.
    if (order.sinal == 1 && totals.paid.isZero()) {
        d.refusal = FinishDecision::Refusal::DepositMissing;
        d.message = QStringLiteral("Antes de finalizar a nota informe o sinal ou pgto, "
                                   "utilizando para isso a orelha \"2-Pagamento\"");
        return d;
    }
    if (!hasGarments) {
        d.refusal = FinishDecision::Refusal::NoGarments;
        d.message = QStringLiteral("Você precisa pelo menos incluir um item");
        return d;
    }
    // `receiptState` stays as passed unless printing starts, and then only a state below 2 is
    // reset to 0.
    if (imprimeNota == 1 && order.reciboEmitido == 0) {
        d.actionStarted = true;
        if (d.receiptState < 2)
            d.receiptState = 0;
        d.printReceipt = true;
    }
    // A reversed order is never printed again on finishing.
    if (order.estorno.trimmed() == QLatin1String("E"))
        d.printReceipt = false;
    return d;
}

SaveFill fillOrderForSave(startup::ServicoRecord& order, const startup::ClientesRecord& client,
                          const OrderTotals& totals, bool finishing,
                          platform::DayNumber today)
{
    // Both refusals return before any field is touched, which keeps the promise that nothing in
    // `order` changes on a refusal.
    if (order.tipoColeta.trimmed().isEmpty())
        return {QStringLiteral("Informe RECEBIMENTO"), false};
    if (order.tipoEntrega.trimmed().isEmpty())
        return {QStringLiteral("Informe ENTREGA"), false};
    if (order.dataLancamento.isNull())
        order.dataLancamento = today;
    if (client.codigo != 0) {
        order.telefone = client.telefones;
        order.codigoCliente = static_cast<std::int32_t>(client.codigo);
        order.nomeCliente = client.nome;
    }
    (void)setStoredTotals(order, totals);
    // An order settled already (handed over, or cancelled) is not handed over again: asked,
    // "Não" would take its hand-over back while the client has the clothes.
    return {{}, order.valorServico == order.valorPago && finishing && order.baixaServico == 0};
}

void settleAtHandOver(startup::ServicoRecord& order, bool handedOver, platform::DayNumber today,
                      const QString& operatorName)
{
    // Only Yes writes the operator, cut to 30 characters; No clears the date and the settled flag
    // and leaves the stored operator name.
    if (handedOver) {
        order.dataEntrega = today;
        order.baixaServico = 1;
        order.usuarioEntrega = operatorName.left(30);
    } else {
        order.dataEntrega = platform::DayNumber{};
        order.baixaServico = 0;
    }
}

void cancelOrder(startup::ServicoRecord& order, const QString& operatorName,
                 platform::DayNumber today)
{
    // Cut to 30 characters before trimming, so the remark and the operator field get the same
    // text.
    const QString who = operatorName.left(30).trimmed();
    order.baixaServico = 1;
    order.dataEntrega = today;
    order.obs = startup::cancelRemark(who);
    order.usuarioEntrega = who;
}

Status isClosedDate(startup::DataContext& data, platform::DayNumber day, bool& closed)
{
    closed = false;
    // Any CHAVE_02 row for the day makes it closed, and the visit stops at the first one; `closed`
    // was reset above, so no row leaves it false.
    return detail::forKeyRows(data, data.tables().table(startup::fechamentoTable()),
                              QStringLiteral("CHAVE_02"), {Value(std::int64_t{day.value})},
                              [&closed](const tables::Record&, std::int64_t) {
                                  closed = true;
                                  return RowStep::Stop;
                              });
}

} // namespace orders
