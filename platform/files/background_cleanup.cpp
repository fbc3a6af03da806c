// The cleanup's thread: tasks in order, memory first; folders removed file by file, so a stop
// takes effect at the next file.

#include "platform/files/background_cleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace platform::files {

BackgroundCleanup& BackgroundCleanup::instance()
{
    static BackgroundCleanup cleanup;
    return cleanup;
}

BackgroundCleanup::~BackgroundCleanup()
{
    // A process other than the program (a test, a benchmark) leaves nothing behind: what is
    // queued is done before it ends.
    {
        std::unique_lock lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_running && m_memory.empty() && m_files.empty(); });
        m_stopping = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundCleanup::post(Kind kind, std::function<void()> task)
{
    std::lock_guard lock(m_mutex);
    (kind == Kind::Memory ? m_memory : m_files).push_back(std::move(task));
    if (!m_thread.joinable()) {
        m_stopping = false;
        m_thread = std::thread([this] { work(); });
    }
    m_changed.notify_all();
}

void BackgroundCleanup::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] {
            return m_stopping || (!m_held && (!m_memory.empty() || !m_files.empty()));
        });
        if (m_stopping)
            return;
        const bool memory = !m_memory.empty();
        auto& queue = memory ? m_memory : m_files;
        std::function<void()> task = std::move(queue.front());
        queue.pop_front();
        m_running = true;
        m_runningKind = memory ? Kind::Memory : Kind::Files;
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
}

QString BackgroundCleanup::removeFolder(const QString& folder, const QString& into)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.exists())
        return {};
    const QString parent = into.isEmpty() ? info.absolutePath() : into;
    QString aside = QDir(parent).filePath(AsideMark + info.fileName());
    // A name not taken yet: a folder of the same name may be waiting for its removal still.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = QDir(parent).filePath(QStringLiteral("%1%2-%3").arg(AsideMark).arg(n).arg(info.fileName()));
    QString target = aside;
    if (::rename(QFile::encodeName(info.absoluteFilePath()).constData(),
                 QFile::encodeName(aside).constData())
        != 0) {
        if (errno == ENOENT)
            return {};   // gone meanwhile (another start took it)
        target = info.absoluteFilePath();
    }
    post(Kind::Files, [this, target] {
        if (!removeTree(target)) {
            std::lock_guard lock(m_mutex);
            m_undone = true;
        }
    });
    return target;
}

namespace {

// Removes `path` and everything under it, one entry at a time, links removed and never
// followed; false when `stopping` turned true before the end.
bool removeTree(const std::filesystem::path& path, const std::atomic<bool>& stopping)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (stopping)
            return false;
        std::error_code kind;
        if (it->is_directory(kind) && !it->is_symlink(kind)) {
            if (!removeTree(it->path(), stopping))
                return false;
        } else {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    fs::remove(path, error);
    return true;
}

} // namespace

bool BackgroundCleanup::removeTree(const QString& path)
{
    return files::removeTree(std::filesystem::path(QFile::encodeName(path).toStdString()),
                             m_stopping);
}

bool BackgroundCleanup::freeing() const
{
    std::lock_guard lock(m_mutex);
    return !m_memory.empty() || (m_running && m_runningKind == Kind::Memory);
}

bool BackgroundCleanup::idle() const
{
    std::lock_guard lock(m_mutex);
    return !m_running && m_memory.empty() && m_files.empty();
}

void BackgroundCleanup::waitUntilIdle() const
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] {
        return !m_running && ((m_memory.empty() && m_files.empty()) || m_held);
    });
}

bool BackgroundCleanup::stop()
{
    std::deque<std::function<void()>> memory;
    bool undone = false;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    {
        std::lock_guard lock(m_mutex);
        undone = m_undone || !m_files.empty();
        // Memory is given back by the end of the process anyway; the tasks are dropped without
        // being run, their holders freed here.
        memory.swap(m_memory);
        m_files.clear();
        m_undone = false;
        m_thread = std::thread();
        m_stopping = false;
    }
    return !undone;
}

void BackgroundCleanup::hold()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void BackgroundCleanup::release()
{
    std::lock_guard lock(m_mutex);
    m_held = false;
    m_changed.notify_all();
}

} // namespace platform::files
