#pragma once
// Open modes between contexts and processes, as open-file-description locks on a sidecar file.

#include "platform/files/regular_file.h"
#include "platform/tables/status.h"

#include <QString>

namespace platform::tables::detail {

// The sidecar beside a table file.
QString sidecarPath(const QString& tablePath);

// One open of the sidecar per table instance; the locks die with the descriptor (and so with a
// crashed process). Bytes: 0 guards the check, 1 readers, 2 writers, 3 deny-read, 4 deny-write.
class SidecarLock {
public:
    SidecarLock() = default;
    SidecarLock(const SidecarLock&) = delete;
    SidecarLock& operator=(const SidecarLock&) = delete;

    // Takes the locks of the open mode; 5 when another open's mode conflicts or the sidecar
    // cannot be opened. A read-only open may find the sidecar readable only, and takes its
    // locks through it; when there is none and none can be made, it succeeds holding nothing.
    Status acquire(const QString& tablePath, int mode);
    void release() { m_fd.reset(); }
    bool held() const { return bool(m_fd); }

private:
    files::FileDescriptor m_fd;
};

} // namespace platform::tables::detail
