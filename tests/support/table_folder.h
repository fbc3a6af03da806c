#pragma once
// A test fixture: a real temporary data folder with a table set over it, and tables created
// in it through their declarations.

#include "platform/tables/typed.h"
#include "tests/support/data_folder.h"

#include <gtest/gtest.h>

namespace test_support {

struct TableFolder : ::testing::Test {
    DataFolder folder;
    platform::tables::TableSet set{folder.path()};

    // The table of `def`, its file created empty and opened; a failure of either fails the test.
    template <class R>
    platform::tables::Table<R>& created(const platform::tables::TableDef<R>& def)
    {
        auto& t = set.table(def);
        EXPECT_TRUE(t.create());
        EXPECT_TRUE(t.open());
        return t;
    }
};

} // namespace test_support
