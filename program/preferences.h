#pragma once
// The start-up settings kept in the program folder: the hook switches of "preferences.ini"
// (shared with the launcher) and the data folder of [Preserved] in "vestrina.INI".

#include "shell/app_state.h"
#include "shell/program_preferences.h"

#include <QString>

namespace program {

// The hook switches of "preferences.ini", shared with the launcher.
using shell::preferencesFilePath;
using shell::readHookSwitches;
using shell::writeHookSwitches;

// "vestrina.INI" in the program folder.
QString programIniFilePath(const QString& programFolder);

// Reads "GLO:DefaultPath" (the program folder when missing) and "GLO:SetDefaultPath" (0 when
// missing, else read as a byte like the switches) of [Preserved] into the values object.
void readPreservedPaths(const QString& programFolder, shell::AppState& app);

} // namespace program
