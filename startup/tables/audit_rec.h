#pragma once
// AuditRec and AuditRecBck: the recovery history of audit entries (prefixes AUDREC, AUDBREC),
// one layout for both.

#include "platform/tables/typed.h"

namespace startup {

struct AuditRecRecord {
    std::int32_t id = 0;
    std::int32_t internalNumber = 0;        // the audit entry
    std::int16_t user = 0;
    platform::DayNumber date;               // LONG day number
    platform::ClockTime time;               // LONG time
    std::uint8_t forced = 0;
    std::uint8_t renumbered = 0;
};

const platform::tables::TableDef<AuditRecRecord>& auditRecTable();
const platform::tables::TableDef<AuditRecRecord>& auditRecBckTable();

} // namespace startup
