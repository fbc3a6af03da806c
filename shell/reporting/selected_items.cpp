// The selected-items queue: ordered inserts, lookups and sorts by field numbers.

#include "shell/reporting/selected_items.h"

#include "platform/codepage/text_clip.h"
#include "platform/dates/sliced_sort.h"
#include "platform/tables/collation.h"

#include <sys/mman.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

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

namespace {

// The keys side by side with each row's place, which also keeps equal keys in order: in one
// array of four when they fit, else in rows of the key's width with the place as the tie.
constexpr std::size_t Packed = 4;
using PackedKey = std::array<std::int64_t, Packed>;
struct WideLess {
    const std::vector<std::int64_t>* keys;
    std::size_t width;
    bool operator()(int a, int b) const
    {
        const std::int64_t* x = &(*keys)[std::size_t(a) * width];
        const std::int64_t* y = &(*keys)[std::size_t(b) * width];
        for (std::size_t k = 0; k < width; ++k) {
            if (x[k] != y[k])
                return x[k] < y[k];
        }
        return a < b;
    }
};

// Rows between looks at the clock, in the passes over the rows.
constexpr int RowsBetweenLooks = 8192;

} // namespace

struct RowSorter::State {
    enum class Phase { Keys, Ordering, Placing, Done };

    SelectedItemsQueue& rows;
    RowKey key;
    int n = 0;
    std::size_t width = 0;
    bool packs = false;
    bool sized = false;
    Phase phase = Phase::Keys;
    // Keys: the component and the row reached; a text component first gives each row the id
    // of its text among the distinct ones, then ranks them.
    std::size_t k = 0;
    int i = 0;
    QHash<QString, int> ids;
    std::vector<int> idOf;
    std::vector<PackedKey> packed;
    std::vector<std::int64_t> keys;
    std::optional<platform::SlicedSort<PackedKey, std::less<PackedKey>>> packedSort;
    std::optional<platform::SlicedSort<int, WideLess>> wideSort;
    // Placing: each row moves once to its place, cycle by cycle.
    std::vector<int> order;
    std::vector<bool> placed;
    int start = 0;
    int at = 0;
    bool inCycle = false;
    SelectedItem first;
    int moved = 0;

    State(SelectedItemsQueue& r, RowKey k) : rows(r), key(std::move(k)) {}

    void setKey(int row, std::size_t component, std::int64_t v)
    {
        if (packs)
            packed[std::size_t(row)][component] = v;
        else
            keys[std::size_t(row) * width + component] = v;
    }

    // One stretch of the current component's rows; true when the keys are all made.
    bool keysStep()
    {
        // The keys' room is made in the first step, behind the bar, not when the job is made.
        if (!sized) {
            if (packs)
                packed.resize(std::size_t(n));
            else
                keys.resize(std::size_t(n) * width);
            sized = true;
        }
        if (k >= width)
            return true;
        const int field = key[k].field;
        const std::int64_t sign = key[k].descending ? -1 : 1;
        const int to = std::min(n, i + RowsBetweenLooks);
        if (field >= 16 && field <= 20) {
            idOf.resize(std::size_t(n));
            for (; i < to; ++i) {
                const QString& t = rows.at(i).texto[std::size_t(field - 16)];
                const QStringView v = platform::clipped(QStringView(t));
                const QString text = v.size() == t.size() ? t : v.toString();
                const auto it = ids.constFind(text);
                idOf[std::size_t(i)] = it != ids.cend() ? *it : *ids.insert(text, int(ids.size()));
            }
            if (i < n)
                return false;
            // The rank of each row's text among the distinct texts of the field, as a Brazilian
            // reader orders names (as the keys on names do).
            std::vector<QString> distinct(std::size_t(ids.size()));
            for (auto it = ids.cbegin(); it != ids.cend(); ++it)
                distinct[std::size_t(it.value())] = it.key();
            std::vector<int> byText(distinct.size());
            for (std::size_t d = 0; d < distinct.size(); ++d)
                byText[d] = int(d);
            std::sort(byText.begin(), byText.end(), [&distinct](int a, int b) {
                return platform::tables::compareNames(distinct[std::size_t(a)],
                                                      distinct[std::size_t(b)])
                    < 0;
            });
            std::vector<std::int64_t> rank(distinct.size());
            for (std::size_t r = 0; r < byText.size(); ++r)
                rank[std::size_t(byText[r])] = std::int64_t(r);
            for (int row = 0; row < n; ++row)
                setKey(row, k, sign * rank[std::size_t(idOf[std::size_t(row)])]);
            ids.clear();
            std::vector<int>().swap(idOf);
        } else {
            for (; i < to; ++i) {
                const SelectedItem& r = rows.at(i);
                const std::int64_t v = field <= 10 ? r.num[std::size_t(field - 1)]
                                                   : r.valor[std::size_t(field - 11)].raw();
                setKey(i, k, sign * v);
            }
            if (i < n)
                return false;
        }
        ++k;
        i = 0;
        return k >= width;
    }

    void startOrdering()
    {
        if (packs) {
            for (int row = 0; row < n; ++row)
                packed[std::size_t(row)][Packed - 1] = row;
            packedSort.emplace(std::move(packed), std::less<PackedKey>());
        } else {
            std::vector<int> places(static_cast<std::size_t>(n));
            for (int row = 0; row < n; ++row)
                places[std::size_t(row)] = row;
            wideSort.emplace(std::move(places), WideLess{&keys, width});
        }
        phase = Phase::Ordering;
    }

    void startPlacing()
    {
        order.resize(std::size_t(n));
        if (packs) {
            const std::vector<PackedKey> sorted = packedSort->take();
            for (int j = 0; j < n; ++j)
                order[std::size_t(j)] = int(sorted[std::size_t(j)][Packed - 1]);
            packedSort.reset();
        } else {
            order = wideSort->take();
            wideSort.reset();
            std::vector<std::int64_t>().swap(keys);
        }
        placed.assign(std::size_t(n), false);
        phase = Phase::Placing;
    }

    // A stretch of moves; true once every row is in its place.
    bool placeStep()
    {
        for (int moves = 0; moves < RowsBetweenLooks; ++moves) {
            if (!inCycle) {
                while (start < n && placed[std::size_t(start)])
                    ++start;
                if (start == n)
                    return true;
                first = std::move(rows.at(start));
                at = start;
                inCycle = true;
            }
            placed[std::size_t(at)] = true;
            const int from = order[std::size_t(at)];
            ++moved;
            if (from == start) {
                rows.at(at) = std::move(first);
                inCycle = false;
                ++start;
            } else {
                rows.at(at) = std::move(rows.at(from));
                at = from;
            }
        }
        return false;
    }
};

RowSorter::RowSorter(SelectedItemsQueue& rows, RowKey key)
    : m(std::make_unique<State>(rows, std::move(key)))
{
    m->n = rows.size();
    m->width = m->key.size();
    m->packs = m->width < Packed;
}

RowSorter::~RowSorter() = default;

bool RowSorter::step(const platform::TimeSlice& slice)
{
    using Phase = State::Phase;
    do {
        switch (m->phase) {
        case Phase::Keys:
            if (m->keysStep())
                m->startOrdering();
            break;
        case Phase::Ordering:
            if (m->packs ? m->packedSort->step(slice) : m->wideSort->step(slice))
                m->startPlacing();
            break;
        case Phase::Placing:
            if (m->placeStep()) {
                std::vector<int>().swap(m->order);
                std::vector<bool>().swap(m->placed);
                m->phase = Phase::Done;
            }
            break;
        case Phase::Done:
            break;
        }
    } while (m->phase != Phase::Done && !slice.over());
    return m->phase == Phase::Done;
}

// The keys a third of the way, their order the second, the rows' moves the last.
int RowSorter::percent() const
{
    using Phase = State::Phase;
    const auto share = [](std::int64_t done, std::int64_t all) {
        return all > 0 ? int(std::min<std::int64_t>(33, done * 33 / all)) : 33;
    };
    switch (m->phase) {
    case Phase::Keys:
        return share(std::int64_t(m->k) * m->n + m->i, std::int64_t(m->width) * m->n);
    case Phase::Ordering:
        return 33 + (m->packs ? m->packedSort->percent() : m->wideSort->percent()) * 33 / 100;
    case Phase::Placing:
        return 66 + share(m->moved, m->n);
    case Phase::Done:
        break;
    }
    return 100;
}

void sortRows(SelectedItemsQueue& rows, const RowKey& key)
{
    RowSorter sorter(rows, key);
    const platform::TimeSlice whole(std::chrono::hours(24));
    while (!sorter.step(whole)) {
    }
}

} // namespace shell::reporting
