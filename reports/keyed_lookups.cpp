// Lookups gathered first, then read by key or in a pass through the key.

#include "reports/keyed_lookups.h"

#include "platform/files/background_cleanup.h"

#include <algorithm>
#include <map>
#include <utility>

namespace reports {

namespace tables = platform::tables;

KeyedLookups::KeyedLookups(tables::TableInstance& table, Fields fields)
    : m_table(table), m_fields(std::move(fields))
{
    const auto& decl = m_table.decl();
    const auto index = [&](const QString& name) {
        // An empty name, or a name the declaration lacks (a negative fieldIndex), maps to column
        // 0.
        return name.isEmpty() ? std::size_t(0) : std::size_t(std::max(0, decl.fieldIndex(name)));
    };
    m_groupField = index(m_fields.group);
    m_numberField = index(m_fields.number);
    for (const QString& name : m_fields.wanted)
        m_wantedFields.push_back(index(name));
}

KeyedLookups::~KeyedLookups() = default;

void KeyedLookups::need(std::int64_t group, std::int64_t number)
{
    // Without a group field, every key is filed under group 0.
    if (m_fields.group.isEmpty())
        group = 0;
    // try_emplace adds an entry, marked not found, only for a new key. A key asked twice is looked
    // up once.
    if (m_values.try_emplace(Key{group, number}).second)
        m_needed.emplace_back(group, number);
}

void KeyedLookups::start()
{
    // With nothing needed, the lookups are done at once and step() has nothing to do.
    if (m_needed.empty()) {
        m_state = State::Done;
        return;
    }
    // Sorting by group, then number, puts each group's keys together and in rising order. The
    // range loop below relies on that.
    std::sort(m_needed.begin(), m_needed.end());
    // Fewer than FewestForAPass keys are fetched one by one by key; more are read through views
    // over ranges.
    if (m_needed.size() < FewestForAPass) {
        m_lookupAt = 0;
        m_state = State::ByKey;
        return;
    }
    // The keys in order: each group's lowest number needed to its highest.
    m_ranges.clear();
    // For example, the keys (1,5), (1,9) and (2,3) give the ranges 1:{5,9} and 2:{3,3}.
    for (const auto& [group, number] : m_needed) {
        if (m_ranges.empty() || m_ranges.back().first != group)
            m_ranges.push_back({group, {number, number}});
        else
            m_ranges.back().second.second = number;
    }
    m_rangeAt = 0;
    m_passFound = 0;
    m_state = State::Pass;
    // A first view that cannot be read fails the run before any step.
    if (!openPass())
        m_state = State::Failed;
}

bool KeyedLookups::step()
{
    // true means more steps remain. false means the run is done or has failed, and the state tells
    // which.
    switch (m_state) {
    case State::ByKey:
        return lookupStep();
    case State::Pass:
        return passStep();
    case State::Gathering:
    case State::Done:
    case State::Failed:
        break;
    }
    return false;
}

int KeyedLookups::percent() const
{
    const auto of = [&](std::int64_t done) {
        // For example, 300 of 1200 keys done gives 25. max(1, …) guards an empty list and min caps
        // the result at 100.
        return int(std::min<std::int64_t>(100, done * 100
                                                   / std::max<std::int64_t>(
                                                       1, std::int64_t(m_needed.size()))));
    };
    switch (m_state) {
    case State::Gathering:
        return 0;
    case State::ByKey:
        return of(std::int64_t(m_lookupAt));
    case State::Pass:
        return of(m_passFound);
    case State::Done:
    case State::Failed:
        break;
    }
    return 100;
}

const KeyedLookups::Values* KeyedLookups::find(std::int64_t group, std::int64_t number) const
{
    if (m_fields.group.isEmpty())
        group = 0;
    const auto it = m_values.find(Key{group, number});
    // A key that was asked but not found has its flag false and gives nullptr, the same as a key
    // never asked.
    return it != m_values.end() && it->second.first ? &it->second.second : nullptr;
}

bool KeyedLookups::known(std::int64_t group, std::int64_t number) const
{
    // Until the run is done, only found keys count. Once done, every key passed to need() counts,
    // found or not.
    if (m_state != State::Done)
        return find(group, number) != nullptr;
    if (m_fields.group.isEmpty())
        group = 0;
    return m_values.count(Key{group, number}) != 0;
}

void KeyedLookups::clear()
{
    // A long run's table holds a row for each of hundreds of thousands of keys: it is freed
    // behind the windows.
    auto& cleanup = platform::files::BackgroundCleanup::instance();
    // std::exchange leaves the members empty at once, while their memory is released later by the
    // cleanup.
    if (!m_values.empty())
        cleanup.freeBehind(std::exchange(m_values, {}));
    if (!m_needed.empty())
        cleanup.freeBehind(std::exchange(m_needed, {}));
    m_ranges.clear();
    m_pass.reset();
    m_lookupAt = 0;
    m_state = State::Gathering;
}

bool KeyedLookups::lookupStep()
{
    // At most 256 keys are looked up per step, so the window stays responsive between steps.
    for (int i = 0; i < 256 && m_lookupAt < m_needed.size(); ++i, ++m_lookupAt) {
        const auto& [group, number] = m_needed[m_lookupAt];
        // The record is cleared before each lookup, so no key field from the previous lookup is
        // left behind.
        m_table.clear();
        if (!m_fields.group.isEmpty())
            m_table.setField(m_fields.group, group);
        m_table.setField(m_fields.number, number);
        const tables::Status status = m_table.get(m_fields.key);
        if (status) {
            Values values;
            for (const QString& name : m_fields.wanted)
                values.push_back(m_table.field(name));
            if (m_fields.squeeze)
                m_fields.squeeze(values);
            m_values[{group, number}] = {true, std::move(values)};
        } else if (!status.is(tables::Code::RecordNotFound)
                   && !status.is(tables::Code::RecordNotAvailable)) {
            m_table.clear();
            m_state = State::Failed;
            return false;
        }
    }
    m_table.clear();
    if (m_lookupAt < m_needed.size())
        return true;
    // Swapping with an empty vector releases the list's memory; percent() no longer reads it once
    // the run is done.
    std::vector<Key>().swap(m_needed);
    m_state = State::Done;
    return false;
}

// The view over the rows of the range m_rangeAt; false when it cannot be read.
bool KeyedLookups::openPass()
{
    const auto& [group, numbers] = m_ranges[m_rangeAt];
    std::vector<tables::Condition> conditions;
    QStringList fields;
    if (!m_fields.group.isEmpty()) {
        // Each view reads one group's numbers from the lowest needed to the highest.
        conditions.push_back({m_fields.group, tables::CompareOp::Equal, group});
        fields << m_fields.group;
    }
    conditions.push_back({m_fields.number, tables::CompareOp::GreaterEqual, numbers.first});
    conditions.push_back({m_fields.number, tables::CompareOp::LessEqual, numbers.second});
    fields << m_fields.number << m_fields.wanted;
    // A number field that is also wanted is read only once.
    fields.removeDuplicates();
    m_pass = std::make_unique<tables::View>(m_table, m_fields.key, std::move(conditions));
    // Only the key and the field wanted: the rows may be wide.
    m_pass->readOnly(fields);
    if (!m_pass->status())
        return false;
    m_pass->expectRows(4096);
    m_pass->set();
    return true;
}

bool KeyedLookups::passStep()
{
    tables::ViewRow row;
    // At most 1024 rows are read per step.
    for (int i = 0; i < 1024; ++i) {
        const tables::Status status = m_pass->next(row);
        if (!status) {
            m_pass.reset();
            // RecordNotAvailable ends the current range; any other status fails the run.
            if (!status.is(tables::Code::RecordNotAvailable)) {
                m_state = State::Failed;
                return false;
            }
            // The next range's view is opened in the same step, and a view that cannot be opened
            // fails the run.
            if (++m_rangeAt < m_ranges.size()) {
                if (openPass())
                    return true;
                m_state = State::Failed;
                return false;
            }
            std::vector<Key>().swap(m_needed);
            m_state = State::Done;
            return false;
        }
        const std::int64_t group =
            m_fields.group.isEmpty() ? 0 : tables::asInt(row.values[m_groupField]);
        // A range can hold rows between the needed numbers; only keys already in m_values are
        // filled.
        const auto it = m_values.find(Key{group, tables::asInt(row.values[m_numberField])});
        // The bar counts the rows needed, not every row the pass walks by.
        if (it != m_values.end()) {
            ++m_passFound;
            Values values;
            values.reserve(m_wantedFields.size());
            for (std::size_t field : m_wantedFields)
                values.push_back(std::move(row.values[field]));
            if (m_fields.squeeze)
                m_fields.squeeze(values);
            it->second = {true, std::move(values)};
        }
    }
    return true;
}

} // namespace reports
