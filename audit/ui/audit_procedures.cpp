// The audit trail's hooks, services and procedures.
#include "audit/ui/audit_procedures.h"

#include "audit/audit_writer.h"
#include "audit/ui/audit_browse.h"
#include "audit/ui/audit_passes.h"
#include "audit/ui/browse_audit_field.h"
#include "startup/tables/audit.h"

#include "shell/app_state.h"

#include <algorithm>
#include <limits>

namespace audit {

namespace tables = platform::tables;

namespace {

// Who makes a change: this station, the operator logged in, and the procedure running in the
// context whose tables made it (none for a table set outside the procedures).
WriterEnvironment environment(shell::AppState& app)
{
    WriterEnvironment env;
    env.origin = [&app](tables::TableSet& set) {
        EntryOrigin origin;
        origin.station = app.stationName;
        const std::int64_t id = app.operatorSession.id;
        origin.user = id > 0 && id <= std::numeric_limits<std::int16_t>::max()
            ? static_cast<std::int16_t>(id)
            : std::int16_t{0};
        if (const shell::ProcedureContext* context = shell::contextOfTables(app, set))
            origin.procedureName = context->procedures().last();
        return origin;
    };
    // In a procedure's context Audit opens like every table (and stays open until the context
    // ends); elsewhere it opens shared, created when missing.
    env.openAudit = [&app](tables::TableSet& set, tables::TableInstance& audit) {
        if (shell::ProcedureContext* context = shell::contextOfTables(app, set)) {
            context->useTable(audit);
            return audit.isOpen()
                ? tables::Status::ok()
                : tables::Status::error(tables::Code::FileNotOpen, QStringLiteral("Audit"));
        }
        return openAuditShared(audit);
    };
    return env;
}

template <class Make>
void add(shell::AppState& app, const char* name, Make make)
{
    app.services.procedures.try_emplace(QString::fromLatin1(name),
                                        [make](shell::ProcedureContext& c) -> QWidget* {
                                            return make(c);
                                        });
}

} // namespace

void installAuditProcedures(shell::AppState& app)
{
    installAuditHooks(*app.tableHooks, environment(app));

    app.services.browseAuditRecord = [](shell::ProcedureContext& context, QWidget* parent,
                                        tables::TableInstance& table) {
        (new AuditBrowse(context, table))->exec(parent);
    };
    app.services.browseAuditField = [](shell::ProcedureContext& context, QWidget* parent,
                                       tables::TableInstance& table, const QString& field,
                                       const QString& picture) {
        (new BrowseAuditField(context, table, field, picture))->exec(parent);
    };

    add(app, "BrowseAUDIT",
        [](shell::ProcedureContext& c) { return new AuditBrowse(c, AuditBrowseKind::Trail); });
    add(app, "BrowseAUDITBck",
        [](shell::ProcedureContext& c) { return new AuditBrowse(c, AuditBrowseKind::History); });
    add(app, "ReprocessExposedKey",
        [](shell::ProcedureContext& c) { return makeKeyRebuild(c, false); });
    add(app, "ReprocessExposedKeyBck",
        [](shell::ProcedureContext& c) { return makeKeyRebuild(c, true); });
    add(app, "RangCleanAudit", [](shell::ProcedureContext& c) { return new RangCleanAudit(c); });
}

} // namespace audit
