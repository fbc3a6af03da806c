#pragma once
// A plain text file read and written one line at a time: the spooled order note "ROL.TXT",
// the data folder's "TEXTO" and the exported line files.

#include "platform/textout/file_status.h"
#include "platform/textout/text_encoding.h"

#include <QFile>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform::textout {

// One record is one line without its line end. Lines are written with CR LF; a line read may
// end in CR LF or LF, and a last line without any end is read too. A character the encoding
// cannot hold is an error, never replaced by another.
class TextLineFile {
public:
    explicit TextLineFile(const QString& path, TextEncoding encoding = TextEncoding::Windows1252);
    TextLineFile(const TextLineFile&) = delete;
    TextLineFile& operator=(const TextLineFile&) = delete;

    const QString& path() const { return m_path; }
    TextEncoding encoding() const { return m_encoding; }

    // Opens the file, creating it when missing (its folder must exist). Reading starts at the
    // first line. On failure the file is left as it was.
    FileStatus open(OpenContents contents = OpenContents::Keep);
    void close();
    bool isOpen() const { return m_reader.isOpen(); }

    // Adds a line at the end of the file (after a line end of its own when the file's last line
    // has none). Refuses, writing nothing, a line holding a line break or a character the
    // encoding cannot hold; a failed write takes back what it wrote.
    FileStatus append(QStringView line);

    // The next line; nullopt at the end of the file and on an error, which lastStatus() then
    // holds. A line that cannot be decoded is skipped over, so the next call reads the line
    // after it.
    std::optional<QString> readLine();
    const FileStatus& lastStatus() const { return m_status; }

private:
    const FileStatus& fail(FileError error, const QString& text);
    bool endsWithLineEnd(qint64 size) const;

    QString m_path;
    TextEncoding m_encoding;
    QFile m_reader;
    QFile m_writer;
    FileStatus m_status;
};

} // namespace platform::textout
