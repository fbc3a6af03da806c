#pragma once
// The three programs refuse root, and every start that carries privileges of the program file's
// own. They are run by the shop's system user, in that user's own login session, as the menu
// entries start them: a program run by root would leave root's files in the shop's program and
// data folders (which the shop's user then cannot write), and would start the programs named in
// the shop user's settings as root. A copy made set-user-ID or set-group-ID, or given a file
// capability, would run with privileges its caller has not, and Qt would load, with them, the
// plugins the caller's environment names.

namespace platform::process {

// The status a program run by root, or started with privileges, ends with; the backup script
// ends with the same for root.
inline constexpr int RootRefusedExitCode = 4;

// What a program run by root says, in UTF-8: who runs the programs, and that nothing was done.
// It names no folder.
extern const char* const RootRefusedText;

// What a program started with the privileges of its file (set-user-ID, set-group-ID, a file
// capability: the C library's secure execution) says when its user ids are not root's, in UTF-8.
// It names no folder.
extern const char* const PrivilegedStartRefusedText;

// Returns at once when neither the real nor the effective user id of the process is 0 and the
// start is no secure execution (AT_SECURE: set-user-ID, set-group-ID, file capabilities).
// Otherwise writes RootRefusedText (PrivilegedStartRefusedText when no id is root's) on stderr,
// shows it in a message box captioned `program` when both ids are root's, the start is root's
// own and a display can be opened, and ends the process with RootRefusedExitCode. The box is made
// with none of the caller's environment but its display. It is the first thing each program's
// main does, before anything else reads a settings file, the environment's folders or any
// folder, or makes, locks or opens anything; no option or variable lets root through.
void refuseRoot(const char* program);

} // namespace platform::process
