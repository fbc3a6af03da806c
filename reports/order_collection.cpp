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
// Rows fetched at once from each positioning: the reading runs over the whole selection.
constexpr int ReadAhead = 4096;
// The preparation's bar: the orders, then the deliverers' item entries.
constexpr int OrdersShare = 60;
// Orders taken that are a quarter of the order file or more: their items are read from the
// whole item file.
constexpr std::int64_t WholeFileShare = 4;

const QStringList ItemFieldsOfRow{QStringLiteral("CODIGOENTREGADOR"), QStringLiteral("NUMEROSERVICO"),
                                  QStringLiteral("QUANTIDADE"),       QStringLiteral("PRECOTOTAL"),
                                  QStringLiteral("NOMEROUPA"),        QStringLiteral("NOMETECIDO"),
                                  QStringLiteral("NOMECOR")};
const QStringList ItemKeyFields{QStringLiteral("CODIGOENTREGADOR"), QStringLiteral("NUMEROSERVICO")};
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

// The last row's position in file order: about the rows of the file, without counting them
// (a count of a large file holds the step up for seconds).
std::int64_t lastPosition(tables::TableInstance& table, tables::Status& status)
{
    tables::View all(table, QString());
    status = all.status();
    if (!status)
        return 0;
    all.set();
    tables::ViewRow row;
    status = all.previous(row);
    if (!status && status.is(tables::Code::RecordNotAvailable)) {
        status = tables::Status::ok();
        return 0;
    }
    return status ? row.position.record : 0;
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

// The orders in range, read once into memory, a slice at a time; then where their items lie;
// then the reading of that part of the item file is opened.
PrepareStep OrderItemsCollector::prepare(const SelectionValues&, const platform::TimeSlice& slice)
{
    if (m_prepared)
        return PrepareStep::Ready;
    if (m_phase == Phase::Orders) {
        if (!m_orderView) {
            const PrepareStep started = startOrders();
            if (started != PrepareStep::Working)
                return started;
        }
        const PrepareStep orders = readOrders(slice);
        if (orders != PrepareStep::Ready)
            return orders;
        // Orders that make a large part of the file have their items all over it: the item file
        // is read whole, without looking for where their items lie.
        tables::Status status;
        const std::int64_t ordersInFile = lastPosition(*m_servico, status);
        if (status && std::int64_t(m_orders.size()) * WholeFileShare >= ordersInFile) {
            m_firstItem = 0;
            m_lastItem = lastPosition(*m_itens, status);
            if (!status)
                m_lastItem = std::numeric_limits<std::int64_t>::max();
            // As many items as the orders' share of the file holds: room for the rows at once.
            m_itemsTaken = m_orders.empty() || !status
                               ? std::int64_t(m_orders.size())
                               : std::max<std::int64_t>(1, m_lastItem * std::int64_t(m_orders.size())
                                                               / std::max<std::int64_t>(1, ordersInFile));
            return openItems();
        }
        m_phase = Phase::Places;
        m_range = m_ranges.cbegin();
        m_rangesDone = 0;
        m_firstItem = 0;
        m_lastItem = -1;
        m_itemsTaken = 0;
        if (slice.over())
            return PrepareStep::Working;
    }
    const PrepareStep places = placeItems(slice);
    if (places != PrepareStep::Ready)
        return places;
    return openItems();
}

int OrderItemsCollector::preparedPercent() const
{
    if (m_prepared)
        return 100;
    if (m_phase == Phase::Places) {
        return OrdersShare
            + int(std::int64_t(m_rangesDone) * (100 - OrdersShare)
                  / std::max<std::int64_t>(1, std::int64_t(m_ranges.size())));
    }
    if (m_ordersExpected <= 0)
        return 0;
    return int(std::min<std::int64_t>(100, m_ordersRead * 100 / m_ordersExpected)) * OrdersShare
        / 100;
}

// The item entries of each deliverer's number range, through the item key's fields alone:
// where the items of the orders taken lie, until the slice is over (Working) or every range is
// read (Ready).
PrepareStep OrderItemsCollector::placeItems(const platform::TimeSlice& slice)
{
    tables::ViewRow row;
    const auto& decl = m_itens->decl();
    const auto delivererField = std::size_t(decl.fieldIndex(QStringLiteral("CODIGOENTREGADOR")));
    const auto numberField = std::size_t(decl.fieldIndex(QStringLiteral("NUMEROSERVICO")));
    const auto number = [](const tables::Value& v) {
        const auto* n = std::get_if<std::int64_t>(&v);
        return n ? *n : 0;
    };
    for (int n = 0; m_range != m_ranges.cend(); ++n) {
        if (n > 0 && n % 1024 == 0 && slice.over())
            return PrepareStep::Working;
        if (!m_placeView) {
            std::vector<tables::Condition> conditions = m_selection.itemConditions;
            const auto numbers =
                between(QStringLiteral("NUMEROSERVICO"), m_range->second.low, m_range->second.high);
            conditions.push_back({QStringLiteral("CODIGOENTREGADOR"), tables::CompareOp::Equal,
                                  std::int64_t(m_range->first)});
            conditions.insert(conditions.end(), numbers.begin(), numbers.end());
            m_placeView =
                std::make_unique<tables::View>(*m_itens, QStringLiteral("CHAVE_01"), conditions);
            m_placeView->readOnly(ItemKeyFields);
            if (!m_placeView->status())
                return viewFailed(m_placeView->status());
            m_placeView->expectRows(ReadAhead);
            m_placeView->set();
        }
        const tables::Status status = m_placeView->next(row);
        if (!status) {
            if (!status.is(tables::Code::RecordNotAvailable)) {
                startup::SaveFileError(m_context.data(), status);
                startup::ShowStockMessageFor(m_context.data(), 35, QStringLiteral("ITENS"));
                return PrepareStep::Failed;
            }
            m_placeView.reset();
            ++m_range;
            ++m_rangesDone;
            continue;
        }
        const auto deliverer = std::int32_t(number(row.values[delivererField]));
        if (deliverer == 0
            || !m_orders.contains(orderKey(deliverer, number(row.values[numberField]))))
            continue;
        const std::int64_t at = row.position.record;
        if (m_itemsTaken++ == 0 || at < m_firstItem)
            m_firstItem = at;
        m_lastItem = std::max(m_lastItem, at);
    }
    return PrepareStep::Ready;
}

// The part of the item file that holds the items of the orders taken, read in file order.
PrepareStep OrderItemsCollector::openItems()
{
    m_prepared = true;
    m_phase = Phase::Ready;
    m_ended = m_itemsTaken == 0;
    if (m_ended)
        return PrepareStep::Ready;
    m_view = std::make_unique<tables::View>(*m_itens, QString(), m_selection.itemConditions);
    if (m_selection.testsReadRowFields)
        m_view->readOnly(ItemFieldsOfRow);
    m_view->shareTexts(ItemNames);
    if (!m_view->status())
        return viewFailed(m_view->status());
    m_view->expectRows(ReadAhead);
    if (const tables::Status at = m_view->resetTo({{}, m_firstItem}); !at)
        return viewFailed(at);
    return PrepareStep::Ready;
}

PrepareStep OrderItemsCollector::viewFailed(const tables::Status& status)
{
    startup::SaveFileError(m_context.data(), status);
    startup::ShowStockMessageOnly(m_context.data(), 36);
    m_orderView.reset();
    m_ended = true;
    m_prepared = true;
    return PrepareStep::Ready;
}

// The view over the orders and what the preparation's bar counts: the orders of the period
// (on the entry date's key alone), or those of the deliverers in range.
PrepareStep OrderItemsCollector::startOrders()
{
    m_orders.clear();
    m_ranges.clear();
    m_ordersRead = 0;
    m_itemsRead = 0;
    m_ended = m_selection.selectsNothing;
    if (m_ended) {
        m_prepared = true;
        return PrepareStep::Ready;
    }
    tables::Status counted;
    std::vector<tables::Condition> conditions = m_selection.orderConditions;
    QString key;
    if (m_selection.entryDays) {
        const auto days = between(QStringLiteral("DATALANCAMENTO"), m_selection.entryDays->first,
                                  m_selection.entryDays->last);
        conditions.insert(conditions.end(), days.begin(), days.end());
        // Through the entry date's key (whose rows all have a date: a period from day 0 reads
        // the file).
        if (m_selection.entryDays->first > 0)
            key = QStringLiteral("CHAVE_07");
        m_ordersExpected = rowsWithin(*m_servico, key, !key.isEmpty(), days, counted);
    } else {
        m_ordersExpected = rowsWithin(
            *m_servico, QStringLiteral("CHAVE_06"), m_selection.firstDeliverer > 0,
            between(QStringLiteral("CODIGOENTREGADOR"), m_selection.firstDeliverer,
                    m_selection.lastDeliverer),
            counted);
    }
    if (counted)
        m_orders.reserve(std::size_t(m_ordersExpected));
    m_orderView = std::make_unique<tables::View>(*m_servico, key, conditions);
    if (m_selection.testsReadRowFields)
        m_orderView->readOnly(orderFieldsOfRow(m_selection.keepRemarks));
    if (!m_orderView->status())
        return viewFailed(m_orderView->status());
    m_orderView->expectRows(ReadAhead);
    m_orderView->set();
    return PrepareStep::Working;
}

// The orders the selection takes, until the slice is over or they end (Ready).
PrepareStep OrderItemsCollector::readOrders(const platform::TimeSlice& slice)
{
    auto& servico = static_cast<tables::Table<startup::ServicoRecord>&>(*m_servico);
    const QString client = foldedName(m_selection.client);
    for (int n = 0;; ++n) {
        if (n > 0 && n % 256 == 0 && slice.over())
            return PrepareStep::Working;
        const tables::Status status = m_orderView->next();
        if (!status) {
            if (status.is(tables::Code::RecordNotAvailable))
                break;
            startup::SaveFileError(m_context.data(), status);
            startup::ShowStockMessageFor(m_context.data(), 35, QStringLiteral("SERVICO"));
            return PrepareStep::Failed;
        }
        ++m_ordersRead;
        const startup::ServicoRecord& o = servico.rec;
        if (o.codigoEntregador == 0 || (m_selection.acceptOrder && !m_selection.acceptOrder(o)))
            continue;
        if (!client.isEmpty() && foldedName(o.nomeCliente) != client)
            continue;
        OrderFacts facts{o.codigoCliente, sharedText(o.nomeCliente), o.dataLancamento.value,
                         o.dataEntrega.value, QString()};
        if (m_selection.keepRemarks)
            facts.remarks = o.obs.left(RemarksLength);
        const std::int64_t number = o.numeroServico.raw();
        m_orders.emplace(orderKey(o.codigoEntregador, number), std::move(facts));
        auto [range, added] = m_ranges.try_emplace(o.codigoEntregador, NumberRange{number, number});
        range->second.low = std::min(range->second.low, number);
        range->second.high = std::max(range->second.high, number);
    }
    m_orderView.reset();
    return PrepareStep::Ready;
}

void OrderItemsCollector::close()
{
    m_orderView.reset();
    m_placeView.reset();
    m_view.reset();
    m_phase = Phase::Orders;
    m_orders.clear();
    m_ranges.clear();
    m_texts.clear();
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
    return m_itemsTaken > 0 ? std::max<std::int64_t>(0, m_lastItem - m_firstItem + 1) : 0;
}

// Client names repeat from order to order: the rows share one copy of each name instead of
// holding a copy per row (the item names come shared from the item reading).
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
    return m_item;
}

// The items of the part of the file that holds those of the orders taken, in file order; the
// reading ends past the last of them.
CollectStep OrderItemsCollector::next(const SelectionValues&, std::int64_t& fetched)
{
    tables::ViewRow row;
    while (!m_ended && m_view) {
        const tables::Status status = m_view->next(row);
        if (!status) {
            m_ended = true;
            if (status.is(tables::Code::RecordNotAvailable))
                return CollectStep::End;
            startup::SaveFileError(m_context.data(), status);
            startup::ShowStockMessageFor(m_context.data(), 35, QStringLiteral("ITENS"));
            return CollectStep::Failed;
        }
        if (row.position.record > m_lastItem) {
            m_ended = true;
            return CollectStep::End;
        }
        ++fetched;
        ++m_itemsRead;
        startup::itensTable().fromRecord(row.values, m_item);
        const startup::ItensRecord& i = m_item;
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
    // Room for the rows to come at once, instead of moving every row each time the queue grows.
    if (rows.isEmpty())
        rows.reserve(std::size_t(m_itemsTaken));
    // The names come shared from the reading; the client's name from the order.
    rows.append(toSlots(itemRow(item(), facts())));
    return true;
}

} // namespace reports
