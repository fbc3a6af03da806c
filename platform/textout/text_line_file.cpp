// Line records over an ordinary file: CR LF on write, CR LF or LF on read.
#include "platform/textout/text_line_file.h"

#include "platform/ini/ini_file.h"
#include "platform/textout/file_pair_internal.h"

namespace platform::textout {

// The path is normalized once, so the reader, the writer and endsWithLineEnd all open the same
// file.
TextLineFile::TextLineFile(const QString& path, TextEncoding encoding)
    : m_path(ini::normalizePath(path))
    , m_encoding(encoding)
{
}

// Reads the last byte through a handle of its own, so the reader's position is not moved. If the
// open or the seek fails, last stays '\n' and no separator is added. Only LF counts: a file whose
// last byte is a lone CR gets CR LF added before the next line.
bool TextLineFile::endsWithLineEnd(qint64 size) const
{
    QFile file(m_path);
    char last = '\n';
    if (file.open(QIODevice::ReadOnly) && file.seek(size - 1))
        file.getChar(&last);
    return last == '\n';
}

const FileStatus& TextLineFile::fail(FileError error, const QString& text)
{
    m_status = {error, text};
    return m_status;
}

FileStatus TextLineFile::open(OpenContents contents)
{
    // Closing first lets a second open restart reading at the first line.
    close();
    m_status = openReaderAndWriter(m_path, m_reader, m_writer, contents);
    return m_status;
}

void TextLineFile::close()
{
    m_reader.close();
    m_writer.close();
}

FileStatus TextLineFile::append(QStringView line)
{
    m_status = {};
    if (!m_writer.isOpen())
        return fail(FileError::NotOpen, QStringLiteral("Arquivo não está aberto: %1").arg(m_path));
    // Checked before encoding, so nothing is written; a break inside the text would split one
    // record into two when it is read back.
    if (line.contains(u'\n') || line.contains(u'\r'))
        return fail(FileError::LineBreak,
                    QStringLiteral("Uma linha de %1 não pode conter quebra de linha").arg(m_path));
    // Stays -1 when encodeText names no position; the message then shows an empty character.
    qsizetype bad = -1;
    auto bytes = encodeText(line, m_encoding, &bad);
    if (!bytes)
        return fail(FileError::NotRepresentable,
                    QStringLiteral("O caractere \"%1\" não pode ser gravado em %2")
                        .arg(bad >= 0 ? line.sliced(bad, 1).toString() : QString(), m_path));
    // Example: a file holding "A\r\nB" (size 4, last byte 'B') receives "\r\nC\r\n", and its
    // records read back as A, B and C.
    bytes->append("\r\n");
    const qint64 sizeBefore = m_writer.size();
    // An empty file skips the check, which would otherwise seek to byte -1.
    if (sizeBefore > 0 && !endsWithLineEnd(sizeBefore))
        bytes->prepend("\r\n");   // the last line came without its end: keep records apart
    // The separator and the line go out in one write, so resizing to sizeBefore takes both back.
    if (m_writer.write(*bytes) != bytes->size()) {
        // Take a partly written line back off, so the file keeps whole records only.
        const QString reason = m_writer.errorString();
        m_writer.resize(sizeBefore);
        return fail(FileError::WriteFailed,
                    QStringLiteral("Não foi possível gravar em %1: %2").arg(m_path, reason));
    }
    return m_status;
}

std::optional<QString> TextLineFile::readLine()
{
    m_status = {};
    if (!m_reader.isOpen()) {
        fail(FileError::NotOpen, QStringLiteral("Arquivo não está aberto: %1").arg(m_path));
        return std::nullopt;
    }
    // Checked first, so the end of the file returns nullopt with m_status cleared rather than an
    // error.
    if (m_reader.atEnd())
        return std::nullopt;
    QByteArray bytes = m_reader.readLine();
    if (m_reader.error() != QFileDevice::NoError) {
        fail(FileError::ReadFailed,
             QStringLiteral("Não foi possível ler %1: %2").arg(m_path, m_reader.errorString()));
        return std::nullopt;
    }
    // LF is removed first and CR after it, so "x\r\n" and "x\n" both give "x"; a last line "x\r"
    // without LF also loses its CR.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    auto text = decodeText(bytes, m_encoding);
    // readLine has already consumed the line, so the next call moves on to the line after it; this
    // call returns nullopt with InvalidText in lastStatus().
    if (!text)
        fail(FileError::InvalidText, QStringLiteral("Texto inválido em %1").arg(m_path));
    return text;
}

} // namespace platform::textout
