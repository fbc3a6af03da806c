// The mark of an unfinished restore: read without following a link, and told.
#include "platform/tables/restore_mark.h"

#include "platform/files/folder_creation.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::tables {

namespace {

// A mark is a few lines; more than this is not read.
constexpr qsizetype MarkReadLimit = 64 * 1024;

// What an entry that is not a regular file is, as a sentence about it.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("é uma pasta");
    if (S_ISFIFO(mode))
        return QStringLiteral("é um pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("é um socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("é um dispositivo");
    return QStringLiteral("não é um arquivo comum");
}

// A value shown in a message: the control characters a planted mark could hold are not passed
// on to the screen.
QString shownValue(const QByteArray& bytes)
{
    QString value = QString::fromUtf8(bytes);
    for (QChar& c : value)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    return value;
}

// Reads the "chave=valor" lines of the mark's bytes into `mark`; says in its fault what they
// lack.
void readLines(const QByteArray& bytes, RestoreMark& mark)
{
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1);
        if (key == "copia" && mark.copy.isEmpty())
            mark.copy = shownValue(value);
        else if (key == "comando" && mark.command.isEmpty())
            mark.command = shownValue(value);
    }
    if (mark.copy.trimmed().isEmpty() && mark.command.trimmed().isEmpty())
        mark.fault = QStringLiteral("não diz a cópia nem o comando da restauração");
    else if (mark.copy.trimmed().isEmpty())
        mark.fault = QStringLiteral("não diz a cópia");
    else if (mark.command.trimmed().isEmpty())
        mark.fault = QStringLiteral("não diz o comando da restauração");
}

// Reads the mark at `path`, never following a link nor blocking on what was put in the place
// of the regular file lstat saw there.
void readMark(const QByteArray& path, RestoreMark& mark)
{
    const int fd =
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        mark.fault = errno == ELOOP
            ? QStringLiteral("é um link simbólico, que não é seguido")
            : QStringLiteral("não pôde ser lida (%1)").arg(files::systemReason(errno));
        return;
    }
    struct stat now {};
    QByteArray bytes;
    int error = 0;
    if (::fstat(fd, &now) != 0) {
        error = errno;
    } else if (!S_ISREG(now.st_mode)) {
        mark.fault = kindOf(now.st_mode);
    } else {
        char buffer[4096];
        while (bytes.size() < MarkReadLimit) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                error = errno;
            if (got <= 0)
                break;
            bytes.append(buffer, got);
        }
    }
    ::close(fd);
    if (!mark.fault.isEmpty())
        return;
    readLines(bytes, mark);
    if (error != 0) {
        const QString unread =
            QStringLiteral("não pôde ser lida inteira (%1)").arg(files::systemReason(error));
        mark.fault = mark.fault.isEmpty() ? unread : unread + QStringLiteral(" e ") + mark.fault;
    }
}

} // namespace

std::optional<RestoreMark> unfinishedRestore(const QString& folder)
{
    RestoreMark mark;
    mark.path = QDir(folder).filePath(QString::fromLatin1(RestoreMarkName));
    const QByteArray path = QFile::encodeName(mark.path);
    struct stat seen {};
    if (::lstat(path.constData(), &seen) != 0)
        return std::nullopt;   // none, or a folder that cannot be searched
    if (S_ISLNK(seen.st_mode)) {
        const QString target = QFile::symLinkTarget(mark.path);
        mark.fault = target.isEmpty()
            ? QStringLiteral("é um link simbólico, que não é seguido")
            : QStringLiteral("é um link simbólico (para \"%1\"), que não é seguido")
                  .arg(QDir::toNativeSeparators(target));
    } else if (!S_ISREG(seen.st_mode)) {
        mark.fault = kindOf(seen.st_mode);
    } else {
        readMark(path, mark);
    }
    return mark;
}

QString unfinishedRestoreText(const QString& folder, const RestoreMark& mark)
{
    const QString shownFolder = QDir::toNativeSeparators(folder);
    const bool copyKnown = !mark.copy.trimmed().isEmpty();
    const bool commandKnown = !mark.command.trimmed().isEmpty();
    QString text =
        QStringLiteral("A pasta de dados \"%1\" ficou no meio de uma restauração que não "
                       "terminou: ela tem só parte %2.")
            .arg(shownFolder, copyKnown ? QStringLiteral("da cópia \"%1\"").arg(mark.copy)
                                        : QStringLiteral("de uma cópia de segurança"));
    if (!mark.fault.isEmpty())
        text += QStringLiteral(" A marca que essa restauração deixou, \"%1\", %2.")
                    .arg(QDir::toNativeSeparators(mark.path), mark.fault);
    const QString where =
        QStringLiteral("antes de usar o sistema (no terminal, como root ou como o dono da pasta)");
    if (commandKnown)
        text += QStringLiteral("\n\nRepita a restauração %1:\n\n%2").arg(where, mark.command);
    else
        text += QStringLiteral("\n\nRepita a restauração %1 %2, com o backup.py --restaurar, "
                               "dando a cópia e esta pasta, como diz o README.")
                    .arg(copyKnown ? QStringLiteral("da cópia \"%1\"").arg(mark.copy)
                                   : QStringLiteral("da cópia que estava sendo restaurada"),
                         where);
    text += QStringLiteral("\n\nSe essa cópia não existe mais, restaure outra cópia de segurança "
                           "da pasta.\n\nNada foi aberto nem gravado nesta pasta.");
    return text;
}

Status unfinishedRestoreRefusal(const QString& folder)
{
    const auto mark = unfinishedRestore(folder);
    if (!mark)
        return Status::ok();
    return Status::error(Code::AccessDenied, unfinishedRestoreText(folder, *mark),
                         UnfinishedRestoreRefused);
}

} // namespace platform::tables
