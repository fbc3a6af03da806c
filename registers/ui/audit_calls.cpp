// The windows of other parts, by service.
#include "registers/ui/audit_calls.h"

#include "shell/app_state.h"
#include "shell/ui/procedure_window.h"

#include <QShortcut>

namespace registers {

void showAuditRecord(shell::ProcedureContext& context, QWidget* parent,
                     platform::tables::TableInstance& table)
{
    // When no record browse is set among the app's services, procedureNotDefined tells the user
    // the procedure is missing, naming it "BrowseAuditRecord".
    if (const auto& browse = context.app().services.browseAuditRecord)
        browse(context, parent, table);
    else
        shell::procedureNotDefined(context, QStringLiteral("BrowseAuditRecord"));
}

bool showAuditField(shell::ProcedureContext& context, QWidget* parent,
                    platform::tables::TableInstance& table, const QString& field,
                    const QString& picture)
{
    const auto& browse = context.app().services.browseAuditField;
    if (!browse) {
        shell::procedureNotDefined(context, QStringLiteral("BrowseAUDITField"));
        return false;
    }
    // True only after the browse ran, so the caller reshows the field from the buffer only when a
    // value could have been taken back.
    browse(context, parent, table, field, picture);
    return true;
}

void addAuditKeys(QWidget* window, std::function<void()> record, std::function<void()> field)
{
    const auto key = [window](QKeySequence sequence, std::function<void()> action) {
        // Parented to the window, each shortcut is deleted with it.
        auto* shortcut = new QShortcut(sequence, window);
        // Fires while focus is on the window or any of its children, not from other windows.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
    };
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), std::move(record));
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), std::move(field));
}

} // namespace registers
