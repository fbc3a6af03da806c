// The orders-and-items collection.

#include "reports/order_collection.h"

#include "reports/report_support.h"

#include "platform/tables/typed.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/stock_messages.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"

namespace reports {

using namespace shell::reporting;
namespace tables = platform::tables;

namespace {

constexpr int RemarksLength = 50;
// Rows fetched at once from each positioning: the reading runs over the whole selection.
constexpr int ReadAhead = 4096;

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

const QStringList ItemFieldsOfRow{QStringLiteral("CODIGOENTREGADOR"), QStringLiteral("NUMEROSERVICO"),
                                  QStringLiteral("QUANTIDADE"),       QStringLiteral("PRECOTOTAL"),
                                  QStringLiteral("NOMEROUPA"),        QStringLiteral("NOMETECIDO"),
                                  QStringLiteral("NOMECOR")};

// The rows of `table` within `conditions`. With `keyHoldsThem` (every row within them belongs
// to `key`: the deliverer range starts above 0) SQLite counts the key's index instead of
// reading every row of the file.
std::int64_t rowsWithin(tables::TableInstance& table, const QString& key, bool keyHoldsThem,
                        const std::vector<tables::Condition>& conditions, tables::Status& status)
{
    tables::View range(table, keyHoldsThem ? key : QString(), conditions);
    status = range.status();
    const std::int64_t n = status ? range.records(&status) : 0;
    return status ? n : 0;
}

} // namespace

std::uint64_t orderKey(std::int32_t deliverer, std::int64_t number)
{
    return (std::uint64_t(std::uint32_t(deliverer)) << 32) ^ std::uint64_t(number);
}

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

// The orders in range, read once into memory: the run-time order of the reading.
bool OrderItemsCollector::prepare(const SelectionValues&)
{
    m_orders.clear();
    m_itemCount.reset();
    m_expectedRows = 0;
    m_ended = m_selection.selectsNothing;
    if (m_ended)
        return true;
    // The orders of the deliverers in range, counted on their key.
    tables::Status counted;
    const std::int64_t allOrders =
        rowsWithin(*m_servico, QStringLiteral("CHAVE_06"), m_selection.firstDeliverer > 0,
                   between(QStringLiteral("CODIGOENTREGADOR"), m_selection.firstDeliverer,
                           m_selection.lastDeliverer),
                   counted);
    if (counted)
        m_orders.reserve(std::size_t(allOrders));
    auto& servico = static_cast<tables::Table<startup::ServicoRecord>&>(*m_servico);
    const QString client = foldedName(m_selection.client);
    tables::View orders(servico, QString(), m_selection.orderConditions);
    if (m_selection.testsReadRowFields)
        orders.readOnly(orderFieldsOfRow(m_selection.keepRemarks));
    if (!orders.status()) {
        startup::SaveFileError(m_context.data(), orders.status());
        startup::ShowStockMessageOnly(m_context.data(), 36);
        m_ended = true;
        return true;
    }
    orders.expectRows(ReadAhead);
    orders.set();
    for (;;) {
        const tables::Status status = orders.next();
        if (!status) {
            if (status.is(tables::Code::RecordNotAvailable))
                break;
            startup::SaveFileError(m_context.data(), status);
            startup::ShowStockMessageFor(m_context.data(), 35, QStringLiteral("SERVICO"));
            return false;
        }
        const startup::ServicoRecord& o = servico.rec;
        if (o.codigoEntregador == 0 || (m_selection.acceptOrder && !m_selection.acceptOrder(o)))
            continue;
        if (!client.isEmpty() && foldedName(o.nomeCliente) != client)
            continue;
        OrderFacts facts{o.codigoCliente, sharedText(o.nomeCliente), o.dataLancamento.value,
                         o.dataEntrega.value, QString()};
        if (m_selection.keepRemarks)
            facts.remarks = o.obs.left(RemarksLength);
        m_orders.emplace(orderKey(o.codigoEntregador, o.numeroServico.raw()), std::move(facts));
    }
    m_ended = m_orders.empty();
    if (m_ended)
        return true;
    // The rows to come, as many items as the orders taken hold on average: the queue gets
    // room for them at once instead of moving every row it holds each time it grows.
    const std::int64_t items = recordsToProcess();
    if (counted && allOrders > 0)
        m_expectedRows = std::size_t(items * std::int64_t(m_orders.size()) / allOrders);
    m_view = std::make_unique<tables::View>(*m_itens, QString(), m_selection.itemConditions);
    if (m_selection.testsReadRowFields)
        m_view->readOnly(ItemFieldsOfRow);
    if (!m_view->status()) {
        startup::SaveFileError(m_context.data(), m_view->status());
        startup::ShowStockMessageOnly(m_context.data(), 36);
        m_view.reset();
        m_ended = true;
        return true;
    }
    m_view->expectRows(ReadAhead);
    m_view->set();
    return true;
}

void OrderItemsCollector::close()
{
    m_view.reset();
    m_orders.clear();
    m_texts.clear();
    m_current = nullptr;
    if (!m_open)
        return;
    m_open = false;
    m_context.releaseTable(*m_itens);
    m_context.releaseTable(*m_servico);
}

// The items the collection reads: those in the item conditions, not the whole file.
std::int64_t OrderItemsCollector::recordsToProcess()
{
    if (!m_itemCount) {
        tables::Status status;
        m_itemCount = m_itens ? rowsWithin(*m_itens, QStringLiteral("CHAVE_01"),
                                           m_selection.firstDeliverer > 0,
                                           m_selection.itemConditions, status)
                              : 0;
    }
    return *m_itemCount;
}

// Garments, fabrics and colours repeat from item to item, client names from order to order:
// the rows share one copy of each name instead of holding a copy per row.
QString OrderItemsCollector::sharedText(const QString& text)
{
    constexpr qsizetype MostNames = 50'000;
    if (const auto it = m_texts.constFind(text); it != m_texts.cend())
        return *it;
    if (m_texts.size() < MostNames)
        m_texts.insert(text);
    return text;
}

const startup::ItensRecord& OrderItemsCollector::item() const
{
    return static_cast<const tables::Table<startup::ItensRecord>&>(*m_itens).rec;
}

CollectStep OrderItemsCollector::next(const SelectionValues&, std::int64_t& fetched)
{
    while (!m_ended && m_view) {
        const tables::Status status = m_view->next();
        if (!status) {
            m_ended = true;
            if (status.is(tables::Code::RecordNotAvailable))
                return CollectStep::End;
            startup::SaveFileError(m_context.data(), status);
            startup::ShowStockMessageFor(m_context.data(), 35, QStringLiteral("ITENS"));
            return CollectStep::Failed;
        }
        ++fetched;
        const startup::ItensRecord& i = item();
        if (i.codigoEntregador == 0)
            continue;
        const auto it = m_orders.find(orderKey(i.codigoEntregador, i.numeroServico.raw()));
        if (it == m_orders.end())
            continue;
        if (m_selection.acceptItem && !m_selection.acceptItem(i))
            continue;
        m_current = &it->second;
        return CollectStep::Accepted;
    }
    return CollectStep::End;
}

bool OrderItemsCollector::addRow(SelectedItemsQueue& rows, QString&)
{
    if (m_expectedRows > 0 && rows.isEmpty())
        rows.reserve(m_expectedRows);
    m_expectedRows = 0;
    ItemRow row = itemRow(item(), facts());
    for (QString* name : {&row.roupa, &row.tecido, &row.cor})
        *name = sharedText(*name);
    rows.append(toSlots(std::move(row)));
    return true;
}

} // namespace reports
