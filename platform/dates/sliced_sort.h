#pragma once
// A sort done in steps: runs of a few thousand elements sorted one at a time, then merged in
// pairs a part of a pair at a time, so the window that drives it answers between steps however long the
// whole sort is. Elements the order holds equal keep their places (a stable sort).

#include "platform/dates/time_slice.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

template <class T, class Less>
class SlicedSort {
public:
    static constexpr std::size_t RunLength = 4096;
    // Elements moved between looks at the clock while merging.
    static constexpr std::size_t Chunk = 65536;

    SlicedSort(std::vector<T> elements, Less less)
        : m_elements(std::move(elements)), m_less(std::move(less))
    {
        for (std::size_t w = RunLength; w < m_elements.size(); w *= 2)
            ++m_passes;
    }

    // Works until `slice` is over (at least one run or one part of a merge); true once sorted.
    bool step(const TimeSlice& slice)
    {
        while (!done()) {
            if (m_width == 0)
                sortRun();
            else
                mergeUnit();
            if (slice.over())
                break;
        }
        if (done())
            std::vector<T>().swap(m_merged);
        return done();
    }

    bool done() const
    {
        return m_width != 0 && m_width >= m_elements.size() && m_mergeAt == 0 && !m_pairOpen;
    }

    // How far the sort is, 0 to 100: the runs, then each pass of merges.
    int percent() const
    {
        const std::size_t runs = std::max<std::size_t>(1, runCount());
        const std::size_t units = runs * std::size_t(1 + m_passes);
        const std::size_t unitsDone = m_width == 0
            ? m_runsDone
            : runs * std::size_t(1 + m_passesDone) + (m_pairOpen ? m_out : m_mergeAt) / RunLength;
        return done() ? 100 : int(std::min<std::size_t>(99, unitsDone * 100 / units));
    }

    const std::vector<T>& elements() const { return m_elements; }
    std::vector<T> take() { return std::move(m_elements); }

private:
    std::size_t runCount() const { return (m_elements.size() + RunLength - 1) / RunLength; }

    void sortRun()
    {
        const std::size_t from = m_runsDone * RunLength;
        const std::size_t to = std::min(m_elements.size(), from + RunLength);
        std::stable_sort(m_elements.begin() + std::ptrdiff_t(from),
                         m_elements.begin() + std::ptrdiff_t(to), m_less);
        ++m_runsDone;
        if (to >= m_elements.size())
            m_width = RunLength;
    }

    // One part of the merge of a pair of runs, at most Chunk elements: the left run moves aside
    // first, then the merge writes back into place (it never overtakes the right run it reads),
    // then what is left of the left run follows.
    void mergeUnit()
    {
        const std::size_t n = m_elements.size();
        if (!m_pairOpen) {
            m_mid = std::min(n, m_mergeAt + m_width);
            m_end = std::min(n, m_mergeAt + 2 * m_width);
            m_merged.resize(m_mid - m_mergeAt);
            m_aside = 0;
            m_left = 0;
            m_right = m_mid;
            m_out = m_mergeAt;
            m_pairOpen = true;
        }
        const std::size_t leftLength = m_mid - m_mergeAt;
        if (m_aside < leftLength) {
            const std::size_t to = std::min(leftLength, m_aside + Chunk);
            std::move(m_elements.begin() + std::ptrdiff_t(m_mergeAt + m_aside),
                      m_elements.begin() + std::ptrdiff_t(m_mergeAt + to),
                      m_merged.begin() + std::ptrdiff_t(m_aside));
            m_aside = to;
            return;
        }
        for (std::size_t budget = Chunk; budget > 0 && m_left < leftLength && m_right < m_end;
             --budget) {
            if (m_less(m_elements[m_right], m_merged[m_left]))
                m_elements[m_out++] = std::move(m_elements[m_right++]);
            else
                m_elements[m_out++] = std::move(m_merged[m_left++]);
        }
        if (m_left < leftLength && m_right < m_end)
            return;
        if (m_left < leftLength) {
            const std::size_t to = std::min(leftLength, m_left + Chunk);
            std::move(m_merged.begin() + std::ptrdiff_t(m_left),
                      m_merged.begin() + std::ptrdiff_t(to),
                      m_elements.begin() + std::ptrdiff_t(m_out));
            m_out += to - m_left;
            m_left = to;
            if (m_left < leftLength)
                return;
        }
        // The rest of the right run is in its place already.
        m_pairOpen = false;
        m_mergeAt = m_end;
        if (m_mergeAt < n)
            return;
        m_width *= 2;
        m_mergeAt = 0;
        ++m_passesDone;
    }

    std::vector<T> m_elements;
    std::vector<T> m_merged;
    Less m_less;
    std::size_t m_runsDone = 0;
    std::size_t m_width = 0;    // the length of the sorted runs being merged in pairs; 0: runs
    std::size_t m_mergeAt = 0;  // where the pair being merged (or the next) starts
    // The pair being merged: where its left run ends and its right one; how much of the left
    // run is aside; the next of each run to merge and where the next element goes.
    bool m_pairOpen = false;
    std::size_t m_mid = 0;
    std::size_t m_end = 0;
    std::size_t m_aside = 0;
    std::size_t m_left = 0;
    std::size_t m_right = 0;
    std::size_t m_out = 0;
    int m_passes = 0;
    int m_passesDone = 0;
};

} // namespace platform
