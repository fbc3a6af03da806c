// The folder entry of the data-folder windows.
#include "shell/datafolder/ui/folder_entry.h"

#include "startup/table_registry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>

namespace shell::datafolder {

using startup::RelativeToCurrentFolder;

// The object is a child of `window`, so it is deleted with the window; the three controls are only
// pointed to and stay the window's.
FolderEntry::FolderEntry(QLineEdit* entry, QAbstractButton* pick, QCheckBox* relative,
                         QString programFolder, QWidget* window)
    : QObject(window),
      m_entry(entry),
      m_relative(relative),
      m_programFolder(std::move(programFolder))
{
    // The default picker is a Qt folder dialog over `window`; a cancelled dialog returns an empty
    // string, which choosePath treats as no pick.
    pickFolder = [window](const QString& start) {
        return QFileDialog::getExistingDirectory(window, QStringLiteral("Selecione caminho"),
                                                 start);
    };
    connect(pick, &QAbstractButton::clicked, this, &FolderEntry::choosePath);
    // Only ticking runs keepRelative; unticking leaves the entry as it is.
    connect(relative, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            keepRelative();
    });
}

void FolderEntry::keepRelative()
{
    if (m_relative->isChecked())
        m_entry->setText(RelativeToCurrentFolder(m_entry->text(), m_programFolder));
}

void FolderEntry::choosePath()
{
    // An empty `pickFolder` acts like a cancelled picker.
    const QString picked = pickFolder ? pickFolder(m_entry->text()) : QString();
    if (picked.isEmpty())
        return;
    // The pick is cut to 255 characters before it is made relative, so the relative form is worked
    // out from the shortened text.
    m_entry->setText(picked.left(255));
    // This does nothing while the box is unticked, because keepRelative checks the box itself.
    keepRelative();
}

} // namespace shell::datafolder
