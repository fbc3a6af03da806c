#pragma once
// The windows of other parts that the register windows open: the audit trail's record and field
// windows over a record of this context, and procedures reached by name. A part that is not
// there yet is told with stock message 6 naming it.

#include <QString>

class QWidget;

namespace platform::tables {
class TableInstance;
}

namespace shell {
class ProcedureContext;
class ProcedureWindow;
}

namespace registers {

// BrowseAuditRecord: the audit history of the record in `table`'s buffer.
void showAuditRecord(shell::ProcedureContext& context, QWidget* parent,
                     platform::tables::TableInstance& table);
// BrowseAUDITField: the audit history of one field of that record ("PRE:PRECOBALCAO", shown
// with `picture`); a value taken back lands in the buffer's field. False when the audit trail
// is not there (nothing changed).
bool showAuditField(shell::ProcedureContext& context, QWidget* parent,
                    platform::tables::TableInstance& table, const QString& field,
                    const QString& picture);
// Runs the procedure registered under `name` in `caller`'s context, as a procedure it calls.
void runNamedProcedure(shell::ProcedureWindow& caller, const QString& name);

} // namespace registers
