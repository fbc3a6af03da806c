// A folder named through a link that leads nowhere, and the words that tell it.
#include "platform/files/broken_link.h"

#include "platform/files/shown_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {

namespace {

const QString LeadsNowhereText = QStringLiteral(
    "O caminho \"%1\" é um link simbólico para \"%2\", que não existe (um disco externo "
    "desligado ou não montado?). Ligue o disco, ou corrija o link, e %3.");
const QString LoopText = QStringLiteral(
    "O caminho \"%1\" é um link simbólico para \"%2\", mas os links formam um laço (um aponta "
    "para o outro) e nunca chegam a uma pasta. Corrija o link para que aponte para a pasta "
    "certa (no terminal: ln -sfn /caminho/da/pasta \"%1\") e %3.");

// Where the link `path` points, made absolute from the folder that holds it.
QString targetOf(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    QByteArray target(4096, '\0');
    const ssize_t size = ::readlink(encoded.constData(), target.data(), target.size());
    if (size < 0)
        return {};
    target.truncate(size);
    const QDir folder(QFileInfo(path).absolutePath());
    return QDir::cleanPath(folder.filePath(QFile::decodeName(target)));
}

} // namespace

std::optional<BrokenLink> brokenLink(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Each part in turn, as written: the system follows a link before the parts after it.
    QString part;
    for (const QString& name : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        part += QLatin1Char('/') + name;
        const QByteArray encoded = QFile::encodeName(part);
        struct stat st {};
        if (::lstat(encoded.constData(), &st) != 0)
            return std::nullopt;   // merely missing, or not ours to tell
        if (!S_ISLNK(st.st_mode) || ::stat(encoded.constData(), &st) == 0)
            continue;
        if (errno == ELOOP)
            return BrokenLink{BrokenLink::Kind::Loop, part, targetOf(part)};
        if (errno == ENOENT)
            return BrokenLink{BrokenLink::Kind::LeadsNowhere, part, targetOf(part)};
        return std::nullopt;
    }
    return std::nullopt;
}

QString brokenLinkText(const BrokenLink& link, const QString& then)
{
    if (link.kind == BrokenLink::Kind::Loop)
        return LoopText.arg(shownPath(link.link), shownPath(link.target), then);
    return LeadsNowhereText.arg(shownPath(link.link), shownPath(link.target), then);
}

} // namespace platform::files
