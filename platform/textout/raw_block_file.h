#pragma once
// A binary file read in blocks of 4096 bytes and written block after block, such as the page
// files of the report preview.

#include "platform/textout/file_status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <optional>

namespace platform::textout {

class RawBlockFile {
public:
    static constexpr qint64 BlockSize = 4096;

    explicit RawBlockFile(const QString& path);
    RawBlockFile(const RawBlockFile&) = delete;
    RawBlockFile& operator=(const RawBlockFile&) = delete;

    const QString& path() const { return m_path; }

    // Opens the file, creating it when missing (its folder must exist). Reading starts at the
    // first byte.
    FileStatus open(OpenContents contents = OpenContents::Keep);
    void close();
    bool isOpen() const { return m_reader.isOpen(); }

    // The next block: BlockSize bytes, fewer for the last one; nullopt at the end of the file
    // and on an error, which lastStatus() then holds.
    std::optional<QByteArray> readBlock();
    const FileStatus& lastStatus() const { return m_status; }

    // Writes bytes after everything already in the file. A failed write takes back what it
    // wrote, so the file stays as it was.
    FileStatus append(QByteArrayView bytes);

private:
    const FileStatus& fail(FileError error, const QString& text);

    QString m_path;
    QFile m_reader;
    QFile m_writer;
    FileStatus m_status;
};

} // namespace platform::textout
