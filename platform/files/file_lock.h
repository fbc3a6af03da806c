#pragma once
// Open-file-description locks (F_OFD_SETLK) on byte ranges of an open file. Such a lock belongs
// to one open of the file: a second open in the same process is refused just as another process
// is, closing some other descriptor of the file leaves it alone, and it dies with the open (and
// so with a crashed process), leaving nothing to clean up.

#include <sys/types.h>

#include <optional>

namespace platform::files {

enum class LockType { Shared, Exclusive };

// The bytes a lock covers; a length of 0 runs from `start` to the end of the file, however far
// it grows, so the default range is the whole file.
struct LockRange {
    off_t start = 0;
    off_t length = 0;
};

// Takes the lock without waiting. Returns false, with errno set, when another open holds a
// conflicting lock or the call fails. An interrupted call is tried again.
bool tryLock(int fd, LockType type, LockRange range = {});
// Waits until the lock is granted. Returns false, with errno set, only when the call fails.
bool waitLock(int fd, LockType type, LockRange range = {});
// Lets go of this open's locks on the range.
void unlock(int fd, LockRange range = {});
// Whether another open holds any lock on the range; nothing when that cannot be told, and each
// caller decides what that means to it.
std::optional<bool> lockedByOthers(int fd, LockRange range = {});

} // namespace platform::files
