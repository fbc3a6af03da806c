#pragma once
// Rows a test writes before it starts, in one transaction: one commit (one sync of the file)
// for all of them, and a fixture that fails halfway leaves nothing behind.

#include "platform/tables/typed.h"

namespace test_support {

// Adds each row to the open table; the first failure rolls everything back and is returned.
template <class R, class Rows>
platform::tables::Status addRows(platform::tables::Table<R>& table, const Rows& rows)
{
    platform::tables::Transaction tx(table.tableSet(), {&table}, 5000);
    if (!tx.status())
        return tx.status();
    for (const R& row : rows) {
        table.rec = row;
        if (auto s = table.add(); !s)
            return s;
    }
    return tx.commit();
}

} // namespace test_support
