// The mark of an unfinished restore: read without following a link, as data, and told with the
// command built here.
#include "platform/tables/restore_mark.h"

#include "platform/files/file_lock.h"
#include "platform/files/folder_creation.h"
#include "platform/files/folder_writers.h"
#include "platform/ini/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <algorithm>
#include <utility>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::tables {

namespace {

// A mark is a few hundred bytes; more than this is not a mark the restore wrote.
constexpr qsizetype MarkReadLimit = 64 * 1024;
constexpr int MarkFormat = 2;

// Why a mark cannot be read: the script's words.
QString notUnderstood()
{
    return QStringLiteral("não pôde ser entendida (não é a marca que a restauração grava)");
}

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

// The bytes a JSON string stands for: each character as UTF-8, a lone surrogate U+DC80–U+DCFF
// as the byte it escapes. Empty (and `ok` false) for any other lone surrogate.
QByteArray nameBytes(const QString& text, bool& ok)
{
    QByteArray out;
    ok = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += QString(text.mid(i, 2)).toUtf8();
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out += static_cast<char>(u - 0xDC00);
        } else if (QChar::isSurrogate(u)) {
            ok = false;
            return {};
        } else {
            out += QString(QChar(u)).toUtf8();
        }
    }
    return out;
}

// The restore writes one object of names: JSON nested deeper than this is no mark of its. The
// script's reader has the same bound, far below what either decoder could take.
constexpr int MarkNestingLimit = 16;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the JSON number at `text[at]` as the standard writes it
// (-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?), with no more of a number's characters
// after it; 0 when there is none.
qsizetype numberLength(QByteArrayView text, qsizetype at)
{
    const auto digitsFrom = [&](qsizetype i) {
        const qsizetype first = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i > first ? i : -1;
    };
    qsizetype i = at < text.size() && text[at] == '-' ? at + 1 : at;
    if (i < text.size() && text[i] == '0')
        ++i;
    else if ((i = digitsFrom(i)) < 0)
        return 0;
    if (i < text.size() && text[i] == '.' && (i = digitsFrom(i + 1)) < 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if ((i = digitsFrom(i)) < 0)
            return 0;
    }
    if (i < text.size() && (isDigit(text[i]) || QByteArrayView("+-.eE").contains(text[i])))
        return 0;
    return i - at;
}

// The length of the JSON string at `text[at]` (its quotes included), ASCII with no control
// character and only the standard's escapes; 0 when there is none.
qsizetype stringLength(QByteArrayView text, qsizetype at)
{
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7F)
            return 0;
        if (c == '"')
            return i + 1 - at;
        if (c != '\\')
            continue;
        if (++i >= text.size())
            return 0;
        if (text[i] == 'u') {
            const auto hex = [](char h) { return std::isxdigit(static_cast<unsigned char>(h)); };
            if (i + 4 >= text.size()
                || !std::all_of(text.begin() + i + 1, text.begin() + i + 5, hex))
                return 0;
            i += 4;
        } else if (!QByteArrayView("\"\\/bfnrt").contains(text[i])) {
            return 0;
        }
    }
    return 0;
}

// Whether the bytes are JSON as the script's reader takes it: ASCII, each token as the standard
// writes it (Qt's reader alone takes "1.", ".5" or "\q", Python's alone NaN and Infinity), no
// control character inside a string (Python's strict reading; Qt's would take one), nested at
// most MarkNestingLimit deep. How the tokens are put together is left to the decoder, which
// checks it as Python's does.
bool strictJson(QByteArrayView bytes)
{
    int depth = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        const char c = bytes[at];
        qsizetype length = 1;
        if (c == '{' || c == '[') {
            if (++depth > MarkNestingLimit)
                return false;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == '"') {
            length = stringLength(bytes, at);
        } else if (c == '-' || isDigit(c)) {
            length = numberLength(bytes, at);
        } else if (!QByteArrayView(" \t\n\r:,").contains(c)) {
            const QByteArrayView rest = bytes.sliced(at);
            length = 0;
            for (const QByteArrayView literal : {"true", "false", "null"})
                if (rest.startsWith(literal))
                    length = literal.size();
        }
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

void readJson(const QByteArray& bytes, RestoreMark& mark)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject object = document.object();
    const QJsonValue form = object.value(QStringLiteral("formato"));
    const QJsonValue copy = object.value(QStringLiteral("copia"));
    const QJsonValue folder = object.value(QStringLiteral("pasta"));
    if (!strictJson(bytes) || error.error != QJsonParseError::NoError || !document.isObject()
        || !form.isDouble() || form.toDouble() != MarkFormat || !copy.isString()
        || copy.toString().isEmpty() || !(folder.isUndefined() || folder.isString())) {
        mark.fault = notUnderstood();
        return;
    }
    bool copyOk = false, folderOk = false;
    mark.copy = nameBytes(copy.toString(), copyOk);
    mark.folder = nameBytes(folder.toString(), folderOk);
    if (!copyOk || !folderOk) {
        mark.copy.clear();
        mark.folder.clear();
        mark.fault = notUnderstood();
    }
}

// How many times a mark taken away or replaced as it is read is looked at again; past that it
// is told as a restore at work.
constexpr int MarkLooks = 8;

// Reads the mark at `path`, never following a link nor blocking on what was put in the place
// of the regular file lstat saw there. False when what was read may no longer be the mark: gone
// before it was opened, or, seen free of its restore's lock, no longer under its name (a
// restore that began meanwhile renamed its own over it).
bool readMark(const QByteArray& path, RestoreMark& mark)
{
    const int fd =
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return false;
        mark.fault = errno == ELOOP
            ? QStringLiteral("é um link simbólico, que não é seguido")
            : QStringLiteral("não pôde ser lida (%1)").arg(files::systemReason(errno));
        return true;
    }
    struct stat now {};
    QByteArray bytes;
    int error = 0;
    bool settled = true;
    if (::fstat(fd, &now) != 0) {
        error = errno;
    } else if (!S_ISREG(now.st_mode)) {
        mark.fault = kindOf(now.st_mode);
    } else {
        // Its restore removes the mark before it lets go of it: a mark held is a restore at
        // work; one free and still named was left by a restore that ended without removing it.
        mark.running = files::lockedByOthers(fd).value_or(false);
        struct stat named {};
        settled = mark.running
            || (::lstat(path.constData(), &named) == 0 && named.st_dev == now.st_dev
                && named.st_ino == now.st_ino);
        char buffer[4096];
        while (bytes.size() <= MarkReadLimit) {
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
    if (error != 0)
        mark.fault = QStringLiteral("não pôde ser lida (%1)").arg(files::systemReason(error));
    if (!mark.fault.isEmpty())
        return settled;
    const RestoreMark read = restoreMarkValues(bytes);
    mark.copy = read.copy;
    mark.folder = read.folder;
    mark.fault = read.fault;
    return settled;
}

} // namespace

RestoreMark restoreMarkValues(const QByteArray& bytes)
{
    RestoreMark mark;
    if (bytes.size() > MarkReadLimit) {
        mark.fault = QStringLiteral("é grande demais para ser uma marca");
        return mark;
    }
    if (bytes.trimmed().startsWith('{')) {
        readJson(bytes, mark);
        return mark;
    }
    // The previous version's lines: only the first "copia=" is taken, as data.
    for (QByteArray line : bytes.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || line.left(equals).trimmed() != "copia")
            continue;
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray value = line.mid(equals + 1);
        if (!value.trimmed().isEmpty())
            mark.copy = value;
        break;
    }
    if (mark.copy.isEmpty())
        mark.fault = QStringLiteral("não diz a cópia");
    return mark;
}

std::optional<RestoreMark> unfinishedRestore(const QString& folder)
{
    const QString markPath = QDir(folder).filePath(QString::fromLatin1(RestoreMarkName));
    const QByteArray path = QFile::encodeName(markPath);
    RestoreMark mark;
    for (int look = 1; look <= MarkLooks; ++look) {
        mark = RestoreMark{};
        mark.path = markPath;
        struct stat seen {};
        if (::lstat(path.constData(), &seen) != 0)
            return std::nullopt;   // none, or a folder that cannot be searched
        if (S_ISLNK(seen.st_mode)) {
            mark.fault = QStringLiteral("é um link simbólico, que não é seguido");
        } else if (!S_ISREG(seen.st_mode)) {
            mark.fault = kindOf(seen.st_mode);
        } else if (!readMark(path, mark)) {
            // Changed under every look: something is at work on it now.
            mark.running = look == MarkLooks;
            continue;
        }
        break;
    }
    return mark;
}

QString restoreCommand(const QByteArray& script, const QByteArray& copy, const QByteArray& folder)
{
    // A name that starts with "-" would be read as an option: "./" before it names the same
    // path.
    const auto word = [](const QByteArray& name) {
        return shellQuoted(name.startsWith('-') ? "./" + name : name);
    };
    return QStringLiteral("%1 --restaurar %2 %3").arg(word(script), word(copy), word(folder));
}

BackupScriptPlace backupScriptOf(const QString& programFolder, const QString& programsFolder)
{
    BackupScriptPlace place;
    place.configured = ini::normalizePath(
        ini::IniFile(QDir(programFolder).filePath(QStringLiteral("vestrina.INI")))
            .value(QStringLiteral("Programas"), QStringLiteral("Backup"), QString())
            .trimmed());
    if (!place.configured.isEmpty()) {
        // A configured path is never replaced by another: a wrong one is told as such.
        const QFileInfo configured(place.configured);
        if (configured.isAbsolute() && configured.isFile())
            place.path = place.configured;
        return place;
    }
    if (programsFolder.isEmpty())
        return place;
    place.beside = QFileInfo(QDir(programsFolder).filePath(QStringLiteral("backup.py")))
                       .absoluteFilePath();
    if (QFileInfo(place.beside).isFile())
        place.path = place.beside;
    return place;
}

namespace {

// The script's word in a command shown when the installation's own is not beside the programs.
constexpr const char* ScriptPlaceholder = "/caminho/do/backup.py";

// Who types the command that repeats the restore of a folder, and where.
struct RestoreRun {
    // Where and how the folder's owner types it, and the words that say so; empty: no command.
    QString where;
    // With no command, why the folder gets none and who can mend that.
    QString why;
};

// The restore is the folder's owner's, run in that user's own session: the backup script does
// not run as root. A folder of root's, or one other users may write, gets no command: only the
// administrator of the computer can give it to the shop's user, alone.
RestoreRun restoreRunFor(const QByteArray& folder)
{
    const files::FolderWriters writers = files::folderWriters(folder);
    const QString shown = shownName(folder);
    if (writers.error != 0 || !writers.folder)
        return {QStringLiteral("no terminal do usuário dono da pasta de dados (entre no "
                               "computador como esse usuário, na tela de entrada; não com su "
                               "num terminal do root)"),
                {}};
    if (writers.owner == 0)
        return {{},
                QStringLiteral("\n\nNenhum comando de restauração é dado para ela: a pasta é do "
                               "root, e a cópia de segurança nunca é feita pelo root. Peça ao "
                               "administrador do computador que dê a pasta \"%1\" ao usuário da "
                               "loja; então esse usuário, na sessão dele, restaure de novo a "
                               "cópia de segurança.")
                    .arg(shown)};
    const QString owner = shownName(files::accountName(writers.owner));
    if (writers.othersWrite())
        return {{},
                QStringLiteral("\n\nNenhum comando de restauração é dado para ela: %1, além do "
                               "dono dela, o usuário %2. Uma pasta em que outros usuários gravam "
                               "não serve de pasta de dados: peça ao administrador do computador "
                               "que deixe a pasta \"%3\" só para o usuário %2; então esse usuário, "
                               "na sessão dele, restaure de novo a cópia de segurança.")
                    .arg(writers.everyoneWrites
                             ? QStringLiteral("qualquer usuário pode gravar nela")
                             : QStringLiteral("o grupo \"%1\" pode gravar nela")
                                   .arg(shownName(files::groupName(writers.group))),
                         owner, shown)};
    return {QStringLiteral("no terminal do usuário %1, dono da pasta (entre no computador como "
                           "esse usuário, na tela de entrada; não com su num terminal do root)")
                .arg(owner),
            {}};
}

// The script's word: "backup.py" beside the programs by its absolute path, or a placeholder
// and where the install puts the script. Never the one vestrina.INI names: any of the shop's
// users may write that file.
std::pair<QByteArray, QString> scriptOf(const QString& programsFolder)
{
    const QString folder = !programsFolder.isEmpty() || !QCoreApplication::instance()
        ? programsFolder
        : QCoreApplication::applicationDirPath();
    if (!folder.isEmpty()) {
        const QString beside =
            QDir::cleanPath(QDir(folder).absoluteFilePath(QStringLiteral("backup.py")));
        struct stat st {};
        if (::stat(QFile::encodeName(beside).constData(), &st) == 0 && S_ISREG(st.st_mode))
            return {QFile::encodeName(beside), {}};
    }
    return {QByteArray(ScriptPlaceholder),
            QStringLiteral("\n\nTroque \"%1\" pelo caminho do script de cópia de segurança "
                           "instalado, que a instalação põe ao lado dos programas "
                           "(bin/backup.py).")
                .arg(QString::fromLatin1(ScriptPlaceholder))};
}

} // namespace

QString unfinishedRestoreText(const QString& folder, const RestoreMark& mark, bool nothingOpened,
                              const QString& programsFolder)
{
    // The folder by its real path, as the restore takes it.
    const QByteArray given = QFile::encodeName(folder);
    QByteArray real = given;
    if (char* resolved = ::realpath(given.constData(), nullptr)) {
        real = QByteArray(resolved);
        std::free(resolved);
    }
    const RestoreRun run = restoreRunFor(real);
    const QString shownFolder = shownName(real);
    const QString lost = mark.fault.isEmpty()
        ? QStringLiteral("A pasta de dados \"%1\" ficou no meio de uma restauração que não "
                         "terminou: ela tem só parte da cópia \"%2\".")
              .arg(shownFolder, shownName(mark.copy))
        : QStringLiteral("A pasta de dados \"%1\" ficou no meio de uma restauração que não "
                         "terminou: ela tem só parte de uma cópia de segurança. A marca que essa "
                         "restauração deixou, \"%2\", %3, e nada dela é usado.")
              .arg(shownFolder, shownName(QFile::encodeName(mark.path)), mark.fault);
    QString text;
    if (mark.running) {
        text = QStringLiteral("Uma restauração está sendo feita agora na pasta de dados \"%1\"%2: "
                              "espere que ela termine e então abra o programa de novo.")
                   .arg(shownFolder, mark.copy.isEmpty()
                            ? QString()
                            : QStringLiteral(", da cópia \"%1\"").arg(shownName(mark.copy)));
    } else if (run.where.isEmpty()) {
        text = lost + run.why;
    } else {
        const auto [script, notFound] = scriptOf(programsFolder);
        text = mark.fault.isEmpty()
            ? lost
                + QStringLiteral("\n\nRepita a restauração antes de usar o sistema, %1:\n\n%2%3"
                                 "\n\nSe essa cópia não existe mais, restaure outra cópia de "
                                 "segurança da pasta.")
                      .arg(run.where, restoreCommand(script, mark.copy, real), notFound)
            : lost
                + QStringLiteral("\n\nRestaure de novo uma cópia de segurança da pasta antes de "
                                 "usar o sistema (com a cópia no lugar de COPIA), %1:\n\n%2%3")
                      .arg(run.where, restoreCommand(script, "COPIA", real), notFound);
    }
    text += nothingOpened
        ? QStringLiteral("\n\nNada foi aberto nem gravado nesta pasta.")
        : QStringLiteral("\n\nO programa será fechado sem gravar mais nada nesta pasta.");
    return text;
}

Status unfinishedRestoreRefusal(const QString& folder, const QString& dataFolder)
{
    // The restore marks the data folder's top level: a table in a folder under it is refused by
    // that mark too.
    auto mark = unfinishedRestore(folder);
    QString marked = folder;
    if (!mark && !dataFolder.isEmpty() && QDir::cleanPath(dataFolder) != QDir::cleanPath(folder)) {
        mark = unfinishedRestore(dataFolder);
        marked = dataFolder;
    }
    if (!mark)
        return Status::ok();
    return Status::error(Code::AccessDenied, unfinishedRestoreText(marked, *mark, false),
                         UnfinishedRestoreRefused);
}

} // namespace platform::tables
