#pragma once
// What every procedure context does when it starts and when it ends: its own table mirrors.

#include <functional>

namespace startup {

class DataContext;

// The table mirrors of one context, created when the context starts and disposed when it ends.
// An empty hook does nothing.
struct ThreadHooks {
    std::function<void(DataContext&)> createTableMirrors;   // CreateTableMirrors
    std::function<void(DataContext&)> disposeTableMirrors;  // DisposeTableMirrors
};

// Called by a procedure context once its tables and record buffers are set up; the main
// frame's context passes through it as well.
void OnThreadStart(const ThreadHooks& hooks, DataContext& context);
// Called by a procedure context as it ends, before its tables are released.
void OnThreadEnd(const ThreadHooks& hooks, DataContext& context);

} // namespace startup
