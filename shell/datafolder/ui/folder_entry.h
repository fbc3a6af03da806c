#pragma once
// FolderEntry: a folder typed in an entry, with its "..." picker and its box that keeps the
// folder relative to the program folder, as the data-folder windows show them.

#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QWidget;

namespace shell::datafolder {

class FolderEntry final : public QObject {
public:
    // Wires the controls, which stay the window's: "..." opens the picker at the typed folder
    // and puts the folder picked in the entry (at most 255 characters; a cancelled picker
    // leaves the entry alone); ticking the box makes the entry relative at once, and so does
    // every pick while it is ticked; unticking changes nothing.
    FolderEntry(QLineEdit* entry, QAbstractButton* pick, QCheckBox* relative,
                QString programFolder, QWidget* window);

    // The folder picker, replaceable by tests; returns the folder picked, or empty.
    std::function<QString(const QString& start)> pickFolder;

    // While the box is ticked: a folder inside the program folder becomes "./rest" ("./DADOS");
    // any other folder is left as typed.
    void keepRelative();

private:
    void choosePath();

    QLineEdit* m_entry;
    QCheckBox* m_relative;
    QString m_programFolder;
};

} // namespace shell::datafolder
