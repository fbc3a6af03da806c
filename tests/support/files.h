#pragma once
// Whole files read and written by tests, byte for byte.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace test_support {

// The bytes of a file; "<missing>" when it cannot be read, so a comparison shows that.
QByteArray readAll(const QString& path);

// The files under `folder`, its subfolders included, whose bytes hold `text` in UTF-8 (paths
// relative to `folder`).
QStringList filesHolding(const QString& folder, const QString& text);

// While it lives, `folder` cannot be written by this process: its permissions say so, or, for
// root (whom permissions do not hold back), a read-only bind mount over it. active() is false
// when neither could be set up.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool active() const { return m_active; }

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_active = false;
};

// While it lives, `folder` is a disk of its own of `bytes` bytes (a tmpfs mounted over it, which
// only root may do); fill() takes every byte left on it with one file, so that a write that
// needs room fails with "no space left", and makeRoom() removes that file. active() is false
// when it could not be mounted. Whatever is in `folder` is hidden while it is mounted.
class SmallDisk {
public:
    SmallDisk(QString folder, long long bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool active() const { return m_mounted; }
    // True when the disk was filled to its last byte.
    bool fill();
    void makeRoom();

private:
    QString m_folder;
    bool m_mounted = false;
};

// Every entry under `folder`, sub-folders, lock files and hidden files included, by its path
// relative to `folder`: a regular file with its bytes, a folder as "pasta", a link as "link:"
// and where it points (never followed), anything else as "especial". Two of them compare equal
// when nothing in the folder was made, removed or written.
std::map<QString, QByteArray> folderEntries(const QString& folder);

// Replaces a file by `bytes`, creating its folder when missing. A failure fails the test.
void writeAll(const QString& path, const QByteArray& bytes);

// Runs `body` with writes limited to `limit` bytes per file, so a write fails midway (even for
// root), then lifts the limit. A limit that cannot be set fails the test and `body` does not run.
void withFileSizeLimit(long long limit, const std::function<void()>& body);

} // namespace test_support
