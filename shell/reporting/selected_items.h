#pragma once
// The rows a selection process collects for its report: twenty generic slots per row (ten whole
// numbers, five amounts, five texts), kept in the order the process's key gives them.

#include "platform/dates/time_slice.h"
#include "platform/decimal/decimal.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace shell::reporting {

struct SelectedItem {
    std::array<std::int32_t, 10> num{};                   // NUM_1:Q .. NUM_10:Q
    std::array<platform::Decimal<11, 2>, 5> valor{};       // VALOR_1:Q .. VALOR_5:Q
    std::array<QString, 5> texto;                          // TEXTO_1:Q .. TEXTO_5:Q, up to 50
};

// A key component: a field by its number (1-10 the numbers, 11-15 the amounts, 16-20 the
// texts) and its direction.
struct KeyField {
    int field = 1;
    bool descending = false;
};
using RowKey = std::vector<KeyField>;

// Compares two rows by `key`: numbers by value, texts as text without their trailing blanks.
// Negative, zero or positive as `a` sorts before, with or after `b`.
int compareRows(const SelectedItem& a, const SelectedItem& b, const RowKey& key);

// The rows of one collection. Each run owns its own queue; nothing is shared between runs.
class SelectedItemsQueue {
public:
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const SelectedItem& at(int index) const { return m_rows.at(std::size_t(index)); }
    SelectedItem& at(int index) { return m_rows.at(std::size_t(index)); }
    const std::vector<SelectedItem>& rows() const { return m_rows; }

    void clear() { m_rows.clear(); }
    void append(const SelectedItem& row) { m_rows.push_back(row); }
    void append(SelectedItem&& row) { m_rows.push_back(std::move(row)); }
    // Room for `rows` rows, so a long collection does not move the rows it holds as it grows.
    void reserve(std::size_t rows);
    // Inserts the row after every row whose key is not greater, so rows with equal keys stay in
    // the order they came.
    void insertSorted(const SelectedItem& row, const RowKey& key);
    // The first row whose fields `fields` equal those of `probe`; nullptr when there is none.
    SelectedItem* find(const SelectedItem& probe, const std::vector<int>& fields);
    // Sorts by `key`, keeping the order of rows with equal keys.
    void sort(const RowKey& key);

private:
    std::vector<SelectedItem> m_rows;
};

// Sorts `rows` by `key` as SelectedItemsQueue::sort does (numbers by value, texts without their
// trailing blanks, equal keys in the order they came), but on a compact key per row: each text
// is first ranked among the distinct texts of its field, so a year of items sorts in a fraction
// of the time.
void sortRows(SelectedItemsQueue& rows, const RowKey& key);

// sortRows in steps, for a window that answers between them: the keys a few thousand rows at a
// time, then their order in runs and merges, then each row moved once to its place. The rows
// must stay as they are until the sort is done.
class RowSorter {
public:
    RowSorter(SelectedItemsQueue& rows, RowKey key);
    ~RowSorter();
    RowSorter(const RowSorter&) = delete;
    RowSorter& operator=(const RowSorter&) = delete;

    // Works until `slice` is over (at least one unit of work); true once the rows are in order.
    bool step(const platform::TimeSlice& slice);
    // How far the sort is, 0 to 100.
    int percent() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace shell::reporting
