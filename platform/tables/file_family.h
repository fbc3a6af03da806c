#pragma once
// A table file's family (database, rollback journal, super-journals, sidecar) moved as one.

#include "platform/tables/status.h"

#include <QString>
#include <QStringList>

namespace platform::tables {

// The files of the family of a table file that exist now.
QStringList existingFamily(const QString& tablePath);

// Each of these holds the exclusive lock of every file it touches while it works, and first
// settles each file's journal: a hot one is rolled back, a cold one (left by a process killed
// before its first journal sync, which SQLite ignores) removed; 32 when a journal that a live
// writer may own remains, 5 when another instance or station has a file open. On failure
// nothing of the family has moved. A sidecar is unlinked only while its lock is held.
//
// Removes the family; a super-journal is kept while a hot journal still names it.
Status removeFileFamily(const QString& tablePath);
// Renames the database to the new name, which must not exist; no sidecar is left under either
// name.
Status renameFileFamily(const QString& fromPath, const QString& toPath);
// Puts the database in the place of `toPath` in one step (rename(2) over it): whoever opens
// `toPath` finds the old file or the new one, never none.
Status replaceFileFamily(const QString& fromPath, const QString& toPath);
// Copies the database to the new name, replacing it.
Status copyFileFamily(const QString& fromPath, const QString& toPath);
// Gives the database a second name, which must not exist: a hard link where the file system has
// them, else a copy. Only for a file about to be replaced: until then both names share it.
Status linkFileFamily(const QString& fromPath, const QString& toPath);

// The engine code of our refusal (with 5, "Acesso negado") to open a table of a folder that
// holds a write interrupted under another path; the detail is that path.
inline constexpr int WriteInterruptedElsewhere = -6;
inline bool refusedForWriteElsewhere(const Status& s)
{
    return s.is(Code::AccessDenied) && s.engineCode == WriteInterruptedElsewhere;
}

// The folder under whose path a write over several files of `folder` was interrupted, when that
// is not `folder`'s own real path: the folder was moved or renamed since, or is reached here by
// another mount path than the station that was writing had. The journals of such a write name
// its super-journal by the full path it had; opened under another, SQLite finds no
// super-journal there and takes the write as finished, keeping half of it. Only an open under
// the named path undoes it whole. Empty when the folder holds no such write.
QString interruptedWriteFolder(const QString& folder);
// The refusal (5, WriteInterruptedElsewhere) naming the folder of interruptedWriteFolder.
Status writeInterruptedElsewhere(const QString& writtenFolder);

// Removes super-journals ("…-mj…") of the folder that no live transaction can still need: the
// transaction's main database is free for writing and none of the child journals it lists
// exists any more.
void removeStaleSuperJournals(const QString& folder);

} // namespace platform::tables
