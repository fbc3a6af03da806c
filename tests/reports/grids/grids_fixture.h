#pragma once
// A shop's three months for the grid tests: orders of January, February and October 2023 with
// their items (one order without items, one paid in excess, a client's name longer than the
// work table keeps, a garment and fabric of 15 characters each), and orders that no selection
// of the tests takes (another deliverer, December 2022, November 2023).

#include "reports/grids/crosstab_layout.h"
#include "reports/grids/crosstab_model.h"
#include "reports/grids/grid_fill.h"

#include "platform/tables/typed.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "startup/tables/work01.h"
#include "tests/shell/reporting/report_frame_fixture.h"
#include "tests/support/shop_data.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

namespace grids_test {

struct Item {
    const char* roupa;
    const char* tecido;
    std::int64_t quantity;        // hundredths
    std::int64_t total;           // cents
};

struct Order {
    std::int32_t deliverer;
    std::int64_t number;
    const char* client;
    int year, month, day;
    std::int64_t valorServico;    // cents
    std::int64_t valorPago;
    std::vector<Item> items;
};

inline const QString LongClient = QStringLiteral("Carla Mendes Albuquerque Figueiredo");

inline const std::vector<Order>& threeMonths()
{
    static const std::vector<Order> orders = {
        {1, 101, "Ana Souza", 2023, 1, 10, 3000, 3000,
         {{"Camisa", "Seda", 200, 2000}, {"Calça", "Linho", 100, 1000}}},
        {1, 102, "Bruno Lima", 2023, 1, 20, 1500, 500, {{"Camisa", "Algodão", 100, 1500}}},
        {2, 201, "Ana Souza", 2023, 2, 5, 1250, 1250, {{"Blusa", "Seda", 300, 1250}}},
        {2, 202, "Carla Mendes Albuquerque Figueiredo", 2023, 10, 15, 4000, 0,
         {{"Camisa", "Seda", 200, 2500}, {"Vestido de gala", "Crepe de chines", 100, 1500}}},
        {1, 103, "Bruno Lima", 2023, 10, 31, 800, 1000, {}},
        {9, 901, "Ana Souza", 2023, 2, 1, 9900, 9900, {{"Camisa", "Seda", 100, 9900}}},
        {1, 104, "Ana Souza", 2022, 12, 31, 5000, 5000, {{"Camisa", "Seda", 100, 5000}}},
        {2, 203, "Ana Souza", 2023, 11, 1, 700, 700, {{"Blusa", "Seda", 100, 700}}},
    };
    return orders;
}

inline platform::DayNumber day(int year, int month, int d)
{
    return *platform::dayNumberFromDate(year, month, d);
}

inline void writeOrders(shell::ProcedureContext& context, const std::vector<Order>& orders)
{
    using Amount = test_support::Amount;
    test_support::ShopData shop;
    for (const Order& o : orders) {
        auto order = shop.order(o.deliverer, o.number)
                         .client(std::int32_t(o.number), QString::fromUtf8(o.client))
                         .entered(day(o.year, o.month, o.day))
                         .amounts(Amount::hundredths(o.valorServico),
                                  Amount::hundredths(o.valorPago));
        for (const Item& i : o.items)
            order.item({QString::fromUtf8(i.roupa), QString::fromUtf8(i.tecido)},
                       Amount::hundredths(i.quantity), Amount::hundredths(i.total));
    }
    if (const auto status = shop.writeTo(context.data()); !status)
        throw std::runtime_error(status.runtimeText.toStdString());
}

// Deliverers 1 to 2, January to October 2023, every client.
inline reports::grids::GridSelection firstTenMonths()
{
    reports::grids::GridSelection s;
    s.numero1 = 1;
    s.numero2 = 2;
    s.numero3 = 1;
    s.numero4 = 2023;
    s.numero5 = 10;
    s.numero6 = 2023;
    return s;
}

// Runs a fill to its end, as the progress window's timer does.
inline reports::grids::FillOutcome runFill(reports::grids::GridFill& fill)
{
    if (fill.start()) {
        while (!fill.step().finished) {
        }
    }
    return fill.finish();
}

// What one run of a member's fill gives: its outcome, the rows it summed, what it read and the
// grid in title order.
struct FillResult {
    reports::grids::FillOutcome outcome = reports::grids::FillOutcome::Failed;
    std::int64_t rows = 0;
    std::int64_t ordersRead = 0;
    std::int64_t recordsRead = 0;    // the orders and the items
    std::int64_t itemsSpan = 0;      // the positions of the item file the items' reading spans
    reports::grids::CrosstabModel model;
    QString error;
};

inline FillResult fillGrid(shell::ProcedureContext& context,
                           const reports::grids::GridMember& member,
                           const reports::grids::GridSelection& selection)
{
    reports::grids::GridFill fill(context, member, selection);
    FillResult r;
    r.outcome = runFill(fill);
    r.rows = fill.rowsWritten();
    r.ordersRead = fill.ordersRead();
    r.recordsRead = fill.recordsRead();
    r.itemsSpan = fill.itemsSpan();
    r.error = fill.error();
    r.model = std::move(fill.model());
    r.model.sort(reports::grids::RowOrder::Title);
    return r;
}

inline QString money(std::int64_t raw)
{
    return QStringLiteral("%1,%2").arg(raw / 100).arg(std::abs(raw % 100), 2, 10, QLatin1Char('0'));
}

// The model as lines: "row: column=value/quantity ... | total=value/quantity", then the line
// of column totals and the grand total.
inline QStringList dump(const reports::grids::CrosstabModel& model, bool dayColumns)
{
    QStringList lines;
    const auto figures = [](const reports::grids::CrosstabFigures& f) {
        return money(f.value) + u'/' + money(f.quantity);
    };
    const auto& cols = model.columns();
    for (int i = 0; i < int(model.rows().size()); ++i) {
        QString line = model.rows()[std::size_t(i)].title + u':';
        for (int j = 0; j < int(cols.size()); ++j) {
            if (const auto* c = model.cell(i, j))
                line += u' ' + reports::grids::columnTitle(cols[std::size_t(j)].key, dayColumns) +
                        u'=' + figures(*c);
        }
        line += QStringLiteral(" | ") + figures(model.rows()[std::size_t(i)].totals);
        lines << line;
    }
    QString totals = QStringLiteral("TOTAL:");
    for (const auto& c : cols)
        totals += u' ' + reports::grids::columnTitle(c.key, dayColumns) + u'=' + figures(c.totals);
    lines << totals + QStringLiteral(" | ") + figures(model.grand());
    return lines;
}

} // namespace grids_test
