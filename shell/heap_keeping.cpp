#include "shell/heap_keeping.h"

#include "platform/files/background_cleanup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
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
// room of that size is used up (a block then comes from beyond the heap's end). Below 8 kB, in
// fine steps down to a page: the ends left over between the larger blocks and the heap's blocks
// in use are taken nearly whole, so that no page of theirs is left for the last trim.
constexpr std::size_t FineStep = 128;
constexpr auto BlockSizes = [] {
    std::array<std::size_t, 3 + (8192 - 4096) / FineStep> sizes{
        std::size_t(4) << 20, std::size_t(512) << 10, std::size_t(64) << 10};
    for (std::size_t i = 3, size = 8192; i < sizes.size(); ++i, size -= FineStep)
        sizes[i] = size;
    return sizes;
}();
// What one step may hand back, and for how long it may run.
constexpr std::size_t StepBytes = std::size_t(16) << 20;
constexpr qint64 StepMs = 10;
// While the cleanup still frees, the next look.
constexpr int WaitForCleanupMs = 20;

// What separates the usable end of one block from the start of the block that follows it in
// memory: the allocator's size mark of the latter (glibc).
constexpr std::size_t BlockGap = sizeof(std::size_t);

std::uintptr_t address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

class HeapGiving {
public:
    void start()
    {
        // The event loop the steps went behind has ended (the program leaving): the steps it
        // held will never come.
        if (m_state != State::Idle && !m_loop)
            abandon();
        if (m_state != State::Idle) {
            m_again = true;
            return;
        }
        m_state = State::Waiting;
        QCoreApplication* app = QCoreApplication::instance();
        m_loop = app && QThread::currentThread() == app->thread() ? app : nullptr;
        if (m_loop)
            return schedule(0);
        // No event loop to step behind: through at once.
        while (m_state != State::Idle)
            step(/*untimed=*/true);
    }
    bool busy() const { return m_state != State::Idle && m_loop; }

private:
    // Taking: the free room goes into blocks of the sizes above. Joining: the runs of blocks that
    // lie one after the other are freed and taken again, each run as one block, so that the
    // pages that held the allocator's marks between them go back too. Left to the last trim,
    // those pages (one a block) cost it a call each that waits on every processor, all of it
    // under the lock of the windows' heap.
    enum class State { Idle, Waiting, Taking, Joining, Trimming };

    // The next step behind the event loop (through at once, start()'s loop takes it).
    void schedule(int ms)
    {
        if (m_loop)
            QTimer::singleShot(ms, m_loop, [this] { step(false); });
    }

    // The blocks taken so far are let go; nothing is under way.
    void abandon()
    {
        freeBlocks();
        std::vector<std::size_t>().swap(m_runs);
        m_state = State::Idle;
        m_again = false;
    }

    void step(bool untimed)
    {
        if (m_state == State::Trimming || m_state == State::Waiting) {
            if (platform::files::BackgroundCleanup::instance().freeing()) {
                if (!untimed)
                    return schedule(WaitForCleanupMs);
                platform::files::BackgroundCleanup::instance().waitUntilIdle();
            }
            if (m_state == State::Trimming) {
                // Another run ended meanwhile: its room goes back too.
                m_state = m_again ? State::Waiting : State::Idle;
                if (m_again)
                    schedule(0);
                return;
            }
            begin();
        }
        QElapsedTimer clock;
        clock.start();
        const std::size_t takenBefore = m_taken;
        const auto stepOver = [&] {
            return !untimed && (m_taken - takenBefore >= StepBytes || clock.elapsed() >= StepMs);
        };
        if (m_state == State::Taking) {
            while (m_size < std::size(BlockSizes)) {
                if (stepOver())
                    return schedule(0);
                const std::size_t size = BlockSizes[m_size];
                if (m_taken + size > m_free || !take(size))
                    ++m_size;
            }
            join();
        }
        while (m_run < m_runs.size()) {
            if (stepOver())
                return schedule(0);
            (void)take(m_runs[m_run++]);
        }
        finish();
    }

    void begin()
    {
        m_state = State::Taking;
        m_again = false;
        m_pageSize = std::size_t(::sysconf(_SC_PAGESIZE));
        m_heapEnd = address(::sbrk(0));
        m_free = mallinfo2().fordblks;
        m_taken = 0;
        m_size = 0;
    }

    // A block of `size` from the free room, its whole pages handed back; false when the heap had
    // no room of that size (the block would come from beyond its end).
    bool take(std::size_t size)
    {
        void* block = std::malloc(size);
        if (!block || address(block) + size > m_heapEnd) {
            std::free(block);
            return false;
        }
        m_blocks.push_back(block);
        m_taken += size;
        // The block's whole pages go back; its first bytes keep the allocator's marks.
        const auto page = std::uintptr_t(m_pageSize);
        const std::uintptr_t from = (address(block) + page - 1) & ~(page - 1);
        const std::uintptr_t to = (address(block) + size) & ~(page - 1);
        if (to > from)
            (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
        return true;
    }

    // The blocks taken are freed; the runs of two or more that lie one after the other become
    // the sizes taken next, largest first. (A run above the mapping threshold would come from a
    // mapping of its own and is not taken: it is one free block by then, a single call of the
    // last trim.)
    void join()
    {
        // By address: blocks of the allocator are no one array, so their addresses are compared
        // as numbers, never as pointers.
        std::sort(m_blocks.begin(), m_blocks.end(),
                  [](void* a, void* b) { return address(a) < address(b); });
        m_runs.clear();
        std::uintptr_t runStart = 0;
        std::uintptr_t runEnd = 0;
        int runBlocks = 0;
        const auto endRun = [&] {
            if (runBlocks > 1)
                m_runs.push_back(std::size_t(runEnd - runStart));
        };
        for (void* block : m_blocks) {
            if (address(block) != runEnd + BlockGap) {
                endRun();
                runStart = address(block);
                runBlocks = 0;
            }
            runEnd = address(block) + ::malloc_usable_size(block);
            ++runBlocks;
        }
        endRun();
        std::sort(m_runs.begin(), m_runs.end(), std::greater<>());
        m_run = 0;
        freeBlocks();
        // The frees may have let the heap's top go back: blocks from beyond it are no free room.
        m_heapEnd = address(::sbrk(0));
        m_state = State::Joining;
    }

    void freeBlocks()
    {
        for (void* block : m_blocks)
            std::free(block);
        std::vector<void*>().swap(m_blocks);
    }

    void finish()
    {
        freeBlocks();
        std::vector<std::size_t>().swap(m_runs);
        // What is left goes by a trim on the cleanup's thread: the crumbs between the blocks
        // still in use and the top of this heap (quick now, the room taken up having gone back
        // already), and the heaps of the other threads that worked for the run, whose locks
        // the windows never wait for.
        platform::files::BackgroundCleanup::instance().freeingWork([] { ::malloc_trim(0); });
        m_state = State::Trimming;
        schedule(WaitForCleanupMs);
    }

    State m_state = State::Idle;
    QPointer<QCoreApplication> m_loop;   // the steps' event loop; a giving through at once has none
    bool m_again = false;
    std::size_t m_pageSize = 4096;
    std::uintptr_t m_heapEnd = 0;
    std::size_t m_free = 0;
    std::size_t m_taken = 0;
    std::size_t m_size = 0;
    std::vector<void*> m_blocks;
    std::vector<std::size_t> m_runs;
    std::size_t m_run = 0;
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
