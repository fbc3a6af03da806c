// The heap as the program keeps it: large blocks freed and made again, as each page of a PDF
// makes them, come from the kept heap and map no fresh memory; and given back after a run.

#include "shell/heap_keeping.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

namespace {

// Whether a sanitizer's allocator stands in for glibc's malloc in this build: the heap it keeps
// and gives back is then not glibc's, and the resident size shows nothing of what is tested here.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) \
    || defined(__SANITIZE_HWADDRESS__)
constexpr bool SanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) \
    || __has_feature(memory_sanitizer) || __has_feature(hwaddress_sanitizer)
constexpr bool SanitizerAllocator = true;
#else
constexpr bool SanitizerAllocator = false;
#endif
#else
constexpr bool SanitizerAllocator = false;
#endif

// The resident size now, in MB.
double residentMb()
{
    long size = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

// The heap a long run freed goes back to the system in steps behind the event loop: the loop
// answers while it goes on, and at its end the resident size is down by what was freed. The
// freed room lies between blocks still in use, below the top of the heap, where no free hands it
// back by itself.
TEST(HeapKeeping, freedHeapGoesBackInStepsWhileTheEventLoopAnswers)
{
    shell::keepHeapWhileRunning();
    int argc = 1;
    char name[] = "shell_test";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);

    constexpr int Blocks = 200;
    constexpr std::size_t BlockSize = std::size_t(1) << 20;
    std::vector<char*> freed, kept;
    for (int i = 0; i < Blocks; ++i) {
        freed.push_back(static_cast<char*>(std::malloc(BlockSize)));
        kept.push_back(static_cast<char*>(std::malloc(64)));
        std::memset(freed.back(), 1, BlockSize);
    }
    kept.push_back(static_cast<char*>(std::malloc(BlockSize * 2)));   // above them all
    const double full = residentMb();
    for (char* block : freed)
        std::free(block);
    if (SanitizerAllocator) {
        std::printf("The resident size is not measured: a sanitizer's allocator stands in for "
                    "glibc's heap, which is what is given back here.\n");
    } else {
        ASSERT_GT(residentMb(), full - 50)
            << "the freed room is kept by the allocator until given back";
    }

    shell::giveFreedHeapBack();
    EXPECT_TRUE(shell::givingHeapBack());
    bool answeredWhileGiving = false;
    QTimer::singleShot(0, [&] { answeredWhileGiving = shell::givingHeapBack(); });
    QElapsedTimer waited;
    waited.start();
    while (shell::givingHeapBack() && waited.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(shell::givingHeapBack());
    EXPECT_TRUE(answeredWhileGiving);
    if (!SanitizerAllocator) {
        EXPECT_LT(residentMb(), full - 150);
    }
    for (char* block : kept)
        std::free(block);
}

// The event loop a giving back steps behind may end before the giving does (the program leaving
// with the bar of a run just gone): nothing is left waiting for steps that never come, and the
// next giving back (here without an event loop: through at once) runs to its end.
TEST(HeapKeeping, aGivingBackCutShortByTheEndOfItsEventLoopLeavesNothingWaiting)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "each case runs in a process of its own";
    shell::keepHeapWhileRunning();
    std::vector<char*> freed;
    for (int i = 0; i < 64; ++i) {
        freed.push_back(static_cast<char*>(std::malloc(std::size_t(1) << 20)));
        std::memset(freed.back(), 1, std::size_t(1) << 20);
    }
    char* kept = static_cast<char*>(std::malloc(64));
    for (char* block : freed)
        std::free(block);
    {
        int argc = 1;
        char name[] = "shell_test";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        shell::giveFreedHeapBack();
        ASSERT_TRUE(shell::givingHeapBack());
        // One step, then the loop ends with the giving half done.
        QCoreApplication::processEvents();
        ASSERT_TRUE(shell::givingHeapBack());
    }
    EXPECT_FALSE(shell::givingHeapBack());
    shell::giveFreedHeapBack();
    EXPECT_FALSE(shell::givingHeapBack());
    std::free(kept);
}
