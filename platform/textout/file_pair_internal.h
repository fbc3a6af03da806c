#pragma once
// The read and append handles that text-line and raw block files keep on one file.

#include "platform/textout/file_status.h"

#include <QFile>
#include <QString>

namespace platform::textout {

// Opens `writer` for appending to `path` (creating the file when missing, emptying it first for
// OpenContents::Emptied) and `reader` on its first byte. Both handles must be closed on entry.
// Returns a failure naming the file when either cannot be opened; neither is left open then.
FileStatus openReaderAndWriter(const QString& path, QFile& reader, QFile& writer,
                               OpenContents contents);

} // namespace platform::textout
