#pragma once
// A table file's family (database, rollback journal, super-journals, sidecar) moved as one.

#include "platform/tables/status.h"

#include <QString>
#include <QStringList>

namespace platform::tables {

// The files of the family of a table file that exist now.
QStringList existingFamily(const QString& tablePath);

// Each of these holds the exclusive lock of the file while it works and first rolls back a hot
// journal (32 when that cannot be done); 5 when another instance or station has the file open.
// On failure nothing of the family has moved, except where noted.
Status removeFileFamily(const QString& tablePath);
// Renames every existing member to the new base; stops at the first failure and says so.
Status renameFileFamily(const QString& fromPath, const QString& toPath);
// Copies the database (after rolling back any hot journal) to the new name, replacing it.
Status copyFileFamily(const QString& fromPath, const QString& toPath);

// Removes super-journals ("…-mj…") of the folder that no live transaction can still need: the
// transaction's main database is free for writing and none of the child journals it lists
// exists any more.
void removeStaleSuperJournals(const QString& folder);

} // namespace platform::tables
