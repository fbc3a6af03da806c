// Opening regular files and folders without following a planted link.
#include "platform/files/regular_file.h"

#include "platform/files/shown_name.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {

namespace {

// A few rounds of "open, else create": another process may create or remove the file between
// the two calls.
constexpr int CreateRounds = 8;

// The path as shownPath escapes it, then the system's text for `error` in the local encoding.
QString systemReason(const QString& shownPath, int error)
{
    return QStringLiteral("%1: %2")
        .arg(platform::files::shownPath(shownPath), QString::fromLocal8Bit(std::strerror(error)));
}

QString linkRefused(const QString& shownPath)
{
    return QStringLiteral("%1 é um link simbólico; por segurança ele não foi usado.")
        .arg(platform::files::shownPath(shownPath));
}

QString notRegular(const QString& shownPath)
{
    return QStringLiteral("%1 não é um arquivo comum; por segurança ele não foi usado.")
        .arg(platform::files::shownPath(shownPath));
}

QString notFolder(const QString& shownPath)
{
    return QStringLiteral("%1 não é uma pasta.").arg(platform::files::shownPath(shownPath));
}

// No descriptor, so the result tests false. A systemError of 0 marks a refusal made here and not a
// failed call.
OpenedFile failed(QString why, int systemError = 0)
{
    return OpenedFile{FileDescriptor(), std::move(why), systemError};
}

OpenedFile systemFailure(const QString& shownPath, int error)
{
    return failed(systemReason(shownPath, error), error);
}

int openFlags(OpenMode mode)
{
    // Non-blocking, so that opening a pipe planted under the name does not hang; cleared again
    // once the file is known to be regular.
    return (mode == OpenMode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
}

// Checks what was opened and makes the descriptor blocking again.
OpenedFile acceptRegular(int fd, const QString& shownPath)
{
    // Takes ownership at once, so every early return below closes the descriptor.
    FileDescriptor held(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return systemFailure(shownPath, errno);
    if (!S_ISREG(st.st_mode))
        return failed(notRegular(shownPath));
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return systemFailure(shownPath, errno);
    return OpenedFile{std::move(held), {}};
}

OpenedFile openChecked(int folderFd, const QByteArray& name, const QString& shownPath,
                       OpenMode mode, LastLink lastLink)
{
    // With O_NOFOLLOW, openat fails with ELOOP when the last part is a link, and that case is
    // reported below as a refused link.
    const int flags = openFlags(mode) | (lastLink == LastLink::Refuse ? O_NOFOLLOW : 0);
    for (int round = 0; round < CreateRounds; ++round) {
        // Tries the existing file first. Only a missing one in create mode is made with O_EXCL, so
        // an entry that appears between the two calls fails with EEXIST instead of being opened.
        // The 0666 mode is then narrowed by the umask.
        int fd = ::openat(folderFd, name.constData(), flags);
        if (fd < 0 && errno == ENOENT && mode == OpenMode::ReadWriteCreate)
            fd = ::openat(folderFd, name.constData(), flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0)
            return acceptRegular(fd, shownPath);
        // EEXIST and EINTR start another round. After CreateRounds rounds lost this way, the
        // failure is reported as EEXIST.
        if (errno == EEXIST || errno == EINTR)
            continue;   // made (or a link planted) by someone else meanwhile: look again
        if (errno == ELOOP && lastLink == LastLink::Refuse)
            return failed(linkRefused(shownPath));
        return systemFailure(shownPath, errno);
    }
    return systemFailure(shownPath, EEXIST);
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Moving an object onto itself leaves it as it was. Otherwise the old descriptor is closed and
    // the other one is taken over, and `other` is left empty.
    if (this != &other)
        reset(other.release());
    return *this;
}

int FileDescriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

// Closes the descriptor held before taking the new one. With the default argument it only closes.
void FileDescriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

OpenedFile openFolder(const QString& path, bool create)
{
    const QByteArray encoded = QFile::encodeName(path);
    // Only the last level is made, with 0777 narrowed by the umask. EEXIST is tolerated because
    // the open below checks whatever is already there.
    if (create && ::mkdir(encoded.constData(), 0777) != 0 && errno != EEXIST)
        return systemFailure(path, errno);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        return OpenedFile{FileDescriptor(fd), {}};
    // Keeps the open's errno before lstat can overwrite it.
    const int why = errno;
    // A link gives ELOOP or ENOTDIR depending on the system: look at the entry itself.
    struct stat st {};
    // When lstat fails too, the open's own error is reported.
    if ((why == ELOOP || why == ENOTDIR) && ::lstat(encoded.constData(), &st) == 0)
        return failed(S_ISLNK(st.st_mode) ? linkRefused(path) : notFolder(path));
    return systemFailure(path, why);
}

OpenedFile openRegularFileAt(int folderFd, const QString& name, const QString& shownPath,
                             OpenMode mode)
{
    // Inside a held folder the last part is always refused when it is a link.
    return openChecked(folderFd, QFile::encodeName(name), shownPath, mode, LastLink::Refuse);
}

OpenedFile openRegularFile(const QString& path, OpenMode mode, LastLink lastLink)
{
    // AT_FDCWD resolves a relative path from the working folder, and the path itself names the
    // file in messages.
    return openChecked(AT_FDCWD, QFile::encodeName(path), path, mode, lastLink);
}

QString unsafeEntry(const QString& path)
{
    struct stat st {};
    // Any lstat failure, not only a missing entry, gives the empty answer.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return S_ISLNK(st.st_mode) ? linkRefused(path) : notRegular(path);
}

bool stillNamed(int folderFd, const QString& name, int fd)
{
    struct stat open {};
    struct stat named {};
    // Compares device and inode numbers. The name is looked at without following it, so a link put
    // in the file's place has an inode of its own and does not match.
    return fstat(fd, &open) == 0
        && fstatat(folderFd, QFile::encodeName(name).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes,
                                          LastLink lastLink, QString* error)
{
    // Writes the reason only when a place for it was given, and returns an empty result.
    auto fail = [&](QString why) {
        if (error)
            *error = std::move(why);
        return std::optional<QByteArray>();
    };
    const OpenedFile file = openRegularFile(path, OpenMode::Read, lastLink);
    if (!file)
        return fail(file.error);
    // Stops as soon as the limit is passed, so that a file that keeps growing never fills memory.
    QByteArray out;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(systemReason(path, errno));
        if (n == 0)
            return out;
        // Checked before appending. With maxBytes 100, 90 bytes held and 20 read, 110 is over, so
        // it fails and nothing is appended. A file of exactly maxBytes passes, because the next
        // read returns 0.
        if (out.size() + n > maxBytes)
            return fail(QStringLiteral("%1 tem mais de %2 bytes.")
                            .arg(shownPath(path))
                            .arg(maxBytes));
        out.append(buffer, n);
    }
}

} // namespace platform::files
