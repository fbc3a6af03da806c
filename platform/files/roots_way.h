#pragma once
// Whether a command shown to root may act on a path: only where nobody but root (and, for a
// folder of a user's, that user) can change the way to it between the message and the paste.
// Anyone who can write a folder on the way can put a link there, and root's command then acts
// on whatever the link leads to.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace platform::files {

// What the command does with the path at the end of the way.
enum class WayEnd {
    ActedOn,   // acts on it where it is (chown, chmod): it is no link
    Made,      // makes it, with every missing level above (mkdir -p): the folder it is made in
               // lets no one else write, a sticky one neither
    Folder,    // works in it as in a level of the way (a data folder a restore fills): a folder,
               // no link, written by no one else
    File,      // runs it (a script): a regular file, no link, written by no one else
};

// Why a command for root on `path` (absolute, as the command names it, without "." or "..")
// could be led elsewhere, in Portuguese ("a pasta "/srv/loja" é do usuário loja, que pode
// mudá-la", "o grupo "loja" pode gravar na pasta "/srv"", "a lista de acesso da pasta "/srv"
// deixa o usuário loja gravar nela", ""/srv/x" é um link simbólico", "qualquer usuário pode
// gravar na pasta "/tmp""); empty when the way is root's alone. Every level from / to the path's
// parent is looked at without following it: there, a folder, no link, root's (or `owner`'s,
// when given), and neither its group nor others may write it (with an access list the group bits
// are the list's mask, so they cover every entry of the list). A folder with the sticky bit that
// others may write (a /tmp) passes as a level only when the next level on the way is root's (or
// `owner`'s): there others can neither rename nor replace it. The list is read only to word why.
QString wayNotRoots(const QByteArray& path, WayEnd end, uid_t owner = 0);

// The login name of the system user `uid`, or "#uid" when no account has it.
QByteArray accountName(uid_t uid);

} // namespace platform::files
