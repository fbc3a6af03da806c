// The start and end hooks of a procedure context.
#include "startup/thread_hooks.h"

namespace startup {

void OnThreadStart(const ThreadHooks& hooks, TableMirrors& mirrors, DataContext& context)
{
    if (hooks.createTableMirrors)
        hooks.createTableMirrors(mirrors, context);
}

void OnThreadEnd(const ThreadHooks& hooks, TableMirrors& mirrors)
{
    if (hooks.disposeTableMirrors)
        hooks.disposeTableMirrors(mirrors);
}

} // namespace startup
