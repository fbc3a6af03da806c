#pragma once
// The test's side of a child station's lines (the child says them with say(), station_output.h).

#include "tests/support/wait_bound.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

namespace test_support {

// The next line `child` says, without its line end, waiting for it up to `boundMs`; empty when
// the child ends (or the bound runs out) first.
inline QString nextLine(QProcess& child, int boundMs = WaitBoundMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!child.canReadLine() && waited.elapsed() < boundMs)
        if (!child.waitForReadyRead(1000) && child.state() == QProcess::NotRunning)
            break;
    return QString::fromLocal8Bit(child.readLine()).trimmed();
}

} // namespace test_support
