// The ids the program runs with, and the backup a program run by root does not start.
#include "shell/process_users.h"

#include "shell/app_state.h"

#include "platform/files/folder_writers.h"
#include "platform/files/shown_name.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace shell {

// Hands back the ProcessUsers part that `app` holds, so every caller judges root by the same pair
// of ids instead of asking the system again.
ProcessUsers& processUsersOf(AppState& app)
{
    return app.part<ProcessUsers>();
}

QString backupRefusedForRoot(const ProcessUsers& users, const QString& dataFolder)
{
    // Either id being 0 counts as root, so a setuid-root run is refused as well as a root login;
    // for any other user the text is empty.
    if (!users.root())
        return {};
    // The cleaned path as written is the one the message shows, even when a link leads elsewhere.
    const QString folder = QDir::cleanPath(platform::ini::normalizePath(dataFolder));
    // Whose it is, at the end of the links the copy would follow.
    const QString real = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist or does not resolve, and then the
    // owner is asked of the path as written.
    const platform::files::FolderWriters writers =
        platform::files::folderWriters(QFile::encodeName(real.isEmpty() ? folder : real));
    const QString shown = platform::files::shownPath(folder);
    const QString session = QStringLiteral("entre no computador como esse usuário (na tela de "
                                           "entrada, não com su num terminal do root) e faça a "
                                           "cópia de lá.");
    QString who;
    // Three cases: an owner that cannot be read (a lookup error or no folder there) gets the
    // general advice, an owner with uid 0 asks the administrator to hand the folder over, and any
    // other owner is named.
    if (writers.error != 0 || !writers.folder)
        who = QStringLiteral("A cópia é feita pelo usuário dono da pasta de dados \"%1\", na "
                             "sessão dele: %2")
                  .arg(shown, session);
    else if (writers.owner == 0)
        who = QStringLiteral("A pasta de dados \"%1\" é do root, e a cópia não pode ser feita "
                             "dela: peça ao administrador do computador que dê a pasta ao "
                             "usuário da loja; a cópia é feita por esse usuário, na sessão dele.")
                  .arg(shown);
    else
        who = QStringLiteral("A cópia é feita pelo usuário %1, dono da pasta de dados \"%2\", na "
                             "sessão dele: %3")
                  .arg(platform::files::shownName(platform::files::accountName(writers.owner)),
                       shown, session);
    return QStringLiteral("Cópia de segurança: este programa está sendo usado pelo root, o "
                          "administrador do computador, e a cópia de segurança nunca é feita "
                          "pelo root. Nenhuma cópia foi iniciada.\n\n%1")
        .arg(who);
}

} // namespace shell
