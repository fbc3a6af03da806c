// Share modes of table opens: each instance holds shared OFD locks on the bytes that describe
// its access and what it denies others; a new open takes its locks, then checks that nothing it
// needs is denied and that it denies nothing already granted, and lets them go when something
// is. Byte 0 guards the check: exclusively for a sidecar opened for writing, shared for one a
// read-only open could only open for reading; two opens checking at once under the shared guard
// each see the other's locks, so at worst both are refused, never both granted.
#include "platform/tables/sidecar_lock_internal.h"

#include "platform/tables/table.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::tables::detail {
namespace {

enum Byte : off_t { Guard = 0, Readers = 1, Writers = 2, DenyRead = 3, DenyWrite = 4 };

// A lock of `type` on one byte of the sidecar.
struct flock oneByte(short type, off_t byte)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return fl;
}

int lockByte(int fd, int cmd, short type, off_t byte)
{
    struct flock fl = oneByte(type, byte);
    return fcntl(fd, cmd, &fl);
}

// The sidecar cannot be opened for writing by this station (folder or file read-only to it).
bool cannotWrite(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// True when the path still names the file open as fd.
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat open;
    struct stat named;
    return fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// True when some other open description holds a lock on the byte.
bool heldByOthers(int fd, off_t byte)
{
    struct flock fl = oneByte(F_WRLCK, byte);
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return true;
    return fl.l_type != F_UNLCK;
}

} // namespace

QString sidecarPath(const QString& tablePath)
{
    return tablePath + QStringLiteral(".lck");
}

Status SidecarLock::acquire(const QString& tablePath, int mode)
{
    release();
    const int access = mode & 0x0F;
    const QByteArray path = QFile::encodeName(sidecarPath(tablePath));
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const bool writable = fd >= 0;
    if (fd < 0 && access == OpenMode::ReadOnly && cannotWrite(errno)) {
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        // No sidecar where none can be made: no open can hold a mode on the file.
        if (fd < 0 && errno == ENOENT)
            return Status::ok();
    }
    if (fd < 0)
        return Status::error(Code::AccessDenied,
                             QStringLiteral("%1: %2").arg(QFile::decodeName(path),
                                                          QString::fromLocal8Bit(std::strerror(errno))),
                             errno);
    const int share = mode & 0xF0;
    const bool wantRead = access == OpenMode::ReadOnly || access == OpenMode::ReadWrite;
    const bool wantWrite = access == OpenMode::WriteOnly || access == OpenMode::ReadWrite;
    // Compatibility mode (0) behaves as deny-all.
    const bool denyRead = share == OpenMode::DenyAll || share == OpenMode::DenyRead || share == 0;
    const bool denyWrite = share == OpenMode::DenyAll || share == OpenMode::DenyWrite || share == 0;

    while (lockByte(fd, F_OFD_SETLKW, writable ? F_WRLCK : F_RDLCK, Guard) != 0 && errno == EINTR) {
    }
    bool conflict = false;
    const std::pair<bool, off_t> wanted[] = {
        {wantRead, Readers}, {wantWrite, Writers}, {denyRead, DenyRead}, {denyWrite, DenyWrite}};
    for (const auto& [want, byte] : wanted)
        if (want && lockByte(fd, F_OFD_SETLK, F_RDLCK, byte) != 0)
            conflict = true;
    conflict = conflict || (wantRead && heldByOthers(fd, DenyRead))
        || (wantWrite && heldByOthers(fd, DenyWrite)) || (denyRead && heldByOthers(fd, Readers))
        || (denyWrite && heldByOthers(fd, Writers));
    lockByte(fd, F_OFD_SETLK, F_UNLCK, Guard);
    if (conflict) {
        ::close(fd);
        return Status::error(Code::AccessDenied,
                             QStringLiteral("arquivo em uso por outra estação ou janela"));
    }
    // Removing or renaming a table unlinks its sidecar while holding it; opened just before,
    // the unlinked one would guard nothing, so take the one now under the name.
    if (!stillNamed(fd, path)) {
        ::close(fd);
        return acquire(tablePath, mode);
    }
    m_fd = fd;
    return Status::ok();
}

void SidecarLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace platform::tables::detail
