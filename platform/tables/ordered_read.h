#pragma once
// A reading of one table in an order made at run time, prepared in steps: prepare() reads the
// rows the conditions let through and puts them in the order, one slice of time at a time, so
// the window that drives it shows how far it is and answers between steps; next() then hands
// the rows out in that order into the table's buffer. Read through a key whose index bounds the
// conditions, the work grows with the rows in range, not with the file. Rows the order holds
// equal keep their file order. The rows wait in memory until handed out.

#include "platform/dates/sliced_sort.h"
#include "platform/dates/time_slice.h"
#include "platform/tables/table.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::tables {

class OrderedRead {
public:
    // `through`: the key whose order reads the rows in the conditions; empty: the file order.
    OrderedRead(TableInstance& table, const Order& order, std::vector<Condition> conditions,
                const QString& through = {});
    ~OrderedRead();
    OrderedRead(const OrderedRead&) = delete;
    OrderedRead& operator=(const OrderedRead&) = delete;

    // A bad field or key name, or the failure of a read while preparing.
    Status status() const { return m_status; }
    // Works until `slice` is over (at least one unit of work). True once the rows are in order
    // or the preparation failed (status() tells which).
    bool prepare(const platform::TimeSlice& slice);
    bool prepared() const { return m_phase == Phase::Ready; }
    // How far the preparation is, 0 to 100.
    int percent() const;
    // The rows in order, once prepared (those handed out by next() are left empty).
    std::size_t rowCount() const { return m_rows.size(); }
    const Record& row(std::size_t i) const { return m_rows[i]; }
    // The next row in the order into the table's buffer; 33 after the last. Only for reading:
    // the row is not the table's current record for a change or a removal.
    Status next();

private:
    enum class Phase { Counting, Reading, Sorting, Ready, Failed };
    struct Component {
        std::size_t field = 0;
        bool text = false;
        const char* collation = nullptr;
        bool descending = false;
    };

    // The rows' places in the order the components give.
    struct ByOrder {
        const OrderedRead* read;
        bool operator()(std::uint32_t a, std::uint32_t b) const { return read->less(a, b); }
    };

    bool less(std::uint32_t a, std::uint32_t b) const;
    void keep(Record&& values, std::int64_t position);

    TableInstance& m_table;
    std::unique_ptr<View> m_view;
    std::vector<Component> m_components;
    Status m_status;
    Phase m_phase = Phase::Counting;
    std::int64_t m_expected = 0;
    std::vector<Record> m_rows;
    std::vector<std::int64_t> m_positions;
    // The order's values of each row, component by component: numbers, and texts in UTF-8 as
    // the collations compare them.
    std::vector<std::int64_t> m_numbers;
    std::vector<QByteArray> m_texts;
    std::unique_ptr<platform::SlicedSort<std::uint32_t, ByOrder>> m_sort;
    std::vector<std::uint32_t> m_order;
    std::size_t m_next = 0;
};

} // namespace platform::tables
