#pragma once
// LauncherMain: the launcher program from its start to its end.

namespace launcher {

// Reads the hook switches of preferences.ini in the program folder and installs the program's
// message box, stop and halt handlers as they say (as vestrina does), runs the menu window
// until it closes, then writes back the switches the file lacks (a switch another program
// changed meanwhile keeps its value). Needs the application object. Returns the exit code.
int LauncherMain();

} // namespace launcher
