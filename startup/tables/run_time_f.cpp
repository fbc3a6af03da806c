// RunTimeF: columns and keys.
#include "startup/tables/run_time_f.h"

namespace startup {

using namespace platform::tables;

const TableDef<RunTimeFRecord>& runTimeFTable()
{
    using R = RunTimeFRecord;
    // Both keys use withEmpty, so rows whose ID or FILENAME is empty still appear in them; the
    // prefix keeps its trailing underscore, RTF_.
    static const TableDef<R> def{
        {.label = "RunTimeF", .prefix = "RTF_", .file = "RunTimeF", .owner = OwnerRole::Audit},
        {column("ID", &R::id), text("FILENAME", &R::fileName, 20), column("AUDIT", &R::audit)},
        {withEmpty(primaryKey("PK_ID", {"ID"})), withEmpty(dupKey("BY_FILENAME", {"FILENAME"}))}};
    return def;
}

} // namespace startup
