#pragma once
// Who can change what a folder holds: the one answer the messages give when they say whose a
// folder is, who else may write it, and whether this user may mend an entry in it.

#include <QByteArray>

#include <sys/types.h>

namespace platform::files {

// A folder as one who would add, rename, remove or replace an entry in it sees it (looked at
// without following a link). Its owner may; so may anyone its group or everyone's bits let
// write it (with an access list the group bits are the list's mask, so they cover every named
// entry of the list). Sticky, only an entry's owner (or the folder's) may rename or remove it.
struct FolderWriters {
    int error = 0;          // errno of the look; 0 when it was looked at
    bool folder = false;    // a folder, not a link nor a file
    uid_t owner = 0;
    gid_t group = 0;
    bool groupWrites = false;    // its group (or an entry of its access list) may write it
    bool everyoneWrites = false;
    bool sticky = false;
    bool thisUserWrites = false;   // this process's user may add and remove entries in it
    bool othersWrite() const { return groupWrites || everyoneWrites; }
};
FolderWriters folderWriters(const QByteArray& path);

// Whether this process's user may take the entry `path` away or put another in its place: it
// writes the folder that holds it, and in a sticky folder owns that folder or the entry.
bool thisUserMayReplace(const QByteArray& path);

// The login name of the system user `uid`, or "#uid" when no account has it.
QByteArray accountName(uid_t uid);
// The name of the system group `gid`, or its number when it has none.
QByteArray groupName(gid_t gid);

} // namespace platform::files
