// Keys typed ahead of a question: delivered where the focus stands, or held back until the
// question has been answered.
#include "shell/ui/type_ahead.h"

#include "shell/ui/held_keys.h"
#include "shell/ui/input_judge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <optional>

// The shortcut check a typed key goes through before it reaches its control (exported by Qt
// Gui for the key simulation of its test library).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace shell {

namespace {

void replay(const std::vector<HeldKey>& keys, const QPointer<QWidget>& meant);

// How long no key must have come before the question shows, and the longest it waits.
constexpr int QuietMs = 150;
constexpr int LongestWaitMs = 1500;
// How long a window a check opened drops the input given before it is up when it is not on the
// screen at all (the main window minimised or on another desktop, a window manager that holds it
// back): the person cannot be answering a window he does not see.
constexpr int LongestUnseenMs = 5000;

bool isPlainCharacter(const QKeyEvent& key)
{
    const QString text = key.text();
    const auto mods = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return mods == Qt::NoModifier && text.size() == 1 && text.front() >= QChar(' ')
        && text.front() != QChar(0x7F);
}

bool isClick(const QEvent& event)
{
    return event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick
        || event.type() == QEvent::MouseButtonRelease;
}

// Drops the rest of the press a question came up under: its delivery to the control clicked
// goes on once the question has returned. A press that reaches a window first is a new click
// (the one waiting went nowhere): it goes through, and nothing more is dropped.
class WaitingPressDrop final : public QObject {
public:
    WaitingPressDrop() : QObject(qApp) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isClick(*event))
            return false;
        if (!watched->isWidgetType()) {
            if (event->type() == QEvent::MouseButtonRelease)
                return false;
            done();
            return false;
        }
        if (event->type() != QEvent::MouseButtonRelease)
            done();
        return true;
    }

private:
    void done()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }
};

} // namespace

TypeAhead::TypeAhead() = default;

TypeAhead::~TypeAhead()
{
    if (m_draining)
        qApp->removeEventFilter(this);
}

void TypeAhead::deliverTyped()
{
    if (!qApp || m_draining)
        return;
    // Typed ahead of a question an action's completion asks: every key belongs to the action.
    m_action = ActionTyping::current();
    m_holding = m_action != nullptr && m_action->holdsCharacters();
    m_pressWaiting = QGuiApplication::mouseButtons() != Qt::NoButton;
    drain();
    m_focus = QApplication::focusWidget();
}

// Only what came before the windows the caller opened could be seen: nothing given once they
// show is dropped.
void TypeAhead::dropTyped()
{
    if (!qApp || m_draining)
        return;
    m_dropping = true;
    m_draining = true;
    qApp->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    qApp->removeEventFilter(this);
    m_draining = false;
    m_dropping = false;
}

// Reads the input given so far: keys typed quickly are still arriving, so it waits until none
// has come for a moment (and never long).
void TypeAhead::drain()
{
    m_draining = true;
    qApp->installEventFilter(this);
    QElapsedTimer quiet;
    QElapsedTimer waited;
    quiet.start();
    waited.start();
    int seen = m_keysSeen;
    while (quiet.elapsed() < QuietMs && waited.elapsed() < LongestWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        if (m_keysSeen != seen) {
            seen = m_keysSeen;
            quiet.restart();
        }
        QThread::msleep(5);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    qApp->removeEventFilter(this);
    m_draining = false;
}

bool TypeAhead::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_draining)
        return false;
    // A click is dropped where it would start (a press reaching its window), and a release
    // reaches no control; the window still sees the release, so that no control keeps the
    // mouse as if its button were held.
    if (isClick(*event))
        return event->type() != QEvent::MouseButtonRelease || watched->isWidgetType();
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A key that is held back or dropped triggers no shortcut now; nor does a repeat.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_dropping || m_holding || !isPlainCharacter(*key) || isRepeat(*key)) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The repeat of a key held down is no key of its own: never held back nor sent on (a
        // held Enter would answer every window that comes up after the question), and no
        // reason to wait longer for the keys typed ahead.
        if (isRepeat(*key))
            return true;
        ++m_keysSeen;
        if (m_dropping) {
            pressTakenAway(*key);
            return true;
        }
        if (!m_holding && isPlainCharacter(*key))
            return false;
        m_holding = true;
        pressTakenAway(*key);
        m_held.push_back({key->key(), key->modifiers(), key->text(),
                          static_cast<std::uint32_t>(key->timestamp()), judgementOf(*key)});
        return true;
    }
    case QEvent::KeyRelease:
        return m_dropping || m_holding || isRepeat(*static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

void TypeAhead::replayLater()
{
    if (m_pressWaiting)
        new WaitingPressDrop;
    m_pressWaiting = false;
    if (m_action && m_action == ActionTyping::current()) {
        m_action->keep(std::move(m_held), m_focus);
        m_held.clear();
        m_holding = false;
        return;
    }
    if (m_held.empty())
        return;
    QMetaObject::invokeMethod(
        qApp, [keys = std::move(m_held), meant = m_focus] { replay(keys, meant); },
        Qt::QueuedConnection);
    m_held.clear();
    m_holding = false;
}

// ---- The keys of an action --------------------------------------------------------------------

namespace {

ActionTyping* completingAction = nullptr;   // the action whose completion runs now

} // namespace

ActionTyping::ActionTyping(Characters characters)
    : m_outer(completingAction), m_characters(characters)
{
    completingAction = this;
}

ActionTyping::~ActionTyping()
{
    completingAction = m_outer;
}

ActionTyping* ActionTyping::current()
{
    return completingAction;
}

void ActionTyping::keep(std::vector<HeldKey> keys, QWidget* meant)
{
    if (m_kept.empty())
        m_meant = meant;
    m_kept.insert(m_kept.end(), std::make_move_iterator(keys.begin()),
                  std::make_move_iterator(keys.end()));
}

void ActionTyping::sendOn()
{
    completingAction = m_outer;
    if (m_kept.empty())
        return;
    QMetaObject::invokeMethod(
        qApp,
        [keys = std::exchange(m_kept, {}),
         meant = QApplication::focusWidget() ? QPointer<QWidget>(QApplication::focusWidget())
                                             : m_meant] { replay(keys, meant); },
        Qt::QueuedConnection);
}

void ActionTyping::forget()
{
    completingAction = m_outer;
    m_kept.clear();
}

void ActionTyping::drop()
{
    completingAction = m_outer;
    m_kept.clear();
    TypeAhead().dropTyped();
}

// ---- Sending keys on ----------------------------------------------------------------------------

namespace {

// The keys go to the control that has the focus; while the window under the question has not
// taken the focus back yet, to the control that had it when the question opened.
void sendKeys(const std::vector<HeldKey>& keys, const QPointer<QWidget>& meant)
{
    for (const HeldKey& k : keys) {
        QPointer<QWidget> target = QApplication::focusWidget();
        if (!target)
            target = meant;
        if (!target)
            return;
        // A modal window that opened meanwhile takes the rest as typed. Each key keeps the
        // server's stamp of its press and its judgement: a window a check opened meanwhile drops
        // it as given before it was up.
        std::optional<CarriedJudgement> carrying;
        if (k.judged)
            carrying.emplace(*k.judged);
        if (qt_sendShortcutOverrideEvent(target, k.time, k.key, k.modifiers, k.text, false, 1))
            continue;
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        press.setTimestamp(k.time);
        QApplication::sendEvent(target, &press);
        if (!target)
            continue;
        QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
        release.setTimestamp(k.time);
        QApplication::sendEvent(target, &release);
    }
}

// Keys held back wait for the window they are meant for to be active again: a function key's
// shortcut acts only in the active window, and the window under a question becomes active a
// moment after the question has closed (the window manager gives it the keyboard back; the
// window asks for it too). They go
// at once when the window is closed meanwhile, and before any key or click the person gives
// next.
class ActivationWait final : public QObject {
public:
    ActivationWait(std::vector<HeldKey> keys, QPointer<QWidget> meant, QWidget& window)
        : QObject(qApp), m_keys(std::move(keys)), m_meant(std::move(meant)), m_window(&window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_done)
            return false;
        if (!m_window || (watched == m_window && event->type() == QEvent::Hide)) {
            send();
            return false;
        }
        if (watched == m_window && event->type() == QEvent::WindowActivate) {
            // After the activation has given the focus back to the window's control.
            finish();
            QMetaObject::invokeMethod(
                qApp, [keys = std::move(m_keys), meant = m_meant] { sendKeys(keys, meant); },
                Qt::QueuedConnection);
            return false;
        }
        const bool given = event->spontaneous()
            && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress);
        if (given)
            send();
        return false;
    }

private:
    void send()
    {
        finish();
        sendKeys(m_keys, m_meant);
    }
    void finish()
    {
        m_done = true;
        qApp->removeEventFilter(this);
        deleteLater();
    }

    std::vector<HeldKey> m_keys;
    QPointer<QWidget> m_meant;
    QPointer<QWidget> m_window;
    bool m_done = false;
};

void replay(const std::vector<HeldKey>& keys, const QPointer<QWidget>& meant)
{
    QWidget* target = QApplication::focusWidget();
    if (!target || !target->window()->isVisible())
        target = meant;
    QWidget* window = target ? target->window() : nullptr;
    if (window && window->isVisible() && !window->isActiveWindow()) {
        new ActivationWait(keys, meant, *window);
        // Asked as the window manager gives it back (a platform without one gives it only
        // when asked).
        window->activateWindow();
        return;
    }
    sendKeys(keys, meant);
}

} // namespace

// ---- The input given before a window is up ----------------------------------------------------

namespace {

class InputBeforeUp final : public QObject {
public:
    explicit InputBeforeUp(QWidget& window) : QObject(&window), m_window(&window)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(LongestUnseenMs, this, &InputBeforeUp::checkSeen);
    }
    ~InputBeforeUp() override { stop(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_stopped)
            return false;
        if (watched == m_window && event->type() == QEvent::Hide) {
            stop();
            return false;
        }
        if (event->type() == QEvent::Paint && !m_markPosted && painted(watched)) {
            // Asked once the painting has reached the screen: the paint is flushed after every
            // widget of the window has painted.
            m_markPosted = true;
            QMetaObject::invokeMethod(this, &InputBeforeUp::askMark, Qt::QueuedConnection);
            return false;
        }
        const std::optional<InputJudgement> judged = judgementOf(*event);
        if (!judged)
            return false;
        // On the server's clock: a press that begins a run of its own (not the rest of one given
        // before; a repeat is of its press's run) a person's time or more after the window was
        // up, in answer to what he saw.
        const bool pressed = event->type() != QEvent::KeyRelease
            && event->type() != QEvent::MouseButtonRelease;
        const std::optional<std::uint32_t> up = m_mark != 0 ? timeOfMark(m_mark) : std::nullopt;
        if (pressed && !judged->repeat && up
            && static_cast<std::int32_t>(judged->runStart - *up) >= reactionTime()) {
            // The person's own: so is everything after it.
            stop();
            return false;
        }
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
            pressTakenAway(*static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // A release still reaches the window, so that no control keeps the mouse as if its
        // button were held; no control sees it.
        return event->type() != QEvent::MouseButtonRelease || watched->isWidgetType();
    }

private:
    bool painted(QObject* watched) const
    {
        if (!m_window || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        QWindow* handle = m_window->window()->windowHandle();
        return handle && handle->isExposed()
            && (widget == m_window || m_window->isAncestorOf(widget));
    }

    void askMark()
    {
        QWindow* handle = m_window ? m_window->window()->windowHandle() : nullptr;
        if (m_stopped || !handle)
            return;
        m_mark = askTimeMark(*handle);
        QTimer::singleShot(reactionTime(), this, &InputBeforeUp::checkMark);
    }

    // A mark whose notice has not come a person's time after it was asked (on a busy program,
    // once the notices already read are handled): the window takes what is given from now on.
    void checkMark()
    {
        if (m_stopped || timeOfMark(m_mark))
            return;
        const QPointer<InputBeforeUp> self(this);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (self && !m_stopped && !timeOfMark(m_mark))
            stop();
    }

    // Never a dead end: a window that is not on the screen a while after it showed (the main
    // window minimised or on another desktop, a window manager that holds it back) stops
    // dropping. One on the screen and still being drawn on a busy machine is given the time it
    // takes.
    void checkSeen()
    {
        if (m_stopped || m_mark != 0)
            return;
        QWindow* handle = m_window ? m_window->window()->windowHandle() : nullptr;
        if (handle && handle->isExposed()) {
            QTimer::singleShot(LongestUnseenMs, this, &InputBeforeUp::checkSeen);
            return;
        }
        stop();
    }

    void stop()
    {
        if (m_stopped)
            return;
        m_stopped = true;
        if (qApp)
            qApp->removeEventFilter(this);
        if (m_mark != 0)
            forgetTimeMark(m_mark);
    }

    QPointer<QWidget> m_window;
    std::uint64_t m_mark = 0;   // the number of the mark asked, 0 before
    bool m_markPosted = false;
    bool m_stopped = false;
};

} // namespace

void dropInputBeforeUp(QWidget& window)
{
    if (judgesInput())
        new InputBeforeUp(window);
}

} // namespace shell
