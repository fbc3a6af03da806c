#pragma once
// The auto-complete of a window's entries: each registered entry offers, as the user types,
// the texts accepted in it before (the EasyAutoEntry history of the program folder).

#include <QObject>
#include <QString>

#include <vector>

class QLineEdit;

namespace shell {
struct AppState;
}

namespace shell::frames {

class AutoCompleteEntries final : public QObject {
public:
    // The history kept under the procedure's name.
    AutoCompleteEntries(const AppState& app, QString procedure, QObject* parent = nullptr);

    // Offers the entry's history; `control` is its name with the leading "?"
    // ("?USU:USUARIOEMPRESA").
    void add(QLineEdit* entry, const QString& control);
    // Keeps every entry's present text as the newest of its history (when the window's
    // input was accepted).
    void rememberAll() const;

private:
    struct Entry {
        QLineEdit* entry;
        QString control;
    };
    const AppState& m_app;
    QString m_procedure;
    std::vector<Entry> m_entries;
};

} // namespace shell::frames
