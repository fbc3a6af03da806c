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
// shows), the order totals grids without cancelled orders; alike whichever way the items are
// read. The progress counts what is read: the orders of the
// selection, and every item of the file when they are read in file order.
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

    constexpr std::int64_t ItemsInFile = 12;   // nine of the three months and three by weight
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
        for (const ItemReading items : {ItemReading::ByOrder, ItemReading::InFileOrder,
                                        ItemReading::ByNumberRange, ItemReading::Automatic}) {
            // After the orders, in file order the run reads every item of the file; by number
            // range or by order each order counts again once its items are read (nothing when
            // no order is in range).
            const bool itemGrid = m.fill != FillKind::OrderTotals && c.orders > 0;
            std::optional<std::int64_t> toRead = c.orders;   // no items read
            if (itemGrid && items == ItemReading::InFileOrder)
                toRead = c.orders + ItemsInFile;
            else if (itemGrid && items == ItemReading::Automatic)
                toRead.reset();   // whichever it chose
            else if (itemGrid)
                toRead = c.orders * 2;
            const std::string what = std::string(c.grid) + ' ' + std::to_string(c.deliverer1)
                                   + '-' + std::to_string(c.deliverer2) + ' ' + c.client
                                   + " (items read " + std::to_string(int(items)) + ')';
            const FillResult r = fillGrid(*context, m, selection, items);
            EXPECT_EQ(r.outcome, c.outcome) << what;
            EXPECT_EQ(r.rows, c.rows) << what;
            if (toRead) {
                EXPECT_EQ(r.recordsToRead, *toRead) << what;
            }
            EXPECT_EQ(r.recordsRead, r.recordsToRead) << what;
            if (c.lines.isEmpty())
                EXPECT_TRUE(r.model.isEmpty()) << what;
            else
                EXPECT_EQ(dump(r.model, m.dayColumns), c.lines) << what;
        }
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

// "Cancela" after some orders, or a step that reads the last one: the bar has counted the
// records read against those to read, and a cancelled run leaves no grid, not even the part
// already summed.
TEST_F(GridFillTest, cancelMidRunLeavesNoGrid)
{
    GridFill fill(*context, member("GradeMovimentoItensCT"), firstTenMonths(),
                  ItemReading::ByOrder);
    ASSERT_TRUE(fill.start());
    // The sizing step, then the five orders read and counted, then the items of two of them.
    FillProgress p = fill.step();
    ASSERT_EQ(fill.recordsRead(), 0);
    p = fill.step(2);
    EXPECT_FALSE(p.finished);
    EXPECT_EQ(fill.recordsToRead(), 10);
    EXPECT_EQ(fill.recordsRead(), 7);
    EXPECT_EQ(p.percent, 70);
    EXPECT_EQ(p.text, QStringLiteral(" 70% Completados"));
    EXPECT_FALSE(fill.model().isEmpty());
    fill.cancel();
    EXPECT_TRUE(fill.progress().finished);
    EXPECT_EQ(fill.finish(), FillOutcome::Cancelled);
    EXPECT_TRUE(fill.model().isEmpty());

    // After the two counts (a step each), a step of its own slice reads a small selection to
    // its end.
    GridFill whole(*context, member("GradeMovimentoItensCT"), firstTenMonths());
    ASSERT_TRUE(whole.start());
    EXPECT_FALSE(whole.step().finished);
    EXPECT_FALSE(whole.step().finished);
    p = whole.step();
    EXPECT_TRUE(p.finished);
    EXPECT_EQ(p.percent, 100);
    EXPECT_EQ(p.text, GridFill::CompletedText);
    EXPECT_EQ(whole.finish(), FillOutcome::Completed);
}

// The window is up and answers from the first moment: start() opens and positions, nothing
// more; the first steps count what the run will read, one count each, without reading a
// record, and then the bar moves with every step and ends full. Here each step reads one
// record.
TEST_F(GridFillTest, theFirstStepsSizeTheRunThenTheProgressMovesAndEndsFull)
{
    constexpr std::int64_t ItemsInFile = 9;   // the items of the three months' orders
    struct Case {
        const char* grid;
        ItemReading items;
        std::int32_t lastDeliverer;
        std::int64_t toRead;   // the orders of the selection, then what the items take
        int sizingSteps;       // the counts: the file's items when they matter, the orders
    };
    // Deliverers 1 and 2 have five orders from January to October, deliverer 9 one more: with
    // every deliverer in range the orders are counted on the entry-date key alone.
    const Case cases[] = {
        {"GradeMovimentoItensCT", ItemReading::ByOrder, 2, 5 + 5, 1},
        {"GradeMovimentoItensCT", ItemReading::InFileOrder, 2, 5 + ItemsInFile, 2},
        {"GradeMovimentoItensTecidoCT", ItemReading::ByNumberRange, 2, 5 + 5, 2},
        {"GradeMovimentoItensCT", ItemReading::Automatic, 2, -1, 2},
        {"GradeNotasEmAbertoCT", ItemReading::Automatic, 2, 5, 1},
        {"GradeMovimentoItensCT", ItemReading::ByOrder, 999999, 6 + 6, 1},
        {"GradeNotasEmAbertoCT", ItemReading::Automatic, 999999, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grid) + " " + std::to_string(int(c.items)) + " to "
                     + std::to_string(c.lastDeliverer));
        GridSelection selection = firstTenMonths();
        selection.numero2 = c.lastDeliverer;
        GridFill fill(*context, member(c.grid), selection, c.items);
        // A clock that moves 1 ms each time it is read, against a slice of 1 ms.
        auto now = std::chrono::steady_clock::time_point{};
        fill.setStepTiming(std::chrono::milliseconds(1), [&now] {
            return now += std::chrono::milliseconds(1);
        });
        ASSERT_TRUE(fill.start());
        EXPECT_EQ(fill.recordsToRead(), 0) << "nothing is counted before the first step";
        FillProgress p;
        for (int i = 0; i < c.sizingSteps; ++i) {
            p = fill.step();
            EXPECT_FALSE(p.finished);
            EXPECT_EQ(p.percent, 0);
            EXPECT_EQ(fill.recordsRead(), 0);
        }
        // -1: as the way of reading the items chosen by the counts takes.
        const std::int64_t toRead =
            c.toRead >= 0 ? c.toRead
                          : 5 + (fill.itemReading() == ItemReading::InFileOrder ? ItemsInFile : 5);
        EXPECT_EQ(fill.recordsToRead(), toRead);
        std::vector<int> percents;
        do {
            p = fill.step();
            percents.push_back(p.percent);
            ASSERT_LE(percents.size(), std::size_t(toRead + 5));
        } while (!p.finished);
        ASSERT_GE(percents.size(), 3u);
        EXPECT_GT(percents.front(), 0);
        EXPECT_LT(percents.front(), 100);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        EXPECT_EQ(p.percent, 100);
        EXPECT_EQ(p.text, GridFill::CompletedText);
        EXPECT_EQ(fill.recordsRead(), toRead);
        EXPECT_EQ(fill.recordsToRead(), toRead);
        EXPECT_EQ(fill.finish(), FillOutcome::Completed);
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
