#pragma once
// One step of a long process: as much work as fits in a short slice of time. The window that
// drives the process answers between steps, so "Cancela" and Esc answer within a slice, and the
// work runs at the speed of the engine instead of a count of rows per timer tick.

#include <chrono>
#include <functional>
#include <utility>

namespace platform {

// What one step may take: short enough for the window to stay responsive.
inline constexpr std::chrono::milliseconds StepSlice{50};

// The clock a slice is timed by; empty: the steady clock (tests give their own).
using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

class TimeSlice {
public:
    explicit TimeSlice(std::chrono::milliseconds length = StepSlice, SteadyNow now = {})
        : m_now(std::move(now)), m_end(read() + length)
    {
    }
    // True once the slice has gone by: the step ends after the unit of work in hand.
    bool over() const { return read() >= m_end; }

private:
    std::chrono::steady_clock::time_point read() const
    {
        return m_now ? m_now() : std::chrono::steady_clock::now();
    }

    SteadyNow m_now;
    std::chrono::steady_clock::time_point m_end;
};

} // namespace platform
