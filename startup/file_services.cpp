// File deletion and one-text writes to files and ports, on top of platform/textout.
#include "startup/file_services.h"

#include "platform/codepage/text_clip.h"
#include "platform/textout/device_map.h"

namespace startup {

using platform::clipped;

// Names come from fixed-size fields padded with blanks: they are clipped first.

bool DeleteFileSimple(const QString& name)
{
    return !platform::textout::deleteFile(clipped(name));
}

platform::textout::WriteOutcome WriteTextToFileOrPort(const QString& target, QByteArrayView text,
                                                      bool addLineEnd, const QString& iniFile)
{
    const auto devices = platform::textout::DeviceMap::fromIniFile(iniFile);
    return platform::textout::writeLineToTarget(clipped(target), text, addLineEnd, devices);
}

} // namespace startup
