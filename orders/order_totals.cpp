// The order form's arithmetic and rules, without widgets.
#include "orders/order_totals.h"

#include "startup/data_context.h"
#include "startup/table_opening.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"

#include "platform/tables/typed.h"

namespace orders {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;
using tables::Value;

namespace {

// Reads every row of one order through a view in `key` (the order's deliverer and number),
// calling `visit` with each row's record; the table's buffer stays.
template <class Visit>
Status forOrderRows(startup::DataContext& data, tables::TableInstance& table, const QString& key,
                    std::vector<Value> values, Visit visit)
{
    startup::openTableCounted(data, table);
    const auto& components =
        table.decl().keys[static_cast<std::size_t>(table.decl().keyIndex(key))].components;
    std::vector<tables::Condition> conditions;
    for (std::size_t i = 0; i < values.size(); ++i)
        conditions.push_back({components[static_cast<int>(i)], tables::CompareOp::Equal,
                              values[i]});
    Status result;
    {
        tables::View view(table, key, conditions);
        result = view.status();
        if (result)
            result = view.setFrom(values);
        tables::ViewRow row;
        while (result) {
            const Status s = view.next(row);
            if (s.is(Code::RecordNotAvailable))
                break;
            result = s;
            if (result)
                result = visit(row.values);
        }
    }
    startup::closeTableCounted(data, table);
    return result;
}

Status overflow(const char* what)
{
    return Status::error(Code::FileSystemError, QString::fromLatin1(what));
}

std::int64_t number(const Value& v)
{
    const auto* n = std::get_if<std::int64_t>(&v);
    return n ? *n : 0;
}

int fieldIndex(const tables::TableDecl& decl, const char* name)
{
    return decl.fieldIndex(QString::fromLatin1(name));
}

} // namespace

Status readOrderTotals(startup::DataContext& data, std::int32_t deliverer, std::int64_t order,
                       OrderTotals& totals, QString* table)
{
    OrderTotals sum;
    const std::vector<Value> key{Value(std::int64_t{deliverer}), Value(order)};
    auto& items = data.tables().table(startup::itensTable());
    const int price = fieldIndex(items.decl(), "PRECOTOTAL");
    const int quantity = fieldIndex(items.decl(), "QUANTIDADE");
    std::int64_t quantities = 0;   // hundredths of a piece
    Status s = forOrderRows(data, items, QStringLiteral("CHAVE_01"), key,
                            [&](const tables::Record& r) {
                                const auto total = Money::fromRaw(
                                    sum.items.raw() + number(r[static_cast<std::size_t>(price)]));
                                if (!total)
                                    return overflow("Valor Total");
                                sum.items = *total;
                                quantities += number(r[static_cast<std::size_t>(quantity)]);
                                ++sum.itemRows;
                                return Status::ok();
                            });
    if (!s) {
        if (table)
            *table = QStringLiteral("ITENS");
        return s;
    }
    sum.pieces = quantities / 100;
    auto& payments = data.tables().table(startup::pagamentoTable());
    const int value = fieldIndex(payments.decl(), "VALORPARCELA");
    s = forOrderRows(data, payments, QStringLiteral("CHAVE_01"), key,
                     [&](const tables::Record& r) {
                         const auto total = Money::fromRaw(
                             sum.paid.raw() + number(r[static_cast<std::size_t>(value)]));
                         if (!total)
                             return overflow("Total Pago");
                         sum.paid = *total;
                         ++sum.paymentRows;
                         return Status::ok();
                     });
    if (!s) {
        if (table)
            *table = QStringLiteral("PAGAMENTO");
        return s;
    }
    totals = sum;
    return Status::ok();
}

Status sumClientRecentPayments(startup::DataContext& data, std::int32_t client,
                               platform::DayNumber today, Money& total)
{
    auto& orders = data.tables().table(startup::servicoTable());
    const int date = fieldIndex(orders.decl(), "DATALANCAMENTO");
    const int paid = fieldIndex(orders.decl(), "VALORPAGO");
    startup::openTableCounted(data, orders);
    Money sum;
    Status result;
    {
        tables::View view(orders, QStringLiteral("CHAVE_08"),
                          {{QStringLiteral("CODIGOCLIENTE"), tables::CompareOp::Equal,
                            Value(std::int64_t{client})}});
        result = view.status();
        if (result)
            result = view.setFrom({Value(std::int64_t{client}),
                                   Value(std::int64_t{today.value - 180})});
        tables::ViewRow row;
        while (result) {
            const Status s = view.next(row);
            if (s.is(Code::RecordNotAvailable))
                break;
            result = s;
            if (!result)
                break;
            if (number(row.values[static_cast<std::size_t>(date)]) > today.value)
                break;
            const auto next =
                Money::fromRaw(sum.raw() + number(row.values[static_cast<std::size_t>(paid)]));
            if (!next) {
                result = overflow("Recebemos nos últimos 6 meses");
                break;
            }
            sum = *next;
        }
    }
    startup::closeTableCounted(data, orders);
    if (result)
        total = sum;
    return result;
}

platform::DayNumber deliveryForecast(platform::DayNumber today, int daysToDelivery)
{
    const std::int32_t last = today.value + daysToDelivery;
    std::int32_t forecast = last;
    for (std::int32_t d = today.value + 1; d <= last; ++d)
        if (d % 7 == 0)
            ++forecast;
    return platform::DayNumber{forecast};
}

bool isPaidInFull(const startup::ServicoRecord& order)
{
    return order.valorPago == order.valorServico && order.valorServico.raw() > 0;
}

QString statusText(const startup::ServicoRecord& order)
{
    return isPaidInFull(order) ? QStringLiteral("* PAGO *") : QStringLiteral("* ABERTO *");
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
                          const OrderTotals& totals, bool finishRequested,
                          platform::DayNumber today)
{
    if (order.tipoColeta.trimmed().isEmpty())
        return {QStringLiteral("Informe RECEBIMENTO"), false};
    if (order.tipoEntrega.trimmed().isEmpty())
        return {QStringLiteral("Informe ENTREGA"), false};
    if (order.dataLancamento.isNull())
        order.dataLancamento = today;
    order.telefone = client.telefones;
    order.codigoCliente = static_cast<std::int32_t>(client.codigo);
    order.nomeCliente = client.nome;
    order.valorServico = totals.items;
    order.valorPago = totals.paid;
    return {{}, order.valorServico == order.valorPago && finishRequested};
}

void settleAtHandOver(startup::ServicoRecord& order, bool handedOver, platform::DayNumber today,
                      const QString& operatorName)
{
    if (handedOver) {
        order.dataEntrega = today;
        order.baixaServico = 1;
        order.usuarioEntrega = operatorName.left(30);
    } else {
        order.dataEntrega = platform::DayNumber{};
        order.baixaServico = 0;
    }
}

void cancelOrder(startup::ServicoRecord& order, const QString& operatorName)
{
    const QString who = operatorName.left(30).trimmed();
    order.baixaServico = 1;
    order.obs = (QStringLiteral("Movimento baixado pelo uso da Tecla F6. Operador: ") + who)
                    .left(255);
    order.usuarioEntrega = who;
}

Status isClosedDate(startup::DataContext& data, platform::DayNumber day, bool& closed)
{
    auto& closings = data.tables().table(startup::fechamentoTable());
    startup::openTableCounted(data, closings);
    Status result;
    {
        tables::View view(closings, QStringLiteral("CHAVE_02"),
                          {{QStringLiteral("DATAFECHAMENTO"), tables::CompareOp::Equal,
                            Value(std::int64_t{day.value})}});
        result = view.status();
        if (result)
            result = view.setFrom({Value(std::int64_t{day.value})});
        tables::ViewRow row;
        if (result) {
            const Status s = view.next(row);
            closed = static_cast<bool>(s);
            result = s || s.is(Code::RecordNotAvailable) ? Status::ok() : s;
        }
    }
    startup::closeTableCounted(data, closings);
    return result;
}

QString closedDateMessage()
{
    return QStringLiteral("Movimento não pode ser alterado. Se encontra fechado");
}

} // namespace orders
