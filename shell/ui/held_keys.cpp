// The repeats of a held key kept from the windows that are not theirs.
#include "shell/ui/held_keys.h"

#include "shell/ui/input_judge.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <map>

namespace shell {

namespace {

bool isKeyEvent(const QEvent& event)
{
    const auto type = event.type();
    return type == QEvent::KeyPress || type == QEvent::KeyRelease
        || type == QEvent::ShortcutOverride;
}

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
        if (!isKeyEvent(*event) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != &m_window && !m_window.isAncestorOf(widget))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!m_keys.isEmpty() && !m_keys.contains(key->key()))
            return false;
        if (!isRepeat(*key))
            return false;
        // Taken as a key of the control, so that no shortcut acts on it; then dropped.
        event->accept();
        return true;
    }

private:
    QWidget& m_window;
    QList<int> m_keys;
};

// The window a control is in, as the person tells windows apart: a procedure's window in the
// frame, or a window of its own.
QWidget* windowOf(QWidget* control)
{
    for (QWidget* w = control; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w))
            return w;
    return nullptr;
}

// A window that comes up for the person to answer: not a list or menu that drops down, nor a
// tip.
bool comesUp(const QWidget& widget)
{
    if (qobject_cast<const QMdiSubWindow*>(&widget))
        return true;
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && type != Qt::Popup && type != Qt::ToolTip;
}

// The window each key's last press went to, while no other has come up since; a repeat reaches
// that window only.
class RepeatsWithTheirPress final : public QObject {
public:
    RepeatsWithTheirPress() : QObject(qApp) { qApp->installEventFilter(this); }

    static RepeatsWithTheirPress* instance() { return s_instance; }
    static void start()
    {
        if (qApp && !s_instance)
            s_instance = new RepeatsWithTheirPress;
    }

    void takenAway(const QKeyEvent& key)
    {
        if (const auto judged = judgementOf(key); judged && !judged->repeat)
            m_pressed[key.key()] = {judged->press, nullptr};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::Show && comesUp(*static_cast<QWidget*>(watched))) {
            // A window up since: the keys held now were pressed for what came before it.
            for (auto& [key, press] : m_pressed)
                press.window = nullptr;
            return false;
        }
        if (!isKeyEvent(*event))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<InputJudgement> judged = judgementOf(*key);
        if (!judged)
            return false;
        QWidget* window = windowOf(static_cast<QWidget*>(watched));
        if (!judged->repeat) {
            // Its shortcut check comes first, and may be all of it (a shortcut acts on it).
            if (event->type() != QEvent::KeyRelease)
                m_pressed[key->key()] = {judged->press, window};
            return false;
        }
        const auto found = m_pressed.find(key->key());
        const bool itsWindow = found != m_pressed.end() && found->second.window
            && found->second.window == window && judged->press != 0
            && judged->press == found->second.stamp;
        if (itsWindow)
            return false;
        // Taken as a key of the control, so that no shortcut acts on it; then dropped.
        event->accept();
        return true;
    }

private:
    struct Press {
        std::uint32_t stamp = 0;   // the server's stamp of the press
        QPointer<QWidget> window;   // none when it reached no window
    };
    std::map<int, Press> m_pressed;   // by key
    static inline QPointer<RepeatsWithTheirPress> s_instance;
};

} // namespace

void ignoreHeldKeys(QWidget& window, const QList<int>& keys)
{
    new HeldKeyFilter(window, keys);
}

void keepRepeatsWithTheirPress()
{
    RepeatsWithTheirPress::start();
}

bool isRepeat(const QKeyEvent& key)
{
    const std::optional<InputJudgement> judged = judgementOf(key);
    return judged && judged->repeat;
}

void pressTakenAway(const QKeyEvent& key)
{
    if (RepeatsWithTheirPress* keys = RepeatsWithTheirPress::instance())
        keys->takenAway(key);
}

} // namespace shell
