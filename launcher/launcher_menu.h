#pragma once
// The launcher's menu without widgets: its buttons in focus order, and what each one starts
// (a program or a document by absolute path, or a web address from configuration). Their
// captions and tips are the window's.

#include <QString>
#include <QUrl>

#include <vector>

namespace launcher {

enum class TargetKind { Program, Document, Address, Close };

// One button of the menu window.
struct MenuButton {
    QString control;       // "BUTTON1" …
    TargetKind kind = TargetKind::Close;
    QString key;           // the configuration key: [Programas] of vestrina.INI for programs
                           // and documents, [Site] of MEUSITE.INI for addresses
    QString file;          // programs and documents: the file used when the key is not set
    QString description;   // what the messages call the target
};

// The ten buttons in focus order: the nine of the left column, then the address button.
const std::vector<MenuButton>& menuButtons();
// The notice beside the buttons, which opens the maker's advert page when clicked.
const MenuButton& noticeButton();

// The folders a target is looked for in: programs beside the launcher's own executable,
// documents in the program folder (where vestrina.INI and MEUSITE.INI are too), then in the
// documents folder installed beside the programs.
struct LauncherFolders {
    QString program;
    QString executable;
};

// What a button starts now.
struct LaunchTarget {
    TargetKind kind = TargetKind::Close;
    QString path;          // the program or document, absolute
    QUrl address;          // the web address
    QString error;         // not empty: the Portuguese message telling why it cannot start
    bool available = true; // false for an address nobody configured: its button is disabled
};

// The target of a button. A program or document comes from its [Programas] key when set (an
// absolute path, never looked for elsewhere); else a program from its file beside the
// launcher, a document from its file in the program folder or else the one installed with the
// programs (shell::shippedDocument); a missing file is an error. An address comes from its [Site] key, at most
// 255 characters, http or https only; an unset key makes the target unavailable.
LaunchTarget resolveTarget(const MenuButton& button, const LauncherFolders& folders);

// The address button's text: [Site] "Nome" of MEUSITE.INI, or the maker's site.
QString addressButtonText(const QString& programFolder);

// The message when a program or document could not be started.
QString startFailedText(const MenuButton& button, const QString& path);

} // namespace launcher
