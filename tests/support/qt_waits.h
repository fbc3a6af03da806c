#pragma once
// Waiting in window tests for something to happen, never for a fixed time: a queued call that
// marks the end of what was posted before it, the same while a message is up, and a bounded
// poll for a modal window. For tests
// that link Qt Widgets and Qt Test.

#include "tests/support/wait_bound.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

namespace test_support {

// Waits until every call and event posted before this one has run (a call queued now runs after
// them), so that a test can then check that none of them did what it must not do. False when
// the event loop did not get there within the time.
inline bool postedCallsRan(int timeoutMs = 5000)
{
    bool ran = false;
    QObject marker;
    QMetaObject::invokeMethod(&marker, [&ran] { ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&ran] { return ran; }, timeoutMs);
}

// Runs posted calls and events until `done()`, as the event loop of a message box does while it
// is up. Unlike QTest::qWaitFor it deletes no window closed before it: a nested event loop leaves
// those to the loop that closed them, so a window closed on the way to the message is still
// there, closed, while the message is up. False when `done()` did not come within the time.
inline bool runWhileUp(const std::function<bool()>& done, int timeoutMs = WaitBoundMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Waits, as runWhileUp does, until every call and event posted before this one has run.
inline bool postedCallsRanWhileUp()
{
    bool ran = false;
    QObject marker;
    QMetaObject::invokeMethod(&marker, [&ran] { ran = true; }, Qt::QueuedConnection);
    return runWhileUp([&ran] { return ran; });
}

// Runs `act` on the modal window of type W as soon as it shows. The poll gives up after
// `deadlineMs` (act then never runs and the test's own checks fail), so it never outlives its
// test to answer a later test's window. A window `act` leaves open (a check inside it failed) is
// rejected after 3 s, so the test does not wait on it for ever.
template <class W>
void whenShown(std::function<void(W&)> act, int deadlineMs = 5000)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout,
                     [poll, act = std::move(act), deadline = QDeadlineTimer(deadlineMs)] {
                         auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
                         const bool shown = w && w->isVisible();
                         if (!shown && !deadline.hasExpired())
                             return;
                         poll->stop();
                         poll->deleteLater();
                         if (!shown)
                             return;
                         act(*w);
                         QTimer::singleShot(3000, w, [window = QPointer<W>(w)] {
                             if (window && window->isVisible())
                                 window->reject();
                         });
                     });
    poll->start();
}

} // namespace test_support
