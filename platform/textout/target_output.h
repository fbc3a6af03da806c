#pragma once
// Bytes written to the end of a file or straight to a printer port, with the result codes the
// callers of the text order note and the cash-book export check.

#include "platform/textout/device_map.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <optional>

namespace platform::textout {

enum class WriteResult {
    Written = 0,
    CannotOpen = 1,      // cannot open or create (also: port not mapped, print queue)
    ShortWrite = 2,      // fewer bytes written than asked (also: the text is too long)
    CloseFailed = 3,     // closing failed (for a queue: the print program failed)
    CannotSeekEnd = 4,   // cannot move to the end of the file
};

struct [[nodiscard]] WriteOutcome {
    WriteResult result = WriteResult::Written;
    QString text;   // Portuguese, naming the target; empty on success
    int code() const { return static_cast<int>(result); }
    explicit operator bool() const { return result == WriteResult::Written; }
};

// The most bytes one text write may hand over, line end included.
inline constexpr qsizetype MaxTextWriteBytes = 1024000;

// How long a port may keep a write waiting (printer offline, paper out) before it is a short
// write instead of a hang.
inline constexpr std::chrono::milliseconds DefaultDeviceTimeout{30000};

// The bytes one text write sends. With the line end, the text as given followed by CR LF;
// except a text that is a single form feed once trailing blanks are cut, which goes alone (so an
// empty text gives CR LF alone). Without the line end, the text up to its last non-blank, so
// printer control sequences go out exactly. Returns nullopt when the result would pass
// MaxTextWriteBytes: the text is refused whole, never cut.
std::optional<QByteArray> lineBytesForWrite(QByteArrayView text, bool addLineEnd);

// Writes bytes to a target: a port name resolved through `devices`, or a file name ("\" or "/"
// between folders). A file is created when missing (its folder must exist) and always appended
// to, network folders included; a device is opened without creating anything and never
// seeked. An unmapped port fails with CannotOpen and writes nothing anywhere, telling the INI
// file and the line that would map it; a port mapped to a print queue sends the bytes of this
// one call as one print job (printToQueue), so a document goes in one call.
WriteOutcome writeBytesToTarget(const QString& target, QByteArrayView bytes,
                                const DeviceMap& devices,
                                std::chrono::milliseconds deviceTimeout = DefaultDeviceTimeout);

// lineBytesForWrite() then writeBytesToTarget(); a text that is too long is ShortWrite with
// nothing written.
WriteOutcome writeLineToTarget(const QString& target, QByteArrayView text, bool addLineEnd,
                               const DeviceMap& devices,
                               std::chrono::milliseconds deviceTimeout = DefaultDeviceTimeout);

// Sends a whole document to a print queue as one job: the bytes go to a temporary file that
// `lp -d <queue> <file> -o raw` prints (the program is started directly, never through a
// shell; an empty `lpProgram` is the "lp" found on PATH). CannotOpen
// when the queue name is not usable or the program does not start; ShortWrite when the
// temporary file cannot be written; CloseFailed when the program fails (its refusal told as
// queueRefusalText says; the program runs in the C locale) or does not finish in `timeout`.
WriteOutcome printToQueue(const QString& queue, QByteArrayView bytes,
                          const QString& lpProgram = {},
                          std::chrono::milliseconds timeout = DefaultDeviceTimeout);

// Deletes a file ("\" or "/" between folders). Returns true when it was deleted; false when
// it is missing, is a folder or cannot be deleted.
bool deleteFile(const QString& path);

} // namespace platform::textout
