// File families of table files, and the clean-up of super-journals left by killed processes.
#include "platform/tables/file_family.h"

#include "platform/files/regular_file.h"
#include "platform/tables/connection_internal.h"
#include "platform/tables/file_family_internal.h"
#include "platform/tables/sidecar_lock_internal.h"
#include "platform/tables/table.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace platform::tables {
namespace {

const QStringList kSuffixes = {QString(), QStringLiteral("-journal"), QStringLiteral(".lck")};

// Wait for the read that rolls back a hot journal.
constexpr int kSettleWaitMs = 2000;
// Wait for the write lock under which a cold journal is removed. Nothing of ours writes a file
// whose exclusive lock we hold, so only a writer from outside the layer can be in the way.
constexpr int kColdJournalWaitMs = 250;

QString journalOf(const QString& tablePath)
{
    return tablePath + QStringLiteral("-journal");
}

// SQLite writes a journal's header with the magic zeroed and fills it in at the first sync of
// the journal, before it writes any page of the database. A journal without it is cold: SQLite
// ignores it, and deletes it only when a later write transaction takes the name.
bool hasJournalMagic(QFile& journal)
{
    static const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    return journal.read(8) == magic;
}

bool hasJournalMagic(const QString& journalPath)
{
    QFile j(journalPath);
    return j.open(QIODevice::ReadOnly) && hasJournalMagic(j);
}

// True when the journal at path is hot and names the super-journal. A journal whose header was
// zeroed (finished or rolled back) is not hot; SQLite writes the super-journal name at the end.
bool journalNames(const QString& journalPath, const QString& superJournalName)
{
    QFile j(journalPath);
    if (!j.open(QIODevice::ReadOnly) || !hasJournalMagic(j))
        return false;
    const qint64 tail = std::min<qint64>(j.size(), 4096);
    j.seek(j.size() - tail);
    return j.read(tail).contains(QFile::encodeName(superJournalName));
}

// The super-journal name a hot journal ends with (empty when it has none): SQLite writes it
// after the page records as the name, its length and checksum (big-endian 32 bits each) and
// the journal magic, so the last 16 bytes tell where the name is.
QByteArray superJournalNamed(const QString& journalPath)
{
    static const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    QFile j(journalPath);
    if (!j.open(QIODevice::ReadOnly) || !hasJournalMagic(j))
        return {};
    const qint64 size = j.size();
    if (size < 16 || !j.seek(size - 16))
        return {};
    const QByteArray tail = j.read(16);
    if (tail.size() != 16 || tail.mid(8) != magic)
        return {};
    const auto be32 = [&tail](int at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(tail[at + i]);
        return v;
    };
    const quint32 length = be32(0);
    quint32 sum = be32(4);
    if (length == 0 || length > 4096 || length > size - 16 || !j.seek(size - 16 - length))
        return {};
    const QByteArray name = j.read(length);
    if (name.size() != static_cast<qsizetype>(length))
        return {};
    // The checksum adds the name's chars as SQLite's own char type does.
    for (const char c : name)
        sum -= static_cast<quint32>(c);
    return sum == 0 ? name : QByteArray();
}

// Whether a live writer is in the middle of a commit of the database: it holds SQLite's
// reserved lock, which our own open through SQLite's file layer only looks at (that layer
// keeps every lock of this process on the file when it closes the descriptor).
bool writerAtWork(const QString& databasePath)
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs)
        return false;
    const QByteArray path = QFile::encodeName(databasePath);
    const QByteArray journal = path + "-journal";
    const QByteArray wal = path + "-wal";
    sqlite3_filename name = sqlite3_create_filename(path.constData(), journal.constData(),
                                                    wal.constData(), 0, nullptr);
    if (!name)
        return false;
    const std::unique_ptr<char[]> memory(new char[static_cast<std::size_t>(vfs->szOsFile)]());
    auto* file = reinterpret_cast<sqlite3_file*>(memory.get());
    int reserved = 0;
    int flags = 0;
    if (vfs->xOpen(vfs, name, file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags)
        == SQLITE_OK)
        (void)file->pMethods->xCheckReservedLock(file, &reserved);
    if (file->pMethods)
        file->pMethods->xClose(file);
    sqlite3_free_filename(name);
    return reserved != 0;
}

Status journalLeft()
{
    return Status::error(Code::FileLocked, QStringLiteral("diário de transação pendente"));
}

// Leaves no journal beside a table file whose exclusive lock the caller holds. Reading the file
// once rolls back a hot journal. A journal still there after the read is cold or belongs to a
// live writer: holding the file for writing, so that no writer can be at work, removes it when
// it has no magic; one with the magic stays, and so does the error.
Status settleJournal(const QString& tablePath)
{
    const QString journal = journalOf(tablePath);
    if (!QFileInfo::exists(journal))
        return Status::ok();
    if (const QString elsewhere = interruptedWriteFolder(QFileInfo(tablePath).path());
        !elsewhere.isEmpty())
        return writeInterruptedElsewhere(elsewhere);
    Status s;
    auto conn = detail::Connection::open(tablePath, false, kSettleWaitMs, s);
    if (!conn)
        return s;
    s = conn->exec("SELECT count(*) FROM sqlite_schema");
    if (!s && !s.is(Code::LayoutMismatch))
        return s;
    if (!QFileInfo::exists(journal))
        return Status::ok();
    if (hasJournalMagic(journal))
        return journalLeft();
    conn->setBusyTimeout(kColdJournalWaitMs);
    if (!conn->exec("BEGIN IMMEDIATE"))
        return journalLeft();
    const bool removed = !hasJournalMagic(journal) && QFile::remove(journal);
    (void)conn->exec("ROLLBACK");
    return removed ? Status::ok() : journalLeft();
}

Status lockExclusive(detail::SidecarLock& lock, const QString& tablePath)
{
    if (const auto s = lock.acquire(tablePath, OpenMode::Exclusive); !s)
        return s;
    return settleJournal(tablePath);
}

// Both files of a move held exclusively with their journals settled; the source must exist.
Status lockBoth(detail::SidecarLock& source, const QString& fromPath, detail::SidecarLock& target,
                const QString& toPath)
{
    if (const auto s = lockExclusive(source, fromPath); !s)
        return s;
    if (!QFileInfo::exists(fromPath))
        return Status::error(Code::FileNotFound, fromPath);
    return lockExclusive(target, toPath);
}

Status refused(const QString& what, const QString& path, int err)
{
    return Status::error(Code::AccessDenied,
                         QStringLiteral("não foi possível %1 %2: %3")
                             .arg(what, path, QString::fromLocal8Bit(std::strerror(err))),
                         err);
}

Status alreadyThere(const QString& path)
{
    return Status::error(Code::AccessDenied, QStringLiteral("%1 já existe").arg(path));
}

// A sidecar whose database has gone locks nothing. It is unlinked while its lock is still held,
// so whoever opened it meanwhile is refused now and, once we let go, finds it unlinked.
void unlinkSidecar(const QString& tablePath)
{
    QFile::remove(detail::sidecarPath(tablePath));
}

// Moves the database to the new name in one rename(2): over whatever has it with `replace`,
// else only while the name is free (nobody of ours takes it: we hold its lock).
Status moveDatabase(const QString& fromPath, const QString& toPath, bool replace)
{
    detail::SidecarLock source;
    detail::SidecarLock target;
    if (const auto s = lockBoth(source, fromPath, target, toPath); !s)
        return s;
    if (!replace && QFileInfo::exists(toPath))
        return alreadyThere(toPath);
    if (std::rename(QFile::encodeName(fromPath).constData(),
                    QFile::encodeName(toPath).constData())
        != 0)
        return refused(QStringLiteral("renomear"), fromPath, errno);
    unlinkSidecar(fromPath);
    // A name that was free has no open to guard: the sidecar taken for the move is not left
    // beside the moved file (a file set aside would keep it for good); an open makes its own.
    if (!replace)
        unlinkSidecar(toPath);
    return Status::ok();
}

// Copies the database through a temporary name, so that `toPath` is never half written.
Status copyDatabase(const QString& fromPath, const QString& toPath)
{
    const QString temp = toPath + QStringLiteral(".copia");
    QFile::remove(temp);
    if (!QFile::copy(fromPath, temp))
        return Status::error(Code::FileSystemError,
                             QStringLiteral("cópia de %1 falhou").arg(fromPath));
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(toPath).constData())
        != 0) {
        QFile::remove(temp);
        return Status::error(Code::FileSystemError,
                             QStringLiteral("cópia para %1 falhou").arg(toPath));
    }
    return Status::ok();
}

// Removes a super-journal that no live transaction can still need. The transaction that wrote
// it holds its main database for writing until the commit ends; while anyone does, it stays.
// Once we hold that database, the writer is gone, and the super-journal is still needed only by
// a child journal that names it (a journal left before the names were written was never hot).
void removeIfStale(const QString& mjPath)
{
    const QFileInfo fi(mjPath);
    const QDir dir = fi.dir();
    const QString mainDb = mjPath.left(mjPath.lastIndexOf(QStringLiteral("-mj")));
    std::unique_ptr<detail::Connection> conn;
    if (QFileInfo::exists(mainDb)) {
        Status s;
        conn = detail::Connection::open(mainDb, false, 0, s);
        if (!conn || !conn->exec("BEGIN IMMEDIATE"))
            return;
    }
    QFile mj(mjPath);
    if (!mj.open(QIODevice::ReadOnly))
        return;
    const QByteArray content = mj.readAll();
    mj.close();
    bool childAlive = false;
    for (const QByteArray& child : content.split('\0')) {
        if (child.isEmpty())
            continue;
        // Compare by file name in this folder: stations may reach it by other paths.
        const QString childName = QFileInfo(QFile::decodeName(child)).fileName();
        if (journalNames(dir.filePath(childName), fi.fileName()))
            childAlive = true;
    }
    if (!childAlive)
        QFile::remove(mjPath);
    if (conn)
        (void)conn->exec("ROLLBACK");
}

} // namespace

QStringList existingFamily(const QString& tablePath)
{
    QStringList out;
    for (const auto& suffix : kSuffixes)
        if (QFileInfo::exists(tablePath + suffix))
            out << tablePath + suffix;
    const QFileInfo fi(tablePath);
    const auto mjs = fi.dir().entryList({fi.fileName() + QStringLiteral("-mj*")}, QDir::Files);
    for (const auto& mj : mjs)
        out << fi.dir().filePath(mj);
    return out;
}

Status detail::removeFamilyFiles(const QString& tablePath, const QString& verb)
{
    if (const QString unsafe = files::unsafeEntry(tablePath); !unsafe.isEmpty())
        return Status::error(Code::AccessDenied, unsafe);
    QStringList superJournals;
    for (const auto& f : existingFamily(tablePath)) {
        if (f == sidecarPath(tablePath))
            continue;
        if (f.startsWith(tablePath + QStringLiteral("-mj"))) {
            superJournals << f;
            continue;
        }
        if (!QFile::remove(f))
            return Status::error(Code::AccessDenied,
                                 QStringLiteral("não foi possível %1 %2").arg(verb, f));
    }
    // A hot journal of another file of the same transaction still needs its super-journal: it
    // stays until that file's next open has rolled the journal back.
    for (const auto& mj : superJournals)
        removeIfStale(mj);
    return Status::ok();
}

Status removeFileFamily(const QString& tablePath)
{
    detail::SidecarLock lock;
    if (const auto s = lockExclusive(lock, tablePath); !s)
        return s;
    if (const auto s = detail::removeFamilyFiles(tablePath, QStringLiteral("apagar")); !s)
        return s;
    unlinkSidecar(tablePath);
    return Status::ok();
}

Status renameFileFamily(const QString& fromPath, const QString& toPath)
{
    return moveDatabase(fromPath, toPath, false);
}

Status replaceFileFamily(const QString& fromPath, const QString& toPath)
{
    return moveDatabase(fromPath, toPath, true);
}

Status copyFileFamily(const QString& fromPath, const QString& toPath)
{
    detail::SidecarLock source;
    detail::SidecarLock target;
    if (const auto s = lockBoth(source, fromPath, target, toPath); !s)
        return s;
    return copyDatabase(fromPath, toPath);
}

Status linkFileFamily(const QString& fromPath, const QString& toPath)
{
    detail::SidecarLock source;
    detail::SidecarLock target;
    if (const auto s = lockBoth(source, fromPath, target, toPath); !s)
        return s;
    if (QFileInfo::exists(toPath))
        return alreadyThere(toPath);
    if (::link(QFile::encodeName(fromPath).constData(), QFile::encodeName(toPath).constData())
        == 0)
        return Status::ok();
    if (errno == EEXIST)
        return alreadyThere(toPath);
    // Most network shares have no hard links.
    return copyDatabase(fromPath, toPath);
}

QString interruptedWriteFolder(const QString& folder)
{
    const QDir dir(folder);
    const QString here = QFileInfo(folder).canonicalFilePath();
    if (here.isEmpty())
        return {};
    for (const auto& name : dir.entryList({QStringLiteral("*-journal")}, QDir::Files)) {
        const QByteArray named = superJournalNamed(dir.filePath(name));
        if (named.isEmpty())
            continue;
        const QFileInfo superJournal(QFile::decodeName(named));
        // A super-journal no longer beside the journal: the write was finished (its removal is
        // the commit) and SQLite takes it so under any path.
        if (!QFileInfo::exists(dir.filePath(superJournal.fileName())))
            continue;
        if (QFileInfo(superJournal.absolutePath()).canonicalFilePath() != here
            && !writerAtWork(dir.filePath(name.chopped(8))))
            return superJournal.absolutePath();
    }
    return {};
}

Status writeInterruptedElsewhere(const QString& writtenFolder)
{
    return Status::error(Code::AccessDenied, writtenFolder, WriteInterruptedElsewhere);
}

void removeStaleSuperJournals(const QString& folder)
{
    const QDir dir(folder);
    for (const auto& name : dir.entryList({QStringLiteral("*-mj*")}, QDir::Files))
        removeIfStale(dir.filePath(name));
}

} // namespace platform::tables
