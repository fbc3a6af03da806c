// The text a progress window shows under its bar while a long process runs.
#pragma once

#include <QString>

namespace shell {

// "  5% Completados": the share done, right-aligned in three places.
inline QString percentCompletedText(int percent)
{
    return QStringLiteral("%1% Completados").arg(percent, 3);
}

} // namespace shell
