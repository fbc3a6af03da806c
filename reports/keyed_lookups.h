#pragma once
// Some fields of the rows a report looks up by key (the client of each order a payment names, the
// name of each client), gathered before the printing and read in steps behind the report's bar.
// Looked up one by one while printing, each row costs a read of its own: a transaction, a lock
// of the file and a search of the key. The keys are gathered first; a few are then looked up by
// key, many are read in one pass through the key, range by range (each first field's lowest to
// highest second field), keeping only the key's fields and those wanted.
//
// A key is one or two whole-number fields: (group, number), group left out when the key has one
// field. A key not in the file has no value: the caller's own default stands.

#include "platform/tables/table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace reports {

class KeyedLookups {
public:
    struct Fields {
        QString key;          // the key through which the rows are read, unique
        QString group;        // its first field when it has two; empty otherwise
        QString number;       // its (last) number field
        QStringList wanted;   // the fields read of each row
        // Made of the wanted fields' values (in their order) before they are kept: what the
        // caller needs of them, so many rows keep little. Empty: the values as read.
        std::function<void(std::vector<platform::tables::Value>&)> squeeze;
    };
    using Key = std::pair<std::int64_t, std::int64_t>;
    // What is kept of a row: the wanted fields' values, in their order, or what squeeze made.
    using Values = std::vector<platform::tables::Value>;

    // Fewer keys than this are looked up one by one; a lookup by key costs about what a pass
    // reads of a few rows.
    static constexpr std::size_t FewestForAPass = 4096;

    KeyedLookups(platform::tables::TableInstance& table, Fields fields);
    ~KeyedLookups();
    KeyedLookups(const KeyedLookups&) = delete;
    KeyedLookups& operator=(const KeyedLookups&) = delete;

    // Gathering: each key once, however often it is needed.
    void need(std::int64_t group, std::int64_t number);
    std::size_t needed() const { return m_needed.size(); }
    // Starts the reading of the keys gathered.
    void start();
    // A few hundred lookups or rows of the pass; false once done or failed (see failed()).
    bool step();
    bool done() const { return m_state == State::Done || m_state == State::Failed; }
    // A read that failed: what was read stands, the rest is left to the caller.
    bool failed() const { return m_state == State::Failed; }
    // How far the reading is, 0 to 100.
    int percent() const;
    // What was read for a key; null when the key is not in the file (or was not read).
    const Values* find(std::int64_t group, std::int64_t number) const;
    // Calls `f` with what was kept of each key found, in no particular order.
    template <class F>
    void forEachFound(F&& f) const
    {
        for (const auto& [key, kept] : m_values) {
            if (kept.first)
                f(kept.second);
        }
    }
    // Whether the key was gathered and its reading finished (found or not).
    bool known(std::int64_t group, std::int64_t number) const;
    // Everything gathered and read goes.
    void clear();

private:
    enum class State { Gathering, ByKey, Pass, Done, Failed };
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            return std::hash<std::int64_t>()(k.first * 1'000'003 + k.second);
        }
    };
    bool openPass();
    bool passStep();
    bool lookupStep();

    platform::tables::TableInstance& m_table;
    Fields m_fields;
    State m_state = State::Gathering;
    // Each key gathered, with its value once read (absent: not in the file).
    std::unordered_map<Key, std::pair<bool, Values>, KeyHash> m_values;
    std::vector<Key> m_needed;
    std::size_t m_lookupAt = 0;
    std::vector<std::pair<std::int64_t, std::pair<std::int64_t, std::int64_t>>> m_ranges;
    std::size_t m_rangeAt = 0;
    std::int64_t m_passFound = 0;
    std::unique_ptr<platform::tables::View> m_pass;
    std::size_t m_groupField = 0, m_numberField = 0;
    std::vector<std::size_t> m_wantedFields;
};

} // namespace reports
