#pragma once
// What a long run leaves behind, cleared by one thread of the process while the windows go on:
// the folders of its page files, and the rows and pages it held in memory. A folder is first
// moved aside under a name of its own ("apagar-" before its name), so nothing made after ever
// meets it, and then removed file by file behind the windows. Tasks run in order, the freeing of
// memory before the removal of files.
//
// The program stops the cleanup when it ends: the file being removed is the last, and what is
// left stays in the run's work folder for the next start to remove (see stop()).

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace platform::files {

class BackgroundCleanup {
public:
    // The prefix of the name of a folder moved aside to be removed.
    static inline const QString AsideMark = QStringLiteral("apagar-");

    // The one cleanup of the process.
    static BackgroundCleanup& instance();

    // Frees `value` (moved in) on the cleanup's thread. It must be plain data: no object tied
    // to a thread, no open table.
    template <class T>
        requires(!std::is_lvalue_reference_v<T>)
    void freeBehind(T&& value)
    {
        post(Kind::Memory, [held = std::make_shared<std::decay_t<T>>(std::move(value))]() mutable {
            held.reset();
        });
    }

    // Runs `work` on the cleanup's thread among the freeing tasks (after those queued before it).
    void freeingWork(std::function<void()> work) { post(Kind::Memory, std::move(work)); }

    // Moves `folder` aside in its parent, or into `into` when given (a folder of the same file
    // system: the run's own work folder, where what is left at the end is found again), and
    // removes it behind. Returns the folder's new path; `folder` itself when it could not be
    // moved (it is then removed where it is), empty when it does not exist.
    QString removeFolder(const QString& folder, const QString& into = {});

    // Whether freeing tasks are queued or running (the files may still be being removed).
    bool freeing() const;
    // Whether nothing is queued or running.
    bool idle() const;
    // Waits until nothing is queued or running (tests and benchmarks).
    void waitUntilIdle() const;

    // Stops the thread: the task running ends at its next file, the ones queued are dropped.
    // Returns true when nothing was left undone. Called when the program ends, by the thread
    // that queues the tasks; a later task starts the thread again.
    bool stop();

    // Tests: while held, no task starts (they queue up).
    void hold();
    void release();

    ~BackgroundCleanup();
    BackgroundCleanup(const BackgroundCleanup&) = delete;
    BackgroundCleanup& operator=(const BackgroundCleanup&) = delete;

private:
    enum class Kind { Memory, Files };
    BackgroundCleanup() = default;
    void post(Kind kind, std::function<void()> task);
    void work();
    bool removeTree(const QString& path);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<std::function<void()>> m_memory;
    std::deque<std::function<void()>> m_files;
    bool m_running = false;      // a task is running
    Kind m_runningKind = Kind::Memory;
    std::atomic<bool> m_stopping = false;
    bool m_held = false;
    bool m_undone = false;       // a removal was cut short by stop()
    std::thread m_thread;
};

} // namespace platform::files
