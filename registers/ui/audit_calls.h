#pragma once
// The windows of other parts that the register windows open: the audit trail's record and field
// windows over a record of this context. A part that is not
// there yet is told with stock message 6 naming it.

#include <QString>

#include <functional>

class QWidget;

namespace platform::tables {
class TableInstance;
}

namespace shell {
class ProcedureContext;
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
// The audit keys of a window, from any of its controls: Ctrl+Shift+R runs `record` (the
// record's history), Ctrl+Shift+A runs `field` (the focused field's history).
void addAuditKeys(QWidget* window, std::function<void()> record, std::function<void()> field);

} // namespace registers
