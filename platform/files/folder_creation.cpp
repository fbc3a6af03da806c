// Making a folder and every level above it, and the message of a folder that could not be made.
#include "platform/files/folder_creation.h"

#include "platform/files/folder_writers.h"
#include "platform/files/shown_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform::files {

namespace {

bool isFolder(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// This user's login name, or its number when it has none.
QString userName()
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(::geteuid());
}

} // namespace

QString systemReason(int error)
{
    switch (error) {
    case EACCES: return QStringLiteral("sem permissão de acesso");
    case EPERM: return QStringLiteral("operação não permitida");
    case EROFS: return QStringLiteral("o disco está somente para leitura");
    case ENOSPC: return QStringLiteral("não há mais espaço livre no disco");
    case EDQUOT: return QStringLiteral("a cota de espaço do usuário no disco acabou");
    case ENOENT: return QStringLiteral("arquivo ou pasta não encontrado");
    case ENOTDIR: return QStringLiteral("um nome do caminho não é uma pasta");
    case EEXIST: return QStringLiteral("já existe");
    case ELOOP: return QStringLiteral("é um link simbólico");
    case ENAMETOOLONG: return QStringLiteral("nome longo demais");
    case EIO: return QStringLiteral("erro de leitura ou gravação no disco");
    case ENODEV:
    case ENXIO: return QStringLiteral("o disco não está mais ligado");
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN: return QStringLiteral("a pasta de rede não está mais disponível");
    case ETIMEDOUT: return QStringLiteral("o disco ou a rede não respondeu a tempo");
    case EBUSY: return QStringLiteral("em uso pelo sistema");
    case ENOMEM: return QStringLiteral("memória insuficiente");
    case EMLINK: return QStringLiteral("a pasta acima já tem pastas demais");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

std::optional<FolderNotMade> makeFolders(const QString& folder)
{
    // Relative to the current folder, as mkdir takes it: the climb below ends at "/".
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    // The levels from the top down: "/srv", "/srv/vestrina", "/srv/vestrina/dados".
    QStringList levels;
    for (QString level = path; !level.isEmpty(); ) {
        levels.prepend(level);
        const QString parent = QDir::cleanPath(level + QStringLiteral("/.."));
        if (parent == level || level == QStringLiteral("/"))
            break;
        level = parent;
    }
    for (const QString& level : levels) {
        if (::mkdir(QFile::encodeName(level).constData(), 0777) == 0)
            continue;
        const int error = errno;
        // A level that is there already (some systems say so only after another refusal).
        if (isFolder(level))
            continue;
        // A file, or a link to one, where a level belongs.
        return FolderNotMade{path, level, error == EEXIST ? ENOTDIR : error};
    }
    if (isFolder(path))
        return std::nullopt;
    return FolderNotMade{path, path, ENOTDIR};
}

QString folderNotMadeText(const FolderNotMade& failure, const QString& then)
{
    const QString folder = shownPath(failure.folder);
    const QString level = shownPath(failure.level);
    QString text = QStringLiteral("A pasta \"%1\" não pôde ser criada: ").arg(folder);
    if (failure.error == ENOTDIR)
        text += QStringLiteral("\"%1\" já existe e não é uma pasta.").arg(level);
    else if (failure.level == failure.folder)
        text += systemReason(failure.error) + u'.';
    else
        text += QStringLiteral("ao criar \"%1\", %2.").arg(level, systemReason(failure.error));
    if (failure.error != EACCES && failure.error != EPERM)
        return text + QStringLiteral("\n\nVerifique o caminho e o disco.\n\nDepois, %1.").arg(then);
    // Only the administrator of the computer can make it and give it to this user: no command
    // is given, nor anything that would hand root a path another user may change meanwhile.
    const QString holder = QFileInfo(failure.level).path();
    const FolderWriters writers = folderWriters(QFile::encodeName(holder));
    const QString whose = writers.error == 0 && writers.owner != ::geteuid()
        ? QStringLiteral(": a pasta \"%1\" é do usuário %2")
              .arg(shownPath(holder), shownName(accountName(writers.owner)))
        : QStringLiteral(" em \"%1\"").arg(shownPath(holder));
    return text
        + QStringLiteral("\n\nEste usuário (%1) não pode criar pastas ali%2. Peça ao "
                         "administrador do computador que crie a pasta \"%3\" e a dê a este "
                         "usuário, ou escolha uma pasta que este usuário possa criar.\n\n"
                         "Depois, %4.")
              .arg(shownName(userName().toLocal8Bit()), whose, folder, then);
}

} // namespace platform::files
