#pragma once
// The program's handlers of stop requests, messages and halts, and the switches that install
// them at start: shared with the launcher, so they live with the program folder's preferences.

#include "shell/program_preferences.h"

namespace program {

using shell::applyHookSwitches;
using shell::plainStop;
using shell::StopHookHandler;

} // namespace program
