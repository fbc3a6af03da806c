// AuditRec and AuditRecBck: columns and keys.
#include "startup/tables/audit_rec.h"

namespace startup {

using namespace platform::tables;

namespace {

using R = AuditRecRecord;

// AuditRec and AuditRecBck share these columns and keys, and this leaves the code page and owner
// at their defaults. BYID is the primary key. BYINTNUMBER is a duplicate key, so one audit entry
// number can have several recovery rows.
TableDef<R> auditRecDef(const char* label, const char* prefix, const char* file)
{
    return {{.label = label, .prefix = prefix, .file = file},
            {column("ID", &R::id), column("INTERNALNUMBER", &R::internalNumber),
             column("USER", &R::user), longDate("DATE", &R::date), longTime("TIME", &R::time),
             column("FORCED", &R::forced), column("RENUMBERED", &R::renumbered)},
            {primaryKey("BYID", {"ID"}), dupKey("BYINTNUMBER", {"INTERNALNUMBER"})}};
}

} // namespace

const TableDef<AuditRecRecord>& auditRecTable()
{
    // Built once, on the first call, and returned by reference for the rest of the run.
    static const TableDef<AuditRecRecord> def = auditRecDef("AuditRec", "AUDREC", "AudRec");
    return def;
}

const TableDef<AuditRecRecord>& auditRecBckTable()
{
    // Same layout as AuditRec, built separately on its own first call.
    static const TableDef<AuditRecRecord> def =
        auditRecDef("AuditRecBck", "AUDBREC", "AudRecBck");
    return def;
}

} // namespace startup
