// Reading and writing whole files in tests.
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_support {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that exists but cannot be opened gives the same marker as one that is missing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    // mkpath returns true for a folder that already exists, so only one that cannot be made stops
    // here.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

void withFileSizeLimit(long long limit, const std::function<void()>& body)
{
    struct rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered, so setrlimit with `saved` can raise it back again without
    // root.
    struct rlimit small = saved;
    small.rlim_cur = static_cast<rlim_t>(limit);
    // Past the limit the write fails with EFBIG instead of the process being killed.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // setrlimit fails for a limit above the hard limit; body then never runs.
    const bool limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
    if (limited) {
        body();
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    std::signal(SIGXFSZ, previous);
    // Checked only after the signal is restored: a failed ASSERT returns at once and would leave
    // SIGXFSZ ignored.
    ASSERT_TRUE(limited) << "the file-size limit could not be set";
}

QStringList filesHolding(const QString& folder, const QString& text)
{
    QStringList found;
    const QByteArray needle = text.toUtf8();
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Files that cannot be opened are skipped. Under folder /f, a match at /f/a/b.txt is
        // listed as a/b.txt.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            found << root.relativeFilePath(path);
    }
    return found;
}

namespace {

bool runs(const QStringList& command)
{
    QProcess p;
    p.start(command.front(), command.mid(1));
    // True only when the command started, ended within 10 s, and exited normally with code 0.
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(QString folder) : m_folder(std::move(folder))
{
    if (::geteuid() != 0) {
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
        // Active only if access() afterwards really refuses writing; the mode change alone does
        // not prove it.
        m_active = ::access(QFile::encodeName(m_folder).constData(), W_OK) != 0;
        return;
    }
    // The folder is bound onto itself, then remounted read-only; m_mounted is kept apart from
    // m_active so the destructor unmounts even when the remount fails.
    m_mounted = runs({QStringLiteral("mount"), QStringLiteral("--bind"), m_folder, m_folder});
    m_active = m_mounted
        && runs({QStringLiteral("mount"), QStringLiteral("-o"), QStringLiteral("remount,bind,ro"),
                 m_folder})
        && ::access(QFile::encodeName(m_folder).constData(), W_OK) != 0;
}

SmallDisk::SmallDisk(QString folder, long long bytes) : m_folder(std::move(folder))
{
    // Only root mounts, onto a folder made first; bytes 65536 gives the option size=65536.
    m_mounted = ::geteuid() == 0 && QDir().mkpath(m_folder)
        && runs({QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"),
                 QStringLiteral("-o"), QStringLiteral("size=%1").arg(bytes),
                 QStringLiteral("vestrina-teste"), m_folder});
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        (void)runs({QStringLiteral("umount"), m_folder});
}

bool SmallDisk::fill()
{
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(QStringLiteral("enchimento")));
    // O_APPEND adds to a filler left by an earlier fill instead of rewriting it.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    int error = 0;
    // Writes go on until one fails: a short last write is followed by one that fails, and a write
    // of zero bytes counts as a full disk.
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), static_cast<size_t>(block.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
    }
    ::close(fd);
    // Other errors, such as EFBIG under a file-size limit, give false.
    return error == ENOSPC;
}

void SmallDisk::makeRoom()
{
    QFile::remove(QDir(m_folder).filePath(QStringLiteral("enchimento")));
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // Without the mount, the owner gets read, write and search back, whatever mode the folder had
    // before.
    if (m_mounted)
        (void)runs({QStringLiteral("umount"), m_folder});
    else
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::map<QString, QByteArray> folderEntries(const QString& folder)
{
    std::map<QString, QByteArray> out;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        // The entry is inserted before it is examined; a sub-folder's entries follow under keys
        // prefixed by its name and a slash, as sub/a.txt.
        QByteArray& seen = out[name];
        struct stat st {};
        // lstat never follows a link; the first mark covers an entry removed after the listing was
        // taken.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            seen = "sumiu";
        } else if (S_ISLNK(st.st_mode)) {
            seen = "link:" + QFile::encodeName(QFile::symLinkTarget(path));
        } else if (S_ISDIR(st.st_mode)) {
            seen = "pasta";
            for (const auto& [inner, bytes] : folderEntries(path))
                out[name + u'/' + inner] = bytes;
        } else if (S_ISREG(st.st_mode)) {
            seen = readAll(path);
        } else {
            seen = "especial";
        }
    }
    return out;
}

} // namespace test_support
