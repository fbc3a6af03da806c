// QCompleter over the EasyAutoEntry history of one entry.
#include "shell/ui/entry_history.h"

#include "shell/app_state.h"
#include "shell/auto_complete.h"

#include <QCompleter>
#include <QLineEdit>

namespace shell {

void offerEntryHistory(const AppState& app, const QString& procedure, QLineEdit* entry,
                       const QString& control)
{
    const AutoCompleteHistory history(app.folders.program, app.ownerPasswords);
    auto* completer = new QCompleter(history.values(procedure, control), entry);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    entry->setCompleter(completer);
}

void rememberEntry(const AppState& app, const QString& procedure, const QString& control,
                   const QString& text)
{
    const AutoCompleteHistory history(app.folders.program, app.ownerPasswords);
    (void)history.remember(procedure, control, text);
}

} // namespace shell
