#pragma once
// The frame of the processes that collect rows for a report before it prints: reading in steps
// behind a progress window, cancelling, and handing the rows over. Each run takes a copy of its
// selection values and owns its rows, so two collections never mix.

#include "shell/progress_scale.h"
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

// How far a collector's preparation is after one slice of it.
enum class PrepareStep {
    Working,    // more to do: call again
    Ready,      // positioned at the first record to fetch
    Failed,     // the operator has been told why; nothing is collected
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
    // Gathers what the reading needs (the orders in range) and positions at the lower bounds,
    // working until `slice` is over (at least one unit of work), behind the progress window:
    // the bar moves and "Cancela" answers between slices.
    virtual PrepareStep prepare(const SelectionValues& values, const platform::TimeSlice& slice)
    {
        (void)values;
        (void)slice;
        return PrepareStep::Ready;
    }
    // How far the preparation is, 0 to 100.
    virtual int preparedPercent() const { return 100; }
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

// start() opens; step() prepares, then reads to the first accepted record and adds rows, for
// one time slice each (at least one unit of work); cancel() is the "Cancela" button (and Esc),
// which stops the run until its rows are handed over (after the last row too, while the window
// is up); finish() closes. The window texts are below.
class SelectionProcess {
public:
    static inline const QString WindowTitle = QStringLiteral("Processando Registros");
    static inline const QString MessageLine = QStringLiteral("Gravando itens selecionados...");
    static inline const QString CompletedText = shell::ProcessCompletedText;

    SelectionProcess(const SelectionValues& values, ItemCollector& collector);
    ~SelectionProcess();
    SelectionProcess(const SelectionProcess&) = delete;
    SelectionProcess& operator=(const SelectionProcess&) = delete;

    // Opens the collector. Returns true when the collection runs: show the progress window at
    // once and call step() until it says finished (the preparation moves the bar from the
    // first step). Either way call finish() afterwards.
    bool start();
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
    // The operator stopped the collection ("Cancela" or Esc): the run ends there.
    bool stopped() const { return m_stopped; }

    // The rows for the report. A cancelled or failed collection hands over no rows at all, so
    // no report prints part of a selection as if it were the whole of it.
    SelectedItemsQueue takeRows();

private:
    enum class State { NotStarted, Preparing, Reading, Closed, Ended };
    void prepareStep(const platform::TimeSlice& slice);
    void fetch();
    void close(CollectionOutcome outcome);

    const SelectionValues m_values;
    ItemCollector& m_collector;
    SelectedItemsQueue m_rows;
    State m_state = State::NotStarted;
    CollectionOutcome m_outcome = CollectionOutcome::Cancelled;
    bool m_open = false;
    bool m_stopped = false;
    bool m_handedOver = false;
    std::int64_t m_toProcess = 0;
    std::int64_t m_fetched = 0;
    shell::PreparedReadingBar m_bar;
    QString m_error;
    std::chrono::milliseconds m_slice = platform::StepSlice;
    platform::SteadyNow m_clock;
};

} // namespace shell::reporting
