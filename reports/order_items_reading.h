#pragma once
// The reading the collected reports and the grids share: the orders a report takes, then the
// items of those orders. The orders are read through the key the report gives (those of a
// period through the entry date's key, so only the period's are read), a slice of time at a
// time. Then the item key alone tells where in the item file the items of the orders taken lie
// (deliverer by deliverer, from the lowest order number taken to the highest: SQLite finds it
// over the key's index when every order of those numbers was taken, else the entries are read
// one by one and those of orders taken kept), and that part of the item file is read in file
// order, straight into the item table's record. An order's items are written with it, so a
// period's items lie together: the work grows with the selection, not with the shop's history.
// Orders that are a quarter of the order file or more have their items all over it: the whole
// item file is read then, without looking for them. The few orders of one client may instead
// be looked up one by one through the item key.
//
// The caller keeps what it wants of each order taken (by orderKey()): the reading asks it
// whether an item entry belongs to an order taken, and hands out every item of the part read,
// for the caller to match with its order.

#include "platform/dates/time_slice.h"
#include "platform/tables/table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace startup {
struct ItensRecord;
struct ServicoRecord;
}

namespace reports {

// The key of an order among those taken: deliverer and number.
std::uint64_t orderKey(std::int32_t deliverer, std::int64_t number);

class OrderItemsReading {
public:
    enum class Step {
        Working,   // the slice is over: call again
        Ready,     // the orders are read and the items' reading is placed (see itemsSpan())
        Failed,    // see failure()
    };
    enum class ItemStep { Item, End, Failed };

    // What failed: the table ("SERVICO", "ITENS"), its status, and whether a reading could not
    // be opened at all (a field or key the file lacks) rather than a read failing.
    struct Failure {
        QString table;
        platform::tables::Status status;
        bool opening = false;
    };

    // How the orders are read.
    struct Orders {
        QString key;                                         // empty: in file order
        std::vector<platform::tables::Condition> conditions;
        QStringList fields;                                  // only these; empty: every field
        // The period, when the orders are read through the entry date's key: the bar follows
        // the days read, and nothing is counted beforehand.
        struct Days {
            std::int32_t first = 0;
            std::int32_t last = 0;
        };
        std::optional<Days> daysInKeyOrder;
        // Otherwise the bar counts the orders SQLite finds in this range of this key first.
        QString countKey;
        std::vector<platform::tables::Condition> countConditions;
    };
    // How the items are read.
    struct Items {
        std::vector<platform::tables::Condition> conditions;
        QStringList fields;                                  // only these; empty: every field
        QStringList sharedTexts;  // texts that repeat from item to item: one copy of each
        bool lookUpEachOrder = false;   // the items of each order taken through the item key, in
                                        // the order the orders were read (a client's few orders)
    };
    // Sees each order read (in the order table's typed buffer): true when its items are wanted.
    using TakeOrder = std::function<bool(const startup::ServicoRecord&)>;
    // Whether the order of that key was taken.
    using Taken = std::function<bool(std::uint64_t)>;

    // Without `itens` only the orders are read.
    OrderItemsReading(platform::tables::TableInstance& servico,
                      platform::tables::TableInstance* itens, Orders orders, Items items);
    ~OrderItemsReading();
    OrderItemsReading(const OrderItemsReading&) = delete;
    OrderItemsReading& operator=(const OrderItemsReading&) = delete;

    // Reads the orders, then finds where their items lie, until `slice` is over (at least one
    // small unit of work: a batch of rows read, a reading opened).
    Step prepare(const platform::TimeSlice& slice, const TakeOrder& take, const Taken& taken);
    bool prepared() const { return m_phase == Phase::Ready; }
    // How far the preparation is, 0 to 100: the orders, then the item entries.
    int preparedPercent() const;
    const Failure& failure() const { return m_failure; }

    std::int64_t ordersRead() const { return m_ordersRead; }
    std::int64_t ordersTaken() const { return m_ordersTaken; }
    // About the items the orders taken have (for room made at once).
    std::int64_t itemsExpected() const { return m_itemsTaken; }
    // What the items' reading goes through: the part of the item file (its positions), or the
    // orders looked up; and how much of it is done.
    std::int64_t itemsSpan() const;
    std::int64_t itemsDone() const { return m_itemsDone; }
    // The items read, whatever their order.
    std::int64_t itemsRead() const { return m_itemsRead; }

    // The next item of the part read (then item()); End past the last.
    ItemStep next();
    // The item just read: the item table's record, as read (only the fields asked for).
    const startup::ItensRecord& item() const;
    // Ends the reading: the views are closed, the orders' places forgotten.
    void close();

private:
    enum class Phase { NotStarted, Orders, Places, Ready };
    Step start();
    Step readOrders(const platform::TimeSlice& slice, const TakeOrder& take);
    Step placeItems(const platform::TimeSlice& slice, const Taken& taken);
    Step placeWholeRange(bool& placed);
    std::vector<platform::tables::Condition> itemEntries(std::int32_t deliverer, std::int64_t low,
                                                         std::int64_t high) const;
    void placeItem(std::int64_t first, std::int64_t last, std::int64_t rows);
    void nextRange();
    Step openItems();
    Step failed(const QString& table, const platform::tables::Status& status, bool opening);
    ItemStep lookUp();

    struct NumberRange {
        std::int64_t low = 0;
        std::int64_t high = 0;
        std::int64_t orders = 0;
    };
    platform::tables::TableInstance& m_servico;
    platform::tables::TableInstance* m_itens;
    Orders m_ordersSpec;
    Items m_itemsSpec;
    Phase m_phase = Phase::NotStarted;
    Failure m_failure;
    std::unique_ptr<platform::tables::View> m_orderView;   // while the orders are read
    std::unique_ptr<platform::tables::View> m_placeView;   // one deliverer's item entries
    std::unique_ptr<platform::tables::View> m_view;        // the items, in file order
    std::map<std::int32_t, NumberRange> m_ranges;
    std::map<std::int32_t, NumberRange>::const_iterator m_range;
    std::size_t m_rangesDone = 0;
    bool m_entryByEntry = false;    // the current range's item entries are read one by one
    std::int64_t m_windowLow = 0;   // the numbers of the range the item entries are read from
    std::int64_t m_windowHigh = 0;
    std::vector<std::uint64_t> m_lookups;   // the orders taken, in the order they were read
    std::size_t m_lookup = 0;
    bool m_inOrder = false;                 // between the items of one order looked up
    std::uint64_t m_looking = 0;
    std::int64_t m_ordersExpected = 0;      // counted, when the bar does not follow the days
    std::int32_t m_dayReached = 0;
    std::int64_t m_ordersRead = 0;
    std::int64_t m_ordersTaken = 0;
    // Where the items of the orders taken lie in the item file, and about how many there are.
    std::int64_t m_firstItem = 0;
    std::int64_t m_lastItem = -1;
    std::int64_t m_itemsTaken = 0;
    std::int64_t m_itemsDone = 0;
    std::int64_t m_itemsRead = 0;
    bool m_ended = false;
};

} // namespace reports
