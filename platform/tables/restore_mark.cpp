// The mark of an unfinished restore: read without following a link, as data, and told with the
// command built here.
#include "platform/tables/restore_mark.h"

#include "platform/files/file_lock.h"
#include "platform/files/folder_creation.h"
#include "platform/ini/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

bool isBidiMark(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

bool isControl(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// The UTF-8 sequence starting at `bytes[at]`: its code point and length, or length 0 when the
// byte there does not start a valid one (Python's decoder takes the same sequences).
std::pair<char32_t, int> utf8At(const QByteArray& bytes, qsizetype at)
{
    const auto b = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char first = b(at);
    if (first < 0x80)
        return {first, 1};
    int length = 0;
    char32_t c = 0, least = 0;
    if (first >= 0xC2 && first <= 0xDF)
        length = 2, c = first & 0x1F, least = 0x80;
    else if (first >= 0xE0 && first <= 0xEF)
        length = 3, c = first & 0x0F, least = 0x800;
    else if (first >= 0xF0 && first <= 0xF4)
        length = 4, c = first & 0x07, least = 0x10000;
    else
        return {0, 0};
    if (at + length > bytes.size())
        return {0, 0};
    for (int i = 1; i < length; ++i) {
        if ((b(at + i) & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (b(at + i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, length};
}

// Walks the name's bytes: `plain` for each character shown as it is (with its bytes),
// `escaped` for each one escaped (its code point, or 0 with its one byte that is not UTF-8).
template <typename Plain, typename Escaped>
void walkName(const QByteArray& name, Plain plain, Escaped escaped)
{
    for (qsizetype at = 0; at < name.size();) {
        const auto [c, length] = utf8At(name, at);
        if (length == 0) {
            escaped(char32_t{0}, name.mid(at, 1));
            ++at;
            continue;
        }
        if (isControl(c) || isBidiMark(c))
            escaped(c, name.mid(at, length));
        else
            plain(name.mid(at, length));
        at += length;
    }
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

// The name of the user `uid`, or "#uid" when no account has it (as runuser takes neither, the
// command then fails rather than run as someone else).
QByteArray userName(uid_t uid)
{
    if (const passwd* account = ::getpwuid(uid))
        return QByteArray(account->pw_name);
    return "#" + QByteArray::number(uid);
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

QString shownName(const QByteArray& name)
{
    QString shown;
    walkName(
        name, [&](const QByteArray& bytes) { shown += QString::fromUtf8(bytes); },
        [&](char32_t c, const QByteArray& bytes) {
            if (c == 0 && bytes != QByteArray(1, '\0'))
                shown += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(bytes[0]), 2, 16,
                                                     QLatin1Char('0'));
            else if (c < 0x80)
                shown += QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
            else
                shown += QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
        });
    return shown;
}

QString shellQuoted(const QByteArray& word)
{
    bool plainOnly = true;
    walkName(word, [](const QByteArray&) {}, [&](char32_t, const QByteArray&) { plainOnly = false; });
    if (plainOnly)
        return QLatin1Char('\'') + QString::fromUtf8(word).replace(QLatin1Char('\''),
                                                                   QStringLiteral("'\\''"))
            + QLatin1Char('\'');
    QString quoted = QStringLiteral("$'");
    walkName(
        word,
        [&](const QByteArray& bytes) {
            if (bytes == "\\" || bytes == "'")
                quoted += QLatin1Char('\\');
            quoted += QString::fromUtf8(bytes);
        },
        [&](char32_t, const QByteArray& bytes) {
            for (const char b : bytes)
                quoted += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(b), 2, 16,
                                                      QLatin1Char('0'));
        });
    return quoted + QLatin1Char('\'');
}

QString restoreCommand(const QByteArray& script, const QByteArray& copy, const QByteArray& folder,
                       const QByteArray& owner)
{
    const QString command = QStringLiteral("%1 --restaurar %2 %3")
                                .arg(shellQuoted(script), shellQuoted(copy), shellQuoted(folder));
    if (owner.isEmpty())
        return command;
    // On a terminal of its own (-P): no process of the owner's holds root's terminal, where it
    // could push keys into root's shell (TIOCSTI).
    return QStringLiteral("runuser -P -u %1 -- %2").arg(shellQuoted(owner), command);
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

// The name of the group `gid`, or its number.
QByteArray groupName(gid_t gid)
{
    if (const group* entry = ::getgrgid(gid))
        return QByteArray(entry->gr_name);
    return QByteArray::number(gid);
}

// How a user other than root can change the entry `path` (`st`, not followed), in Portuguese;
// empty when none can. A folder with the sticky bit counts as root's when it is (there, only
// root renames or replaces what is root's); a group may write nothing, whoever is in it.
QString changedByOthers(const QByteArray& path, const struct stat& st)
{
    const bool folder = S_ISDIR(st.st_mode);
    const QString name = shownName(path);
    if (st.st_uid != 0)
        return (folder ? QStringLiteral("a pasta \"%1\" é do usuário %2, que pode mudá-la")
                       : QStringLiteral("o arquivo \"%1\" é do usuário %2, que pode mudá-lo"))
            .arg(name, shownName(userName(st.st_uid)));
    if (folder && (st.st_mode & S_ISVTX))
        return {};
    const QString in =
        (folder ? QStringLiteral("na pasta \"%1\"") : QStringLiteral("no arquivo \"%1\"")).arg(name);
    if (st.st_mode & S_IWOTH)
        return QStringLiteral("qualquer usuário pode gravar %1").arg(in);
    if (st.st_mode & S_IWGRP)
        return QStringLiteral("o grupo \"%1\" pode gravar %2")
            .arg(shownName(groupName(st.st_gid)), in);
    return {};
}

} // namespace

RootsBackupScript rootsBackupScript(const QString& programsFolder)
{
    RootsBackupScript script;
    if (programsFolder.isEmpty())
        return script;
    script.beside = QDir(programsFolder).absoluteFilePath(QStringLiteral("backup.py"));
    const QByteArray beside = QFile::encodeName(script.beside);
    char* resolved = ::realpath(beside.constData(), nullptr);
    if (!resolved) {
        script.why = errno == ENOENT ? QStringLiteral("esse arquivo não existe")
                                     : files::systemReason(errno);
        return script;
    }
    const QByteArray real(resolved);
    std::free(resolved);
    // Each level of the real path from /, the file itself last, as lstat sees it.
    QList<QByteArray> levels{"/"};
    for (qsizetype slash = real.indexOf('/', 1); slash > 0; slash = real.indexOf('/', slash + 1))
        levels << real.left(slash);
    levels << real;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const bool file = i == levels.size() - 1;
        struct stat st {};
        if (::lstat(levels[i].constData(), &st) != 0)
            script.why = files::systemReason(errno);
        else if (file ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode))
            script.why = file ? QStringLiteral("não é um arquivo comum")
                              : QStringLiteral("um nome do caminho não é uma pasta");
        else
            script.why = changedByOthers(levels[i], st);
        if (!script.why.isEmpty())
            return script;
    }
    script.path = QFile::decodeName(real);
    return script;
}

namespace {

// The script's word in a command shown when the installation's own cannot be named.
constexpr const char* ScriptPlaceholder = "/caminho/do/backup.py";

// Where the command is typed: by root, and as root, for a folder of root's; for a folder of a
// shop user the command itself carries the user it runs as, and no user is named.
QString terminalFor(const QByteArray& owner)
{
    return owner.isEmpty() ? QStringLiteral("no terminal, como root")
                           : QStringLiteral("no terminal");
}

// What to do when the command holds the placeholder: where the install puts the script, and why
// this installation's does not serve.
QString scriptNotNamed(const RootsBackupScript& script)
{
    if (script.beside.isEmpty())
        return QStringLiteral("\n\nTroque \"%1\" pelo caminho do script de cópia de segurança "
                              "instalado, que a instalação põe ao lado dos programas "
                              "(bin/backup.py), numa pasta só do root.")
            .arg(QString::fromLatin1(ScriptPlaceholder));
    return QStringLiteral("\n\nTroque \"%1\" pelo caminho do script de cópia de segurança "
                          "instalado, que a instalação põe ao lado dos programas, numa pasta só "
                          "do root: o desta instalação, \"%2\", não serve (%3).")
        .arg(QString::fromLatin1(ScriptPlaceholder), shownName(QFile::encodeName(script.beside)),
             script.why);
}

} // namespace

QString unfinishedRestoreText(const QString& folder, const RestoreMark& mark, bool nothingOpened,
                              const QString& programsFolder)
{
    // The folder by its real path, and its owner, as the restore takes them.
    const QByteArray given = QFile::encodeName(folder);
    QByteArray real = given;
    if (char* resolved = ::realpath(given.constData(), nullptr)) {
        real = QByteArray(resolved);
        std::free(resolved);
    }
    struct stat st {};
    const QByteArray owner =
        ::stat(real.constData(), &st) == 0 && st.st_uid != 0 ? userName(st.st_uid) : QByteArray();
    const QString shownFolder = shownName(real);
    // The command to type, for the messages that give one: the script beside the programs,
    // where root alone can change it, or a word in its place and where the install puts it.
    // Never one a file of the shop's users names (vestrina.INI's [Programas] "Backup"): root
    // would run that user's program.
    QByteArray scriptWord;
    QString notFound;
    if (!mark.running) {
        const RootsBackupScript script = rootsBackupScript(
            !programsFolder.isEmpty() || !QCoreApplication::instance()
                ? programsFolder
                : QCoreApplication::applicationDirPath());
        scriptWord =
            script.path.isEmpty() ? QByteArray(ScriptPlaceholder) : QFile::encodeName(script.path);
        notFound = script.path.isEmpty() ? scriptNotNamed(script) : QString();
    }
    QString text;
    if (mark.running) {
        text = QStringLiteral("Uma restauração está sendo feita agora na pasta de dados \"%1\"%2: "
                              "espere que ela termine e então abra o programa de novo.")
                   .arg(shownFolder, mark.copy.isEmpty()
                            ? QString()
                            : QStringLiteral(", da cópia \"%1\"").arg(shownName(mark.copy)));
    } else if (mark.fault.isEmpty()) {
        text = QStringLiteral("A pasta de dados \"%1\" ficou no meio de uma restauração que não "
                              "terminou: ela tem só parte da cópia \"%2\".\n\n"
                              "Repita a restauração antes de usar o sistema (%3):\n\n%4%5\n\n"
                              "Se essa cópia não existe mais, restaure outra cópia de segurança "
                              "da pasta.")
                   .arg(shownFolder, shownName(mark.copy), terminalFor(owner),
                        restoreCommand(scriptWord, mark.copy, real, owner), notFound);
    } else {
        text = QStringLiteral("A pasta de dados \"%1\" ficou no meio de uma restauração que não "
                              "terminou: ela tem só parte de uma cópia de segurança. A marca que "
                              "essa restauração deixou, \"%2\", %3, e nada dela é usado.\n\n"
                              "Restaure de novo uma cópia de segurança da pasta antes de usar o "
                              "sistema (%4, com a cópia no lugar de COPIA):\n\n%5%6")
                   .arg(shownFolder, shownName(QFile::encodeName(mark.path)), mark.fault,
                        terminalFor(owner), restoreCommand(scriptWord, "COPIA", real, owner),
                        notFound);
    }
    text += nothingOpened
        ? QStringLiteral("\n\nNada foi aberto nem gravado nesta pasta.")
        : QStringLiteral("\n\nO programa será fechado sem gravar mais nada nesta pasta.");
    return text;
}

Status unfinishedRestoreRefusal(const QString& folder)
{
    const auto mark = unfinishedRestore(folder);
    if (!mark)
        return Status::ok();
    return Status::error(Code::AccessDenied, unfinishedRestoreText(folder, *mark, false),
                         UnfinishedRestoreRefused);
}

} // namespace platform::tables
