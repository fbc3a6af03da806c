// The run-time order made in steps: count, read, then sort in steps.

#include "platform/tables/ordered_read.h"

#include "platform/tables/connection_internal.h"

#include <algorithm>
#include <utility>

namespace platform::tables {

namespace {

// Share of the progress that the reading takes; the sorting takes the rest.
constexpr int ReadingShare = 85;

} // namespace

// Each order component is resolved to a field index; non-number fields compare as text under the
// collation detail::collationFor picks. An unknown field sets the error status and stops before
// any view is made.
OrderedRead::OrderedRead(TableInstance& table, const Order& order,
                         std::vector<Condition> conditions, const QString& through)
    : m_table(table)
{
    const TableDecl& d = table.decl();
    for (const OrderComponent& comp : order) {
        const int i = d.fieldIndex(comp.field);
        if (i < 0) {
            m_status = Status::error(Code::InvalidKeyFile,
                                     QStringLiteral("campo desconhecido: %1").arg(comp.field));
            return;
        }
        const FieldDef& field = d.fields[std::size_t(i)];
        m_components.push_back({std::size_t(i), !field.isNumber(),
                                detail::collationFor(field, comp.caseSensitive, comp.collation),
                                comp.descending});
    }
    // The view applies the conditions and reads through `through`. Its failure becomes this read's
    // status and the Failed phase, so prepare() returns at once and next() reports it.
    m_view = std::make_unique<View>(table, through, std::move(conditions));
    m_status = m_view->status();
    if (!m_status)
        m_phase = Phase::Failed;
}

OrderedRead::~OrderedRead() = default;

// While Reading, progress is the rows read scaled into 0..85, capped at 85 if more rows arrive
// than counted. For 400 of 1000 rows that is 34. While Sorting it is 85 plus the sort's share of
// 15: at 60% that is 94.
int OrderedRead::percent() const
{
    switch (m_phase) {
    case Phase::Counting:
        return 0;
    case Phase::Reading:
        return m_expected > 0
                   ? int(std::min<std::int64_t>(ReadingShare,
                                                std::int64_t(m_rows.size()) * ReadingShare
                                                    / m_expected))
                   : 0;
    case Phase::Sorting:
        return ReadingShare + m_sort->percent() * (100 - ReadingShare) / 100;
    case Phase::Ready:
    case Phase::Failed:
        break;
    }
    return 100;
}

// Keys are flattened k per row in component order, so component c of row r sits at r*k+c, where
// less() looks. A number stores an empty text and a text stores number 0. Strings go to UTF-8 for
// the collations; byte values are kept as they are.
void OrderedRead::keep(Record&& values, std::int64_t position)
{
    for (const Component& c : m_components) {
        const Value& v = values[c.field];
        if (const auto* n = std::get_if<std::int64_t>(&v)) {
            m_numbers.push_back(*n);
            m_texts.emplace_back();
        } else if (const auto* t = std::get_if<QString>(&v)) {
            m_numbers.push_back(0);
            m_texts.push_back(t->toUtf8());
        } else {
            m_numbers.push_back(0);
            m_texts.push_back(std::get<QByteArray>(v));
        }
    }
    m_positions.push_back(position);
    m_rows.push_back(std::move(values));
}

// The first component that differs decides, reversed when descending. When all components are
// equal, the file position decides, which keeps equal rows in file order and keeps the comparison
// strict. With k = 2, component 1 of row 3 is at index 7.
bool OrderedRead::less(std::uint32_t a, std::uint32_t b) const
{
    const std::size_t k = m_components.size();
    for (std::size_t c = 0; c < k; ++c) {
        const Component& comp = m_components[c];
        const std::size_t ia = std::size_t(a) * k + c;
        const std::size_t ib = std::size_t(b) * k + c;
        int r = 0;
        if (comp.text)
            r = detail::compareCollated(comp.collation, m_texts[ia], m_texts[ib]);
        else
            r = m_numbers[ia] < m_numbers[ib] ? -1 : (m_numbers[ia] > m_numbers[ib] ? 1 : 0);
        if (r != 0)
            return comp.descending ? r > 0 : r < 0;
    }
    return m_positions[a] < m_positions[b];
}

// The do-while does at least one unit of work even when the slice is already over. It then keeps
// stepping through the phases until Ready, Failed or the end of the slice.
bool OrderedRead::prepare(const platform::TimeSlice& slice)
{
    do {
        switch (m_phase) {
        case Phase::Counting: {
            Status s;
            m_expected = m_view->records(&s);
            if (!s) {
                m_status = s;
                m_phase = Phase::Failed;
                break;
            }
            // The count only sizes the reservations, which avoids regrowing four large vectors
            // while reading.
            m_rows.reserve(std::size_t(m_expected));
            m_positions.reserve(std::size_t(m_expected));
            m_numbers.reserve(std::size_t(m_expected) * m_components.size());
            m_texts.reserve(std::size_t(m_expected) * m_components.size());
            m_view->expectRows(4096);
            m_view->set();
            m_phase = Phase::Reading;
            break;
        }
        case Phase::Reading: {
            // A few hundred rows between looks at the clock.
            ViewRow row;
            // RecordNotAvailable is the normal end of the rows. The view is then dropped, and the
            // row places 0..n-1 go to the sliced sort ordered by less(). Any other failure ends in
            // Failed. The break leaves only the row loop.
            for (int i = 0; i < 256; ++i) {
                const Status s = m_view->next(row);
                if (!s) {
                    if (!s.is(Code::RecordNotAvailable)) {
                        m_status = s;
                        m_phase = Phase::Failed;
                    } else {
                        m_view.reset();
                        std::vector<std::uint32_t> places(m_rows.size());
                        for (std::size_t r = 0; r < places.size(); ++r)
                            places[r] = std::uint32_t(r);
                        m_sort = std::make_unique<platform::SlicedSort<std::uint32_t, ByOrder>>(
                            std::move(places), ByOrder{this});
                        m_phase = Phase::Sorting;
                    }
                    break;
                }
                keep(std::move(row.values), row.position.record);
            }
            break;
        }
        // Each call sorts for at most the slice. When the sort is done, its result is the
        // permutation of row places that next() follows.
        case Phase::Sorting:
            if (m_sort->step(slice)) {
                m_order = m_sort->take();
                m_sort.reset();
                m_phase = Phase::Ready;
            }
            break;
        case Phase::Ready:
        case Phase::Failed:
            break;
        }
        // Swapping with empty vectors releases their memory, which clear() would keep. Only m_rows
        // is needed once the order exists.
        if (m_phase == Phase::Ready) {
            std::vector<std::int64_t>().swap(m_numbers);
            std::vector<QByteArray>().swap(m_texts);
            std::vector<std::int64_t>().swap(m_positions);
        }
    } while (m_phase != Phase::Ready && m_phase != Phase::Failed && !slice.over());
    // True both when ready and when failed; status() tells the two apart.
    return m_phase == Phase::Ready || m_phase == Phase::Failed;
}

// next() returns the stored failure when Failed, and 33 before Ready or after the last row. Each
// row is moved into the buffer and its slot reset, so a row is handed out once while rowCount()
// stays the same.
Status OrderedRead::next()
{
    if (m_phase == Phase::Failed)
        return m_status;
    if (m_phase != Phase::Ready || m_next >= m_order.size())
        return Status::error(Code::RecordNotAvailable);
    Record& row = m_rows[m_order[m_next++]];
    m_table.setBuffer(std::move(row));
    row = Record();
    return Status::ok();
}

} // namespace platform::tables
