// Opening a table file that another open holds for a moment.
#include "platform/tables/held_open.h"

#include "platform/tables/table.h"

#include <QElapsedTimer>
#include <QThread>

namespace platform::tables {

Status openWhenLetGo(TableInstance& table, int mode, int waitMs)
{
    constexpr int StepMs = 100;
    QElapsedTimer waited;
    waited.start();
    Status s = table.open(mode);
    while (s.heldElsewhere && waited.elapsed() < waitMs) {
        QThread::msleep(StepMs);
        s = table.open(mode);
    }
    return s;
}

} // namespace platform::tables
