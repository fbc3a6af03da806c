// Bulk deletion of orders: which orders, items and payments each selection leaves, the hold on
// the three tables, and the tables left as they were by a failure or a kill during the run.
#include "exchange/bulk_deletion.h"

#include "tests/exchange/order_fixture.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"
#include "tests/support/child_lines.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <chrono>

using namespace exchange;
using namespace exchange_test;
using platform::tables::Code;

namespace {

// Runs a deletion to its end, `rows` orders a step; returns how it finished.
Status runToEnd(BulkDeletion& run, int rows = BulkDeletion::RowsPerStep)
{
    if (auto s = run.start(); !s)
        return s;
    while (run.step(rows) == BulkDeletion::Progress::Selecting
           || run.progress() == BulkDeletion::Progress::Deleting) {
    }
    return run.finish();
}

} // namespace

TEST(BulkDeletion, eachSelectionRemovesItsOrdersWithTheirItemsAndPaymentsAndKeepsTheRest)
{
    const std::int32_t jan1 = day(2020, 1, 1);
    const std::int32_t jan2 = day(2020, 1, 2);
    const std::int32_t jan31 = day(2020, 1, 31);
    struct Case {
        const char* name;
        OrderSelection selection;
        QStringList gone;
        DeletionCounts removed;
    };
    const auto strict = [](OrderSelection s) {
        s.strict = true;
        return s;
    };
    OrderSelection entryAlone;
    entryAlone.entryDays = Bounds{day(2019, 12, 20), day(2020, 2, 1)};
    const Case cases[] = {
        {"deliverer, bounds included", byDeliverer({2, 2}), {"B", "C", "F"}, {3, 4, 3}},
        {"exit date, bounds included; an order without exit date stays",
         byExitDate({1, 3}, {jan2, jan31}), {"B", "D", "F"}, {3, 5, 3}},
        {"exit date from day 0: orders without exit date still stay",
         byExitDate({1, 4}, {0, jan2}), {"A", "B"}, {2, 5, 3}},
        {"entry date, bounds included, delivered or not", byEntryDate({1, 4}, {jan1, jan31}),
         {"B", "C", "D", "F"}, {4, 6, 4}},
        {"deliverer, bounds left out", strict(byDeliverer({1, 3})), {"B", "C", "F"}, {3, 4, 3}},
        {"exit date and deliverer, bounds left out", strict(byExitDate({1, 4}, {jan1, jan31})),
         {"B", "F"}, {2, 3, 2}},
        {"entry date alone, bounds left out",
         strict(entryAlone),
         {"B", "C", "D", "F"}, {4, 6, 4}},
        {"equal bounds left out take nothing", strict(byDeliverer({2, 2})), {}, {0, 0, 0}},
        {"a lower bound above the upper takes nothing", byDeliverer({3, 1}), {}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::DataFolder folder;
        writeOrders(folder.path(), shopOrders());
        const Snapshot before = snapshot(folder.path());

        std::int64_t count = -1;
        ASSERT_TRUE(countSelectedOrders(folder.path(), c.selection, count));
        EXPECT_EQ(count, c.gone.size());

        BulkDeletion run(folder.path(), c.selection);
        ASSERT_TRUE(runToEnd(run, 2));
        EXPECT_EQ(run.progress(), BulkDeletion::Progress::Done);
        EXPECT_EQ(run.removed().orders, c.removed.orders);
        EXPECT_EQ(run.removed().items, c.removed.items);
        EXPECT_EQ(run.removed().payments, c.removed.payments);
        // Every field of every kept row, the photos included, is as it was; the item and the
        // payment of an order that SERVICO does not hold, and the cash withdrawal, stay.
        EXPECT_EQ(snapshot(folder.path()), keptSnapshot(before, c.gone));
    }
}

TEST(BulkDeletion, holdsTheThreeTablesFromTheStartToTheEndAndRefusesToStartWhileOneIsInUse)
{
    test_support::DataFolder folder;
    writeOrders(folder.path(), shopOrders());
    const Snapshot before = snapshot(folder.path());

    // Another window holding a table keeps the run from starting; nothing is held afterwards.
    {
        TableSet other(folder.path());
        ASSERT_TRUE(other.table(startup::pagamentoTable()).open());
        BulkDeletion run(folder.path(), byDeliverer({1, 4}));
        const Status refused = run.start();
        EXPECT_TRUE(refused.is(Code::AccessDenied));
        EXPECT_EQ(run.failedTable(), QStringLiteral("PAGAMENTO"));
        EXPECT_EQ(run.progress(), BulkDeletion::Progress::Failed);
        EXPECT_TRUE(run.finish().is(Code::AccessDenied));
        TableSet third(folder.path());
        EXPECT_TRUE(third.table(startup::servicoTable()).open());
    }
    EXPECT_EQ(snapshot(folder.path()), before);

    // While a run is under way nobody else may even read the tables, up to its commit.
    BulkDeletion run(folder.path(), byDeliverer({2, 2}));
    ASSERT_TRUE(run.start());
    ASSERT_EQ(run.step(1), BulkDeletion::Progress::Selecting);
    for (const auto* decl : {&startup::servicoTable().decl(), &startup::itensTable().decl(),
                             &startup::pagamentoTable().decl()}) {
        TableSet other(folder.path());
        EXPECT_TRUE(other.instance(*decl).open(OpenMode::ReadOnly | OpenMode::DenyNone)
                        .is(Code::AccessDenied))
            << decl->label.toStdString();
    }
    while (run.step(1) != BulkDeletion::Progress::Done)
        ASSERT_NE(run.progress(), BulkDeletion::Progress::Failed);
    {
        TableSet other(folder.path());
        EXPECT_TRUE(other.table(startup::servicoTable()).open().is(Code::AccessDenied));
    }
    ASSERT_TRUE(run.finish());
    EXPECT_EQ(snapshot(folder.path()), keptSnapshot(before, {"B", "C", "F"}));
}

TEST(BulkDeletion, aRunGivenUpOrFailingInTheMiddleLeavesEveryTableAsItWas)
{
    struct Case {
        const char* name;
        bool failWrites;   // writes past a small size fail, as on a full disk
    };
    const Case cases[] = {{"given up halfway (dropped without finish)", false},
                          {"a write fails halfway", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::DataFolder folder;
        auto orders = manyOrders(600, 2);
        orders.insert(orders.end(), shopOrders().begin(), shopOrders().end());
        writeOrders(folder.path(), orders, 2048);
        const Snapshot before = snapshot(folder.path());
        std::int64_t removedBeforeTheEnd = 0;
        Status ended;
        const auto runHalfway = [&] {
            BulkDeletion run(folder.path(), byDeliverer({2, 2}));
            ASSERT_TRUE(run.start());
            while (run.step(5) != BulkDeletion::Progress::Failed
                   && run.progress() != BulkDeletion::Progress::Done) {
                if (run.progress() == BulkDeletion::Progress::Deleting) {
                    removedBeforeTheEnd = run.removed().orders;
                    if (!c.failWrites && removedBeforeTheEnd >= 300)
                        return;   // dropped here: the destructor rolls back
                }
            }
            EXPECT_EQ(run.progress(), BulkDeletion::Progress::Failed);
            ended = run.finish();
            EXPECT_EQ(run.removed().orders, 0) << "nothing was removed after all";
        };
        if (c.failWrites)
            test_support::withFileSizeLimit(256 * 1024, runHalfway);
        else
            runHalfway();
        EXPECT_GT(removedBeforeTheEnd, 0) << "the run had removed orders when it stopped";
        EXPECT_LT(removedBeforeTheEnd, 603) << "and it stopped before its end";
        EXPECT_EQ(bool(ended), !c.failWrites);
        EXPECT_EQ(snapshot(folder.path()), before);
        // The tables are free again: a new run takes them.
        BulkDeletion again(folder.path(), byDeliverer({4, 4}));
        EXPECT_TRUE(runToEnd(again));
        EXPECT_EQ(again.removed().orders, 1);
    }
}

// The progress window's step works for a slice of time: a slice already over does one check's
// worth of orders, so the window answers between steps; a long one runs to the end at once.
TEST(BulkDeletion, aWindowStepWorksForItsTimeSliceAndAnswersBetweenSlices)
{
    test_support::DataFolder folder;
    writeOrders(folder.path(), manyOrders(600, 2));
    BulkDeletion run(folder.path(), byDeliverer({2, 2}));
    ASSERT_TRUE(run.start());
    EXPECT_EQ(run.stepFor(std::chrono::milliseconds(0)), BulkDeletion::Progress::Selecting);
    EXPECT_EQ(run.ordersSelected(), BulkDeletion::RowsPerCheck);
    int steps = 0;
    while (run.stepFor(std::chrono::minutes(5)) == BulkDeletion::Progress::Selecting
           || run.progress() == BulkDeletion::Progress::Deleting)
        ++steps;
    EXPECT_EQ(steps, 0) << "the rest fits one long slice";
    EXPECT_EQ(run.progress(), BulkDeletion::Progress::Done);
    EXPECT_TRUE(run.finish());
    EXPECT_EQ(run.removed().orders, 600);
}

TEST(BulkDeletion, errorMessagesNameTheEngineOrTheRuntimeError)
{
    struct Case {
        Status error;
        const char* text;
    };
    const Case cases[] = {
        {Status::error(Code::FileSystemError, QStringLiteral("disk I/O error"), 10),
         "Erro de Sistema de Arquivos: (10) disk I/O error"},
        {Status::error(Code::AccessDenied), "Erro: Acesso negado"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileErrorText(c.error, QStringLiteral("Erro de Sistema de Arquivos: "),
                                QStringLiteral("Erro: ")),
                  QString::fromUtf8(c.text));
    }
    EXPECT_EQ(removedText({1, 1, 1}), QStringLiteral("1 nota excluída, com 1 item e 1 pagamento."));
    EXPECT_EQ(removedText({1200, 3000, 0}),
              QStringLiteral("1.200 notas excluídas, com 3.000 itens e 0 pagamentos."));
}

namespace {

// The child process runs a deletion of deliverer 2's orders, telling "passo" after each step and
// waiting for a line before the next, so that the test kills it exactly where it likes.
class ChildRun {
public:
    explicit ChildRun(const QString& folder)
    {
        m_process.start(QStringLiteral(BULK_DELETION_CHILD), {folder, QStringLiteral("4")});
        EXPECT_TRUE(m_process.waitForStarted(5000));
    }
    ~ChildRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // The next line the child tells, waiting for it.
    QString line() { return test_support::nextLine(m_process); }
    void goOn() { m_process.write("\n"); }
    void kill()
    {
        m_process.kill();   // SIGKILL
        m_process.waitForFinished(5000);
    }
    int finish()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(60000);
        return m_process.exitCode();
    }

private:
    QProcess m_process;
};

} // namespace

TEST(BulkDeletion, aKilledRunLeavesEveryTableAsItWasAndTheNextRunCompletes)
{
    test_support::DataFolder folder;
    auto orders = manyOrders(30, 2);
    orders.insert(orders.end(), shopOrders().begin(), shopOrders().end());
    writeOrders(folder.path(), orders, 512);
    const Snapshot before = snapshot(folder.path());

    // 33 orders of deliverer 2, 4 a step: 9 steps of selection, then 9 of deletion.
    for (const int killAfter : {1, 10, 17}) {
        SCOPED_TRACE("killed after step " + std::to_string(killAfter));
        ChildRun child(folder.path());
        for (int seen = 0; seen < killAfter; ++seen) {
            ASSERT_EQ(child.line(), QStringLiteral("passo"));
            if (seen + 1 < killAfter)
                child.goOn();
        }
        child.kill();
        EXPECT_EQ(snapshot(folder.path()), before);
        const auto leftovers =
            QDir(folder.path()).entryList({QStringLiteral("*-mj*")}, QDir::Files);
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(' ').toStdString();
    }

    ChildRun child(folder.path());
    QString said;
    for (int steps = 0; steps < 50 && (said = child.line()) == QStringLiteral("passo"); ++steps)
        child.goOn();
    EXPECT_EQ(said, QStringLiteral("33"));
    EXPECT_EQ(child.finish(), 0);
    EXPECT_EQ(snapshot(folder.path()), keptSnapshot(before, {"M", "B", "C", "F"}));
}
