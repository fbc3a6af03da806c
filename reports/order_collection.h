#pragma once
// The collection the intake, cancelled-order, summary and ranking reports make before they
// print: the orders that pass the report's test, each with its items, as rows of the selected
// items. The orders in range are gathered first, a slice at a time behind the progress window
// (those of a period through the entry date's key, so only the period's are read); then the
// item key tells where in the item file their items lie (its entries alone, deliverer by
// deliverer from the lowest order number gathered to the highest), and that part of the file is
// read in file order, each item joined with its order. An order's items are written with it, so
// the period's items lie together: neither table is read twice, nothing is read page by page
// for each deliverer, and the work grows with the selection, not with the shop's history.

#include "reports/order_items_reading.h"
#include "shell/reporting/row_slots.h"
#include "shell/reporting/selection_process.h"

#include "platform/tables/table.h"
#include "startup/tables/itens.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace shell {
class ProcedureContext;
struct ReportRange;
}

namespace startup {
struct ItensRecord;
struct ServicoRecord;
}

namespace reports {

// What a collection selects: the deliverers of orders and items, conditions bound as values and
// tests on the typed records.
struct OrderItemsSelection {
    // The orders entered on these days (both included), read through the entry date's key.
    struct EntryDays {
        std::int32_t first = 0;
        std::int32_t last = 0;
    };
    std::int32_t firstDeliverer = 0;
    std::int32_t lastDeliverer = 0;
    std::optional<EntryDays> entryDays;   // none: orders of any day
    QString client;               // not blank: the orders stored with this name, case ignored
    std::vector<platform::tables::Condition> orderConditions;
    std::function<bool(const startup::ServicoRecord&)> acceptOrder;   // empty: every order
    std::vector<platform::tables::Condition> itemConditions;
    std::function<bool(const startup::ItensRecord&)> acceptItem;      // empty: every item
    bool keepRemarks = false;     // the rows take the order's first 50 characters of remarks
    bool selectsNothing = false;  // the range can hold nothing: no table is read (also when the
                                  // first deliverer comes after the last)
    bool testsReadRowFields = false;  // acceptOrder and acceptItem read only fields the item
                                      // row carries: the others are not read at all
};

// The two conditions "from <= field <= to", the bounds bound as values.
std::vector<platform::tables::Condition> between(const QString& field, std::int64_t from,
                                                 std::int64_t to);

// The orders of deliverers Numero1 to Numero2 numbered Numero3 to Numero4.
OrderItemsSelection ordersNumbered(const shell::ReportRange& range);

// What the item rows carry of their order.
struct OrderFacts {
    std::int32_t client = 0;
    QString clientName;
    std::int32_t entryDay = 0;
    std::int32_t deliveryDay = 0;
    QString remarks;
};

// The item row of the intake, cancelled-order and summary reports: one per item, with what
// its order gave.
struct ItemRow {
    std::int32_t entregador = 0;          // the item's deliverer
    std::int32_t cliente = 0;             // the order's client
    std::int32_t pedido = 0;              // the item's order number
    std::int32_t pecas = 0;               // the quantity cut to a whole number
    platform::DayNumber entrada;          // the order's entry day
    platform::DayNumber entrega;          // the order's delivery day, none while not delivered
    shell::reporting::RowAmount total;       // the item's total
    shell::reporting::RowAmount quantidade;  // the exact quantity
    QString roupa;                        // garment, fabric and colour names
    QString tecido;
    QString cor;
    QString nomeCliente;                  // the client name stored in the order
    QString obs;                          // the order's remarks, when the selection keeps them
};

ItemRow itemRow(const startup::ItensRecord& item, const OrderFacts& order);

// Reads SERVICO (the orders the selection takes) and then ITENS, one item row per item whose
// order was taken and whose deliverer codes are both non-zero. An order without items gives no
// row. The preparation's progress counts the orders read, then the deliverers whose item
// entries were read; the reading's the part of the item file it goes through.
class OrderItemsCollector : public shell::reporting::ItemCollector {
public:
    OrderItemsCollector(shell::ProcedureContext& context, OrderItemsSelection selection);
    ~OrderItemsCollector() override;

    bool open(const shell::reporting::SelectionValues& values) override;
    shell::reporting::PrepareStep prepare(const shell::reporting::SelectionValues& values,
                                          const platform::TimeSlice& slice) override;
    int preparedPercent() const override;
    void close() override;
    std::int64_t recordsToProcess() override;
    shell::reporting::CollectStep next(const shell::reporting::SelectionValues& values,
                                    std::int64_t& fetched) override;
    bool addRow(shell::reporting::SelectedItemsQueue& rows, QString& error) override;

    // The records each read has gone through so far: orders, then items (what the work grows
    // with).
    std::int64_t ordersRead() const { return m_ordersRead; }
    std::int64_t itemsRead() const { return m_itemsRead; }

protected:
    // The current item and what its order gave.
    const startup::ItensRecord& item() const;
    const OrderFacts& facts() const { return *m_current; }

private:
    shell::reporting::PrepareStep startOrders();
    bool takeOrder(const startup::ServicoRecord& o);
    const OrderFacts* orderOf(std::uint64_t key);
    void forgetOrders();
    shell::reporting::PrepareStep readingFailed();

    shell::ProcedureContext& m_context;
    OrderItemsSelection m_selection;
    platform::tables::TableInstance* m_servico = nullptr;
    platform::tables::TableInstance* m_itens = nullptr;
    struct TakenOrder {
        std::uint64_t key = 0;   // orderKey()
        OrderFacts facts;
    };
    // The orders taken, in the order they were read. A deque grows without moving the orders
    // already read: a step of the reading never copies the whole of a long period's orders.
    std::deque<TakenOrder> m_orders;
    QHash<quint64, qsizetype> m_orderAt;       // where each order taken is in m_orders, by key
    std::optional<std::uint64_t> m_lastLookedUp;   // the key orderOf() looked up last
    const OrderFacts* m_lastOrder = nullptr;       // and what it found
    qsizetype m_lastFound = -1;                    // where orderOf() found an order last
    std::unique_ptr<OrderItemsReading> m_reading;   // the orders, then the part of the item file
    QString m_client;                               // the client's name folded, when one is chosen
    const OrderFacts* m_current = nullptr;
    std::int64_t m_ordersRead = 0;
    std::int64_t m_itemsRead = 0;
    bool m_open = false;
    bool m_prepared = false;
    bool m_ended = false;
};

} // namespace reports

// Where the item row stands in the queue's slots, and so the band fields its reports print.
template <>
struct shell::reporting::RowSlots<reports::ItemRow> {
    using R = reports::ItemRow;
    static constexpr auto columns = std::tuple{
        column(&R::entregador, Num{1}), column(&R::cliente, Num{2}),
        column(&R::pedido, Num{3}),     column(&R::pecas, Num{4}),
        column(&R::entrada, Num{5}),    column(&R::entrega, Num{6}),
        column(&R::total, Valor{1}),    column(&R::quantidade, Valor{2}),
        column(&R::roupa, Texto{1}),    column(&R::tecido, Texto{2}),
        column(&R::cor, Texto{3}),      column(&R::nomeCliente, Texto{4}),
        column(&R::obs, Texto{5})};
};
