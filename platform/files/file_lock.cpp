// Open-file-description locks on byte ranges.
#include "platform/files/file_lock.h"

#include <cerrno>
#include <fcntl.h>

namespace platform::files {

namespace {

struct flock describe(short type, LockRange range)
{
    // Zero-filled first: the open-file-description commands require l_pid to be 0. SEEK_SET makes
    // `start` count from the beginning of the file, whatever the descriptor's current position.
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = range.start;
    fl.l_len = range.length;
    return fl;
}

short typeOf(LockType type)
{
    return type == LockType::Exclusive ? F_WRLCK : F_RDLCK;
}

bool setLock(int fd, int command, short type, LockRange range)
{
    struct flock fl = describe(type, range);
    // EINTR comes mostly from F_OFD_SETLKW, whose wait a signal can cut short; the loop waits
    // again. Any other error returns false with errno left as fcntl set it.
    while (fcntl(fd, command, &fl) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

} // namespace

bool tryLock(int fd, LockType type, LockRange range)
{
    return setLock(fd, F_OFD_SETLK, typeOf(type), range);
}

bool waitLock(int fd, LockType type, LockRange range)
{
    return setLock(fd, F_OFD_SETLKW, typeOf(type), range);
}

void unlock(int fd, LockRange range)
{
    setLock(fd, F_OFD_SETLK, F_UNLCK, range);
}

std::optional<bool> lockedByOthers(int fd, LockRange range)
{
    // An exclusive lock conflicts with every other lock: the answer names any holder.
    struct flock fl = describe(F_WRLCK, range);
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return std::nullopt;
    // F_OFD_GETLK turns l_type to F_UNLCK when nothing conflicts; this open's own locks never
    // conflict, so they are not counted.
    return fl.l_type != F_UNLCK;
}

} // namespace platform::files
