#include "shell/heap_keeping.h"

#include <malloc.h>

namespace shell {

void keepHeapWhileRunning()
{
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    // Setting the two above stops glibc from raising its mapping threshold by itself, which
    // would leave every block of 128 kB or more to a mapping of its own: each page of a PDF
    // (its drawing and its compression buffers) would then map fresh memory, fault it in and
    // unmap it again. Blocks up to the largest threshold glibc would reach come from the kept
    // heap instead.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

} // namespace shell
