// QCompleter over the entry history of each registered entry.
#include "shell/frames/ui/auto_complete_entries.h"

#include "shell/app_state.h"
#include "shell/auto_complete.h"

#include <QCompleter>
#include <QLineEdit>

namespace shell::frames {

AutoCompleteEntries::AutoCompleteEntries(const AppState& app, QString procedure, QObject* parent)
    : QObject(parent), m_app(app), m_procedure(std::move(procedure))
{
}

void AutoCompleteEntries::add(QLineEdit* entry, const QString& control)
{
    const AutoCompleteHistory history(m_app.folders.program, m_app.ownerPasswords);
    auto* completer = new QCompleter(history.values(m_procedure, control), entry);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    entry->setCompleter(completer);
    m_entries.push_back({entry, control});
}

void AutoCompleteEntries::rememberAll() const
{
    const AutoCompleteHistory history(m_app.folders.program, m_app.ownerPasswords);
    for (const auto& e : m_entries)
        (void)history.remember(m_procedure, e.control, e.entry->text());
}

} // namespace shell::frames
