// The text a progress window shows under its bar while a long process runs.
#pragma once

#include <QString>

namespace shell {

// "  5% Completados": the share done, right-aligned in three places.
inline QString percentCompletedText(int percent)
{
    return QStringLiteral("%1% Completados").arg(percent, 3);
}

// What a selection or a fill says once it has read everything.
inline const QString ProcessCompletedText = QStringLiteral("Processo Completado");

// The line under the bar: the share done while the process runs, "Processo Completado" once it
// completed (a process cancelled or failed keeps its share).
inline QString progressLineText(int percent, bool completed)
{
    return completed ? ProcessCompletedText : percentCompletedText(percent);
}

} // namespace shell
