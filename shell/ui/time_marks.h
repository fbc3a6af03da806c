#pragma once
// The server's marks of the time, as the program keeps them: a mark asked on a window comes back
// as a notice naming that window, stamped with the server's time. Each notice is matched to the
// oldest mark awaited on its window; a notice with no mark awaited on its window (one another
// program gave, or one whose mark was forgotten) is matched to none, and a notice on one window
// never answers a mark of another. The marks still awaited on a window that is destroyed are
// forgotten with it: the server hands its number out again later, and a notice on the new window
// is for the new window's marks.
// No window system here: the program's X input (input_judge.h) feeds these rules.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>

namespace shell {

class TimeMarks {
public:
    // A mark asked on `window`: its number.
    std::uint64_t asked(std::uint32_t window);
    // A notice on `window`, stamped `time`.
    void noticed(std::uint32_t window, std::uint32_t time);
    // The window is destroyed.
    void windowGone(std::uint32_t window);
    // The server's time of the mark, once its notice has come.
    std::optional<std::uint32_t> timeOf(std::uint64_t mark) const;
    // The mark is no longer wanted (its notice is still matched to it on its window).
    void forget(std::uint64_t mark);

private:
    std::uint64_t m_asked = 0;
    std::map<std::uint64_t, std::optional<std::uint32_t>> m_marks;   // awaited or come
    std::map<std::uint32_t, std::deque<std::uint64_t>> m_awaited;    // by window, oldest first
};

} // namespace shell
