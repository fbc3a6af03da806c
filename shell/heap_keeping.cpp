#include "shell/heap_keeping.h"

#include <malloc.h>

namespace shell {

void keepHeapWhileRunning()
{
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
}

} // namespace shell
