// The audit writer and the hooks of the two audited tables.
//
// A hooked add or put of CLIENTES or PRECO runs as one unit with Audit (its companion): the
// table layer begins a transaction over both, or a savepoint inside the context's transaction
// (which took Audit in when it began). The after-hook writes the entries there; when one cannot
// be written it refuses the unit, so the change is undone and its caller sees the failure.
#include "audit/audit_writer.h"

#include "audit/audit_entry.h"

#include <algorithm>
#include <limits>

namespace audit {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;
using AuditTable = tables::Table<startup::AuditRecord>;

namespace {

constexpr int MaxClashes = 20;

// The highest entry number of the file; 0 when it is empty.
std::int32_t highestNumber(AuditTable& audit, Status& status)
{
    status = audit.setKey(ByNumber);
    if (!status)
        return 0;
    audit.expectRows(1);   // only the last entry is wanted
    status = audit.previous();
    if (status.is(Code::RecordNotAvailable)) {
        status = Status::ok();
        return 0;
    }
    return status ? audit.rec.internalNumber : 0;
}

// A number that another writer took between our read and our add: try again with a new one.
bool isClash(const Status& s)
{
    return s.is(Code::DuplicateKey) || s.is(Code::RecordHeld)
        || (s.is(Code::FileSystemError) && s.engineCode == 23000);
}

void writeEntries(const tables::HookCall& call, const WriterEnvironment& env,
                  const QString& label)
{
    if (!call.after)
        return;
    tables::TableSet& set = call.instance.tableSet();
    auto& audit = set.table(startup::auditTable());
    Status s = audit.isOpen() ? Status::ok() : env.openAudit(set, audit);
    const EntryOrigin origin = env.origin(set);
    if (s && call.operation == tables::Operation::Put && call.stored
        && needsReadEntry(audit, label, *call.stored, call.buffer))
        s = SaveAuditFile(audit, call.table, *call.stored, QStringLiteral("LE"), label, origin);
    if (s && call.operation == tables::Operation::Delete) {
        // The record as it was stored when it went.
        if (call.stored)
            s = SaveAuditFile(audit, call.table, *call.stored, QStringLiteral("EX"), label, origin);
    } else if (s) {
        s = SaveAuditFile(audit, call.table, call.buffer,
                          call.operation == tables::Operation::Add ? QStringLiteral("IN")
                                                                   : QStringLiteral("AL"),
                          label, origin);
    }
    if (!s && call.failure) {
        s.engineText = QStringLiteral("a entrada da auditoria não pôde ser gravada: %1")
                           .arg(s.engineText.isEmpty() ? s.runtimeText : s.engineText);
        *call.failure = s;
    }
}

} // namespace

Status openAuditShared(tables::TableInstance& audit)
{
    Status s = audit.open(tables::OpenMode::Shared);
    if (s.is(Code::FileNotFound)) {
        if (s = audit.create(); !s)
            return s;
        s = audit.open(tables::OpenMode::Shared);
    }
    return s;
}

void PrimeAuditRecord(startup::AuditRecord& entry, const EntryOrigin& origin,
                      const QString& label, const tables::Record& record)
{
    entry.date = origin.when.day;
    entry.time = origin.when.time;
    entry.user = origin.user;
    entry.fileName = label;
    entry.station = origin.station.left(20);
    entry.procedureName = origin.procedureName.left(14);
    entry.searchKey = AuditSearchKey(record, label);
}

Status SaveAuditFile(AuditTable& audit, const tables::TableDecl& decl,
                     const tables::Record& record, const QString& operation,
                     const QString& label, const EntryOrigin& origin)
{
    startup::AuditRecord entry;
    if (auto s = storeImages(entry, decl, record); !s)
        return s;
    entry.operation = operation.left(2);
    PrimeAuditRecord(entry, origin, label, record);
    Status s;
    for (int clashes = 0; clashes <= MaxClashes; ++clashes) {
        const std::int32_t highest = highestNumber(audit, s);
        if (!s)
            return s;
        if (highest == std::numeric_limits<std::int32_t>::max())
            return Status::error(Code::FileSystemError, QStringLiteral("numeração esgotada"));
        entry.internalNumber = highest + 1;
        audit.rec = entry;
        s = audit.add();
        if (s || !isClash(s))
            return s;
    }
    return s;
}

bool needsReadEntry(AuditTable& audit, const QString& label, const tables::Record& before,
                    const tables::Record& after)
{
    const QString key = AuditSearchKey(after, label);
    if (!audit.setKeyFrom(BySearchKey, {key, label,
                                        std::int64_t{std::numeric_limits<std::int32_t>::max()}}))
        return true;
    audit.expectRows(1);
    if (!audit.previous())
        return true;
    if (audit.rec.fileName != label || audit.rec.searchKey != key)
        return true;
    // A change that moved the record to another key: the entry found under the new key is of
    // another record, unless it is the insert of this one.
    return AuditSearchKey(before, label) != key && audit.rec.operation != QLatin1String("IN");
}

void installAuditHooks(tables::HookRegistry& hooks, WriterEnvironment environment)
{
    for (const QString& label : {ClientesLabel, PrecoLabel}) {
        hooks.add(label, [environment, label](const tables::HookCall& call) {
            writeEntries(call, environment, label);
        });
        hooks.setCompanions(label, [environment](tables::TableSet& set,
                                                 std::vector<tables::TableInstance*>& out) {
            auto& audit = set.table(startup::auditTable());
            if (!audit.isOpen())
                if (auto s = environment.openAudit(set, audit); !s)
                    return s;
            if (std::find(out.begin(), out.end(), &audit) == out.end())
                out.push_back(&audit);
            return Status::ok();
        });
    }
}

} // namespace audit
