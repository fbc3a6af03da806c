// Bringing a newly opened window into sight, on the screens Qt lists or inside its MDI area.
#include "shell/ui/window_placement.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

namespace shell {

WindowPlacement::WindowPlacement(QWidget* window, QObject* parent)
    : QObject(parent), m_window(window)
{
}

std::vector<MonitorArea> WindowPlacement::monitors()
{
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
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget()))
        outer = sub;
    if (outer->isMaximized() || outer->isFullScreen() || outer->isMinimized())
        return;

    if (auto* sub = qobject_cast<QMdiSubWindow*>(outer)) {
        QMdiArea* area = sub->mdiArea();
        if (!area)
            return;
        const QPoint place = fitMdiChild(sub->geometry(), area->viewport()->size());
        if (place != sub->pos())
            sub->move(place);
        return;
    }

    const QRect frame = outer->frameGeometry();
    const QRect client = outer->geometry();
    const int captionHeight = client.y() - frame.y();
    const QRect fitted = fitTopLevel(frame, captionHeight, monitors(), options);
    if (fitted == frame)
        return;
    if (fitted.size() != frame.size())
        outer->resize(fitted.size() - (frame.size() - client.size()));
    outer->move(fitted.topLeft());
}

} // namespace shell
