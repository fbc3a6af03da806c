// The fill processes and the crosstab of each grid over three months of a shop: the work rows
// each process writes, and the cells and totals each grid sums from them.

#include "reports/grids/grid_fill.h"

#include "tests/reports/grids/grids_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
        workPath = runFolder.filePath(QStringLiteral("WORK01"));
    }

    FillOutcome fill(FillKind kind, const GridSelection& selection)
    {
        GridFill process(*context, kind, selection, workPath);
        const FillOutcome outcome = runFill(process);
        error = process.error();
        return outcome;
    }

    frame_test::Program program;
    std::unique_ptr<shell::ProcedureContext> context;
    QTemporaryDir runFolder;
    QString workPath;
    QString error;
};

const GridMember& member(const char* name)
{
    return *findGridMember(QString::fromLatin1(name));
}

} // namespace

TEST_F(GridFillTest, eachProcessWritesItsRowsForTheSelection)
{
    struct Case {
        FillKind kind;
        int rows;
    };
    // Items of the four orders in range, plus one blank row for the order without items; one
    // row per order for the totals; the monthly grid takes October's items only.
    const Case cases[] = {{FillKind::ItemMovement, 7}, {FillKind::OrderTotals, 5},
                          {FillKind::ItemFabricMovement, 7}, {FillKind::MonthlyItemMovement, 2}};
    for (const Case& c : cases) {
        QTemporaryDir folder;
        workPath = folder.filePath(QStringLiteral("WORK01"));
        GridSelection selection = firstTenMonths();
        if (c.kind == FillKind::MonthlyItemMovement)
            selection.numero3 = 10;
        ASSERT_EQ(fill(c.kind, selection), FillOutcome::Completed) << int(c.kind);
        EXPECT_EQ(workRows(*context, workPath).size(), std::size_t(c.rows)) << int(c.kind);
    }
}

TEST_F(GridFillTest, rowsCarryTheOrderTotalsKeysAndCutNames)
{
    ASSERT_EQ(fill(FillKind::ItemFabricMovement, firstTenMonths()), FillOutcome::Completed);
    const auto rows = workRows(*context, workPath);
    QStringList seen;
    for (const auto& r : rows) {
        seen << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(r.anoMes, r.roupaTecido, r.cliente)
                    .arg(money(r.valorTotalServico.raw()), money(r.valorTotalPago.raw()));
    }
    seen.sort();
    // January is "20231" (and a blank), October "202310"; the fabric grid leaves the client
    // empty, cuts garment and fabric of 15 characters to 30, and the order without items gets
    // a row without garment.
    QStringList expected = {
        QStringLiteral("20231|Calça Linho||30,00|30,00"),
        QStringLiteral("20231|Camisa Algodão||15,00|5,00"),
        QStringLiteral("20231|Camisa Seda||30,00|30,00"),
        QStringLiteral("20232|Blusa Seda||12,50|12,50"),
        QStringLiteral("202310|||8,00|10,00"),
        QStringLiteral("202310|Camisa Seda||40,00|0,00"),
        QStringLiteral("202310|Vestido de gala Crepe de chine||40,00|0,00"),
    };
    expected.sort();
    EXPECT_EQ(seen.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

    ASSERT_EQ(fill(FillKind::OrderTotals, firstTenMonths()), FillOutcome::Completed);
    bool longClient = false;
    for (const auto& r : workRows(*context, workPath)) {
        EXPECT_TRUE(r.roupa.trimmed().isEmpty());
        longClient |= r.cliente == LongClient.left(30);
    }
    EXPECT_TRUE(longClient);
    // The run's work file is sealed like the order files it was read from: no name in clear.
    const QDir run(QFileInfo(workPath).path());
    for (const QString& name : run.entryList(QDir::Files)) {
        QFile f(run.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(QByteArrayLiteral("Carla Mendes"))) << name.toStdString();
    }
}

TEST_F(GridFillTest, eachGridSumsItsCellsAndTotals)
{
    struct Case {
        const char* grid;
        FillKind kind;
        int month;                // the monthly grid's month; 0 for the period
        QStringList lines;
    };
    const Case cases[] = {
        {"GradeMovimentoItensCT", FillKind::ItemMovement, 0,
         {"Blusa: FEV/2023=12,50/3,00 | 12,50/3,00",
          "Calça: JAN/2023=10,00/1,00 | 10,00/1,00",
          "Camisa: JAN/2023=35,00/3,00 OUT/2023=25,00/2,00 | 60,00/5,00",
          "Vestido de gala: OUT/2023=15,00/1,00 | 15,00/1,00",
          "TOTAL: JAN/2023=45,00/4,00 FEV/2023=12,50/3,00 OUT/2023=40,00/3,00 | 97,50/10,00"}},
        {"GradeMovimentoItensTecidoCT", FillKind::ItemFabricMovement, 0,
         {"Blusa Seda: FEV/2023=12,50/3,00 | 12,50/3,00",
          "Calça Linho: JAN/2023=10,00/1,00 | 10,00/1,00",
          "Camisa Algodão: JAN/2023=15,00/1,00 | 15,00/1,00",
          "Camisa Seda: JAN/2023=20,00/2,00 OUT/2023=25,00/2,00 | 45,00/4,00",
          "Vestido de gala Crepe de chine: OUT/2023=15,00/1,00 | 15,00/1,00",
          "TOTAL: JAN/2023=45,00/4,00 FEV/2023=12,50/3,00 OUT/2023=40,00/3,00 | 97,50/10,00"}},
        {"GradeMovimentoItens_M_CT", FillKind::MonthlyItemMovement, 10,
         {"Camisa: 15=25,00/2,00 | 25,00/2,00", "Vestido de gala: 15=15,00/1,00 | 15,00/1,00",
          "TOTAL: 15=40,00/3,00 | 40,00/3,00"}},
        // Paid: order total equal to the amount paid; the value summed is the amount paid.
        {"GradeNotasPagasCT", FillKind::OrderTotals, 0,
         {"Ana Souza: JAN/2023=30,00/1,00 FEV/2023=12,50/1,00 | 42,50/2,00",
          "TOTAL: JAN/2023=30,00/1,00 FEV/2023=12,50/1,00 | 42,50/2,00"}},
        // Open: the orders that still owe something, with what they owe (15,00 less 5,00
        // paid); one paid in excess owes nothing, a cancelled one is left out.
        {"GradeNotasEmAbertoCT", FillKind::OrderTotals, 0,
         {"Bruno Lima: JAN/2023=10,00/1,00 | 10,00/1,00",
          "Carla Mendes Albuquerque Figue: OUT/2023=40,00/1,00 | 40,00/1,00",
          "TOTAL: JAN/2023=10,00/1,00 OUT/2023=40,00/1,00 | 50,00/2,00"}},
    };
    // A cancelled order: settled without being paid in full.
    startup::ServicoRecord cancelled;
    cancelled.codigoEntregador = 2;
    cancelled.numeroServico = *platform::Decimal<9, 0>::fromRaw(204);
    cancelled.nomeCliente = QStringLiteral("Carla Mendes Albuquerque Figueiredo");
    cancelled.dataLancamento = day(2023, 10, 20);
    cancelled.valorServico = *platform::Decimal<9, 2>::fromRaw(6000);
    cancelled.valorPago = *platform::Decimal<9, 2>::fromRaw(1000);
    cancelled.baixaServico = 1;
    report_frame_test::addRows(*context, startup::servicoTable(), {cancelled});
    for (const Case& c : cases) {
        const GridMember& m = member(c.grid);
        ASSERT_EQ(m.fill, c.kind);
        GridSelection selection = firstTenMonths();
        if (c.month)
            selection.numero3 = c.month;
        QTemporaryDir folder;
        workPath = folder.filePath(QStringLiteral("WORK01"));
        ASSERT_EQ(fill(m.fill, selection), FillOutcome::Completed) << c.grid;
        EXPECT_EQ(dump(loadModel(*context, m, workPath), m.dayColumns), c.lines) << c.grid;
    }
}

TEST_F(GridFillTest, oneClientTakesOnlyThatClientsOrders)
{
    GridSelection selection = firstTenMonths();
    selection.cliente1 = QStringLiteral("Bruno Lima");
    ASSERT_EQ(fill(FillKind::ItemMovement, selection), FillOutcome::Completed);
    const auto rows = workRows(*context, workPath);
    ASSERT_EQ(rows.size(), 2u);   // the shirt of January and the order without items
    for (const auto& r : rows)
        EXPECT_EQ(r.cliente, QStringLiteral("Bruno Lima"));
}

TEST_F(GridFillTest, nothingInRangeOrCancelledReportsCancelled)
{
    GridSelection none = firstTenMonths();
    none.numero1 = 3;
    none.numero2 = 8;
    EXPECT_EQ(fill(FillKind::ItemMovement, none), FillOutcome::Cancelled);
    EXPECT_TRUE(workRows(*context, workPath).empty());

    GridFill process(*context, FillKind::ItemMovement, firstTenMonths(), workPath);
    ASSERT_TRUE(process.start());
    process.cancel();
    EXPECT_TRUE(process.progress().finished);
    EXPECT_EQ(process.finish(), FillOutcome::Cancelled);
    // The keys the run set aside for its writing came back with the rollback: the file opens
    // (a missing key would refuse it) and holds nothing.
    auto& work = context->tables().table(startup::work01Table());
    work.setFileName(workPath);
    ASSERT_TRUE(work.open());
    EXPECT_EQ(work.records(), 0);
    work.close();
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
