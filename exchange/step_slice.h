#pragma once
// The clock of one step of a long export: the progress window's timer runs one step at a time,
// so its keys and its "Cancela" are answered between two steps, and each step does as much work
// as fits in the program's time slice instead of a fixed number of records.

#include "platform/dates/time_slice.h"

#include <cstdint>

namespace exchange {

// One step's clock, asked before each record: the first always goes; the others while the
// slice lasts, or while fewer than `maxRecords` (when above 0) went.
class StepClock {
public:
    explicit StepClock(std::int64_t maxRecords = 0) : m_max(maxRecords) {}

    bool next()
    {
        if (m_count++ == 0)
            return true;
        if (m_max > 0)
            return m_count <= m_max;
        return !m_slice.over();
    }

private:
    platform::TimeSlice m_slice;
    std::int64_t m_max;
    std::int64_t m_count = 0;
};

} // namespace exchange
