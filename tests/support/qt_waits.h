#pragma once
// Waiting in window tests for something to happen, never for a fixed time: a queued call that
// marks the end of what was posted before it, and a bounded poll for a modal window. For tests
// that link Qt Widgets and Qt Test.

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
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
