#pragma once
// The three programs refuse root. They are run by the shop's system user, in that user's own
// login session, as the menu entries start them: a program run by root would leave root's files
// in the shop's program and data folders (which the shop's user then cannot write), and would
// start the programs named in the shop user's settings as root.

namespace platform::process {

// The status a program run by root ends with; the backup script ends with the same.
inline constexpr int RootRefusedExitCode = 4;

// What a program run by root says, in UTF-8: who runs the programs, and that nothing was done.
// It names no folder.
extern const char* const RootRefusedText;

// Returns at once when neither the real nor the effective user id of the process is 0.
// Otherwise writes RootRefusedText on stderr, shows it in a message box captioned `program`
// when a display can be opened, and ends the process with RootRefusedExitCode. It is the first
// thing each program's main does, before anything else reads a settings file, the environment's
// folders or any folder, or makes, locks or opens anything; no option or variable lets root
// through.
void refuseRoot(const char* program);

} // namespace platform::process
