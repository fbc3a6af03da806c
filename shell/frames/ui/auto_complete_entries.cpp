// The entry history of each registered entry.
#include "shell/frames/ui/auto_complete_entries.h"

#include "shell/ui/entry_history.h"

#include <QLineEdit>

namespace shell::frames {

// `app` is kept by reference, so the AppState must outlive this object.
AutoCompleteEntries::AutoCompleteEntries(const AppState& app, QString procedure, QObject* parent)
    : QObject(parent), m_app(app), m_procedure(std::move(procedure))
{
}

void AutoCompleteEntries::add(QLineEdit* entry, const QString& control)
{
    // The entry is registered after its history is offered; adding the same entry twice records it
    // twice in `rememberAll`.
    offerEntryHistory(m_app, m_procedure, entry, control);
    m_entries.push_back({entry, control});
}

void AutoCompleteEntries::rememberAll() const
{
    // Pairs are sent in the order the entries were added, all in one call; every registered
    // QLineEdit must still exist when this runs.
    std::vector<std::pair<QString, QString>> texts;
    for (const auto& e : m_entries)
        texts.emplace_back(e.control, e.entry->text());
    rememberEntries(m_app, m_procedure, texts);
}

} // namespace shell::frames
