// The orders-and-items collection.

#include "reports/order_collection.h"

#include "reports/report_support.h"

#include "platform/tables/typed.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/stock_messages.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"

#include <algorithm>
#include <limits>

namespace reports {

using namespace shell::reporting;
namespace tables = platform::tables;

namespace {

constexpr int RemarksLength = 50;

const QStringList ItemFieldsOfRow{QStringLiteral("CODIGOENTREGADOR"), QStringLiteral("NUMEROSERVICO"),
                                  QStringLiteral("QUANTIDADE"),       QStringLiteral("PRECOTOTAL"),
                                  QStringLiteral("NOMEROUPA"),        QStringLiteral("NOMETECIDO"),
                                  QStringLiteral("NOMECOR")};
// The names that repeat from item to item: read as one copy each, which the rows then share.
const QStringList ItemNames{QStringLiteral("NOMEROUPA"), QStringLiteral("NOMETECIDO"),
                            QStringLiteral("NOMECOR")};

// What the item row takes of orders and items, for a selection whose tests need no more.
QStringList orderFieldsOfRow(bool remarks)
{
    QStringList fields{QStringLiteral("CODIGOENTREGADOR"), QStringLiteral("NUMEROSERVICO"),
                       QStringLiteral("CODIGOCLIENTE"),    QStringLiteral("NOMECLIENTE"),
                       QStringLiteral("DATALANCAMENTO"),   QStringLiteral("DATAENTREGA")};
    if (remarks)
        fields << QStringLiteral("OBS");
    return fields;
}

} // namespace

std::vector<tables::Condition> between(const QString& field, std::int64_t from, std::int64_t to)
{
    return {{field, tables::CompareOp::GreaterEqual, from},
            {field, tables::CompareOp::LessEqual, to}};
}

OrderItemsSelection ordersNumbered(const shell::ReportRange& range)
{
    OrderItemsSelection s;
    s.firstDeliverer = range.numero1;
    s.lastDeliverer = range.numero2;
    s.orderConditions = between(QStringLiteral("NUMEROSERVICO"), range.numero3, range.numero4);
    s.selectsNothing = range.numero3 > range.numero4;
    return s;
}

ItemRow itemRow(const startup::ItensRecord& item, const OrderFacts& order)
{
    ItemRow row;
    row.entregador = item.codigoEntregador;
    row.cliente = order.client;
    row.pedido = std::int32_t(item.numeroServico.raw());
    row.pecas = std::int32_t(item.quantidade.toInteger());
    row.entrada = platform::DayNumber{order.entryDay};
    row.entrega = platform::DayNumber{order.deliveryDay};
    row.total = *RowAmount::from(item.precoTotal);
    row.quantidade = *RowAmount::from(item.quantidade);
    row.roupa = item.nomeRoupa;
    row.tecido = item.nomeTecido;
    row.cor = item.nomeCor;
    row.nomeCliente = order.clientName;
    row.obs = order.remarks;
    return row;
}

OrderItemsCollector::OrderItemsCollector(shell::ProcedureContext& context,
                                         OrderItemsSelection selection)
    : m_context(context), m_selection(std::move(selection))
{
    for (auto* conditions : {&m_selection.orderConditions, &m_selection.itemConditions}) {
        const auto deliverers = between(QStringLiteral("CODIGOENTREGADOR"),
                                        m_selection.firstDeliverer, m_selection.lastDeliverer);
        conditions->insert(conditions->begin(), deliverers.begin(), deliverers.end());
    }
    if (m_selection.firstDeliverer > m_selection.lastDeliverer)
        m_selection.selectsNothing = true;
}

OrderItemsCollector::~OrderItemsCollector()
{
    close();
}

bool OrderItemsCollector::open(const SelectionValues&)
{
    m_servico = &m_context.useTable(startup::servicoTable());
    m_itens = &m_context.useTable(startup::itensTable());
    m_open = true;
    return true;
}

// The orders in range, read once into memory, a slice at a time; then where their items lie;
// then the reading of that part of the item file is opened.
PrepareStep OrderItemsCollector::prepare(const SelectionValues&, const platform::TimeSlice& slice)
{
    if (m_prepared)
        return PrepareStep::Ready;
    if (!m_reading) {
        const PrepareStep started = startOrders();
        if (started != PrepareStep::Working)
            return started;
    }
    const auto step = m_reading->prepare(
        slice, [this](const startup::ServicoRecord& o) { return takeOrder(o); },
        [this](std::uint64_t key) { return m_orderAt.contains(key); });
    m_ordersRead = m_reading->ordersRead();
    switch (step) {
    case OrderItemsReading::Step::Working:
        return PrepareStep::Working;
    case OrderItemsReading::Step::Failed:
        return readingFailed();
    case OrderItemsReading::Step::Ready:
        break;
    }
    m_prepared = true;
    m_ended = m_reading->itemsSpan() == 0;
    return PrepareStep::Ready;
}

int OrderItemsCollector::preparedPercent() const
{
    if (m_prepared)
        return 100;
    return m_reading ? m_reading->preparedPercent() : 0;
}

// A reading that could not be opened ends the run with nothing collected; a read that failed
// fails it.
PrepareStep OrderItemsCollector::readingFailed()
{
    const OrderItemsReading::Failure& failure = m_reading->failure();
    startup::SaveFileError(m_context.data(), failure.status);
    m_ended = true;
    m_prepared = true;
    if (failure.opening) {
        startup::ShowStockMessageOnly(m_context.data(), 36);
        return PrepareStep::Ready;
    }
    startup::ShowStockMessageFor(m_context.data(), 35, failure.table);
    return PrepareStep::Failed;
}

// The reading of the orders: those of the period through the entry date's key, or those of the
// deliverers in range.
PrepareStep OrderItemsCollector::startOrders()
{
    forgetOrders();
    m_ordersRead = 0;
    m_itemsRead = 0;
    m_ended = m_selection.selectsNothing;
    if (m_ended) {
        m_prepared = true;
        return PrepareStep::Ready;
    }
    m_client = foldedName(m_selection.client);
    OrderItemsReading::Orders orders;
    orders.conditions = m_selection.orderConditions;
    if (m_selection.entryDays) {
        const auto days = between(QStringLiteral("DATALANCAMENTO"), m_selection.entryDays->first,
                                  m_selection.entryDays->last);
        orders.conditions.insert(orders.conditions.end(), days.begin(), days.end());
        // Through the entry date's key (whose rows all have a date: a period from day 0 reads
        // the file).
        if (m_selection.entryDays->first > 0) {
            orders.key = QStringLiteral("CHAVE_07");
            orders.daysInKeyOrder = {m_selection.entryDays->first, m_selection.entryDays->last};
        } else {
            orders.countConditions = days;
        }
    } else {
        // SQLite counts the key's index instead of reading every row of the file when every
        // row within the range belongs to the key (the deliverer range starts above 0).
        if (m_selection.firstDeliverer > 0)
            orders.countKey = QStringLiteral("CHAVE_06");
        orders.countConditions = between(QStringLiteral("CODIGOENTREGADOR"),
                                         m_selection.firstDeliverer, m_selection.lastDeliverer);
    }
    OrderItemsReading::Items items;
    items.conditions = m_selection.itemConditions;
    items.sharedTexts = ItemNames;
    if (m_selection.testsReadRowFields) {
        orders.fields = orderFieldsOfRow(m_selection.keepRemarks);
        items.fields = ItemFieldsOfRow;
    }
    m_reading = std::make_unique<OrderItemsReading>(*m_servico, m_itens, std::move(orders),
                                                    std::move(items));
    return PrepareStep::Working;
}

// An order the selection takes is kept with what its item rows carry of it.
bool OrderItemsCollector::takeOrder(const startup::ServicoRecord& o)
{
    if (o.codigoEntregador == 0 || (m_selection.acceptOrder && !m_selection.acceptOrder(o)))
        return false;
    if (!m_client.isEmpty() && foldedName(o.nomeCliente) != m_client)
        return false;
    OrderFacts facts{o.codigoCliente, o.nomeCliente, o.dataLancamento.value,
                     o.dataEntrega.value, QString()};
    if (m_selection.keepRemarks)
        facts.remarks = o.obs.left(RemarksLength);
    const std::uint64_t key = orderKey(o.codigoEntregador, o.numeroServico.raw());
    m_orderAt.insert(key, qsizetype(m_orders.size()));
    m_orders.push_back({key, std::move(facts)});
    return true;
}

void OrderItemsCollector::close()
{
    m_reading.reset();
    forgetOrders();
    m_current = nullptr;
    m_prepared = false;
    if (!m_open)
        return;
    m_open = false;
    m_context.releaseTable(*m_itens);
    m_context.releaseTable(*m_servico);
}

// The part of the item file the reading goes through.
std::int64_t OrderItemsCollector::recordsToProcess()
{
    return m_reading ? m_reading->itemsSpan() : 0;
}

const startup::ItensRecord& OrderItemsCollector::item() const
{
    return m_reading->item();
}

// The items of the part of the file that holds those of the orders taken, in file order; the
// reading ends past the last of them.
CollectStep OrderItemsCollector::next(const SelectionValues&, std::int64_t& fetched)
{
    while (!m_ended && m_reading) {
        const auto read = m_reading->next();
        if (read != OrderItemsReading::ItemStep::Item) {
            m_ended = true;
            if (read == OrderItemsReading::ItemStep::End)
                return CollectStep::End;
            startup::SaveFileError(m_context.data(), m_reading->failure().status);
            startup::ShowStockMessageFor(m_context.data(), 35, QStringLiteral("ITENS"));
            return CollectStep::Failed;
        }
        ++fetched;
        ++m_itemsRead;
        const startup::ItensRecord& i = m_reading->item();
        if (i.codigoEntregador == 0)
            continue;
        const OrderFacts* order = orderOf(orderKey(i.codigoEntregador, i.numeroServico.raw()));
        if (!order)
            continue;
        if (m_selection.acceptItem && !m_selection.acceptItem(i))
            continue;
        m_current = order;
        return CollectStep::Accepted;
    }
    return CollectStep::End;
}

// The order taken of that key, or nullptr. An order's items are written together, and orders
// one after the other, as they were entered: the item read is most often of the order of the
// item before it, or else of the order read after that one. Only other items are looked up.
const OrderFacts* OrderItemsCollector::orderOf(std::uint64_t key)
{
    if (m_lastLookedUp && *m_lastLookedUp == key)
        return m_lastOrder;
    m_lastLookedUp = key;
    const auto next = std::size_t(m_lastFound + 1);
    if (next < m_orders.size() && m_orders[next].key == key) {
        m_lastFound = qsizetype(next);
    } else if (const auto it = m_orderAt.constFind(key); it != m_orderAt.cend()) {
        m_lastFound = *it;
    } else {
        m_lastOrder = nullptr;
        return nullptr;
    }
    m_lastOrder = &m_orders[std::size_t(m_lastFound)].facts;
    return m_lastOrder;
}

void OrderItemsCollector::forgetOrders()
{
    std::deque<TakenOrder>().swap(m_orders);
    m_orderAt.clear();
    m_lastLookedUp.reset();
    m_lastOrder = nullptr;
    m_lastFound = -1;
}

bool OrderItemsCollector::addRow(SelectedItemsQueue& rows, QString&)
{
    // Room for the rows to come at once, instead of moving every row each time the queue grows.
    if (rows.isEmpty())
        rows.reserve(std::size_t(m_reading->itemsExpected()));
    // The names come shared from the reading; the client's name from the order, one copy for
    // all its items.
    rows.append(toSlots(itemRow(item(), facts())));
    return true;
}

} // namespace reports
