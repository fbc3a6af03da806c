// Keys typed ahead of a question: delivered where the focus stands, or held back until the
// question has been answered.
#include "shell/ui/type_ahead.h"

#include "shell/ui/held_keys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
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
// The least time a person takes to answer a window he sees come up: keys and clicks closer
// together than this are one run, given without looking.
constexpr int DefaultReactionMs = 250;
int reactionMs = DefaultReactionMs;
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
                          static_cast<std::uint32_t>(key->timestamp())});
        return true;
    }
    case QEvent::KeyRelease:
        return m_dropping || m_holding || static_cast<QKeyEvent*>(event)->isAutoRepeat();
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
        // server's stamp of its press: a window a check opened meanwhile drops it as given
        // before it was up.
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

// The X server's marks of the time: a property of no length appended to a window of the program,
// whose notice comes back stamped with the server's time, after every key and click the server
// stamped before. The notices come in the order the marks were asked. One for the application.
class TimeMarks final : public QObject, public QAbstractNativeEventFilter {
public:
    // The application's marks; none without an X server.
    static TimeMarks* get()
    {
        static QPointer<TimeMarks> marks;
        if (!marks && qApp)
            marks = make();
        return marks;
    }
    ~TimeMarks() override
    {
        if (qApp)
            qApp->removeNativeEventFilter(this);
    }

    // Asks for a mark on the X window `window`; returns its number.
    std::uint64_t ask(xcb_window_t window)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, window, m_atom, XCB_ATOM_INTEGER,
                            32, 0, nullptr);
        xcb_flush(m_connection);
        m_times.emplace(++m_asked, Mark{});
        return m_asked;
    }
    // The server's time of mark `number`, once its notice has come.
    std::optional<std::uint32_t> timeOf(std::uint64_t number) const
    {
        const auto found = m_times.find(number);
        return found == m_times.end() ? std::nullopt : found->second.time;
    }
    // How long ago the notice of mark `number` came, on the program's clock; -1 before. What
    // the server stamps from then on is at least that long after the mark.
    qint64 sinceMark(std::uint64_t number) const
    {
        const auto found = m_times.find(number);
        return found == m_times.end() || !found->second.time ? -1
                                                             : found->second.came.elapsed();
    }
    void forget(std::uint64_t number) { m_times.erase(number); }

    // The first press of the run of keys and clicks that the key or click pressed at `time`
    // belongs to (each less than a person's time to answer after the one before); `time` itself
    // when unknown.
    std::uint32_t runStartOf(std::uint32_t time) const
    {
        for (auto p = m_presses.rbegin(); p != m_presses.rend(); ++p)
            if (p->first == time)
                return p->second;
        return time;
    }
    // How long ago the last key or button was pressed, on the program's clock; -1 before any.
    qint64 sinceLastPress() const { return m_presses.empty() ? -1 : m_sinceLastPress.elapsed(); }

    // The server's stamp of the press that the press of key `code` stamped at `time` repeats,
    // if it is a repeat.
    std::optional<std::uint32_t> repeatedPress(std::uint32_t code, std::uint32_t time) const
    {
        for (auto r = m_repeats.rbegin(); r != m_repeats.rend(); ++r)
            if (r->code == code && r->time == time)
                return r->press;
        return std::nullopt;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const auto kind = event->response_type & 0x7F;
        if (kind == XCB_KEY_RELEASE) {
            const auto& key = *static_cast<const xcb_key_release_event_t*>(message);
            KeyState& state = m_keys[key.detail];
            state.down = false;
            m_lastRelease = {key.detail, key.time};
            return false;
        }
        if (kind == XCB_KEY_PRESS && isRepeat(*static_cast<const xcb_key_press_event_t*>(message)))
            return false;
        if (const std::optional<std::uint32_t> pressed = pressTime(*event)) {
            // Every key and click, before any part of the program may drop it: a click begins
            // a run as a key does (the click on an action, and Enter at once).
            const std::uint32_t time = *pressed;
            const bool goesOn = !m_presses.empty()
                && static_cast<std::int32_t>(time - m_presses.back().first) < reactionMs;
            m_presses.emplace_back(time, goesOn ? m_presses.back().second : time);
            if (m_presses.size() > 256)
                m_presses.pop_front();
            m_sinceLastPress.start();
            return false;
        }
        if (kind != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notice = static_cast<const xcb_property_notify_event_t*>(message);
        if (notice->atom != m_atom)
            return false;
        if (const auto found = m_times.find(++m_received); found != m_times.end()) {
            found->second.time = notice->time;
            found->second.came.start();
        }
        return true;
    }

private:
    TimeMarks(xcb_connection_t* connection, xcb_atom_t atom, std::uint8_t xinput)
        : QObject(qApp), m_connection(connection), m_atom(atom), m_xinput(xinput)
    {
        qApp->installNativeEventFilter(this);
    }

    struct Mark {
        std::optional<std::uint32_t> time;   // once its notice has come
        QElapsedTimer came;                  // since its notice came
    };
    // A key as the server last told it.
    struct KeyState {
        bool down = false;
        std::uint32_t pressed = 0;    // the stamp of its last press (not a repeat)
    };
    struct Repeat {
        std::uint32_t code;
        std::uint32_t time;
        std::uint32_t press;   // the stamp of the press it repeats
    };

    // A key held down repeats as a press of a key not let go (the server repeats a key so
    // for a program that asked for it), or as a release and, next, a press of the same key
    // stamped with the same time: nobody lets a key go and presses it again within the same
    // millisecond. A repeat belongs to the press it repeats: to its run, and it is no press of
    // the person's since.
    bool isRepeat(const xcb_key_press_event_t& key)
    {
        KeyState& state = m_keys[key.detail];
        const bool repeat = state.down
            || (m_lastRelease && m_lastRelease->first == key.detail
                && m_lastRelease->second == key.time);
        state.down = true;
        m_lastRelease.reset();
        if (!repeat) {
            state.pressed = key.time;
            return false;
        }
        m_repeats.push_back({key.detail, key.time, state.pressed});
        if (m_repeats.size() > 256)
            m_repeats.pop_front();
        m_presses.emplace_back(key.time, runStartOf(state.pressed));
        if (m_presses.size() > 256)
            m_presses.pop_front();
        return true;
    }

    // The server's time of a key or button pressed: the core events, and the button presses of
    // the input extension, through which Qt takes the mouse where the server has it.
    std::optional<std::uint32_t> pressTime(const xcb_generic_event_t& event) const
    {
        switch (event.response_type & 0x7F) {
        case XCB_KEY_PRESS:
            return reinterpret_cast<const xcb_key_press_event_t&>(event).time;
        case XCB_BUTTON_PRESS:
            return reinterpret_cast<const xcb_button_press_event_t&>(event).time;
        case XCB_GE_GENERIC: {
            const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
            // XI_ButtonPress; its device, then its time, follow the event's type.
            constexpr std::uint16_t ButtonPress = 4;
            constexpr std::size_t TimeOffset = 12;
            if (m_xinput == 0 || generic.extension != m_xinput
                || generic.event_type != ButtonPress)
                return std::nullopt;
            std::uint32_t time = 0;
            std::memcpy(&time, reinterpret_cast<const char*>(&event) + TimeOffset, sizeof time);
            return time;
        }
        default:
            return std::nullopt;
        }
    }

    static TimeMarks* make()
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return nullptr;
        const char* const name = "_VESTRINA_TIME_MARK";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        if (!reply)
            return nullptr;
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        const char* const xinputName = "XInputExtension";
        xcb_query_extension_reply_t* xinput = xcb_query_extension_reply(
            connection,
            xcb_query_extension(connection,
                                static_cast<std::uint16_t>(std::strlen(xinputName)), xinputName),
            nullptr);
        const std::uint8_t xinputOpcode = xinput && xinput->present ? xinput->major_opcode : 0;
        std::free(xinput);
        return new TimeMarks(connection, atom, xinputOpcode);
    }

    xcb_connection_t* m_connection;
    xcb_atom_t m_atom;
    std::uint8_t m_xinput;   // the input extension's major opcode; 0 without it
    std::uint64_t m_asked = 0;
    std::uint64_t m_received = 0;
    std::map<std::uint64_t, Mark> m_times;   // the marks awaited
    std::deque<std::pair<std::uint32_t, std::uint32_t>> m_presses;   // time, start of its run
    QElapsedTimer m_sinceLastPress;
    std::map<std::uint32_t, KeyState> m_keys;   // by key code
    // The key let go last, and when, if no key was pressed since.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> m_lastRelease;
    std::deque<Repeat> m_repeats;               // the last repeats
};

// Input the window system stamped: a key (also one held back and sent on, which keeps its
// stamp), a click, or the shortcut check of a key.
bool isStampedInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return event.spontaneous() || static_cast<const QInputEvent&>(event).timestamp() != 0;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return event.spontaneous();
    case QEvent::ShortcutOverride:
        return event.spontaneous() || static_cast<const QInputEvent&>(event).timestamp() != 0;
    default:
        return false;
    }
}

class InputBeforeUp final : public QObject {
public:
    InputBeforeUp(QWidget& window, TimeMarks& marks)
        : QObject(&window), m_window(&window), m_marks(&marks)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(LongestUnseenMs, this, &InputBeforeUp::checkSeen);
    }
    ~InputBeforeUp() override { stop(); }

    // Up a person's time ago, and any run of keys typed before it has ended: what is given now
    // reaches the window.
    bool up() const
    {
        if (m_stopped)
            return true;
        const qint64 quiet = m_marks ? m_marks->sinceLastPress() : -1;
        const qint64 seen = m_marks && m_mark != 0 ? m_marks->sinceMark(m_mark) : -1;
        return seen >= reactionMs && (quiet < 0 || quiet >= reactionMs);
    }
    // The server's time the window was up at, once known.
    std::optional<std::uint32_t> upAt() const
    {
        if (!m_upAt)
            m_upAt = upTime();
        return m_upAt;
    }
    // Up on the screen, or dropping nothing any more.
    bool onScreen() const { return m_stopped || upTime().has_value(); }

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
        if (!isStampedInput(*event))
            return false;
        const auto time = static_cast<std::uint32_t>(static_cast<QInputEvent*>(event)->timestamp());
        // On the server's clock (which goes round every 49 days): a press that begins a run of
        // keys of its own (not the rest of one typed before; a repeat is of its press's run) a
        // person's time or more after the window was up, in answer to what he saw.
        const std::optional<std::uint32_t> up = upAt();
        const bool pressed = event->type() != QEvent::KeyRelease
            && event->type() != QEvent::MouseButtonRelease;
        if (pressed && up && m_marks
            && static_cast<std::int32_t>(m_marks->runStartOf(time) - *up) >= reactionMs) {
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
    std::optional<std::uint32_t> upTime() const
    {
        return m_marks && m_mark != 0 ? m_marks->timeOf(m_mark) : std::nullopt;
    }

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
        if (m_stopped || !handle || !m_marks)
            return;
        m_mark = m_marks->ask(static_cast<xcb_window_t>(handle->winId()));
        m_markAsked.start();
    }

    // Never a dead end: a window that is not on the screen a while after it showed (the main
    // window minimised or on another desktop, a window manager that holds it back), or whose
    // mark of the time the server did not answer, stops dropping. One on the screen and still
    // being drawn on a busy machine is given the time it takes.
    void checkSeen()
    {
        if (m_stopped || upTime())
            return;
        QWindow* handle = m_window ? m_window->window()->windowHandle() : nullptr;
        const bool drawing = handle && handle->isExposed()
            && (m_mark == 0 || m_markAsked.elapsed() < LongestUnseenMs);
        if (drawing) {
            QTimer::singleShot(LongestUnseenMs, this, &InputBeforeUp::checkSeen);
            return;
        }
        stop();
    }

    void stop()
    {
        if (m_stopped)
            return;
        (void)upAt();   // kept once the mark is forgotten
        m_stopped = true;
        if (qApp)
            qApp->removeEventFilter(this);
        if (m_marks && m_mark != 0)
            m_marks->forget(m_mark);
    }

    QPointer<QWidget> m_window;
    QPointer<TimeMarks> m_marks;
    std::uint64_t m_mark = 0;   // the number of the mark asked, 0 before
    mutable std::optional<std::uint32_t> m_upAt;
    QElapsedTimer m_markAsked;
    bool m_markPosted = false;
    bool m_stopped = false;
};

} // namespace

void watchInput()
{
    (void)TimeMarks::get();
    keepRepeatsWithTheirPress();
}

void setReactionTime(int ms)
{
    reactionMs = ms > 0 ? ms : DefaultReactionMs;
}

void dropInputBeforeUp(QWidget& window)
{
    if (TimeMarks* marks = TimeMarks::get())
        new InputBeforeUp(window, *marks);
}

bool isUp(const QWidget& window)
{
    for (const QObject* child : window.children())
        if (const auto* guard = dynamic_cast<const InputBeforeUp*>(child); guard && !guard->up())
            return false;
    return true;
}

std::optional<std::uint32_t> upTime(const QWidget& window)
{
    for (const QObject* child : window.children())
        if (const auto* guard = dynamic_cast<const InputBeforeUp*>(child))
            if (const auto at = guard->upAt())
                return at;
    return std::nullopt;
}

std::optional<std::uint32_t> repeatedPress(const QKeyEvent& key)
{
    const TimeMarks* marks = TimeMarks::get();
    if (!marks || key.nativeScanCode() == 0 || key.timestamp() == 0)
        return std::nullopt;
    return marks->repeatedPress(key.nativeScanCode(), static_cast<std::uint32_t>(key.timestamp()));
}

bool isOnScreen(const QWidget& window)
{
    for (const QObject* child : window.children())
        if (const auto* guard = dynamic_cast<const InputBeforeUp*>(child);
            guard && !guard->onScreen())
            return false;
    return true;
}

} // namespace shell
