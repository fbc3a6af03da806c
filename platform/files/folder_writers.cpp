// Who can change what a folder holds, looked at once for every message that says it.
#include "platform/files/folder_writers.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {

// Looks at the path with lstat, so a link is reported as a link and never as the folder it leads
// to. When the look fails, only `error` is set and every other field keeps its default.
// thisUserWrites asks for both write and search permission, and it is false for anything that is
// not a folder.
FolderWriters folderWriters(const QByteArray& path)
{
    FolderWriters w;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        w.error = errno;
        return w;
    }
    w.folder = S_ISDIR(st.st_mode);
    w.owner = st.st_uid;
    w.group = st.st_gid;
    w.groupWrites = (st.st_mode & S_IWGRP) != 0;
    w.everyoneWrites = (st.st_mode & S_IWOTH) != 0;
    w.sticky = (st.st_mode & S_ISVTX) != 0;
    w.thisUserWrites = w.folder && ::access(path.constData(), W_OK | X_OK) == 0;
    return w;
}

bool thisUserMayReplace(const QByteArray& path)
{
    // The holder is the text before the last slash: "a/b" gives "a", "/b" gives "/", and a bare
    // "b" gives ".".
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray holder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/")
                                                                       : path.left(slash);
    const FolderWriters w = folderWriters(holder);
    if (!w.thisUserWrites)
        return false;
    const uid_t me = ::geteuid();
    // Outside a sticky folder, writing it is enough. In a sticky one, root or the folder's owner
    // passes; anyone else must own the entry itself, looked at without following it.
    if (!w.sticky || me == 0 || me == w.owner)
        return true;
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && st.st_uid == me;
}

QByteArray accountName(uid_t uid)
{
    if (const passwd* account = ::getpwuid(uid))
        return QByteArray(account->pw_name);
    return "#" + QByteArray::number(uid);
}

QByteArray groupName(gid_t gid)
{
    if (const group* entry = ::getgrgid(gid))
        return QByteArray(entry->gr_name);
    return QByteArray::number(gid);
}

} // namespace platform::files
