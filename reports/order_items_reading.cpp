// The orders a report takes and their items, read in slices of time.

#include "reports/order_items_reading.h"

#include "platform/tables/typed.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"

#include <algorithm>
#include <limits>

namespace reports {

namespace tables = platform::tables;

namespace {

// Rows fetched at once from each positioning: the readings run over the whole selection.
constexpr int ReadAhead = 4096;
// The preparation's bar: the orders, then the deliverers' item entries.
constexpr int OrdersShare = 60;
// Orders taken that are a quarter of the order file or more: their items are read from the
// whole item file.
constexpr std::int64_t WholeFileShare = 4;
// Records read between two looks at the clock.
constexpr int OrdersBetweenLooks = 256;
constexpr int EntriesBetweenLooks = 1024;
// Orders whose item entries one reading of the item key takes (see placeItems()).
constexpr std::int64_t OrdersInWindow = 48;

const QString ServicoName = QStringLiteral("SERVICO");
const QString ItensName = QStringLiteral("ITENS");
const QString ItemKey = QStringLiteral("CHAVE_01");
const QString OrderKey = QStringLiteral("CHAVE_06");
// The fields of the item key and of the order key alike: deliverer and order number.
const QStringList KeyFields{QStringLiteral("CODIGOENTREGADOR"), QStringLiteral("NUMEROSERVICO")};

} // namespace

std::uint64_t orderKey(std::int32_t deliverer, std::int64_t number)
{
    return (std::uint64_t(std::uint32_t(deliverer)) << 32) ^ std::uint64_t(number);
}

OrderItemsReading::OrderItemsReading(tables::TableInstance& servico, tables::TableInstance* itens,
                                     Orders orders, Items items)
    : m_servico(servico), m_itens(itens), m_ordersSpec(std::move(orders)),
      m_itemsSpec(std::move(items))
{
}

OrderItemsReading::~OrderItemsReading() = default;

void OrderItemsReading::close()
{
    m_orderView.reset();
    m_placeView.reset();
    m_view.reset();
    m_ranges.clear();
    m_lookups.clear();
    m_lookups.shrink_to_fit();
    m_ended = true;
}

OrderItemsReading::Step OrderItemsReading::failed(const QString& table,
                                                  const tables::Status& status, bool opening)
{
    m_failure = {table, status, opening};
    m_orderView.reset();
    m_placeView.reset();
    m_view.reset();
    m_phase = Phase::Ready;
    m_ended = true;
    return Step::Failed;
}

OrderItemsReading::Step OrderItemsReading::prepare(const platform::TimeSlice& slice,
                                                   const TakeOrder& take, const Taken& taken)
{
    if (m_phase == Phase::NotStarted) {
        if (const Step started = start(); started != Step::Working)
            return started;
    }
    if (m_phase == Phase::Orders) {
        if (const Step orders = readOrders(slice, take); orders != Step::Ready)
            return orders;
        if (m_phase == Phase::Ready)
            return Step::Ready;
        if (slice.over())
            return Step::Working;
    }
    if (m_phase == Phase::Places) {
        if (const Step places = placeItems(slice, taken); places != Step::Ready)
            return places;
        return openItems();
    }
    return m_failure.status ? Step::Ready : Step::Failed;
}

// The view over the orders, and what the bar counts when it does not follow the days.
OrderItemsReading::Step OrderItemsReading::start()
{
    m_phase = Phase::Orders;
    m_ordersRead = 0;
    m_ordersTaken = 0;
    m_itemsRead = 0;
    m_itemsDone = 0;
    m_ended = false;
    if (!m_ordersSpec.daysInKeyOrder) {
        tables::View range(m_servico, m_ordersSpec.countKey, m_ordersSpec.countConditions);
        tables::Status counted = range.status();
        const std::int64_t n = counted ? range.records(&counted) : 0;
        m_ordersExpected = counted ? n : 0;
    } else {
        m_dayReached = m_ordersSpec.daysInKeyOrder->first - 1;
    }
    m_orderView = std::make_unique<tables::View>(m_servico, m_ordersSpec.key,
                                                 m_ordersSpec.conditions);
    if (!m_ordersSpec.fields.isEmpty())
        m_orderView->readOnly(m_ordersSpec.fields);
    if (!m_orderView->status())
        return failed(ServicoName, m_orderView->status(), true);
    m_orderView->expectRows(ReadAhead);
    m_orderView->set();
    return Step::Working;
}

// The orders, until the slice is over or they end; then how their items are to be read.
OrderItemsReading::Step OrderItemsReading::readOrders(const platform::TimeSlice& slice,
                                                      const TakeOrder& take)
{
    const auto& servico = static_cast<tables::Table<startup::ServicoRecord>&>(m_servico);
    for (int n = 0;; ++n) {
        if (n > 0 && n % OrdersBetweenLooks == 0 && slice.over())
            return Step::Working;
        const tables::Status status = m_orderView->next();
        if (!status) {
            if (status.is(tables::Code::RecordNotAvailable))
                break;
            return failed(ServicoName, status, false);
        }
        ++m_ordersRead;
        const startup::ServicoRecord& o = servico.rec;
        m_dayReached = o.dataLancamento.value;
        if (!take(o) || !m_itens)
            continue;
        ++m_ordersTaken;
        const std::int64_t number = o.numeroServico.raw();
        if (m_itemsSpec.lookUpEachOrder) {
            m_lookups.push_back(orderKey(o.codigoEntregador, number));
            continue;
        }
        auto [range, added] =
            m_ranges.try_emplace(o.codigoEntregador, NumberRange{number, number, 0});
        range->second.low = std::min(range->second.low, number);
        range->second.high = std::max(range->second.high, number);
        ++range->second.orders;
    }
    m_orderView.reset();
    m_firstItem = 0;
    m_lastItem = -1;
    m_itemsTaken = 0;
    if (!m_itens || m_ordersTaken == 0) {
        m_phase = Phase::Ready;
        m_ended = true;
        return Step::Ready;
    }
    if (m_itemsSpec.lookUpEachOrder) {
        m_phase = Phase::Ready;
        m_itemsTaken = m_ordersTaken;
        m_lookup = 0;
        m_inOrder = false;
        m_itens->expectRows(8);   // the items of one order
        return Step::Ready;
    }
    // Orders that make a large part of the file have their items all over it: the item file
    // is read whole, without looking for where their items lie.
    tables::Status status;
    const std::int64_t ordersInFile = tables::lastPosition(m_servico, status);
    if (status && m_ordersTaken * WholeFileShare >= ordersInFile) {
        m_lastItem = tables::lastPosition(*m_itens, status);
        if (!status)
            m_lastItem = std::numeric_limits<std::int64_t>::max();
        // As many items as the orders' share of the file holds.
        m_itemsTaken = !status ? m_ordersTaken
                               : std::max<std::int64_t>(
                                     1, m_lastItem * m_ordersTaken
                                            / std::max<std::int64_t>(1, ordersInFile));
        m_phase = Phase::Places;
        m_range = m_ranges.cend();
        return openItems() == Step::Failed ? Step::Failed : Step::Ready;
    }
    m_phase = Phase::Places;
    m_range = m_ranges.cbegin();
    m_rangesDone = 0;
    m_entryByEntry = false;
    m_windowLow = m_range->second.low;
    return Step::Ready;
}

int OrderItemsReading::preparedPercent() const
{
    if (m_phase == Phase::Ready)
        return 100;
    if (m_phase == Phase::Places) {
        return OrdersShare
            + int(std::int64_t(m_rangesDone) * (100 - OrdersShare)
                  / std::max<std::int64_t>(1, std::int64_t(m_ranges.size())));
    }
    std::int64_t done = 0;
    std::int64_t whole = 0;
    if (m_ordersSpec.daysInKeyOrder) {
        done = std::int64_t(m_dayReached) - m_ordersSpec.daysInKeyOrder->first + 1;
        whole = std::int64_t(m_ordersSpec.daysInKeyOrder->last) - m_ordersSpec.daysInKeyOrder->first
              + 1;
    } else {
        done = m_ordersRead;
        whole = m_ordersExpected;
    }
    if (whole <= 0 || done <= 0)
        return 0;
    // Without items to place, the orders are the whole preparation.
    const int share = m_itens && !m_itemsSpec.lookUpEachOrder ? OrdersShare : 100;
    return int(std::min<std::int64_t>(100, done * 100 / whole)) * share / 100;
}

// Where the items of the orders taken lie, deliverer by deliverer, until the slice is over
// (Working) or every deliverer's range is placed (Ready). When every order of a deliverer's
// range of numbers was taken, SQLite finds where the range's items lie over the item key alone,
// without handing out an entry. Otherwise the range's item entries are read one by one, each
// kept only when its order was taken, so that the items of orders left out (of other days or
// clients) never widen the part of the file read.
OrderItemsReading::Step OrderItemsReading::placeItems(const platform::TimeSlice& slice,
                                                      const Taken& taken)
{
    tables::ViewRow row;
    const auto& decl = m_itens->decl();
    const auto delivererField = std::size_t(decl.fieldIndex(KeyFields[0]));
    const auto numberField = std::size_t(decl.fieldIndex(KeyFields[1]));
    for (int n = 0; m_range != m_ranges.cend(); ++n) {
        if (n > 0 && n % EntriesBetweenLooks == 0 && slice.over())
            return Step::Working;
        if (!m_placeView && !m_entryByEntry) {
            bool placed = false;
            if (const Step step = placeWholeRange(placed); step != Step::Working)
                return step;
            if (placed) {
                nextRange();
                if (m_range != m_ranges.cend() && slice.over())
                    return Step::Working;
                continue;
            }
            m_entryByEntry = true;
        }
        if (!m_placeView) {
            // A window of the range's numbers holding about OrdersInWindow of its orders: a
            // reading of one deliverer's entries goes on from where it stopped only by reading
            // its numbers again from the lowest, so each window is read in one or two batches.
            const NumberRange& r = m_range->second;
            const std::int64_t width = std::max<std::int64_t>(
                1, (r.high - r.low + 1) * OrdersInWindow / std::max<std::int64_t>(1, r.orders));
            m_windowHigh = std::min(r.high, m_windowLow + width - 1);
            m_placeView = std::make_unique<tables::View>(
                *m_itens, ItemKey, itemEntries(m_range->first, m_windowLow, m_windowHigh));
            m_placeView->readOnly(KeyFields);
            if (!m_placeView->status())
                return failed(ItensName, m_placeView->status(), true);
            m_placeView->expectRows(ReadAhead);
            m_placeView->set();
        }
        const tables::Status status = m_placeView->next(row);
        if (!status) {
            if (!status.is(tables::Code::RecordNotAvailable))
                return failed(ItensName, status, false);
            m_placeView.reset();
            if (m_windowHigh < m_range->second.high) {
                m_windowLow = m_windowHigh + 1;
                continue;
            }
            nextRange();
            continue;
        }
        const auto deliverer = std::int32_t(tables::asInt(row.values[delivererField]));
        if (!taken(orderKey(deliverer, tables::asInt(row.values[numberField]))))
            continue;
        placeItem(row.position.record, row.position.record, 1);
    }
    return Step::Ready;
}

// The conditions on the item key's entries of one deliverer numbered `low` to `high`.
std::vector<tables::Condition> OrderItemsReading::itemEntries(std::int32_t deliverer,
                                                              std::int64_t low,
                                                              std::int64_t high) const
{
    std::vector<tables::Condition> conditions = m_itemsSpec.conditions;
    conditions.push_back({KeyFields[0], tables::CompareOp::Equal, std::int64_t(deliverer)});
    conditions.push_back({KeyFields[1], tables::CompareOp::GreaterEqual, low});
    conditions.push_back({KeyFields[1], tables::CompareOp::LessEqual, high});
    return conditions;
}

// When the orders of the current deliverer numbered from the lowest taken to the highest are
// all taken, places their items at once (`placed`): SQLite counts the orders through the
// order key, and finds the first and last position of the range's items and their number
// through the item key, each without handing a row out. Working when the range is placed or
// must be read entry by entry.
OrderItemsReading::Step OrderItemsReading::placeWholeRange(bool& placed)
{
    const NumberRange& r = m_range->second;
    tables::View orders(m_servico, OrderKey,
                        {{KeyFields[0], tables::CompareOp::Equal, std::int64_t(m_range->first)},
                         {KeyFields[1], tables::CompareOp::GreaterEqual, r.low},
                         {KeyFields[1], tables::CompareOp::LessEqual, r.high}});
    tables::Status status = orders.status();
    const std::int64_t stored = status ? orders.records(&status) : 0;
    if (!status)
        return failed(ServicoName, status, !orders.status());
    placed = stored == r.orders;
    if (!placed)
        return Step::Working;
    tables::View items(*m_itens, ItemKey, itemEntries(m_range->first, r.low, r.high));
    status = items.status();
    const tables::View::Positions at = status ? items.positions(&status) : tables::View::Positions{};
    if (!status)
        return failed(ItensName, status, !items.status());
    if (at.rows > 0)
        placeItem(at.first, at.last, at.rows);
    return Step::Working;
}

// `rows` items of the orders taken lie from `first` to `last` in the item file.
void OrderItemsReading::placeItem(std::int64_t first, std::int64_t last, std::int64_t rows)
{
    if (m_itemsTaken == 0 || first < m_firstItem)
        m_firstItem = first;
    m_lastItem = std::max(m_lastItem, last);
    m_itemsTaken += rows;
}

void OrderItemsReading::nextRange()
{
    m_entryByEntry = false;
    if (++m_range != m_ranges.cend())
        m_windowLow = m_range->second.low;
    ++m_rangesDone;
}

// The part of the item file that holds the items of the orders taken, read in file order.
OrderItemsReading::Step OrderItemsReading::openItems()
{
    m_phase = Phase::Ready;
    m_ranges.clear();
    m_ended = m_itemsTaken == 0;
    if (m_ended)
        return Step::Ready;
    m_view = std::make_unique<tables::View>(*m_itens, QString(), m_itemsSpec.conditions);
    if (!m_itemsSpec.fields.isEmpty())
        m_view->readOnly(m_itemsSpec.fields);
    if (!m_itemsSpec.sharedTexts.isEmpty())
        m_view->shareTexts(m_itemsSpec.sharedTexts);
    if (!m_view->status())
        return failed(ItensName, m_view->status(), true);
    m_view->expectRows(ReadAhead);
    if (const tables::Status at = m_view->resetTo({{}, m_firstItem}); !at)
        return failed(ItensName, at, true);
    return Step::Ready;
}

std::int64_t OrderItemsReading::itemsSpan() const
{
    if (m_itemsSpec.lookUpEachOrder)
        return m_ordersTaken;
    return m_itemsTaken > 0 ? std::max<std::int64_t>(0, m_lastItem - m_firstItem + 1) : 0;
}

// The items of the part of the file that holds those of the orders taken, in file order, each
// read straight into the item table's record; the reading ends past the last of them.
OrderItemsReading::ItemStep OrderItemsReading::next()
{
    if (m_ended || m_phase != Phase::Ready)
        return ItemStep::End;
    if (m_itemsSpec.lookUpEachOrder)
        return lookUp();
    const tables::Status status = m_view->next();
    if (!status) {
        m_ended = true;
        if (status.is(tables::Code::RecordNotAvailable))
            return ItemStep::End;
        failed(ItensName, status, false);
        return ItemStep::Failed;
    }
    const std::int64_t at = m_view->lastRecord();
    if (at > m_lastItem) {
        m_ended = true;
        return ItemStep::End;
    }
    m_itemsDone = at - m_firstItem + 1;
    ++m_itemsRead;
    return ItemStep::Item;
}

const startup::ItensRecord& OrderItemsReading::item() const
{
    return static_cast<const tables::Table<startup::ItensRecord>&>(*m_itens).rec;
}

// The items of the orders taken, order by order through the item key.
OrderItemsReading::ItemStep OrderItemsReading::lookUp()
{
    const startup::ItensRecord& read = item();
    for (;;) {
        if (!m_inOrder) {
            if (m_lookup >= m_lookups.size()) {
                m_ended = true;
                return ItemStep::End;
            }
            m_looking = m_lookups[m_lookup++];
            m_itemsDone = std::int64_t(m_lookup);
            const tables::Status at = m_itens->setKeyFrom(
                ItemKey, {tables::Value(std::int64_t(m_looking >> 32)),
                          tables::Value(std::int64_t(m_looking & 0xffffffffu))});
            if (!at) {
                failed(ItensName, at, false);
                return ItemStep::Failed;
            }
            m_inOrder = true;
        }
        const tables::Status status = m_itens->next();
        if (!status && !status.is(tables::Code::RecordNotAvailable)) {
            failed(ItensName, status, false);
            return ItemStep::Failed;
        }
        if (!status || orderKey(read.codigoEntregador, read.numeroServico.raw()) != m_looking) {
            m_inOrder = false;
            continue;
        }
        ++m_itemsRead;
        return ItemStep::Item;
    }
}

} // namespace reports
