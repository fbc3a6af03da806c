#pragma once
// The audit writer and the hooks on CLIENTES and PRECO: every insert writes an "IN" entry with
// the record inserted, every change an "AL" entry with the record as changed, preceded by an
// "LE" entry with the stored record it replaced when the trail does not yet hold the record
// under its key, and every deletion an "EX" entry with the record as it was stored. The entries are written in the change's own unit of work: both or neither.

#include "startup/tables/audit.h"

#include "platform/dates/dates.h"
#include "platform/tables/hooks.h"
#include "platform/tables/status.h"
#include "platform/tables/table.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace audit {

// Who and where an entry says the change was made.
struct EntryOrigin {
    QString station;           // the computer name (first 20 characters are kept)
    std::int16_t user = 0;     // the operator logged in
    QString procedureName;     // the procedure running in the context (14 characters kept)
    platform::LocalDateTime when = platform::localDateTime(std::chrono::system_clock::now());
};

// What the hooks need of the program: who made a change in a table set, and how the set opens
// Audit (shared, created when missing) when it is closed there.
struct WriterEnvironment {
    std::function<EntryOrigin(platform::tables::TableSet& set)> origin;
    std::function<platform::tables::Status(platform::tables::TableSet& set,
                                           platform::tables::TableInstance& audit)>
        openAudit;
};

// Opens Audit in its set for reading and writing, shared, creating the file when it is missing.
platform::tables::Status openAuditShared(platform::tables::TableInstance& audit);

// PrimeAuditRecord: the descriptive fields of an entry (date, time, operator, table label,
// station, procedure, search key of `record`).
void PrimeAuditRecord(startup::AuditRecord& entry, const EntryOrigin& origin,
                      const QString& label, const platform::tables::Record& record);

// SaveAuditFile: adds one entry for `record` (a record of `decl`) to the open `audit`, cleared
// before it is filled, numbered one above the highest entry (a number taken meanwhile is tried
// again, at most 20 times). Returns the failure of the add, or 90 when the image does not
// compress into its memo; nothing is added then.
platform::tables::Status SaveAuditFile(platform::tables::Table<startup::AuditRecord>& audit,
                                       const platform::tables::TableDecl& decl,
                                       const platform::tables::Record& record,
                                       const QString& operation, const QString& label,
                                       const EntryOrigin& origin);

// The entry of a change: whether an "LE" entry with the replaced record must come before its
// "AL" entry. Reads the latest entry under the changed record's key.
bool needsReadEntry(platform::tables::Table<startup::AuditRecord>& audit, const QString& label,
                    const platform::tables::Record& before, const platform::tables::Record& after);

// Puts the hooks of CLIENTES and PRECO into `hooks`, with Audit as their companion table.
void installAuditHooks(platform::tables::HookRegistry& hooks, WriterEnvironment environment);

} // namespace audit
