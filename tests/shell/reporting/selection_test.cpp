// The selected-items queue and the collection frame: key order, ranking merges, progress,
// and that a run keeps its own values and rows.

#include "shell/reporting/selection_process.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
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
    int prepareSteps = 1;   // slices the preparation takes
    int closed = 0;
    SelectionValues opened;
    std::vector<std::int32_t> filterSeen;
    QStringList* events = nullptr;   // preparing and fetching, with the notices

    bool open(const SelectionValues& values) override
    {
        opened = values;
        return true;
    }
    PrepareStep prepare(const SelectionValues&, const platform::TimeSlice&) override
    {
        if (events)
            *events << QStringLiteral("prepara");
        if (++m_prepared < prepareSteps)
            return PrepareStep::Working;
        return prepareFails ? PrepareStep::Failed : PrepareStep::Ready;
    }
    int preparedPercent() const override { return m_prepared * 100 / prepareSteps; }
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
    int m_prepared = 0;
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
    // 90 of the table's 300 records were read; the bar ends full beside "Processo Completado".
    EXPECT_EQ(a.progress().percent, 100);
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
    EXPECT_EQ(process.step().percent, 0) << "the preparation and the first record";
    EXPECT_FALSE(process.step().finished);
    EXPECT_EQ(process.step().percent, 50)
        << "151 of the 300 records fetched in two steps of 25 rows, a row every third record";
    process.cancel();
    EXPECT_TRUE(process.progress().finished);
    EXPECT_EQ(process.finish(), CollectionOutcome::Cancelled);
    EXPECT_TRUE(process.takeRows().isEmpty());
}

// A cancel after the last row was read, while the progress window is still up (the collection
// read through, or even closed), stops the run: nothing is handed over. Once the rows have been
// handed over, a cancel comes too late to change anything.
TEST(SelectionProcess, aCancelAfterTheLastRowStillStopsTheRunUntilTheRowsAreHandedOver)
{
    SelectionValues values;
    values.numero1 = 1;
    values.numero2 = 30;
    enum class When { ReadThrough, Closed, HandedOver };
    for (const When when : {When::ReadThrough, When::Closed, When::HandedOver}) {
        SCOPED_TRACE(int(when));
        DelivererCollector collector;
        SelectionProcess process(values, collector);
        ASSERT_TRUE(process.start());
        while (!process.step().finished) {
        }
        SelectedItemsQueue rows;
        if (when == When::ReadThrough) {
            process.cancel();
            EXPECT_EQ(process.finish(), CollectionOutcome::Cancelled);
        } else {
            EXPECT_EQ(process.finish(), CollectionOutcome::Completed);
            if (when == When::HandedOver)
                rows = process.takeRows();
            process.cancel();
        }
        EXPECT_EQ(process.stopped(), when != When::HandedOver);
        if (when != When::HandedOver)
            rows = process.takeRows();
        EXPECT_EQ(rows.size(), when == When::HandedOver ? 10 : 0);
        EXPECT_EQ(collector.closed, 1);
    }
}

TEST(SelectionProcess, endsWithoutRowsWhenNothingIsAcceptedOrARowCannotBeAdded)
{
    SelectionValues none;
    none.numero1 = 1;
    none.numero2 = 0;
    DelivererCollector empty;
    SelectionProcess p(none, empty);
    ASSERT_TRUE(p.start());
    EXPECT_TRUE(p.step().finished);
    EXPECT_FALSE(p.stopped());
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

// The orders are prepared in steps behind the progress window: the bar moves with the
// preparation and a cancel then (the operator's "Cancela" or Esc) stops the collection before
// anything is read; orders that cannot be prepared end the collection as failed. The bar has one
// scale for both phases: the preparation fills its first part, the reading the rest, it never
// goes back, and a completed collection ends it full.
TEST(SelectionProcess, ordersArePreparedInStepsBehindTheBarAndACancelThenStopsTheRun)
{
    SelectionValues values;
    values.numero1 = 1;
    values.numero2 = 30;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        QStringList events;
        DelivererCollector collector;
        collector.prepareFails = fails;
        collector.prepareSteps = 4;
        collector.events = &events;
        SelectionProcess process(values, collector);
        ASSERT_TRUE(process.start());
        EXPECT_TRUE(events.isEmpty()) << "nothing is prepared before the window is up";
        std::vector<int> bar;
        RunProgress p;
        do {
            p = process.step();
            bar.push_back(p.percent);
            if (!p.finished && bar.size() < 4) {
                EXPECT_EQ(p.text, WaitNotice().line1);
            }
        } while (!p.finished);
        // Then the reading: the first record (1 of the table's 300), then the 30 of the range.
        const std::vector<int> expected =
            fails ? std::vector<int>{10, 20, 30, 30} : std::vector<int>{10, 20, 30, 40, 100};
        EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
        EXPECT_EQ(bar, expected);
        EXPECT_EQ(events.count(QStringLiteral("prepara")), 4);
        EXPECT_EQ(events.contains(QStringLiteral("busca")), !fails);
        EXPECT_EQ(process.finish(),
                  fails ? CollectionOutcome::Failed : CollectionOutcome::Completed);
        EXPECT_EQ(collector.closed, 1);
        EXPECT_FALSE(process.stopped());
        EXPECT_EQ(process.takeRows().size(), fails ? 0 : 10);
    }

    QStringList events;
    DelivererCollector collector;
    collector.prepareSteps = 4;
    collector.events = &events;
    SelectionProcess process(values, collector);
    ASSERT_TRUE(process.start());
    EXPECT_EQ(process.step().percent, 10);
    process.cancel();
    EXPECT_TRUE(process.progress().finished);
    EXPECT_TRUE(process.stopped());
    EXPECT_EQ(process.finish(), CollectionOutcome::Cancelled);
    EXPECT_EQ(events, QStringList{QStringLiteral("prepara")}) << "nothing fetched after the cancel";
    EXPECT_TRUE(process.takeRows().isEmpty());
}
