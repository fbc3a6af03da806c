#pragma once
// The time one step of a long export may take: the progress window's timer runs one step at a
// time, so its keys and its "Cancela" are answered between two steps, and each step does as
// much work as fits in its slice instead of a fixed number of records.

#include <QElapsedTimer>

#include <chrono>
#include <cstdint>

namespace exchange {

inline constexpr std::chrono::milliseconds StepSlice{50};

// One step's clock, asked before each record: the first always goes; the others while the
// slice lasts, or while fewer than `maxRecords` (when above 0) went.
class StepClock {
public:
    explicit StepClock(std::int64_t maxRecords = 0) : m_max(maxRecords) { m_clock.start(); }

    bool next()
    {
        if (m_count++ == 0)
            return true;
        if (m_max > 0)
            return m_count <= m_max;
        return m_clock.nsecsElapsed() < std::chrono::nanoseconds(StepSlice).count();
    }

private:
    QElapsedTimer m_clock;
    std::int64_t m_max;
    std::int64_t m_count = 0;
};

} // namespace exchange
