#pragma once
// Paths, the known data folders offered at start (prefix PAT). The file "PATHS" lives in the
// program folder, so switching the data folder keeps the list.

#include "platform/tables/typed.h"

namespace startup {

struct PathsRecord {
    QString path;                         // STRING(255) folder
    QString comments;                     // STRING(128)
};

const platform::tables::TableDef<PathsRecord>& pathsTable();

} // namespace startup
