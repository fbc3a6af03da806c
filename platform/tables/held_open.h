#pragma once
// Opening a table file that another open holds for a moment (a backup copying the folder, a
// station that has it for itself alone): the open is tried again for a while, as an open waits
// for a lock.

#include "platform/files/regular_file.h"
#include "platform/tables/status.h"

#include <QString>

namespace platform::tables {

class TableInstance;

// Opens `table` in `mode`; while the open is refused because another open holds the file
// (Status::heldElsewhere), tries again for up to `waitMs`.
Status openWhenLetGo(TableInstance& table, int mode, int waitMs);

// A station's hold of a table file for the whole change of its layout, from the moment it finds
// the file in an older layout to the moment the new file has the table's name: through the
// gaps between its own opens of the file, another station sees that the file is being changed
// and waits for it. A lock beside the file's open modes, dying with the process.
class ConversionHold {
public:
    ConversionHold() = default;
    ConversionHold(const ConversionHold&) = delete;
    ConversionHold& operator=(const ConversionHold&) = delete;

    // Takes the hold of the file `tablePath`; false when another open (or station) has it or
    // the lock cannot be made.
    bool take(const QString& tablePath);
    void release() { m_fd.reset(); }

private:
    files::FileDescriptor m_fd;
};

// Whether another open holds the file `tablePath` for the change of its layout.
bool heldForConversion(const QString& tablePath);

} // namespace platform::tables
