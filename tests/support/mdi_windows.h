#pragma once
// The windows of window tests that open procedures in an MDI area as the main frame does:
// finding the one open of a class, and closing them all before the program state goes. For
// tests that link Qt Widgets.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QWidget>

namespace test_support {

// The open window of that class, if any.
template <class W>
W* openWindow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<W*>(w); found && !found->isClosed())
            return found;
    return nullptr;
}

// Where the title bar of `sub` draws its close box, in the sub-window's own coordinates.
inline QPoint closeBoxOf(QMdiSubWindow* sub)
{
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    option.titleBarFlags = Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowTitleHint
        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    option.subControls = QStyle::SC_All;
    option.rect = QRect(0, 0, sub->width(), sub->widget()->geometry().top());
    return sub->style()
        ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, sub)
        .center();
}

// A click on the close box of `sub`, the pointer brought over it first as a person's is: the
// title bar acts on a press only over the control the pointer was last seen on.
inline void clickCloseBox(QMdiSubWindow* sub)
{
    const QPoint box = closeBoxOf(sub);
    QMouseEvent hover(QEvent::MouseMove, box, sub->mapToGlobal(box), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(sub, &hover);
    QTest::mouseClick(sub, Qt::LeftButton, {}, box);
}

// Closes every window of `area`, a few rounds so that a window a closing one opened or left
// goes too, and deletes what the closings queued. With `deleteLeft`, a window that refused to
// close is deleted as well, so nothing outlives the program state of the test.
inline void closeAreaWindows(QMdiArea& area, bool deleteLeft = false)
{
    for (int i = 0; i < 3; ++i) {
        area.closeAllSubWindows();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!deleteLeft)
        return;
    // A calling window deletes the window of the procedure it called with it: each is deleted
    // only while it is still there.
    QList<QPointer<QMdiSubWindow>> left;
    for (QMdiSubWindow* w : area.subWindowList())
        left.append(w);
    for (const QPointer<QMdiSubWindow>& w : left)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace test_support
