#pragma once
// A sort done in steps: runs of a few thousand elements sorted one at a time, then merged in
// pairs a pair at a time, so the window that drives it answers between steps however long the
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

    SlicedSort(std::vector<T> elements, Less less)
        : m_elements(std::move(elements)), m_less(std::move(less))
    {
        for (std::size_t w = RunLength; w < m_elements.size(); w *= 2)
            ++m_passes;
    }

    // Works until `slice` is over (at least one run or one merge); true once sorted.
    bool step(const TimeSlice& slice)
    {
        while (!done()) {
            if (m_width == 0)
                sortRun();
            else
                mergePair();
            if (slice.over())
                break;
        }
        if (done())
            std::vector<T>().swap(m_merged);
        return done();
    }

    bool done() const { return m_width != 0 && m_width >= m_elements.size() && m_mergeAt == 0; }

    // How far the sort is, 0 to 100: the runs, then each pass of merges.
    int percent() const
    {
        const std::size_t runs = std::max<std::size_t>(1, runCount());
        const std::size_t units = runs * std::size_t(1 + m_passes);
        const std::size_t unitsDone = m_width == 0
            ? m_runsDone
            : runs * std::size_t(1 + m_passesDone) + m_mergeAt / RunLength;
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

    // The left run of the pair moves aside, and the merge writes back into place: it never
    // overtakes the right run it reads.
    void mergePair()
    {
        const std::size_t n = m_elements.size();
        const std::size_t mid = std::min(n, m_mergeAt + m_width);
        const std::size_t end = std::min(n, m_mergeAt + 2 * m_width);
        m_merged.resize(mid - m_mergeAt);
        std::move(m_elements.begin() + std::ptrdiff_t(m_mergeAt),
                  m_elements.begin() + std::ptrdiff_t(mid), m_merged.begin());
        auto left = m_merged.begin();
        auto right = m_elements.begin() + std::ptrdiff_t(mid);
        const auto rightEnd = m_elements.begin() + std::ptrdiff_t(end);
        auto out = m_elements.begin() + std::ptrdiff_t(m_mergeAt);
        while (left != m_merged.end() && right != rightEnd) {
            if (m_less(*right, *left))
                *out++ = std::move(*right++);
            else
                *out++ = std::move(*left++);
        }
        std::move(left, m_merged.end(), out);
        m_mergeAt = end;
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
    std::size_t m_mergeAt = 0;  // where the next pair starts
    int m_passes = 0;
    int m_passesDone = 0;
};

} // namespace platform
