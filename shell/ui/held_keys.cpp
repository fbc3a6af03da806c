// The repeats of a held key kept from a window.
#include "shell/ui/held_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <map>

namespace shell {

namespace {

// Drops the repeats meant for the window or one of its controls, and the shortcut a repeat
// would trigger. A child of the window: it ends with it.
class HeldKeyFilter final : public QObject {
public:
    HeldKeyFilter(QWidget& window, QList<int> keys)
        : QObject(&window), m_window(window), m_keys(std::move(keys))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease
            && type != QEvent::ShortcutOverride)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != &m_window && !m_window.isAncestorOf(widget))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!m_keys.isEmpty() && !m_keys.contains(key->key()))
            return false;
        const bool repeat = key->isAutoRepeat() || releasedNow(*key);
        if (type == QEvent::KeyRelease && !key->isAutoRepeat() && key->timestamp() != 0)
            m_released[key->key()] = key->timestamp();
        if (!repeat)
            return false;
        // Taken as a key of the control, so that no shortcut acts on it; then dropped.
        event->accept();
        return true;
    }

private:
    // A press (or its shortcut check) stamped at the time the same key was let go: a repeat
    // the toolkit did not mark.
    bool releasedNow(const QKeyEvent& key) const
    {
        if (key.type() == QEvent::KeyRelease || key.timestamp() == 0)
            return false;
        const auto released = m_released.find(key.key());
        return released != m_released.end() && released->second == key.timestamp();
    }

    QWidget& m_window;
    QList<int> m_keys;
    // The time each key was last let go, on the window system's clock.
    std::map<int, quint64> m_released;
};

} // namespace

void ignoreHeldKeys(QWidget& window, const QList<int>& keys)
{
    new HeldKeyFilter(window, keys);
}

} // namespace shell
