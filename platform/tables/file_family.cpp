// File families of table files, and the clean-up of super-journals left by killed processes.
#include "platform/tables/file_family.h"

#include "platform/tables/connection_internal.h"
#include "platform/tables/sidecar_lock_internal.h"
#include "platform/tables/table.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace platform::tables {
namespace {

const QStringList kSuffixes = {QString(), QStringLiteral("-journal"), QStringLiteral(".lck")};

// True when the journal at path is hot and names the super-journal. A journal whose header was
// zeroed (finished or rolled back) is not hot; SQLite writes the super-journal name at the end.
bool journalNames(const QString& journalPath, const QString& superJournalName)
{
    QFile j(journalPath);
    if (!j.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    if (j.read(8) != magic)
        return false;
    const qint64 tail = std::min<qint64>(j.size(), 4096);
    j.seek(j.size() - tail);
    return j.read(tail).contains(QFile::encodeName(superJournalName));
}

// Rolls back a hot journal by reading the file once; fails when a journal is still there.
Status settleJournal(const QString& tablePath)
{
    if (!QFileInfo::exists(tablePath + QStringLiteral("-journal")))
        return Status::ok();
    Status s;
    auto conn = detail::Connection::open(tablePath, false, 2000, s);
    if (!conn)
        return s;
    s = conn->exec("SELECT count(*) FROM sqlite_schema");
    conn.reset();
    if (!s && !s.is(Code::LayoutMismatch))
        return s;
    if (QFileInfo::exists(tablePath + QStringLiteral("-journal")))
        return Status::error(Code::FileLocked, QStringLiteral("diário de transação pendente"));
    return Status::ok();
}

Status lockExclusive(detail::SidecarLock& lock, const QString& tablePath)
{
    if (const auto s = lock.acquire(tablePath, OpenMode::Exclusive); !s)
        return s;
    return settleJournal(tablePath);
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

Status removeFileFamily(const QString& tablePath)
{
    detail::SidecarLock lock;
    if (const auto s = lockExclusive(lock, tablePath); !s)
        return s;
    for (const auto& f : existingFamily(tablePath)) {
        if (f.endsWith(QStringLiteral(".lck")))
            continue;
        if (!QFile::remove(f))
            return Status::error(Code::AccessDenied, QStringLiteral("não foi possível apagar %1").arg(f));
    }
    lock.release();
    QFile::remove(detail::sidecarPath(tablePath));
    return Status::ok();
}

Status renameFileFamily(const QString& fromPath, const QString& toPath)
{
    detail::SidecarLock lock;
    if (const auto s = lockExclusive(lock, fromPath); !s)
        return s;
    if (!QFileInfo::exists(fromPath))
        return Status::error(Code::FileNotFound, fromPath);
    if (QFileInfo::exists(toPath))
        return Status::error(Code::AccessDenied, QStringLiteral("%1 já existe").arg(toPath));
    if (!QFile::rename(fromPath, toPath))
        return Status::error(Code::AccessDenied,
                             QStringLiteral("não foi possível renomear %1").arg(fromPath));
    lock.release();
    QFile::remove(detail::sidecarPath(toPath));
    QFile::rename(detail::sidecarPath(fromPath), detail::sidecarPath(toPath));
    return Status::ok();
}

Status copyFileFamily(const QString& fromPath, const QString& toPath)
{
    detail::SidecarLock lock;
    if (const auto s = lockExclusive(lock, fromPath); !s)
        return s;
    detail::SidecarLock target;
    if (const auto s = lockExclusive(target, toPath); !s)
        return s;
    if (!QFileInfo::exists(fromPath))
        return Status::error(Code::FileNotFound, fromPath);
    const QString temp = toPath + QStringLiteral(".copia");
    QFile::remove(temp);
    if (!QFile::copy(fromPath, temp))
        return Status::error(Code::FileSystemError, QStringLiteral("cópia de %1 falhou").arg(fromPath));
    QFile::remove(toPath);
    if (!QFile::rename(temp, toPath)) {
        QFile::remove(temp);
        return Status::error(Code::FileSystemError, QStringLiteral("cópia para %1 falhou").arg(toPath));
    }
    return Status::ok();
}

void removeStaleSuperJournals(const QString& folder)
{
    const QDir dir(folder);
    const auto mjs = dir.entryList({QStringLiteral("*-mj*")}, QDir::Files);
    for (const auto& name : mjs) {
        const QString mjPath = dir.filePath(name);
        const QString mainDb = mjPath.left(mjPath.lastIndexOf(QStringLiteral("-mj")));
        // The transaction that wrote the super-journal holds its main database for writing
        // until the commit ends; while anyone does, leave it alone. Once we hold it, the writer
        // is gone, and the super-journal is still needed only by a child journal that names it
        // (a journal left before the names were written was never hot).
        std::unique_ptr<detail::Connection> conn;
        if (QFileInfo::exists(mainDb)) {
            Status s;
            conn = detail::Connection::open(mainDb, false, 0, s);
            if (!conn || !conn->exec("BEGIN IMMEDIATE"))
                continue;
        }
        QFile mj(mjPath);
        if (!mj.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = mj.readAll();
        mj.close();
        bool childAlive = false;
        for (const QByteArray& child : content.split('\0')) {
            if (child.isEmpty())
                continue;
            // Compare by file name in this folder: stations may reach it by other paths.
            const QString childName = QFileInfo(QFile::decodeName(child)).fileName();
            if (journalNames(dir.filePath(childName), name))
                childAlive = true;
        }
        if (!childAlive)
            QFile::remove(mjPath);
        if (conn)
            (void)conn->exec("ROLLBACK");
    }
}

} // namespace platform::tables
