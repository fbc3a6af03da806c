#pragma once
// The system user ids the program runs with, and what a program run by root does not start: the
// backup script refuses root (the copy is made by the data folder's owner, in that user's own
// session), so a station or the utility run by root says so itself and starts nothing.

#include <QString>

#include <sys/types.h>
#include <unistd.h>

namespace shell {

struct AppState;

struct ProcessUsers {
    uid_t real = ::getuid();
    uid_t effective = ::geteuid();
    bool root() const { return real == 0 || effective == 0; }
};

// The ids this run of the program judges by: its own, unless a test set a shop user's.
ProcessUsers& processUsersOf(AppState& app);

// Why the backup of `dataFolder` is not started by a program `users` says runs as root, in
// Portuguese: who makes the copy (the folder's owner, named) and how to reach that user's session
// (logged in as that user, not through su from root's terminal), or, for a folder of root's, to
// ask the administrator of the computer to give it to the shop's user. Empty when `users` is no
// root. No command, and the folder's name as shownName shows it.
QString backupRefusedForRoot(const ProcessUsers& users, const QString& dataFolder);

} // namespace shell
