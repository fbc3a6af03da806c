#pragma once
// The frame of the processes that collect rows for a report before it prints: reading in steps
// behind a progress window, cancelling, and handing the rows over. Each run takes a copy of its
// selection values and owns its rows, so two collections never mix.

#include "shell/progress_text.h"
#include "platform/dates/dates.h"
#include "shell/reporting/report_runner.h"
#include "shell/reporting/selected_items.h"

#include <QString>

#include <cstdint>

namespace shell::reporting {

// The selection values a range window sets, as the process's filter reads them.
struct SelectionValues {
    std::int32_t numero1 = 0;
    std::int32_t numero2 = 0;
    platform::DayNumber data1;
    platform::DayNumber data2;
    std::int32_t cliente1 = 0;
};

enum class CollectStep {
    Accepted,   // a record passed the row check and is current
    End,        // no more records
    Failed,     // a read error, already shown to the operator
};

// One process: its tables, its filter and row check, and what it makes of a record.
class ItemCollector {
public:
    virtual ~ItemCollector() = default;
    // Opens the tables. false ends the collection with nothing collected (the collector has
    // told the operator why). close() follows on every way out once this returned true.
    virtual bool open(const SelectionValues& values) = 0;
    // Builds the temporary orders and positions at the lower bounds, under the wait notice
    // (which stays until the first record is fetched). false ends the collection as failed,
    // with nothing collected (the collector has told the operator why).
    virtual bool prepare(const SelectionValues& values)
    {
        (void)values;
        return true;
    }
    virtual void close() = 0;
    // The number of records the collection will read (its range, not the whole table): the
    // progress total.
    virtual std::int64_t recordsToProcess() = 0;
    // Fetches on to the next record the row check accepts; `fetched` grows by every record
    // fetched, accepted or not.
    virtual CollectStep next(const SelectionValues& values, std::int64_t& fetched) = 0;
    // Puts the current record into `rows` (an ordered insert, or a merge into a ranking row).
    // false with `error` set when it cannot; the collection then fails.
    virtual bool addRow(SelectedItemsQueue& rows, QString& error) = 0;
};

enum class CollectionOutcome { Completed, Cancelled, Failed };

// start() opens and reads to the first accepted record; step() adds rows for one time slice
// (at least one); cancel() is the "Cancela" button; finish() closes. The window texts are
// below.
class SelectionProcess {
public:
    static inline const QString WindowTitle = QStringLiteral("Processando Registros");
    static inline const QString MessageLine = QStringLiteral("Gravando itens selecionados...");
    static inline const QString CompletedText = shell::ProcessCompletedText;

    SelectionProcess(const SelectionValues& values, ItemCollector& collector);
    ~SelectionProcess();
    SelectionProcess(const SelectionProcess&) = delete;
    SelectionProcess& operator=(const SelectionProcess&) = delete;

    // Opens the collector, prepares its orders under the wait notice of `notices` (when given)
    // and fetches the first record. Returns true when there are rows to collect: show the
    // progress window and call step() until it says finished. Either way call finish()
    // afterwards.
    bool start(ReportNotices* notices = nullptr);
    RunProgress step();
    void cancel();
    CollectionOutcome finish();
    // What a step may take, timed by `clock` (the steady clock when empty).
    void setStepTiming(std::chrono::milliseconds slice, platform::SteadyNow clock = {})
    {
        m_slice = slice;
        m_clock = std::move(clock);
    }

    RunProgress progress() const;
    // The message of a row that could not be added (shown by the window); empty otherwise.
    const QString& error() const { return m_error; }
    const SelectionValues& values() const { return m_values; }

    // The rows for the report. A cancelled or failed collection hands over no rows at all, so
    // no report prints part of a selection as if it were the whole of it.
    SelectedItemsQueue takeRows();

private:
    enum class State { NotStarted, Reading, Closed, Ended };
    void fetch();
    void close(CollectionOutcome outcome);

    const SelectionValues m_values;
    ItemCollector& m_collector;
    SelectedItemsQueue m_rows;
    State m_state = State::NotStarted;
    CollectionOutcome m_outcome = CollectionOutcome::Cancelled;
    bool m_open = false;
    std::int64_t m_toProcess = 0;
    std::int64_t m_fetched = 0;
    int m_percent = 0;
    QString m_error;
    std::chrono::milliseconds m_slice = platform::StepSlice;
    platform::SteadyNow m_clock;
};

} // namespace shell::reporting
