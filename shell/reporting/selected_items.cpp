// The selected-items queue: ordered inserts, lookups and sorts by field numbers.

#include "shell/reporting/selected_items.h"

#include "platform/codepage/text_clip.h"
#include "platform/tables/collation.h"

#include <sys/mman.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdint>

namespace shell::reporting {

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

void sortRows(SelectedItemsQueue& rows, const RowKey& key)
{
    const int n = rows.size();
    const std::size_t width = key.size();
    // The keys side by side with each row's place, which also keeps equal keys in order: in
    // one array of four when they fit, else in rows of `width`.
    constexpr std::size_t Packed = 4;
    const bool packs = width < Packed;
    std::vector<std::array<std::int64_t, Packed>> packed(packs ? std::size_t(n) : 0);
    std::vector<std::int64_t> keys(packs ? 0 : std::size_t(n) * width);
    const auto setKey = [&](int i, std::size_t k, std::int64_t v) {
        if (packs)
            packed[std::size_t(i)][k] = v;
        else
            keys[std::size_t(i) * width + k] = v;
    };
    for (std::size_t k = 0; k < width; ++k) {
        const int field = key[k].field;
        const std::int64_t sign = key[k].descending ? -1 : 1;
        if (field >= 16 && field <= 20) {
            // The rank of each row's text among the distinct texts of the field.
            QHash<QString, int> ids;
            std::vector<int> idOf(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const QString& t = rows.at(i).texto[std::size_t(field - 16)];
                const QStringView v = platform::clipped(QStringView(t));
                const QString text = v.size() == t.size() ? t : v.toString();
                const auto it = ids.constFind(text);
                idOf[std::size_t(i)] =
                    it != ids.cend() ? *it : *ids.insert(text, int(ids.size()));
            }
            std::vector<QString> distinct(std::size_t(ids.size()));
            for (auto it = ids.cbegin(); it != ids.cend(); ++it)
                distinct[std::size_t(it.value())] = it.key();
            std::vector<int> byText(distinct.size());
            for (std::size_t d = 0; d < distinct.size(); ++d)
                byText[d] = int(d);
            // Names as a Brazilian reader orders them, as the keys on names do.
            std::sort(byText.begin(), byText.end(), [&distinct](int a, int b) {
                return platform::tables::compareNames(distinct[std::size_t(a)],
                                                      distinct[std::size_t(b)])
                    < 0;
            });
            std::vector<std::int64_t> rank(distinct.size());
            for (std::size_t r = 0; r < byText.size(); ++r)
                rank[std::size_t(byText[r])] = std::int64_t(r);
            for (int i = 0; i < n; ++i)
                setKey(i, k, sign * rank[std::size_t(idOf[std::size_t(i)])]);
        } else {
            for (int i = 0; i < n; ++i) {
                const SelectedItem& r = rows.at(i);
                const std::int64_t v = field <= 10 ? r.num[std::size_t(field - 1)]
                                                   : r.valor[std::size_t(field - 11)].raw();
                setKey(i, k, sign * v);
            }
        }
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    if (packs) {
        for (int i = 0; i < n; ++i)
            packed[std::size_t(i)][Packed - 1] = i;
        std::sort(packed.begin(), packed.end());
        for (int j = 0; j < n; ++j)
            order[std::size_t(j)] = int(packed[std::size_t(j)][Packed - 1]);
    } else {
        for (int i = 0; i < n; ++i)
            order[std::size_t(i)] = i;
        std::sort(order.begin(), order.end(), [&keys, width](int a, int b) {
            const std::int64_t* x = &keys[std::size_t(a) * width];
            const std::int64_t* y = &keys[std::size_t(b) * width];
            for (std::size_t k = 0; k < width; ++k) {
                if (x[k] != y[k])
                    return x[k] < y[k];
            }
            return a < b;
        });
    }
    // Each row moves once to its place, cycle by cycle.
    std::vector<bool> placed(static_cast<std::size_t>(n));
    for (int start = 0; start < n; ++start) {
        if (placed[std::size_t(start)])
            continue;
        SelectedItem first = std::move(rows.at(start));
        int at = start;
        for (;;) {
            placed[std::size_t(at)] = true;
            const int from = order[std::size_t(at)];
            if (from == start) {
                rows.at(at) = std::move(first);
                break;
            }
            rows.at(at) = std::move(rows.at(from));
            at = from;
        }
    }
}

} // namespace shell::reporting
