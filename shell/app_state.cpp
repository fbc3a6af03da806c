// The process-wide values object (plain data; behaviour lives with its users).
#include "shell/app_state.h"
