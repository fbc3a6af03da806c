#pragma once
// The start-up settings kept in the program folder: the hook switches of "preferences.ini"
// (shared with the launcher) and the data folder of [Preserved] in "vestrina.INI".

#include "shell/app_state.h"

#include <QString>

namespace startup {

// "preferences.ini" in the program folder.
QString preferencesFilePath(const QString& programFolder);
// "vestrina.INI" in the program folder.
QString programIniFilePath(const QString& programFolder);

// The switches "MessageHook", "StopHook" and "HaltHook" of section [0]. A missing key (or file)
// reads as 1; a value is read as its leading whole number (0 when it has no digits) and kept
// as a byte, so 256 reads as 0 and -1 as 255.
shell::HookSwitches readHookSwitches(const QString& programFolder);
// Writes the three switches into section [0] in one rewrite, every other line of the file as
// it was; creates the file when missing. Returns false when the file could not be written, and
// leaves it unchanged then.
bool writeHookSwitches(const QString& programFolder, const shell::HookSwitches& switches);

// Reads "GLO:DefaultPath" (the program folder when missing) and "GLO:SetDefaultPath" (0 when
// missing, else read as a byte like the switches) of [Preserved] into the values object.
void readPreservedPaths(const QString& programFolder, shell::AppState& app);

} // namespace startup
