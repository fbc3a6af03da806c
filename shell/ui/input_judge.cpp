// Every key and click judged once, as the X server sends it; the server's marks of the time.
#include "shell/ui/input_judge.h"

#include "shell/ui/time_marks.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>
// The keyboard extension's header names a field "explicit", a word of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace shell {

namespace {

constexpr int DefaultReactionMs = 250;
// How many judgements wait for their events at most (an event the program never handles leaves
// its judgement behind, dropped once a later one is read), and how many events keep theirs.
constexpr std::size_t LongestWait = 512;
constexpr std::size_t EventsKept = 64;

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

int reactionMs = DefaultReactionMs;

// The judgements carried by the keys sent on now, innermost last.
std::vector<InputJudgement>& carried()
{
    static std::vector<InputJudgement> keys;
    return keys;
}

bool isKey(const QEvent& event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease
        || event.type() == QEvent::ShortcutOverride;
}

class InputJudge final : public QObject, public QAbstractNativeEventFilter {
public:
    // The application's judge; none without an X server or before watchInput.
    static InputJudge* get() { return s_judge; }
    static void start()
    {
        if (!s_judge && qApp)
            s_judge = make();
    }
    ~InputJudge() override
    {
        if (qApp)
            qApp->removeNativeEventFilter(this);
    }

    // A window of the program made on the server: its keyboard's notices are asked for.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface && watched->isWindowType()
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceCreated)
            tellKeysDown(static_cast<xcb_window_t>(static_cast<QWindow*>(watched)->winId()));
        return false;
    }

    KeyRuns& runs() { return m_runs; }

    std::optional<InputJudgement> judgementOf(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return keyJudgement(static_cast<const QKeyEvent&>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            if (!event.spontaneous())
                return std::nullopt;
            const auto time = static_cast<std::uint32_t>(
                static_cast<const QInputEvent&>(event).timestamp());
            if (event.type() == QEvent::MouseButtonRelease)
                return InputJudgement{time, 0, time, false};
            for (auto c = m_clicks.rbegin(); c != m_clicks.rend(); ++c)
                if (c->time == time)
                    return *c;
            return InputJudgement{time, time, time, false};
        }
        default:
            return std::nullopt;
        }
    }

    std::uint64_t ask(xcb_window_t window)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, window, m_atom, XCB_ATOM_INTEGER,
                            32, 0, nullptr);
        xcb_flush(m_connection);
        return m_marks.asked(window);
    }
    TimeMarks& marks() { return m_marks; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const auto kind = event->response_type & 0x7F;
        if (m_keymapAwaited && kind != XCB_KEYMAP_NOTIFY) {
            // A window that did not tell its keys with the keyboard (Qt asked for its events
            // again): the keys let go meanwhile are up, asked of the server now.
            tellKeysDown(*m_keymapAwaited);
            m_keymapAwaited.reset();
            keysFromServer();
        }
        switch (kind) {
        case XCB_KEY_PRESS: {
            const auto& key = *static_cast<const xcb_key_press_event_t*>(message);
            wait({true, key.detail, key.time, m_runs.keyPressed(key.detail, key.time)});
            return false;
        }
        case XCB_KEY_RELEASE: {
            const auto& key = *static_cast<const xcb_key_release_event_t*>(message);
            wait({false, key.detail, key.time, m_runs.keyReleased(key.detail, key.time)});
            return false;
        }
        case XCB_BUTTON_PRESS:
            clicked(static_cast<const xcb_button_press_event_t*>(message)->time);
            return false;
        case XCB_GE_GENERIC: {
            const auto& generic = *static_cast<const xcb_ge_generic_event_t*>(message);
            // XI_ButtonPress; its device, then its time, follow the event's type.
            constexpr std::uint16_t ButtonPress = 4;
            constexpr std::size_t TimeOffset = 12;
            if (m_xinput != 0 && generic.extension == m_xinput
                && generic.event_type == ButtonPress) {
                std::uint32_t time = 0;
                std::memcpy(&time, static_cast<const char*>(message) + TimeOffset, sizeof time);
                clicked(time);
            }
            return false;
        }
        case XCB_FOCUS_IN:
            // The keyboard comes: the window tells the keys down right after.
            m_keymapAwaited = static_cast<const xcb_focus_in_event_t*>(message)->event;
            return false;
        case XCB_KEYMAP_NOTIFY: {
            // The keys down as the keyboard came (or the pointer): let go or pressed elsewhere.
            m_keymapAwaited.reset();
            std::array<std::uint8_t, 32> keymap{};
            const auto& keys = *static_cast<const xcb_keymap_notify_event_t*>(message);
            std::memcpy(keymap.data() + 1, keys.keys, sizeof keys.keys);
            m_runs.keysDown(keymap);
            return false;
        }
        case XCB_DESTROY_NOTIFY:
            m_marks.windowGone(static_cast<const xcb_destroy_notify_event_t*>(message)->window);
            return false;
        case XCB_PROPERTY_NOTIFY: {
            const auto& notice = *static_cast<const xcb_property_notify_event_t*>(message);
            if (notice.atom == m_atom)
                m_marks.noticed(notice.window, notice.time);
            return false;
        }
        default:
            return false;
        }
    }

private:
    // A judgement waiting for the key event the toolkit makes of it.
    struct Waiting {
        bool press;
        std::uint32_t code;
        std::uint32_t time;
        InputJudgement judgement;
    };
    // A key event of the toolkit and the judgement it carries.
    struct Carrying {
        QEvent::Type type;
        std::uint32_t code;
        std::uint32_t time;
        InputJudgement judgement;
    };

    InputJudge(xcb_connection_t* connection, xcb_atom_t atom, std::uint8_t xinput,
               KeyRuns::Repeats repeats)
        : QObject(qApp), m_connection(connection), m_atom(atom), m_xinput(xinput),
          m_runs(repeats, reactionMs)
    {
        qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
        for (QWindow* window : QGuiApplication::allWindows())
            if (window->handle())
                tellKeysDown(static_cast<xcb_window_t>(window->winId()));
    }

    void wait(const Waiting& judged)
    {
        m_waiting.push_back(judged);
        if (m_waiting.size() > LongestWait)
            m_waiting.pop_front();
    }

    void clicked(std::uint32_t time)
    {
        m_clicks.push_back(m_runs.buttonPressed(time));
        if (m_clicks.size() > EventsKept)
            m_clicks.pop_front();
    }

    // The server tells the keys down right after the window gets the keyboard (or the pointer),
    // in the order of the keys it sends: asked for on each window of the program that takes
    // keys, beside the events Qt asked for.
    void tellKeysDown(xcb_window_t window)
    {
        // A window gone meanwhile is no error to tell.
        xcb_generic_error_t* gone = nullptr;
        const auto attributes = owned(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), &gone));
        std::free(gone);
        if (!attributes || !(attributes->your_event_mask & XCB_EVENT_MASK_KEY_PRESS)
            || (attributes->your_event_mask & XCB_EVENT_MASK_KEYMAP_STATE))
            return;
        const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_KEYMAP_STATE;
        const xcb_void_cookie_t asked = xcb_change_window_attributes_checked(
            m_connection, window, XCB_CW_EVENT_MASK, &mask);
        xcb_discard_reply(m_connection, asked.sequence);
        xcb_flush(m_connection);
    }

    // The keys down now, asked of the server: only those let go are taken from it (a key it
    // holds down now may have been pressed after the keyboard came, and still be on its way).
    void keysFromServer()
    {
        const auto reply =
            owned(xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr));
        if (!reply)
            return;
        std::array<std::uint8_t, 32> keymap{};
        std::memcpy(keymap.data(), reply->keys, keymap.size());
        m_runs.keysDown(keymap, false);
    }

    // The toolkit makes one key event of each the server sends, in the order it sends them: a
    // press's shortcut check first, then the press (unless a shortcut took it), a release. The
    // first time a key event is read it takes the oldest judgement waiting for a key event like
    // it (those before it went to no event), and keeps it while it is delivered; the press after
    // its shortcut check takes the check's.
    std::optional<InputJudgement> keyJudgement(const QKeyEvent& key)
    {
        const bool checked = key.type() == QEvent::ShortcutOverride;
        if (!key.spontaneous() && !checked)
            return std::nullopt;
        const auto code = static_cast<std::uint32_t>(key.nativeScanCode());
        const auto time = static_cast<std::uint32_t>(key.timestamp());
        if (const auto found = m_carrying.find(&key); found != m_carrying.end()
            && found->second.type == key.type() && found->second.code == code
            && found->second.time == time)
            return found->second.judgement;
        const bool press = key.type() != QEvent::KeyRelease;
        std::optional<InputJudgement> judgement;
        if (key.type() == QEvent::KeyPress && m_checked && m_checked->code == code
            && m_checked->time == time) {
            judgement = m_checked->judgement;
            m_checked.reset();
        } else {
            for (auto w = m_waiting.begin(); w != m_waiting.end(); ++w) {
                if (w->press != press || w->code != code || w->time != time)
                    continue;
                judgement = w->judgement;
                m_waiting.erase(m_waiting.begin(), std::next(w));
                break;
            }
            if (!judgement)
                return std::nullopt;
            m_checked.reset();
            if (checked)
                m_checked = Waiting{true, code, time, *judgement};
        }
        if (m_carrying.size() >= EventsKept) {
            m_carrying.erase(m_order.front());
            m_order.pop_front();
        }
        if (m_carrying.erase(&key) > 0)
            m_order.erase(std::find(m_order.begin(), m_order.end(), &key));
        m_carrying.emplace(&key, Carrying{key.type(), code, time, *judgement});
        m_order.push_back(&key);
        return judgement;
    }

    static InputJudge* make()
    {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                            : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return nullptr;
        const char* const name = "_VESTRINA_TIME_MARK";
        const auto atom = owned(xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        if (!atom)
            return nullptr;
        const char* const xinputName = "XInputExtension";
        const auto xinput = owned(xcb_query_extension_reply(
            connection,
            xcb_query_extension(connection,
                                static_cast<std::uint16_t>(std::strlen(xinputName)), xinputName),
            nullptr));
        const std::uint8_t xinputOpcode = xinput && xinput->present ? xinput->major_opcode : 0;
        return new InputJudge(connection, atom->atom, xinputOpcode, repeatsOf(connection));
    }

    // Asks the server to send a held key's repeats as presses with no release between, on the
    // program's own connection; the server's repeat delay and interval in any case.
    static KeyRuns::Repeats repeatsOf(xcb_connection_t* connection)
    {
        KeyRuns::Repeats repeats;
        const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
        if (!xkb || !xkb->present)
            return repeats;
        const auto used = owned(xcb_xkb_use_extension_reply(
            connection, xcb_xkb_use_extension(connection, 1, 0), nullptr));
        if (!used || !used->supported)
            return repeats;
        constexpr std::uint32_t Detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        const auto flags = owned(xcb_xkb_per_client_flags_reply(
            connection,
            xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, Detectable, Detectable,
                                     0, 0, 0),
            nullptr));
        repeats.detectable = flags && (flags->value & Detectable) != 0;
        const auto controls = owned(xcb_xkb_get_controls_reply(
            connection, xcb_xkb_get_controls(connection, XCB_XKB_ID_USE_CORE_KBD), nullptr));
        if (controls && controls->repeatInterval > 0) {
            repeats.delayMs = controls->repeatDelay;
            repeats.intervalMs = controls->repeatInterval;
        }
        return repeats;
    }

    static inline QPointer<InputJudge> s_judge;

    xcb_connection_t* m_connection;
    xcb_atom_t m_atom;
    std::uint8_t m_xinput;   // the input extension's major opcode; 0 without it
    KeyRuns m_runs;
    std::deque<Waiting> m_waiting;   // the keys judged, not read by the toolkit yet
    std::optional<Waiting> m_checked;   // the press whose shortcut check was read last
    std::unordered_map<const QEvent*, Carrying> m_carrying;
    std::deque<const QEvent*> m_order;   // of m_carrying, oldest first
    std::deque<InputJudgement> m_clicks;   // the last button presses
    TimeMarks m_marks;
    std::optional<xcb_window_t> m_keymapAwaited;   // the window that got the keyboard last
};

} // namespace

void watchInput()
{
    InputJudge::start();
}

bool judgesInput()
{
    return InputJudge::get() != nullptr;
}

std::optional<InputJudgement> judgementOf(const QEvent& event)
{
    if (isKey(event) && !carried().empty()
        && static_cast<std::uint32_t>(static_cast<const QKeyEvent&>(event).timestamp())
            == carried().back().time)
        return carried().back();
    InputJudge* judge = InputJudge::get();
    return judge ? judge->judgementOf(event) : std::nullopt;
}

CarriedJudgement::CarriedJudgement(const InputJudgement& judgement)
{
    carried().push_back(judgement);
}

CarriedJudgement::~CarriedJudgement()
{
    carried().pop_back();
}

int reactionTime()
{
    return reactionMs;
}

void setReactionTime(int ms)
{
    reactionMs = ms > 0 ? ms : DefaultReactionMs;
    if (InputJudge* judge = InputJudge::get())
        judge->runs().setReactionMs(reactionMs);
}

std::uint64_t askTimeMark(QWindow& window)
{
    InputJudge* judge = InputJudge::get();
    return judge ? judge->ask(static_cast<xcb_window_t>(window.winId())) : 0;
}

std::optional<std::uint32_t> timeOfMark(std::uint64_t mark)
{
    InputJudge* judge = InputJudge::get();
    return judge ? judge->marks().timeOf(mark) : std::nullopt;
}

void forgetTimeMark(std::uint64_t mark)
{
    if (InputJudge* judge = InputJudge::get())
        judge->marks().forget(mark);
}

} // namespace shell
