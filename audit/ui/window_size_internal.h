#pragma once
// The audit windows open wide enough for their lists at the screen font they were given.

#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace audit {

// Grows the window's host (its MDI sub-window or its dialog) to `chars` average characters by
// `lines` lines of its font, within the room it has, and keeps it inside that room. Called once
// the window has opened, when the screen font is in place.
inline void growToFit(QWidget& window, int chars, int lines)
{
    QWidget* host = window.parentWidget() ? window.window() : &window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
        host = sub;
    const bool inArea = !host->isWindow() && host->parentWidget();
    const QRect room = inArea ? host->parentWidget()->rect()
                              : (host->screen() ? host->screen()->availableGeometry() : QRect());
    if (room.isEmpty())
        return;
    const QFontMetrics fm(window.font());
    const QSize wanted(std::min(fm.averageCharWidth() * chars, room.width() - 8),
                       std::min(fm.height() * lines, room.height() - 40));
    host->resize(host->size().expandedTo(wanted).boundedTo(room.size()));
    QRect placed = host->geometry();
    if (host->isWindow())
        placed = host->frameGeometry();
    const int x = std::clamp(placed.x(), room.left(),
                             std::max(room.left(), room.right() - placed.width()));
    const int y = std::clamp(placed.y(), room.top(),
                             std::max(room.top(), room.bottom() - placed.height()));
    host->move(x, y);
}

} // namespace audit
