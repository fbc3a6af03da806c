#include "startup/core_dumps.h"

#include <sys/resource.h>

namespace startup {

void preventCoreDumps()
{
    const rlimit none{0, 0};
    (void)::setrlimit(RLIMIT_CORE, &none);
}

} // namespace startup
