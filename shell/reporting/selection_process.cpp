// The collection frame.
//
// States: NotStarted; Preparing (the collector is open and gathers what its reading needs, a
// slice at a time); Reading (an accepted record is current); Closed (reading over: completed,
// cancelled or failed); Ended (collector closed). start() goes to Preparing; step() goes from
// Preparing to Reading, or to Closed when no record is accepted or the preparation failed;
// step() and cancel() go to Closed; finish() goes to Ended. Only a Completed collection hands
// its rows over. The progress window is up from the first step, so its bar moves and its
// "Cancela" (and Esc) answer while the orders are gathered too, and until it has gone: a cancel
// after the last row (the window still up) stops the run as well.
//
// The bar has one scale for both phases and never goes back (shell::PreparedReadingBar, as the
// report's run has it), and a completed collection ends it full.

#include "shell/reporting/selection_process.h"
#include "shell/progress_text.h"

namespace shell::reporting {

SelectionProcess::SelectionProcess(const SelectionValues& values, ItemCollector& collector)
    : m_values(values), m_collector(collector)
{
}

SelectionProcess::~SelectionProcess()
{
    finish();
}

bool SelectionProcess::start()
{
    if (m_state != State::NotStarted)
        return m_state == State::Preparing || m_state == State::Reading;
    m_rows.clear();
    if (!m_collector.open(m_values)) {
        close(CollectionOutcome::Cancelled);
        return false;
    }
    m_open = true;
    m_bar.reset();
    m_state = State::Preparing;
    return true;
}

// One slice of the preparation; once ready, the progress total and the first record.
void SelectionProcess::prepareStep(const platform::TimeSlice& slice)
{
    const PrepareStep prepared = m_collector.prepare(m_values, slice);
    if (prepared == PrepareStep::Working) {
        m_bar.preparing(m_collector.preparedPercent());
        return;
    }
    if (prepared == PrepareStep::Failed) {
        close(CollectionOutcome::Failed);
        return;
    }
    m_toProcess = m_collector.recordsToProcess();
    m_state = State::Reading;
    fetch();
    if (m_state == State::Closed && m_outcome == CollectionOutcome::Completed)
        m_outcome = CollectionOutcome::Cancelled;   // nothing accepted at all
}

void SelectionProcess::fetch()
{
    const CollectStep step = m_collector.next(m_values, m_fetched);
    m_bar.reading(m_fetched, m_toProcess);
    if (step == CollectStep::End)
        close(CollectionOutcome::Completed);
    else if (step == CollectStep::Failed)
        close(CollectionOutcome::Failed);
}

RunProgress SelectionProcess::step()
{
    const platform::TimeSlice slice(m_slice, m_clock);
    if (m_state == State::Preparing) {
        prepareStep(slice);
        return progress();
    }
    while (m_state == State::Reading) {
        if (!m_collector.addRow(m_rows, m_error)) {
            close(CollectionOutcome::Failed);
            break;
        }
        fetch();
        if (slice.over())
            break;
    }
    return progress();
}

void SelectionProcess::cancel()
{
    switch (m_state) {
    case State::Preparing:
    case State::Reading:
        m_stopped = true;
        close(CollectionOutcome::Cancelled);
        break;
    case State::Closed:
    case State::Ended:
        // After the last row, while the window is still up: the run stops all the same.
        if (!m_handedOver) {
            m_stopped = true;
            m_outcome = CollectionOutcome::Cancelled;
            if (m_state == State::Ended)
                m_rows.clear();
        }
        break;
    case State::NotStarted:
        break;
    }
}

void SelectionProcess::close(CollectionOutcome outcome)
{
    m_outcome = outcome;
    m_state = State::Closed;
}

RunProgress SelectionProcess::progress() const
{
    RunProgress p;
    if (m_state == State::Preparing) {
        // The orders being gathered: the notice's words beside the bar.
        p.percent = m_bar.percent();
        p.text = WaitNotice().line1;
        return p;
    }
    p.finished = m_state != State::Reading;
    const bool completed = p.finished && m_outcome == CollectionOutcome::Completed;
    p.percent = completed ? 100 : m_bar.percent();
    p.text = shell::progressLineText(m_bar.percent(), completed);
    return p;
}

CollectionOutcome SelectionProcess::finish()
{
    if (m_state == State::Reading || m_state == State::Preparing)
        close(CollectionOutcome::Cancelled);
    if (m_open) {
        m_collector.close();
        m_open = false;
    }
    m_state = State::Ended;
    if (m_outcome != CollectionOutcome::Completed)
        m_rows.clear();
    return m_outcome;
}

SelectedItemsQueue SelectionProcess::takeRows()
{
    if (m_outcome != CollectionOutcome::Completed || m_state != State::Ended)
        return {};
    m_handedOver = true;
    return std::move(m_rows);
}

} // namespace shell::reporting
