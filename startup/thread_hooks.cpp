// The start and end hooks of a procedure context.
#include "startup/thread_hooks.h"

namespace startup {

void OnThreadStart(const ThreadHooks& hooks, DataContext& context)
{
    if (hooks.createTableMirrors)
        hooks.createTableMirrors(context);
}

void OnThreadEnd(const ThreadHooks& hooks, DataContext& context)
{
    if (hooks.disposeTableMirrors)
        hooks.disposeTableMirrors(context);
}

} // namespace startup
