// The heap as the program keeps it: large blocks freed and made again, as each page of a PDF
// makes them, come from the kept heap and map no fresh memory.

#include "shell/heap_keeping.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

TEST(HeapKeeping, largeBlocksMadeAgainAndAgainComeFromTheKeptHeap)
{
    shell::keepHeapWhileRunning();
    // The sizes of a page's drawing and compression buffers, up to a page of pictures.
    for (const std::size_t size : {std::size_t(200) << 10, std::size_t(1) << 20,
                                   std::size_t(8) << 20, std::size_t(30) << 20}) {
        SCOPED_TRACE(size);
        const std::size_t mappedBefore = mallinfo2().hblks;
        for (int page = 0; page < 5; ++page) {
            char* volatile block = static_cast<char*>(std::malloc(size));
            ASSERT_NE(block, nullptr);
            std::memset(block, page, size);
            EXPECT_EQ(mallinfo2().hblks, mappedBefore);
            std::free(block);
        }
    }
    malloc_trim(0);
}
