// Sequential 4096-byte reads and appending writes over an ordinary file.
#include "platform/textout/raw_block_file.h"

#include "platform/ini/ini_file.h"
#include "platform/textout/file_pair_internal.h"

namespace platform::textout {

// The path is normalized once here, so every later open and every error message uses the same form
// of it.
RawBlockFile::RawBlockFile(const QString& path)
    : m_path(ini::normalizePath(path))
{
}

// Stores the error in m_status and returns a reference to it, so a caller records and reports a
// failure in one statement; append returns a copy of it as its result.
const FileStatus& RawBlockFile::fail(FileError error, const QString& text)
{
    m_status = {error, text};
    return m_status;
}

FileStatus RawBlockFile::open(OpenContents contents)
{
    // Closing first lets open be called on a file that is already open: both handles are reopened,
    // so reading starts again at the first byte.
    close();
    m_status = openReaderAndWriter(m_path, m_reader, m_writer, contents);
    return m_status;
}

void RawBlockFile::close()
{
    m_reader.close();
    m_writer.close();
}

std::optional<QByteArray> RawBlockFile::readBlock()
{
    // Cleared first, so after a full block or the end of the file lastStatus() holds no earlier
    // error.
    m_status = {};
    if (!m_reader.isOpen()) {
        fail(FileError::NotOpen, QStringLiteral("Arquivo não está aberto: %1").arg(m_path));
        return std::nullopt;
    }
    QByteArray block = m_reader.read(BlockSize);
    if (m_reader.error() != QFileDevice::NoError) {
        fail(FileError::ReadFailed,
             QStringLiteral("Não foi possível ler %1: %2").arg(m_path, m_reader.errorString()));
        return std::nullopt;
    }
    // An empty read with no error is the end of the file: nullopt with m_status still cleared,
    // which tells the end apart from a failure.
    if (block.isEmpty())
        return std::nullopt;
    return block;
}

FileStatus RawBlockFile::append(QByteArrayView bytes)
{
    m_status = {};
    if (!m_writer.isOpen())
        return fail(FileError::NotOpen, QStringLiteral("Arquivo não está aberto: %1").arg(m_path));
    // Taken before the write, so a short write can be cut back to exactly this length and no
    // partial block stays.
    const qint64 sizeBefore = m_writer.size();
    if (m_writer.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = m_writer.errorString();
        m_writer.resize(sizeBefore);
        return fail(FileError::WriteFailed,
                    QStringLiteral("Não foi possível gravar em %1: %2").arg(m_path, reason));
    }
    return m_status;
}

} // namespace platform::textout
