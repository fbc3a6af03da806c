#pragma once
// Reading rows of the order tables by the leading values of a key, through a view (the table's
// record buffer stays as a form left it), and the use-counted opening of the tables of one step.

#include "startup/data_context.h"
#include "startup/table_opening.h"

#include "platform/tables/table.h"
#include "platform/tables/typed.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace orders::detail {

// What a visit of one row asks for.
enum class RowStep { Next, Stop };

// The tables of one step, opened by the context's use counters for its duration.
class Opened {
public:
    Opened(startup::DataContext& data, std::vector<platform::tables::TableInstance*> tables)
        : m_data(data), m_tables(std::move(tables))
    {
        for (auto* t : m_tables)
            startup::openTableCounted(m_data, *t);
    }
    ~Opened()
    {
        for (auto* t : m_tables)
            startup::closeTableCounted(m_data, *t);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    const std::vector<platform::tables::TableInstance*>& tables() const { return m_tables; }

private:
    startup::DataContext& m_data;
    std::vector<platform::tables::TableInstance*> m_tables;
};

// Visits, in `key` order, the rows whose leading key fields equal `values` (`from`, when given,
// starts the reading further on, the extra values only positioning), with each row's values
// and record position, until the rows end or the visit stops. Returns the failure of a read.
template <class Visit>
platform::tables::Status forKeyRows(startup::DataContext& data,
                                    platform::tables::TableInstance& table, const QString& key,
                                    std::vector<platform::tables::Value> values, Visit visit,
                                    std::vector<platform::tables::Value> from = {})
{
    namespace tables = platform::tables;
    const Opened opened(data, {&table});
    const auto& components =
        table.decl().keys[static_cast<std::size_t>(table.decl().keyIndex(key))].components;
    std::vector<tables::Condition> conditions;
    for (std::size_t i = 0; i < values.size(); ++i)
        conditions.push_back({components[static_cast<int>(i)], tables::CompareOp::Equal,
                              values[i]});
    tables::View view(table, key, conditions);
    tables::Status result = view.status();
    if (result)
        result = view.setFrom(from.empty() ? values : from);
    tables::ViewRow row;
    while (result) {
        const tables::Status s = view.next(row);
        if (s.is(tables::Code::RecordNotAvailable))
            break;
        result = s;
        if (result && visit(row.values, row.position.record) == RowStep::Stop)
            break;
    }
    return result;
}

// A table's buffer and current record, put back as they were when the scope ends: a step that
// must read or write another record of a table leaves the copy a form holds there as it was.
template <class R>
class KeptBuffer {
public:
    explicit KeptBuffer(platform::tables::Table<R>& table)
        : m_table(table), m_rec(table.rec), m_record(table.currentRecord()),
          m_version(table.currentVersion()), m_watched(table.currentWatched())
    {
    }
    ~KeptBuffer()
    {
        m_table.rec = m_rec;
        m_table.setCurrent(m_record, m_version, m_watched);
    }
    KeptBuffer(const KeptBuffer&) = delete;
    KeptBuffer& operator=(const KeptBuffer&) = delete;

private:
    platform::tables::Table<R>& m_table;
    R m_rec;
    std::int64_t m_record;
    std::int64_t m_version;
    bool m_watched;
};

// A number field of a row, 0 when it holds none.
inline std::int64_t number(const platform::tables::Record& row, int field)
{
    const auto* n = std::get_if<std::int64_t>(&row[static_cast<std::size_t>(field)]);
    return n ? *n : 0;
}

} // namespace orders::detail
