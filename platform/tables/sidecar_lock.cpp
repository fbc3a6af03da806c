// Share modes of table opens: each instance holds shared OFD locks on the bytes that describe
// its access and what it denies others; a new open takes its locks, then checks that nothing it
// needs is denied and that it denies nothing already granted, and lets them go when something
// is. Byte 0 guards the check: exclusively for a sidecar opened for writing, shared for one a
// read-only open could only open for reading; two opens checking at once under the shared guard
// each see the other's locks, so at worst both are refused, never both granted.
#include "platform/tables/sidecar_lock_internal.h"

#include "platform/tables/held_open.h"

#include "platform/files/file_lock.h"
#include "platform/files/regular_file.h"
#include "platform/tables/table.h"

#include <cerrno>
#include <fcntl.h>

namespace platform::tables::detail {
namespace {

enum Byte : off_t {
    Guard = 0,
    Readers = 1,
    Writers = 2,
    DenyRead = 3,
    DenyWrite = 4,
    Converting = 5 // the change of the file's layout (ConversionHold), apart from open modes
};

files::LockRange oneByte(off_t byte)
{
    return files::LockRange{byte, 1};
}

// The sidecar cannot be opened for writing by this station (folder or file read-only to it).
bool cannotWrite(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// True when some other open description holds a lock on the byte; when that cannot be told,
// taken as held, so that no open is granted against a live holder.
bool heldByOthers(int fd, off_t byte)
{
    return files::lockedByOthers(fd, oneByte(byte)).value_or(true);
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
    const QString path = sidecarPath(tablePath);
    // Anyone who may use the data folder can write in it: a link or a special file planted under
    // the sidecar's name is refused, never followed, and a new sidecar is made with O_EXCL.
    files::OpenedFile sidecar = files::openRegularFile(path, files::OpenMode::ReadWriteCreate);
    const bool writable = bool(sidecar);
    if (!sidecar && access == OpenMode::ReadOnly && cannotWrite(sidecar.systemError)) {
        sidecar = files::openRegularFile(path, files::OpenMode::Read);
        // No sidecar where none can be made: no open can hold a mode on the file.
        if (!sidecar && sidecar.systemError == ENOENT)
            return Status::ok();
    }
    if (!sidecar)
        return Status::error(Code::AccessDenied, sidecar.error, sidecar.systemError);
    const int fd = sidecar.fd.get();
    const int share = mode & 0xF0;
    const bool wantRead = access == OpenMode::ReadOnly || access == OpenMode::ReadWrite;
    const bool wantWrite = access == OpenMode::WriteOnly || access == OpenMode::ReadWrite;
    // Compatibility mode (0) behaves as deny-all.
    const bool denyRead = share == OpenMode::DenyAll || share == OpenMode::DenyRead || share == 0;
    const bool denyWrite = share == OpenMode::DenyAll || share == OpenMode::DenyWrite || share == 0;

    (void)files::waitLock(fd, writable ? files::LockType::Exclusive : files::LockType::Shared,
                          oneByte(Guard));
    bool conflict = false;
    const std::pair<bool, off_t> wanted[] = {
        {wantRead, Readers}, {wantWrite, Writers}, {denyRead, DenyRead}, {denyWrite, DenyWrite}};
    for (const auto& [want, byte] : wanted)
        if (want && !files::tryLock(fd, files::LockType::Shared, oneByte(byte)))
            conflict = true;
    conflict = conflict || (wantRead && heldByOthers(fd, DenyRead))
        || (wantWrite && heldByOthers(fd, DenyWrite)) || (denyRead && heldByOthers(fd, Readers))
        || (denyWrite && heldByOthers(fd, Writers));
    files::unlock(fd, oneByte(Guard));
    if (conflict) {
        Status inUse = Status::error(Code::AccessDenied,
                                     QStringLiteral("arquivo em uso por outra estação ou janela"));
        inUse.heldElsewhere = true;
        return inUse;
    }
    // Removing or renaming a table unlinks its sidecar while holding it; opened just before,
    // the unlinked one would guard nothing, so take the one now under the name.
    if (!files::stillNamed(AT_FDCWD, path, fd)) {
        sidecar.fd.reset();
        return acquire(tablePath, mode);
    }
    m_fd = std::move(sidecar.fd);
    return Status::ok();
}

} // namespace platform::tables::detail

namespace platform::tables {

bool ConversionHold::take(const QString& tablePath)
{
    release();
    files::OpenedFile sidecar = files::openRegularFile(detail::sidecarPath(tablePath),
                                                       files::OpenMode::ReadWriteCreate);
    if (!sidecar
        || !files::tryLock(sidecar.fd.get(), files::LockType::Exclusive,
                           detail::oneByte(detail::Converting)))
        return false;
    m_fd = std::move(sidecar.fd);
    return true;
}

bool heldForConversion(const QString& tablePath)
{
    files::OpenedFile sidecar =
        files::openRegularFile(detail::sidecarPath(tablePath), files::OpenMode::Read);
    return sidecar
        && files::lockedByOthers(sidecar.fd.get(), detail::oneByte(detail::Converting))
               .value_or(false);
}

} // namespace platform::tables
