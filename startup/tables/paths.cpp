// Paths: columns and key.
#include "startup/tables/paths.h"

namespace startup {

using namespace platform::tables;

const TableDef<PathsRecord>& pathsTable()
{
    using R = PathsRecord;
    // Built once on the first call and shared by every caller; KEYSORT is a duplicate key, so two
    // rows may hold the same PATH.
    static const TableDef<R> def{
        {.label = "Paths", .prefix = "PAT", .file = "PATHS"},
        {text("PATH", &R::path, 255), text("COMMENTS", &R::comments, 128)},
        {dupKey("KEYSORT", {"PATH"})}};
    return def;
}

} // namespace startup
