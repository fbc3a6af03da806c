#pragma once
// What table creation shares with the file families: clearing the files of a table file.

#include "platform/tables/status.h"

#include <QString>

namespace platform::tables::detail {

// Removes the database and its journal, and each of its super-journals that no hot journal still
// names: such a one stays until the file whose journal names it has rolled back. The sidecar
// stays. The caller holds the file's exclusive lock. Returns 5, touching nothing, when a link or
// a special file has the database's name; 5 naming the first file that could not be removed
// ("não foi possível <verb> <file>"), the files removed before it staying removed.
Status removeFamilyFiles(const QString& tablePath, const QString& verb);

} // namespace platform::tables::detail
