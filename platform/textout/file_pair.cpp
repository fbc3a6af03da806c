// Opening the read and append handles of a text-line or raw block file.
#include "platform/textout/file_pair_internal.h"

namespace platform::textout {

FileStatus openReaderAndWriter(const QString& path, QFile& reader, QFile& writer,
                               OpenContents contents)
{
    writer.setFileName(path);
    reader.setFileName(path);
    // Appends go through O_APPEND, so a record always lands after the last one in the file.
    QIODevice::OpenMode writeMode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    writeMode |= contents == OpenContents::Emptied ? QIODevice::Truncate : QIODevice::Append;
    if (!writer.open(writeMode))
        return {FileError::OpenFailed, QStringLiteral("Não foi possível abrir ou criar %1: %2")
                                           .arg(path, writer.errorString())};
    if (contents == OpenContents::Emptied) {
        writer.close();
        if (!writer.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return {FileError::OpenFailed, QStringLiteral("Não foi possível abrir %1: %2")
                                               .arg(path, writer.errorString())};
    }
    if (!reader.open(QIODevice::ReadOnly)) {
        writer.close();
        return {FileError::OpenFailed,
                QStringLiteral("Não foi possível abrir %1: %2").arg(path, reader.errorString())};
    }
    return {};
}

} // namespace platform::textout
