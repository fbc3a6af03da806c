// The collection frame.
//
// States: NotStarted; Reading (the collector is open and an accepted record is current);
// Closed (reading over: completed, cancelled or failed); Ended (collector closed). start()
// goes to Reading, or to Closed when no record is accepted or the orders could not be
// prepared; step() and cancel() go to Closed; finish() goes to Ended. Only a Completed
// collection hands its rows over.

#include "shell/reporting/selection_process.h"
#include "shell/progress_text.h"

#include <algorithm>

namespace shell::reporting {

SelectionProcess::SelectionProcess(const SelectionValues& values, ItemCollector& collector)
    : m_values(values), m_collector(collector)
{
}

SelectionProcess::~SelectionProcess()
{
    finish();
}

bool SelectionProcess::start(ReportNotices* notices)
{
    if (m_state != State::NotStarted)
        return m_state == State::Reading;
    m_rows.clear();
    if (!m_collector.open(m_values)) {
        close(CollectionOutcome::Cancelled);
        return false;
    }
    m_open = true;
    {
        NoticeShown notice(notices);
        if (!m_collector.prepare(m_values)) {
            close(CollectionOutcome::Failed);
            return false;
        }
        m_toProcess = m_collector.recordsToProcess();
        m_state = State::Reading;
        fetch();
    }
    if (m_state == State::Closed && m_outcome == CollectionOutcome::Completed)
        m_outcome = CollectionOutcome::Cancelled;   // nothing accepted at all
    return m_state == State::Reading;
}

void SelectionProcess::fetch()
{
    const CollectStep step = m_collector.next(m_values, m_fetched);
    if (m_percent < 100) {
        m_percent = m_toProcess > 0
                        ? int(std::min<std::int64_t>(100, m_fetched * 100 / m_toProcess))
                        : (m_fetched > 0 ? 100 : 0);
    }
    if (step == CollectStep::End)
        close(CollectionOutcome::Completed);
    else if (step == CollectStep::Failed)
        close(CollectionOutcome::Failed);
}

RunProgress SelectionProcess::step()
{
    const platform::TimeSlice slice(m_slice, m_clock);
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
    if (m_state == State::Reading)
        close(CollectionOutcome::Cancelled);
}

void SelectionProcess::close(CollectionOutcome outcome)
{
    m_outcome = outcome;
    m_state = State::Closed;
}

RunProgress SelectionProcess::progress() const
{
    RunProgress p;
    p.percent = m_percent;
    p.finished = m_state != State::Reading;
    p.text = shell::progressLineText(m_percent, p.finished && m_outcome == CollectionOutcome::Completed);
    return p;
}

CollectionOutcome SelectionProcess::finish()
{
    if (m_state == State::Reading)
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
    return std::move(m_rows);
}

} // namespace shell::reporting
