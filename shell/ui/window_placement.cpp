// Bringing a newly opened window into sight, on the screens Qt lists or inside its MDI area.
#include "shell/ui/window_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace shell {

// The window is held in a QPointer, so once it is destroyed m_window reads as null and
// WindowPlacementFit() returns at once.
WindowPlacement::WindowPlacement(QWidget* window, QObject* parent)
    : QObject(parent), m_window(window)
{
}

std::vector<MonitorArea> WindowPlacement::monitors()
{
    // The primary screen goes first and the others follow in Qt's order. When Qt reports no
    // primary screen, every listed screen is taken; when it reports none at all, the list is
    // empty.
    std::vector<MonitorArea> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.push_back(MonitorArea{primary->geometry(), primary->availableGeometry()});
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.push_back(MonitorArea{screen->geometry(), screen->availableGeometry()});
    }
    return areas;
}

void WindowPlacement::WindowPlacementFit()
{
    if (!m_window)
        return;
    QWidget* outer = m_window;
    // A widget shown in an MDI area sits inside a QMdiSubWindow. That sub-window is what carries
    // the maximised or minimised state and what has to be moved, so every check below looks at it
    // rather than at the widget.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget()))
        outer = sub;
    if (outer->isMaximized() || outer->isFullScreen() || outer->isMinimized())
        return;

    if (auto* sub = qobject_cast<QMdiSubWindow*>(outer)) {
        QMdiArea* area = sub->mdiArea();
        if (!area)
            return;
        // Only a position comes back, in viewport coordinates, so an MDI child is moved but never
        // resized. An unchanged position is not set again, which avoids a needless Move event.
        const QPoint place = fitMdiChild(sub->geometry(), area->viewport()->size());
        if (place != sub->pos())
            sub->move(place);
        return;
    }

    const QRect frame = outer->frameGeometry();
    const QRect client = outer->geometry();
    // The caption height is the gap between the client top and the frame top; for example, a frame
    // at y 100 and a client at y 130 give 30. Before the window system frames the window the two
    // are equal, so the height is 0.
    const int captionHeight = client.y() - frame.y();
    const QRect fitted = fitTopLevel(frame, captionHeight, monitors(), options);
    if (fitted == frame)
        return;
    // fitted is a frame rectangle, but resize() takes a client size, so the decoration is
    // subtracted. Frame 800x630, client 790x600 and fitted 700x500 give resize(690, 470).
    if (fitted.size() != frame.size())
        outer->resize(fitted.size() - (frame.size() - client.size()));
    outer->move(fitted.topLeft());
}

QWidget* questionOwner(QWidget* near)
{
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->isVisible()) {
        // A frameless window inside the frame is a panel on its background, not one of its own.
        for (QWidget* w = focus; w; w = w->parentWidget()) {
            // The walk stops at the first QMdiSubWindow above the focus. A framed one is the
            // owner; a frameless one ends the walk, and the focus's top-level window is tried
            // next.
            if (qobject_cast<QMdiSubWindow*>(w)) {
                if (!w->windowFlags().testFlag(Qt::FramelessWindowHint))
                    return w;
                break;
            }
        }
        if (focus->window()->isVisible())
            return focus->window();
    }
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    // This walks up from `near` to the first visible widget and takes its top-level window. A
    // hidden `near` whose parents are all hidden gives null.
    for (QWidget* w = near; w; w = w->parentWidget()) {
        if (w->isVisible())
            return w->window();
    }
    return nullptr;
}

void centreQuestion(QWidget* dialog, QWidget* near)
{
    QWidget* owner = questionOwner(near);
    // With neither an owner nor a primary screen, the area is an invalid QRect, and the clamping
    // below is skipped.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QPoint centre = owner ? owner->mapToGlobal(owner->rect().center()) : area.center();
    // A window not shown yet has no frame: it will take the one the window manager put round
    // the owner's window.
    QSize outer = dialog->frameGeometry().size();
    if (!dialog->isVisible() && owner) {
        const QWidget* top = owner->window();
        // The shown owner's decoration is borrowed: a 400x200 dialog and an owner with frame
        // 1010x790 over client 1000x760 give 410x230.
        outer = dialog->size() + (top->frameGeometry().size() - top->size());
    }
    QPoint corner = centre - QPoint(outer.width() / 2, outer.height() / 2);
    if (area.isValid()) {
        // QRect::right() is inclusive, hence the +1: an area at x 0 with width 1920 and a width of
        // 410 allow x up to 1510. std::max keeps the upper bound at least area.left(), so a dialog
        // wider than the area is pinned to its left edge.
        corner.setX(std::clamp(corner.x(), area.left(),
                               std::max(area.left(), area.right() + 1 - outer.width())));
        corner.setY(std::clamp(corner.y(), area.top(),
                               std::max(area.top(), area.bottom() + 1 - outer.height())));
    }
    dialog->move(corner);
}

} // namespace shell
