#pragma once
// Per-table hooks called around every add, change and delete of a table instance.

#include "platform/tables/declaration.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace platform::tables {

class TableInstance;

enum class Operation { Add, Put, Delete };

struct HookCall {
    Operation operation;
    bool after = false;            // false: before the operation; true: after it succeeded
    bool viaView = false;          // the operation came through a view
    const TableDecl& table;
    TableInstance& instance;       // the instance that made the operation
    const Record& buffer;          // the record being added or written (for a delete, the stored one)
    const Record* stored = nullptr; // the stored row being replaced or deleted; null for an add
};

using Hook = std::function<void(const HookCall&)>;

// Hooks by table label (case-insensitive). One registry is shared by every context of a program.
class HookRegistry {
public:
    void add(const QString& label, Hook hook) { m_hooks[label.toUpper()].push_back(std::move(hook)); }
    void clear(const QString& label) { m_hooks.erase(label.toUpper()); }
    const std::vector<Hook>* find(const QString& label) const
    {
        const auto it = m_hooks.find(label.toUpper());
        return it == m_hooks.end() || it->second.empty() ? nullptr : &it->second;
    }

private:
    std::map<QString, std::vector<Hook>> m_hooks;
};

} // namespace platform::tables
