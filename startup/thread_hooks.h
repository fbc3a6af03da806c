#pragma once
// What every procedure context does when it starts and when it ends: its own table mirrors.

#include "startup/table_mirrors.h"

#include <functional>

namespace startup {

class DataContext;

// The table mirrors of one context, created when the context starts and disposed when it ends.
// Tests may put other hooks in; an empty hook does nothing.
struct ThreadHooks {
    std::function<void(TableMirrors&, DataContext&)> createTableMirrors = &CreateTableMirrors;
    std::function<void(TableMirrors&)> disposeTableMirrors = &DisposeTableMirrors;
};

// Called by a procedure context once its tables and record buffers are set up, with the
// context's own mirrors; the main frame's context passes through it as well.
void OnThreadStart(const ThreadHooks& hooks, TableMirrors& mirrors, DataContext& context);
// Called by a procedure context as it ends, before its tables are released.
void OnThreadEnd(const ThreadHooks& hooks, TableMirrors& mirrors);

} // namespace startup
