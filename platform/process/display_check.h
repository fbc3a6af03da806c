#pragma once
// Whether the display the programs' windows go to can be opened, asked before the application is
// made. Qt's own answer to a display it cannot open is an abort with English words and no hint
// of the cause, which is nearly always the way the program was started: from another user's
// graphical session (su, sudo, runuser in that user's terminal), whose display does not accept
// the shop's user, or from no graphical session at all (a text console, ssh, "su -").

#include <string>

namespace platform::process {

// The status a program that cannot open its display ends with: the programs' status for a
// refusal to start.
inline constexpr int NoDisplayExitCode = 1;

enum class DisplayProblem {
    None,        // a display that opens, or a platform that needs none (offscreen, minimal)
    NoneNamed,   // no display named: DISPLAY (or, for Wayland, WAYLAND_DISPLAY) is empty
    Refused,     // the display's server answered and refused this user
    NoServer,    // nothing answers at the display named
};

struct DisplayCheck {
    DisplayProblem problem = DisplayProblem::None;
    std::string variable;   // "DISPLAY" or "WAYLAND_DISPLAY": where the display is named
    std::string display;    // the display as named, empty when none is
};

// Tries the display of each platform Qt would try for this start, in its order: the platform
// of a "-platform" argument, else of QT_QPA_PLATFORM, else X (Wayland first in a Wayland
// session), a list ("wayland;xcb") tried in turn. X is opened as Qt opens it (the display of a
// "-display" argument, else DISPLAY, with the session's Xauthority); Wayland is its socket.
// A platform that shows no window on a display (offscreen, minimal) passes as it is. Returns
// the problem of X when X was tried, else of Wayland. Opens nothing that stays open and writes
// nothing: what the X library writes on stderr while it tries is kept from it.
DisplayCheck checkDisplay(int argc, char* const argv[]);

// What a program says when its display cannot be opened, in UTF-8: which display, why this
// happens and what to do. `user` is the name of the user who started the program.
std::string noDisplayText(const DisplayCheck& check, const std::string& user);

// Returns at once when the display can be opened (checkDisplay). Otherwise writes
// noDisplayText on stderr and ends the process with NoDisplayExitCode. Each program's main
// calls it before it makes its application, right after the refusal of root.
void refuseWithoutDisplay(int argc, char* const argv[]);

} // namespace platform::process
