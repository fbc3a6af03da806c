#include "shell/heap_keeping.h"

#include "platform/files/background_cleanup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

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

namespace {

// The sizes of the blocks that take up the free room, largest first: each size until the free
// room of that size is used up (a block then comes from beyond the heap's end).
constexpr std::size_t BlockSizes[] = {std::size_t(4) << 20, std::size_t(512) << 10,
                                      std::size_t(64) << 10};
// What one step may hand back, and for how long it may run.
constexpr std::size_t StepBytes = std::size_t(16) << 20;
constexpr qint64 StepMs = 10;
// While the cleanup still frees, the next look.
constexpr int WaitForCleanupMs = 20;

class HeapGiving {
public:
    void start()
    {
        if (m_state != State::Idle) {
            m_again = true;
            return;
        }
        m_state = State::Waiting;
        schedule(0);
    }
    bool busy() const { return m_state != State::Idle; }

private:
    enum class State { Idle, Waiting, Taking, Trimming };

    void schedule(int ms)
    {
        if (!QCoreApplication::instance()
            || QThread::currentThread() != QCoreApplication::instance()->thread()) {
            // No event loop to step behind: through at once.
            while (m_state != State::Idle)
                step(/*untimed=*/true);
            return;
        }
        QTimer::singleShot(ms, QCoreApplication::instance(), [this] { step(false); });
    }

    void step(bool untimed)
    {
        if (m_state == State::Trimming) {
            if (platform::files::BackgroundCleanup::instance().freeing()) {
                if (!untimed)
                    return schedule(WaitForCleanupMs);
                platform::files::BackgroundCleanup::instance().waitUntilIdle();
            }
            m_state = State::Idle;
            if (m_again)
                start();
            return;
        }
        if (m_state == State::Waiting) {
            if (platform::files::BackgroundCleanup::instance().freeing()) {
                if (untimed)
                    platform::files::BackgroundCleanup::instance().waitUntilIdle();
                else
                    return schedule(WaitForCleanupMs);
            }
            begin();
        }
        QElapsedTimer clock;
        clock.start();
        std::size_t stepBytes = 0;
        while (m_size < std::size(BlockSizes)) {
            if (!untimed && (stepBytes >= StepBytes || clock.elapsed() >= StepMs))
                return schedule(0);
            const std::size_t size = BlockSizes[m_size];
            auto* block = static_cast<char*>(std::malloc(size));
            // A block from beyond the heap's end (or past what was free) is not free room.
            if (!block || block + size > m_heapEnd || m_taken + size > m_free) {
                std::free(block);
                ++m_size;
                continue;
            }
            m_blocks.push_back(block);
            m_taken += size;
            stepBytes += size;
            // The block's whole pages go back; its first bytes keep the allocator's marks.
            const auto page = std::uintptr_t(m_pageSize);
            const std::uintptr_t from = (std::uintptr_t(block) + page - 1) & ~(page - 1);
            const std::uintptr_t to = (std::uintptr_t(block) + size) & ~(page - 1);
            if (to > from)
                (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
        }
        finish();
    }

    void begin()
    {
        m_state = State::Taking;
        m_again = false;
        m_pageSize = std::size_t(::sysconf(_SC_PAGESIZE));
        m_heapEnd = static_cast<char*>(::sbrk(0));
        m_free = mallinfo2().fordblks;
        m_taken = 0;
        m_size = 0;
    }

    void finish()
    {
        for (char* block : m_blocks)
            std::free(block);
        std::vector<char*>().swap(m_blocks);
        // What is left goes by a trim on the cleanup's thread: the crumbs between the blocks
        // still in use and the top of this heap (quick now, the room taken up having gone back
        // already), and the heaps of the other threads that worked for the run, whose locks
        // the windows never wait for.
        platform::files::BackgroundCleanup::instance().freeingWork([] { ::malloc_trim(0); });
        m_state = State::Trimming;
        schedule(WaitForCleanupMs);
    }

    State m_state = State::Idle;
    bool m_again = false;
    std::size_t m_pageSize = 4096;
    char* m_heapEnd = nullptr;
    std::size_t m_free = 0;
    std::size_t m_taken = 0;
    std::size_t m_size = 0;
    std::vector<char*> m_blocks;
};

HeapGiving& giving()
{
    static HeapGiving g;
    return g;
}

} // namespace

void giveFreedHeapBack()
{
    giving().start();
}

bool givingHeapBack()
{
    return giving().busy();
}

} // namespace shell
