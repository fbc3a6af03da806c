// A folder named through a link that leads nowhere, and the words that tell it.
#include "platform/files/broken_link.h"

#include "platform/files/folder_writers.h"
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
    "certa e %3.");
// A link this user cannot take away nor replace: no command, but who can.
const QString LeadsNowhereNotOursText = QStringLiteral(
    "O caminho \"%1\" é um link simbólico para \"%2\", que não existe (um disco externo "
    "desligado ou não montado?). Ligue o disco e %3.\n\nSe é o link que está errado, este "
    "usuário (%4) não pode corrigi-lo: %5. Peça ao administrador do computador que o corrija.");
const QString LoopNotOursText = QStringLiteral(
    "O caminho \"%1\" é um link simbólico para \"%2\", mas os links formam um laço (um aponta "
    "para o outro) e nunca chegam a uma pasta.\n\nEste usuário (%4) não pode corrigir o link: "
    "%5. Peça ao administrador do computador que o corrija para que aponte para a pasta certa, "
    "e depois %3.");

// Why this user may not mend the link `path`: the folder that holds it, whose it is.
QString notOursWhy(const QString& path)
{
    const QString holder = QFileInfo(path).path();
    const FolderWriters writers = folderWriters(QFile::encodeName(holder));
    if (writers.error != 0 || writers.owner == ::geteuid())
        return QStringLiteral("ele está na pasta \"%1\", em que este usuário não pode gravar")
            .arg(shownPath(holder));
    struct stat st {};
    if (writers.thisUserWrites && ::lstat(QFile::encodeName(path).constData(), &st) == 0)
        return QStringLiteral("o link é do usuário %1, e na pasta \"%2\" só o dono de cada "
                              "arquivo (ou o da pasta, o usuário %3) pode trocá-lo")
            .arg(shownName(accountName(st.st_uid)), shownPath(holder),
                 shownName(accountName(writers.owner)));
    return QStringLiteral("ele está na pasta \"%1\", do usuário %2, em que este usuário não pode "
                          "gravar")
        .arg(shownPath(holder), shownName(accountName(writers.owner)));
}

// This process's user, as the messages name it.
QString thisUser()
{
    return shownName(accountName(::geteuid()));
}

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
    const bool loop = link.kind == BrokenLink::Kind::Loop;
    const QString name = shownPath(link.link), target = shownPath(link.target);
    if (thisUserMayReplace(QFile::encodeName(link.link)))
        return (loop ? LoopText : LeadsNowhereText).arg(name, target, then);
    return (loop ? LoopNotOursText : LeadsNowhereNotOursText)
        .arg(name, target, then, thisUser(), notOursWhy(link.link));
}

} // namespace platform::files
