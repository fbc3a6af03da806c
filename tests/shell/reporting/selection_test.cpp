// The selected-items queue and the collection frame: key order, ranking merges, progress,
// and that a run keeps its own values and rows.

#include "shell/reporting/selection_process.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace shell::reporting;

namespace {

SelectedItem item(std::int32_t deliverer, const QString& garment, std::int32_t day,
                  std::int32_t tag = 0)
{
    SelectedItem i;
    i.num[0] = deliverer;
    i.num[4] = day;
    i.num[9] = tag;
    i.texto[0] = garment;
    return i;
}

// Fetches `values.numero2` records, accepting those of deliverer numero1 (every third one);
// a row that cannot be added fails the collection.
class DelivererCollector final : public ItemCollector {
public:
    int failAddAt = 0;
    bool prepareFails = false;
    int closed = 0;
    SelectionValues opened;
    std::vector<std::int32_t> filterSeen;
    QStringList* events = nullptr;   // preparing and fetching, with the notices

    bool open(const SelectionValues& values) override
    {
        opened = values;
        return true;
    }
    bool prepare(const SelectionValues&) override
    {
        if (events)
            *events << QStringLiteral("prepara");
        return !prepareFails;
    }
    void close() override { ++closed; }
    std::int64_t recordsToProcess() override { return 300; }
    CollectStep next(const SelectionValues& values, std::int64_t& fetched) override
    {
        if (events && m_current < 2)
            *events << QStringLiteral("busca");
        while (++m_current <= values.numero2) {
            ++fetched;
            filterSeen.push_back(values.numero1);
            if (m_current % 3 == values.numero1 % 3)
                return CollectStep::Accepted;
        }
        return CollectStep::End;
    }
    bool addRow(SelectedItemsQueue& rows, QString& error) override
    {
        if (failAddAt > 0 && rows.size() + 1 == failAddAt) {
            error = QStringLiteral("Fila cheia");
            return false;
        }
        rows.append(item(m_current, QStringLiteral("CAMISA"), 0));
        return true;
    }

private:
    int m_current = 0;
};

class LoggedNotices final : public ReportNotices {
public:
    explicit LoggedNotices(QStringList& events) : m_events(events) {}
    void showNotice(const WaitNotice& notice) override { m_events << notice.title; }
    void closeNotice() override { m_events << QStringLiteral("fecha aviso"); }

private:
    QStringList& m_events;
};

} // namespace

TEST(SelectedItems, insertsInKeyOrderKeepingArrivalOrderOfEqualKeys)
{
    SelectedItemsQueue q;
    const RowKey key{{1}, {16}, {5}};   // deliverer, garment, entry date
    q.insertSorted(item(2, QStringLiteral("CAMISA"), 10, 1), key);
    q.insertSorted(item(1, QStringLiteral("SAIA"), 5, 2), key);
    q.insertSorted(item(1, QStringLiteral("CALCA   "), 7, 3), key);
    q.insertSorted(item(1, QStringLiteral("CALCA"), 7, 4), key);   // equal to 3: after it
    q.insertSorted(item(1, QStringLiteral("CALCA"), 6, 5), key);
    std::vector<std::int32_t> tags;
    for (const auto& r : q.rows())
        tags.push_back(r.num[9]);
    EXPECT_EQ(tags, (std::vector<std::int32_t>{5, 3, 4, 2, 1}));
}

TEST(SelectedItems, rankingRowsMergeByLookupAndSortDescending)
{
    SelectedItemsQueue q;
    const std::pair<const char*, int> sales[] = {{"CAMISA", 3}, {"SAIA", 1}, {"CAMISA", 4},
                                                 {"TERNO", 2}, {"SAIA", 1}};
    for (const auto& [garment, qty] : sales) {
        SelectedItem probe;
        probe.texto[3] = QStringLiteral("LOJA");
        probe.texto[2] = QString::fromLatin1(garment);
        if (SelectedItem* row = q.find(probe, {19, 18})) {
            row->num[2] += qty;
        } else {
            probe.num[2] = qty;
            q.append(probe);
        }
    }
    q.sort({{19}, {3, true}});
    ASSERT_EQ(q.size(), 3);
    EXPECT_EQ(q.at(0).texto[2], QStringLiteral("CAMISA"));
    EXPECT_EQ(q.at(0).num[2], 7);
    EXPECT_EQ(q.at(1).texto[2], QStringLiteral("SAIA"));
    EXPECT_EQ(q.at(2).num[2], 2);
}

TEST(SelectionProcess, eachRunKeepsItsOwnValuesAndRows)
{
    SelectionValues values;
    values.numero1 = 2;
    values.numero2 = 90;
    DelivererCollector first;
    SelectionProcess a(values, first);
    // The range window changes its values while the run goes on: the run reads its own copy.
    values.numero1 = 7;
    values.numero2 = 3;
    DelivererCollector second;
    SelectionProcess b(values, second);

    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());
    while (!a.step().finished) {
    }
    while (!b.step().finished) {
    }
    EXPECT_EQ(a.finish(), CollectionOutcome::Completed);
    EXPECT_EQ(b.finish(), CollectionOutcome::Completed);
    EXPECT_EQ(first.opened.numero1, 2);
    for (const auto seen : first.filterSeen)
        ASSERT_EQ(seen, 2);
    EXPECT_EQ(a.takeRows().size(), 30);
    EXPECT_EQ(b.takeRows().size(), 1);
    EXPECT_EQ(a.progress().text, SelectionProcess::CompletedText);
    // 90 of the table's 300 records were read.
    EXPECT_EQ(a.progress().percent, 30);
}

// A step collects for one time slice; a cancel between steps ends the run with nothing handed
// over.
TEST(SelectionProcess, aStepCollectsForItsTimeSliceAndCancelAnswersBetweenSteps)
{
    SelectionValues values;
    values.numero1 = 1;
    values.numero2 = 300;
    DelivererCollector collector;
    SelectionProcess process(values, collector);
    // A clock 2 ms on at every reading: 25 rows fit the 50 ms slice.
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    process.setStepTiming(std::chrono::milliseconds(50), [now] {
        return *now += std::chrono::milliseconds(2);
    });
    ASSERT_TRUE(process.start());
    EXPECT_FALSE(process.step().finished);
    EXPECT_EQ(process.step().percent, 50)
        << "151 of the 300 records fetched in two steps of 25 rows, a row every third record";
    process.cancel();
    EXPECT_TRUE(process.progress().finished);
    EXPECT_EQ(process.finish(), CollectionOutcome::Cancelled);
    EXPECT_TRUE(process.takeRows().isEmpty());
}

TEST(SelectionProcess, endsWithoutRowsWhenNothingIsAcceptedOrARowCannotBeAdded)
{
    SelectionValues none;
    none.numero1 = 1;
    none.numero2 = 0;
    DelivererCollector empty;
    SelectionProcess p(none, empty);
    EXPECT_FALSE(p.start());
    EXPECT_EQ(p.finish(), CollectionOutcome::Cancelled);
    EXPECT_TRUE(p.takeRows().isEmpty());

    SelectionValues values;
    values.numero1 = 1;
    values.numero2 = 300;
    DelivererCollector failing;
    failing.failAddAt = 40;
    SelectionProcess q(values, failing);
    ASSERT_TRUE(q.start());
    while (!q.step().finished) {
    }
    EXPECT_EQ(q.finish(), CollectionOutcome::Failed);
    EXPECT_EQ(q.error(), QStringLiteral("Fila cheia"));
    EXPECT_TRUE(q.takeRows().isEmpty());
}

// The orders are prepared under the wait notice, which stays until the first record is fetched;
// orders that cannot be prepared end the collection as failed, with nothing collected.
TEST(SelectionProcess, ordersArePreparedUnderTheWaitNoticeAndAFailedPreparationCollectsNothing)
{
    SelectionValues values;
    values.numero1 = 1;
    values.numero2 = 30;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        QStringList events;
        LoggedNotices notices(events);
        DelivererCollector collector;
        collector.prepareFails = fails;
        collector.events = &events;
        SelectionProcess process(values, collector);
        EXPECT_EQ(process.start(&notices), !fails);
        while (!process.step().finished) {
        }
        const QStringList expected =
            fails ? QStringList{QStringLiteral("Aviso"), QStringLiteral("prepara"),
                                QStringLiteral("fecha aviso")}
                  : QStringList{QStringLiteral("Aviso"), QStringLiteral("prepara"),
                                QStringLiteral("busca"), QStringLiteral("fecha aviso"),
                                QStringLiteral("busca")};
        EXPECT_EQ(events, expected) << events.join(u' ').toStdString();
        EXPECT_EQ(process.finish(),
                  fails ? CollectionOutcome::Failed : CollectionOutcome::Completed);
        EXPECT_EQ(collector.closed, 1);
        EXPECT_EQ(process.takeRows().size(), fails ? 0 : 10);
    }
}
