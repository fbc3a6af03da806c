#pragma once
// Making a folder with every missing level above it, and telling why it could not be made: the
// level the system refused, its reason in Portuguese, and the mend (a folder this user may not
// make is made by the administrator of the computer and given to this user).

#include <QString>

#include <optional>

namespace platform::files {

// The cause of a failed system call (an errno value), in Portuguese; the system's own words for
// a cause not listed.
QString systemReason(int error);

// The level of a folder that could not be made, and the system's reason.
struct FolderNotMade {
    QString folder;   // the whole folder asked for
    QString level;    // the first level the system refused to make
    int error = 0;    // errno of that refusal; ENOTDIR: `level` is there, and not a folder
};

// Makes `folder` and every missing folder above it, as mkdir -p does. Nothing when it
// is a folder afterwards; else where and why it stopped. The levels made before the refusal
// stay.
std::optional<FolderNotMade> makeFolders(const QString& folder);

// What to tell the user: the folder, the level refused and the reason, and the mend, every name
// as shownName shows it, in double quotes. A level this user may not write (permissions): whose
// folder refused it, and to ask the administrator of the computer to make the folder and give it
// to this user (no command: the way to it may be another user's to change). Ends with `then`,
// what to do once it is mended ("abra o programa de novo").
QString folderNotMadeText(const FolderNotMade& failure, const QString& then);

} // namespace platform::files
