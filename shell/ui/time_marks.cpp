// The server's marks of the time, matched to their notices by window.
#include "shell/ui/time_marks.h"

namespace shell {

std::uint64_t TimeMarks::asked(std::uint32_t window)
{
    // Numbers start at 1, so 0 never names a mark; each mark starts awaited, with no time yet.
    const std::uint64_t mark = ++m_asked;
    m_marks.emplace(mark, std::nullopt);
    m_awaited[window].push_back(mark);
    return mark;
}

void TimeMarks::noticed(std::uint32_t window, std::uint32_t time)
{
    const auto found = m_awaited.find(window);
    // A notice with no mark awaited on its window answers none.
    if (found == m_awaited.end() || found->second.empty())
        return;
    const std::uint64_t mark = found->second.front();
    found->second.pop_front();
    // Emptied queues are erased, so m_awaited holds only windows with marks still awaited.
    if (found->second.empty())
        m_awaited.erase(found);
    // A forgotten mark still takes its notice off the queue, but no time is stored.
    if (const auto m = m_marks.find(mark); m != m_marks.end())
        m->second = time;
}

void TimeMarks::windowGone(std::uint32_t window)
{
    const auto found = m_awaited.find(window);
    if (found == m_awaited.end())
        return;
    // Marks already answered left the queue, so their times survive the window.
    for (const std::uint64_t mark : found->second)
        m_marks.erase(mark);
    m_awaited.erase(found);
}

std::optional<std::uint32_t> TimeMarks::timeOf(std::uint64_t mark) const
{
    const auto found = m_marks.find(mark);
    return found == m_marks.end() ? std::nullopt : found->second;
}

void TimeMarks::forget(std::uint64_t mark)
{
    m_marks.erase(mark);
}

} // namespace shell
