#pragma once
// Opening a table file that another open holds for a moment (a backup copying the folder, a
// station that has it for itself alone): the open is tried again for a while, as an open waits
// for a lock.

#include "platform/tables/status.h"

namespace platform::tables {

class TableInstance;

// Opens `table` in `mode`; while the open is refused because another open holds the file
// (Status::heldElsewhere), tries again for up to `waitMs`.
Status openWhenLetGo(TableInstance& table, int mode, int waitMs);

} // namespace platform::tables
