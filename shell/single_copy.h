#pragma once
// One running copy of the program per user: a lock file, named "VESTRINAIA", in a folder that
// only this user can write to.

#include <QString>

namespace shell {

struct AppState;

// True for an existing folder, not a link, owned by this user, that nobody else may write to.
bool isPrivateFolder(const QString& folder);

// The lock file that keeps a second copy from running for the same user: "VESTRINAIA" in the
// user's runtime folder, else in "vestrina" of the user's cache folder (made when missing).
// Empty when neither is private to the user: a shared folder such as /tmp would let another
// user hold the name.
QString singleCopyLockPath();
// The same choice between the given runtime and cache folders.
QString singleCopyLockPath(const QString& runtimeFolder, const QString& cacheFolder);

enum class SingleCopy {
    Taken,            // this process holds the lock (app.singleCopyLock) until it ends
    AlreadyRunning,   // another copy of this user holds it
    Unavailable,      // no private folder can hold it: the program runs without the check
};

// Takes the single-copy lock for the process, or finds it already taken by this process. A
// copy that crashed leaves a lock whose process is gone, which is taken over; age alone never
// makes a lock stale, since the program may run for days.
SingleCopy takeSingleCopy(AppState& app);

// What a second copy tells before it ends.
QString alreadyRunningText();

} // namespace shell
