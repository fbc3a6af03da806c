// Window position memory for widgets: reads a widget into a WindowState and applies the
// restore steps to it.
#include "shell/ui/window_position.h"

#include "startup/window_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace startup {

namespace {

WindowState stateOf(const QWidget* window)
{
    WindowState state;
    state.maximized = window->isMaximized();
    state.minimized = window->isMinimized();
    state.resizable = window->minimumSize() != window->maximumSize()
        && !window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
    state.x = window->x();
    state.y = window->y();
    state.width = window->width();
    state.height = window->height();
    return state;
}

// Where the window can be seen: its parent's area for a child window, else every screen.
std::optional<QRect> visibleArea(const QWidget* window)
{
    if (const QWidget* parent = window->parentWidget(); parent && !window->isWindow()) {
        // A parent not laid out yet has no size to judge by.
        const QRect area = parent->rect();
        return area.isEmpty() ? std::nullopt : std::optional(area);
    }
    QRect area;
    for (const QScreen* screen : QGuiApplication::screens())
        area = area.united(screen->availableGeometry());
    return area.isEmpty() ? std::nullopt : std::optional(area);
}

} // namespace

bool SaveWindowPosition(const QString& section, const QString& iniFile, const QWidget* window)
{
    return SaveWindowPosition(section, iniFile, stateOf(window));
}

void RestoreWindowPosition(const QString& section, const QString& iniFile, QWidget* window)
{
    const auto steps = RestoreWindowPosition(section, iniFile, stateOf(window),
                                             visibleArea(window));
    if (!steps)
        return;
    if (steps->unmaximize)
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    if (steps->x || steps->y)
        window->move(steps->x.value_or(window->x()), steps->y.value_or(window->y()));
    if (steps->width || steps->height)
        window->resize(steps->width.value_or(window->width()),
                       steps->height.value_or(window->height()));
    if (steps->maximize)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

} // namespace startup
