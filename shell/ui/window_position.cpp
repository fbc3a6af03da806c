// Window position memory for widgets: reads a widget into a WindowState and applies the
// restore steps to it.
//
// A top-level window is remembered by its frame. The window system says how thick the frame is
// (title bar, borders) only after it has decorated the window, which happens after the window
// is shown; a window placed before that is placed with the frame of another window of the
// program (or none), and a FramePlacer puts it right as soon as its own frame is known. So a
// window closed and opened again comes back exactly where it was, instead of one title bar
// higher each time.
#include "shell/ui/window_position.h"

#include "shell/ui/window_placement.h"
#include "startup/window_position.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace shell {

namespace {

constexpr const char* PlacerName = "vestrinaFramePlacer";

// The decoration the window system put around `window`, once it has put one; a window that has
// none by design has an empty one.
std::optional<QMargins> knownFrame(const QWidget* window)
{
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return QMargins();
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (frame == client)
        return std::nullopt;
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// The frame `window` has or will have: its own when known, else that of another window of the
// program that has one, else none.
QMargins expectedFrame(const QWidget* window)
{
    if (const auto own = knownFrame(window))
        return *own;
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible()
            || other->windowFlags().testFlag(Qt::FramelessWindowHint))
            continue;
        if (const auto frame = knownFrame(other); frame && !frame->isNull())
            return *frame;
    }
    return {};
}

// Puts a top-level window's frame on `target` (only its place, unless `sized`) once the window
// system has told how thick the frame is, then goes. A window maximised or minimised meanwhile
// is left alone.
class FramePlacer final : public QObject {
public:
    FramePlacer(QWidget* window, const QRect& target, bool sized)
        : QObject(window), m_window(window), m_target(target), m_sized(sized)
    {
        setObjectName(QString::fromLatin1(PlacerName));
        window->installEventFilter(this);
    }

    const QRect& target() const { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowStateChange:
            place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void place()
    {
        if (m_done || !m_window || !m_window->isVisible())
            return;
        if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized
                                       | Qt::WindowFullScreen)) {
            finish();
            return;
        }
        const auto frame = knownFrame(m_window);
        if (!frame)
            return;
        finish();
        const QRect client = m_target - *frame;
        if (m_sized && m_window->frameGeometry() != m_target)
            m_window->setGeometry(client);
        else if (!m_sized && m_window->frameGeometry().topLeft() != m_target.topLeft())
            m_window->setGeometry(QRect(client.topLeft(), m_window->size()));
    }

    void finish()
    {
        m_done = true;
        setObjectName(QString());
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_window;
    QRect m_target;
    bool m_sized = false;
    bool m_done = false;
};

const FramePlacer* pendingPlacer(const QWidget* window)
{
    return dynamic_cast<const FramePlacer*>(
        window->findChild<QObject*>(QString::fromLatin1(PlacerName), Qt::FindDirectChildrenOnly));
}

// The window's outer rectangle: for a top-level window its frame on the screen (the place it is
// being put on, while the window system has not framed it yet), for a child its geometry.
QRect outerRect(const QWidget* window)
{
    if (!window->isWindow())
        return window->geometry();
    if (const FramePlacer* placer = pendingPlacer(window))
        return placer->target();
    if (knownFrame(window))
        return window->frameGeometry();
    return window->geometry() + expectedFrame(window);
}

startup::WindowState stateOf(const QWidget* window)
{
    startup::WindowState state;
    state.maximized = window->isMaximized();
    state.minimized = window->isMinimized();
    state.resizable = window->minimumSize() != window->maximumSize()
        && !window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
    const QRect outer = outerRect(window);
    state.x = outer.x();
    state.y = outer.y();
    state.width = outer.width();
    state.height = outer.height();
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

// Puts a top-level window's frame on `outer` (only its place, unless `sized`), kept on the
// screens. Before the window is shown its position is given as the frame's, which the window
// system honours; its size and a shown window's place go through the client area, so they rest
// on the frame expected.
void placeFrame(QWidget* window, const QRect& outer, bool sized)
{
    const QMargins frame = expectedFrame(window);
    QRect target = outer;
    if (!sized)
        target.setSize(window->size().grownBy(frame));
    target = shell::fitTopLevel(target, frame.top(), shell::WindowPlacement::monitors());
    const QRect client = target - frame;
    if (window->isVisible()) {
        window->setGeometry(sized ? client : QRect(client.topLeft(), window->size()));
    } else {
        window->move(target.topLeft());
        if (sized)
            window->resize(client.size());
    }
    if (!knownFrame(window))
        new FramePlacer(window, target, sized);
}

} // namespace

bool SaveWindowPosition(const QString& section, const QString& iniFile, const QWidget* window)
{
    return startup::SaveWindowPosition(section, iniFile, stateOf(window));
}

bool RestoreWindowPosition(const QString& section, const QString& iniFile, QWidget* window)
{
    const startup::WindowState current = stateOf(window);
    const auto steps =
        startup::RestoreWindowPosition(section, iniFile, current, visibleArea(window));
    if (!steps)
        return false;
    if (steps->unmaximize)
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    const bool moved = steps->x || steps->y;
    const bool sized = steps->width || steps->height;
    if (moved || sized) {
        const QRect outer(steps->x.value_or(current.x), steps->y.value_or(current.y),
                          steps->width.value_or(current.width),
                          steps->height.value_or(current.height));
        if (window->isWindow()) {
            placeFrame(window, outer, sized);
        } else {
            window->move(outer.topLeft());
            if (sized)
                window->resize(outer.size());
        }
    }
    if (steps->maximize)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    return true;
}

} // namespace shell
