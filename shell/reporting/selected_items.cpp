// The selected-items queue: ordered inserts, lookups and sorts by field numbers.

#include "shell/reporting/selected_items.h"

#include "platform/codepage/text_clip.h"
#include "platform/tables/collation.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace shell::frames {

namespace {

// Asks the kernel to back the large block at `data` with huge pages where it can: a report of
// a few hundred thousand rows then takes a few dozen page faults instead of tens of thousands.
// Only whole huge pages inside the block are concerned; the advice is a hint and may be refused.
void preferHugePages(void* data, std::size_t bytes)
{
    constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + HugePage - 1) & ~(HugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(HugePage - 1);
    if (end > begin)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

int compareField(const SelectedItem& a, const SelectedItem& b, int field)
{
    const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (field >= 1 && field <= 10)
        return order(a.num[std::size_t(field - 1)], b.num[std::size_t(field - 1)]);
    if (field >= 11 && field <= 15) {
        const auto i = std::size_t(field - 11);
        return order(a.valor[i].raw(), b.valor[i].raw());
    }
    if (field >= 16 && field <= 20) {
        const auto text = [field](const SelectedItem& item) {
            return platform::clipped(QStringView(item.texto[std::size_t(field - 16)]));
        };
        // Names as a Brazilian reader orders them, as the keys on names do.
        const int c = platform::tables::compareNames(text(a), text(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return 0;
}

} // namespace

int compareRows(const SelectedItem& a, const SelectedItem& b, const RowKey& key)
{
    for (const auto& k : key) {
        const int c = compareField(a, b, k.field);
        if (c != 0)
            return k.descending ? -c : c;
    }
    return 0;
}

void SelectedItemsQueue::reserve(std::size_t rows)
{
    if (rows <= m_rows.capacity())
        return;
    m_rows.reserve(rows);
    preferHugePages(m_rows.data(), m_rows.capacity() * sizeof(SelectedItem));
}

void SelectedItemsQueue::insertSorted(const SelectedItem& row, const RowKey& key)
{
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                     [&](const SelectedItem& value, const SelectedItem& element) {
                                         return compareRows(value, element, key) < 0;
                                     });
    m_rows.insert(at, row);
}

SelectedItem* SelectedItemsQueue::find(const SelectedItem& probe, const std::vector<int>& fields)
{
    for (auto& row : m_rows) {
        bool same = true;
        for (const int f : fields) {
            if (compareField(row, probe, f) != 0) {
                same = false;
                break;
            }
        }
        if (same)
            return &row;
    }
    return nullptr;
}

void SelectedItemsQueue::sort(const RowKey& key)
{
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [&](const SelectedItem& a, const SelectedItem& b) {
                         return compareRows(a, b, key) < 0;
                     });
}

} // namespace shell::frames
