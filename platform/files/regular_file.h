#pragma once
// Files the program opens in folders that other people can write to, such as the shared data
// folder: the last part of a path is never followed when it is a symbolic link, and only a
// regular file is taken, so that a link, a device or a pipe planted under a known name never
// makes the program read or write somewhere else. A new file is created with O_EXCL.

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform::files {

// An open descriptor, closed when its holder goes away.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    int release();
    void reset(int fd = -1);
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

struct [[nodiscard]] OpenedFile {
    FileDescriptor fd;
    QString error;         // why it was refused, in Portuguese; empty on success
    int systemError = 0;   // errno of the call that failed; 0 for a link or a file not regular
    explicit operator bool() const { return bool(fd); }
};

enum class OpenMode {
    Read,              // an existing file, read only
    ReadWrite,         // an existing file
    ReadWriteCreate,   // the existing file, or a new one made with O_EXCL
};

// Whether a link in the last part of the path may be followed: only for files the user chose
// himself outside the shared folder (a style sheet, say), never for files the program writes.
enum class LastLink { Refuse, Follow };

// Opens a folder itself, never a link to one; with `create`, a missing folder is made first
// (its parent must exist). Refused when the path is a link or not a folder.
OpenedFile openFolder(const QString& path, bool create);

// Opens the file `name` inside the open folder `folderFd`; `shownPath` names it in messages.
OpenedFile openRegularFileAt(int folderFd, const QString& name, const QString& shownPath,
                             OpenMode mode);

// Opens the file at `path`. The folders leading to it are taken as they are; the file itself is
// not followed when it is a link, unless `lastLink` allows it.
OpenedFile openRegularFile(const QString& path, OpenMode mode,
                           LastLink lastLink = LastLink::Refuse);

// Why the entry at `path` must not be opened as a file, in Portuguese: it is a symbolic link, or
// it exists and is not a regular file. Empty when it is a regular file or missing. For files
// another library opens by name; what it opens must refuse links itself (O_NOFOLLOW).
QString unsafeEntry(const QString& path);

// Whether `name` inside the open folder `folderFd` (AT_FDCWD: a path from the working folder)
// still names the file open as `fd`, the name itself never followed: a file removed or replaced
// since it was opened, or a link put in its place, is not the file held.
bool stillNamed(int folderFd, const QString& name, int fd);

// The whole content of a regular file of at most `maxBytes`; nothing, with the reason in
// `error`, when it is missing, not a regular file, a refused link or larger than that.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes,
                                          LastLink lastLink, QString* error = nullptr);

} // namespace platform::files
