// The fill processes and the crosstab of each grid over three months of a shop: the cells and
// totals each grid sums from the rows of its selection, the progress, cancelling.

#include "reports/grids/grid_fill.h"

#include "tests/reports/grids/grids_fixture.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>
#include <chrono>
#include <optional>

#include <gtest/gtest.h>

using namespace grids_test;
using namespace reports::grids;

namespace {

class GridFillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = std::make_unique<shell::ProcedureContext>(program.app);
        writeOrders(*context, threeMonths());
    }

    frame_test::Program program;
    std::unique_ptr<shell::ProcedureContext> context;
};

const GridMember& member(const char* name)
{
    return *findGridMember(QString::fromLatin1(name));
}

// Every file under a folder, by its path.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

// The cells, row and column totals each grid sums for a selection, as the work table of each
// fill process gave them: the orders of the deliverers and the period (one client's, when one
// is chosen), the items of each (one blank row for an order without items, which no grid
// shows), the order totals grids without cancelled orders. Only the orders in range are read.
TEST_F(GridFillTest, eachGridSumsTheCellsOfItsSelection)
{
    struct Case {
        const char* grid;
        int month;                // the monthly grid's month, else the period's last month
        int deliverer1, deliverer2;
        const char* client;
        FillOutcome outcome;
        std::int64_t rows;        // work rows summed, shown or not
        std::int64_t orders;      // orders in range
        QStringList lines;        // empty: no grid at all
    };
    const Case cases[] = {
        // January to October, deliverers 1 and 2: orders 101, 102, 103, 201, 202 and the
        // cancelled 204 (no items: a blank row in the item grids).
        {"GradeMovimentoItensCT", 10, 1, 2, "", FillOutcome::Completed, 8, 6,
         {"Blusa: FEV/2023=12,50/3,00 | 12,50/3,00",
          "Calça: JAN/2023=10,00/1,00 | 10,00/1,00",
          "Camisa: JAN/2023=35,00/3,00 OUT/2023=25,00/2,00 | 60,00/5,00",
          "Vestido de gala: OUT/2023=15,00/1,00 | 15,00/1,00",
          "TOTAL: JAN/2023=45,00/4,00 FEV/2023=12,50/3,00 OUT/2023=40,00/3,00 | 97,50/10,00"}},
        // Garment and fabric of 15 characters each, cut to 30.
        {"GradeMovimentoItensTecidoCT", 10, 1, 2, "", FillOutcome::Completed, 8, 6,
         {"Blusa Seda: FEV/2023=12,50/3,00 | 12,50/3,00",
          "Calça Linho: JAN/2023=10,00/1,00 | 10,00/1,00",
          "Camisa Algodão: JAN/2023=15,00/1,00 | 15,00/1,00",
          "Camisa Seda: JAN/2023=20,00/2,00 OUT/2023=25,00/2,00 | 45,00/4,00",
          "Vestido de gala Crepe de chine: OUT/2023=15,00/1,00 | 15,00/1,00",
          "TOTAL: JAN/2023=45,00/4,00 FEV/2023=12,50/3,00 OUT/2023=40,00/3,00 | 97,50/10,00"}},
        // October by day: 202's two items; 103 and 204 have none.
        {"GradeMovimentoItens_M_CT", 10, 1, 2, "", FillOutcome::Completed, 2, 3,
         {"Camisa: 15=25,00/2,00 | 25,00/2,00", "Vestido de gala: 15=15,00/1,00 | 15,00/1,00",
          "TOTAL: 15=40,00/3,00 | 40,00/3,00"}},
        // Paid: order total equal to the amount paid; the value summed is the amount paid.
        {"GradeNotasPagasCT", 10, 1, 2, "", FillOutcome::Completed, 5, 6,
         {"Ana Souza: JAN/2023=30,00/1,00 FEV/2023=12,50/1,00 | 42,50/2,00",
          "TOTAL: JAN/2023=30,00/1,00 FEV/2023=12,50/1,00 | 42,50/2,00"}},
        // Open: the orders that still owe something, with what they owe (15,00 less 5,00
        // paid); one paid in excess owes nothing, the cancelled one is left out; a client's
        // name of 35 characters is cut to 30.
        {"GradeNotasEmAbertoCT", 10, 1, 2, "", FillOutcome::Completed, 5, 6,
         {"Bruno Lima: JAN/2023=10,00/1,00 | 10,00/1,00",
          "Carla Mendes Albuquerque Figue: OUT/2023=40,00/1,00 | 40,00/1,00",
          "TOTAL: JAN/2023=10,00/1,00 OUT/2023=40,00/1,00 | 50,00/2,00"}},
        // One client: the shirt of January and the order of October without items.
        {"GradeMovimentoItensCT", 10, 1, 2, "Bruno Lima", FillOutcome::Completed, 2, 2,
         {"Camisa: JAN/2023=15,00/1,00 | 15,00/1,00", "TOTAL: JAN/2023=15,00/1,00 | 15,00/1,00"}},
        // One deliverer, January to February only.
        {"GradeMovimentoItensCT", 2, 2, 2, "", FillOutcome::Completed, 1, 1,
         {"Blusa: FEV/2023=12,50/3,00 | 12,50/3,00", "TOTAL: FEV/2023=12,50/3,00 | 12,50/3,00"}},
        // Laundry by the kilo: quantities with hundredths sum as they are.
        {"GradeMovimentoItensCT", 10, 3, 3, "", FillOutcome::Completed, 3, 2,
         {"Edredom: FEV/2023=82,00/4,10 | 82,00/4,10",
          "Roupa por quilo: FEV/2023=19,80/1,65 | 19,80/1,65",
          "TOTAL: FEV/2023=101,80/5,75 | 101,80/5,75"}},
        {"GradeNotasPagasCT", 10, 3, 3, "", FillOutcome::Completed, 2, 2,
         {"Ana Souza: FEV/2023=101,80/2,00 | 101,80/2,00",
          "TOTAL: FEV/2023=101,80/2,00 | 101,80/2,00"}},
        // Nothing in range: cancelled, without a grid.
        {"GradeMovimentoItensCT", 10, 4, 8, "", FillOutcome::Cancelled, 0, 0, {}},
        {"GradeNotasEmAbertoCT", 10, 3, 3, "Bruno Lima", FillOutcome::Cancelled, 0, 0, {}},
    };
    // A cancelled order: settled without being paid in full.
    startup::ServicoRecord cancelled;
    cancelled.codigoEntregador = 2;
    cancelled.numeroServico = *platform::Decimal<9, 0>::fromRaw(204);
    cancelled.nomeCliente = LongClient;
    cancelled.dataLancamento = day(2023, 10, 20);
    cancelled.valorServico = *platform::Decimal<9, 2>::fromRaw(6000);
    cancelled.valorPago = *platform::Decimal<9, 2>::fromRaw(1000);
    cancelled.baixaServico = 1;
    report_frame_test::addRows(*context, startup::servicoTable(), {cancelled});
    // Deliverer 3 weighs: two duvets of 2,35 and 1,75 kg, and 1,65 kg of clothes.
    writeOrders(*context,
                {{3, 301, "Ana Souza", 2023, 2, 20, 8200, 8200,
                  {{"Edredom", "Pena", 235, 4700}, {"Edredom", "Pena", 175, 3500}}},
                 {3, 302, "Ana Souza", 2023, 2, 21, 1980, 1980,
                  {{"Roupa por quilo", "Misto", 165, 1980}}}});

    for (const Case& c : cases) {
        const GridMember& m = member(c.grid);
        GridSelection selection = firstTenMonths();
        selection.numero1 = c.deliverer1;
        selection.numero2 = c.deliverer2;
        selection.cliente1 = QString::fromUtf8(c.client);
        if (m.dayColumns)
            selection.numero3 = c.month;
        else
            selection.numero5 = c.month;
        SCOPED_TRACE(std::string(c.grid) + ' ' + std::to_string(c.deliverer1) + '-'
                     + std::to_string(c.deliverer2) + ' ' + c.client);
        const FillResult r = fillGrid(*context, m, selection);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_EQ(r.ordersRead, c.orders);
        if (c.lines.isEmpty())
            EXPECT_TRUE(r.model.isEmpty());
        else
            EXPECT_EQ(dump(r.model, m.dayColumns), c.lines);
    }
}

// The fill reads the order files and writes nothing: no work file holds the clients' and the
// garments' names beside the sealed files they came from.
TEST_F(GridFillTest, theFillWritesNoFile)
{
    const QStringList before =
        filesUnder(program.programFolder.path()) + filesUnder(program.workFolder.path());
    const FillResult r = fillGrid(*context, member("GradeNotasEmAbertoCT"), firstTenMonths());
    ASSERT_EQ(r.outcome, FillOutcome::Completed);
    EXPECT_EQ(filesUnder(program.programFolder.path()) + filesUnder(program.workFolder.path()),
              before);
}

namespace {

// Orders entered after the three months, a year's worth from 2 January 2024 (`count` of them,
// about one a day, deliverers 1 and 2 in turn), each with one shirt of 10,00; and as many of
// December 2022, written after them, each with two blouses. Their items lie after the three
// months' in the item file.
void writeOtherYears(shell::ProcedureContext& context, int count)
{
    std::vector<Order> orders;
    for (int i = 0; i < count; ++i) {
        const auto date = platform::dateFromDayNumber(
            platform::DayNumber{day(2024, 1, 2).value + i * 360 / count});
        orders.push_back({1 + i % 2, 1000 + i, "Diana Prado", date->year, date->month, date->day,
                          1000, 1000, {{"Camisa", "Seda", 100, 1000}}});
    }
    for (int i = 0; i < count; ++i) {
        orders.push_back({1 + i % 2, 5000 + i, "Diana Prado", 2022, 12, 1 + i % 28, 800, 800,
                          {{"Blusa", "Seda", 100, 400}, {"Blusa", "Seda", 100, 400}}});
    }
    writeOrders(context, orders);
}

// A clock that moves 1 ms each time it is read, against a slice of 1 ms: each step does one
// unit of its work past its first look at the clock.
void stepOneUnitAtATime(GridFill& fill)
{
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    fill.setStepTiming(std::chrono::milliseconds(1), [now] {
        return *now += std::chrono::milliseconds(1);
    });
}

} // namespace

// The three months' orders are a small part of the shop's: the item grid reads their orders
// through the entry date and then only the part of the item file that holds their items, in
// file order, and sums the same cells as ever, the order without items counted as a blank row.
TEST_F(GridFillTest, theItemGridReadsOnlyItsMonthsItems)
{
    writeOtherYears(*context, 400);
    constexpr std::int64_t ItemsOfThePeriod = 9;   // written first: positions 1 to 9 and the
                                                   // two of other months among them
    const FillResult r = fillGrid(*context, member("GradeMovimentoItensCT"), firstTenMonths());
    ASSERT_EQ(r.outcome, FillOutcome::Completed);
    EXPECT_EQ(r.rows, 7);   // six items and the blank row of 103
    EXPECT_EQ(r.ordersRead, 5);
    EXPECT_LE(r.itemsSpan, ItemsOfThePeriod);
    EXPECT_LE(r.recordsRead, 5 + ItemsOfThePeriod);
    EXPECT_EQ(dump(r.model, false),
              QStringList({"Blusa: FEV/2023=12,50/3,00 | 12,50/3,00",
                           "Calça: JAN/2023=10,00/1,00 | 10,00/1,00",
                           "Camisa: JAN/2023=35,00/3,00 OUT/2023=25,00/2,00 | 60,00/5,00",
                           "Vestido de gala: OUT/2023=15,00/1,00 | 15,00/1,00",
                           "TOTAL: JAN/2023=45,00/4,00 FEV/2023=12,50/3,00 OUT/2023=40,00/3,00 | "
                           "97,50/10,00"}));

    // The first quarter of 2024: about fifty orders of each deliverer, whose item entries are
    // looked for in more than one stretch of their numbers; their items only, and all of them.
    std::int64_t quarter = 0;
    for (int i = 0; i < 400; ++i)
        quarter += day(2024, 1, 2).value + i * 360 / 400 <= day(2024, 3, 31).value ? 1 : 0;
    ASSERT_GT(quarter, 2 * 48);
    GridSelection months = firstTenMonths();
    months.numero3 = 1;
    months.numero4 = 2024;
    months.numero5 = 3;
    months.numero6 = 2024;
    const FillResult first = fillGrid(*context, member("GradeMovimentoItensCT"), months);
    ASSERT_EQ(first.outcome, FillOutcome::Completed);
    EXPECT_EQ(first.ordersRead, quarter);
    EXPECT_EQ(first.rows, quarter);
    EXPECT_EQ(first.model.grand().value, quarter * 1000);
    EXPECT_LE(first.itemsSpan, quarter);

    // A year of the later orders: their items, and none of December 2022's, read from the
    // whole item file.
    GridSelection year = months;
    year.numero5 = 12;
    const FillResult later = fillGrid(*context, member("GradeMovimentoItensCT"), year);
    ASSERT_EQ(later.outcome, FillOutcome::Completed);
    EXPECT_EQ(later.ordersRead, 400);
    EXPECT_EQ(later.rows, 400);
    EXPECT_EQ(later.model.grand().value, 400 * 1000);
}

// The window answers from the first moment: start() opens the tables, nothing more; every step
// works for its slice and one small unit past it (here, with a clock that is over at its first
// look, at most a batch of 256 orders or one item), the bar moves from the first step and with
// every step after, and ends full. A cancel in any phase of the run ends it without a grid.
TEST_F(GridFillTest, aRunGoesInStepsOfItsSliceAndACancelInAnyPhaseEndsIt)
{
    writeOtherYears(*context, 600);
    GridSelection year = firstTenMonths();
    year.numero3 = 1;
    year.numero4 = 2024;
    year.numero5 = 12;
    year.numero6 = 2024;
    struct Step {
        std::int64_t orders, records;
        int percent;
    };
    std::vector<Step> steps;
    {
        GridFill fill(*context, member("GradeMovimentoItensCT"), year);
        stepOneUnitAtATime(fill);
        ASSERT_TRUE(fill.start());
        EXPECT_EQ(fill.recordsRead(), 0) << "start() reads nothing";
        FillProgress p;
        do {
            p = fill.step();
            steps.push_back({fill.ordersRead(), fill.recordsRead(), p.percent});
            ASSERT_LE(steps.size(), 5000u);
        } while (!p.finished);
        EXPECT_EQ(p.percent, 100);
        EXPECT_EQ(p.text, GridFill::CompletedText);
        EXPECT_EQ(fill.finish(), FillOutcome::Completed);
        EXPECT_EQ(fill.model().grand().value, 600 * 1000);
    }
    ASSERT_GE(steps.size(), 600u);   // the items, one a step (the whole file: 1,809)
    EXPECT_GT(steps.front().percent, 0) << "the bar moves from the first step";
    std::size_t firstItemStep = 0;
    Step before{0, 0, 0};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const std::int64_t orders = steps[i].orders - before.orders;
        const std::int64_t items = (steps[i].records - steps[i].orders)
                                 - (before.records - before.orders);
        EXPECT_LE(orders, 256);
        EXPECT_LE(items, 1);
        EXPECT_GE(steps[i].percent, before.percent);
        if (i + 1 < steps.size()) {
            EXPECT_LT(steps[i].percent, 100);
        }
        if (items > 0 && firstItemStep == 0)
            firstItemStep = i + 1;
        before = steps[i];
    }
    EXPECT_EQ(steps.back().orders, 600);
    ASSERT_GT(firstItemStep, 2u);
    EXPECT_GT(steps[firstItemStep + 100].percent, steps[firstItemStep].percent);

    // Cancelled after the first step (the orders), between them, at the first item, amid the
    // items and at the last step before the end.
    for (const std::size_t at : {std::size_t(1), std::size_t(2), firstItemStep,
                                 firstItemStep + 300, steps.size() - 1}) {
        SCOPED_TRACE("cancelled after step " + std::to_string(at));
        GridFill fill(*context, member("GradeMovimentoItensCT"), year);
        stepOneUnitAtATime(fill);
        ASSERT_TRUE(fill.start());
        for (std::size_t i = 0; i < at; ++i)
            ASSERT_FALSE(fill.step().finished);
        fill.cancel();
        EXPECT_TRUE(fill.progress().finished);
        EXPECT_EQ(fill.finish(), FillOutcome::Cancelled);
        EXPECT_TRUE(fill.model().isEmpty());
    }
}

TEST(GridPeriod, refusesMonthsAndYearsNoCalendarHas)
{
    struct Case {
        int m1, y1, m2, y2;
        bool monthly;
        int badField;             // 0: accepted
    };
    const Case cases[] = {{1, 2023, 12, 2023, false, 0}, {13, 2023, 12, 2023, false, 3},
                          {0, 2023, 12, 2023, false, 3}, {1, 0, 12, 2023, false, 4},
                          {1, 23, 12, 2023, false, 4},   {1, 2023, 13, 2023, false, 5},
                          {1, 2023, 12, 0, false, 6},    {2, 2024, 0, 0, true, 0},
                          {0, 2024, 5, 2024, true, 3}};
    for (const Case& c : cases) {
        GridSelection s;
        s.numero3 = c.m1;
        s.numero4 = c.y1;
        s.numero5 = c.m2;
        s.numero6 = c.y2;
        PeriodError error;
        const auto period = gridPeriod(s, c.monthly, &error);
        EXPECT_EQ(period.has_value(), c.badField == 0) << c.m1 << '/' << c.y1;
        if (!period) {
            EXPECT_EQ(error.field, c.badField);
            EXPECT_FALSE(error.message.isEmpty());
        }
    }
    GridSelection february;
    february.numero3 = 2;
    february.numero4 = 2024;
    const auto leap = gridPeriod(february, true);
    ASSERT_TRUE(leap);
    EXPECT_EQ(leap->last.value - leap->first.value, 28);   // 1 to 29 February 2024
}

TEST(ColumnOrder, monthsSortAsNumbersNotAsText)
{
    CrosstabModel model;
    for (const char* key : {"202310", "20232 ", "20231 ", "202212", "202311"})
        model.add(QStringLiteral("Camisa"), QString::fromLatin1(key), 100, 100);
    model.sort(RowOrder::Title);
    QStringList titles;
    for (const auto& c : model.columns())
        titles << columnTitle(c.key, false);
    EXPECT_EQ(titles, (QStringList{"DEZ/2022", "JAN/2023", "FEV/2023", "OUT/2023", "NOV/2023"}));
}
