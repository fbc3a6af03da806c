#pragma once
// Per-table hooks called around every add, change and delete of a table instance.

#include "platform/tables/declaration.h"
#include "platform/tables/status.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace platform::tables {

class TableInstance;
class TableSet;

enum class Operation { Add, Put, Delete };

struct HookCall {
    Operation operation;
    bool after = false;            // false: before the operation; true: after it succeeded
    bool viaView = false;          // the operation came through a view
    const TableDecl& table;
    TableInstance& instance;       // the instance that made the operation
    const Record& buffer;          // the record being added or written (for a delete, the stored one)
    const Record* stored = nullptr; // the stored row being replaced or deleted; null for an add
    // Set while the operation and its hooks' writes are one unit (the table has companions,
    // below): an after-hook that cannot do its part puts its failure here, and the operation is
    // then undone together with what the hooks wrote and returns that failure.
    Status* failure = nullptr;
};

using Hook = std::function<void(const HookCall&)>;

// The tables a watched table's hooks write into (the audit trail): opened in `set` when needed
// and added to `out`. Every write of the watched table then runs with them as one unit: in a
// transaction of its own over them all, or, inside the context's transaction (which takes them
// in when it begins), under a savepoint. A failure here refuses the write or the transaction.
using Companions = std::function<Status(TableSet& set, std::vector<TableInstance*>& out)>;

// Hooks by table label (case-insensitive). One registry is shared by every context of a program.
class HookRegistry {
public:
    void add(const QString& label, Hook hook) { m_hooks[label.toUpper()].push_back(std::move(hook)); }
    void clear(const QString& label)
    {
        m_hooks.erase(label.toUpper());
        m_companions.erase(label.toUpper());
    }
    void setCompanions(const QString& label, Companions companions)
    {
        m_companions[label.toUpper()] = std::move(companions);
    }
    const Companions* companions(const QString& label) const
    {
        const auto it = m_companions.find(label.toUpper());
        return it == m_companions.end() || !it->second ? nullptr : &it->second;
    }
    const std::vector<Hook>* find(const QString& label) const
    {
        const auto it = m_hooks.find(label.toUpper());
        return it == m_hooks.end() || it->second.empty() ? nullptr : &it->second;
    }

private:
    std::map<QString, std::vector<Hook>> m_hooks;
    std::map<QString, Companions> m_companions;
};

} // namespace platform::tables
