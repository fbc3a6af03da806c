#pragma once
// Keys typed ahead of a question. A question that opens when a field is left (the field's
// check on Tab) comes up while the keys the user typed for the next field are still on their
// way; the question's window would take and drop them. Before the window opens (once no key
// has come for a moment), the characters typed go where the focus now stands (the next
// field); from the first
// other key on (Enter, Tab, a function key) the keys are held back and sent, in order, once
// the question has been answered and its caller has done with the answer.
//
// Clicks are not typing: a click made before the question shows is dropped, as the question
// would have refused it once shown, so that no button ends or closes the window under the
// question while it is being asked. A question opened by the focus change of a press (a
// field's check as the user clicked elsewhere) drops that press too, which waits under the
// question: the control clicked neither takes it nor, later, its release.
//
// While an action first completes what the person was typing (ActionTyping), the keys given
// after the action's own belong to the action: a question that comes up meanwhile takes none of
// them, delivered or sent on, but hands them to the action, which sends them on once it goes on
// or drops them when it stops. The keys held back by a question the check of an entry asks as
// the entry is left (Tab) go on the same way when the check takes the value, and are dropped
// when it refuses it: a key typed ahead does not run against a value refused. Keys sent on
// wait for the window they are meant for to be active again (the window manager gives it the
// keyboard back a moment after the question has closed), as a function key's shortcut acts
// only in the active window.
//
// A window a check opens (the lookup of a value no record has, a message or question it asks, the
// grid's settings) comes up while the keys typed after the action's key, or after the Tab or click
// that left the entry, are still on their way: none of them is for it (an Enter among them would
// choose its highlighted row, or answer the message unread). One rule for every such window: no key
// or click that begins a run before a person's time to answer (the reaction time, 250 ms) after the
// window is up on the screen answers it, nor does the rest of such a run (each key and click less
// than that after the one before: given blind, not in answer to the window; a click begins a run as
// a key does). Up is told by the X server's clock: once the window has been painted, the program
// asks the server for a mark of the time (input_judge.h), and the input the server stamped before
// that mark was given before the person could see the window, however late it reaches the
// program. What the person gives once the window has been up for that time, after such a pause,
// reaches it. Each key and click carries its run and whether it repeats a key held
// (input_judge.h); the repeats of a key held down belong to its press and to its run, and begin
// none. Keys held back by a question and sent on carry what they were judged when typed. A window
// whose mark has not come a person's time after it was asked takes what is given from then on,
// and so does one that is not on the screen a few seconds after it showed (the main window
// minimised, on another desktop): the person cannot be answering what he does not see.
// Without an X server (the offscreen platform of the tests, whose keys come one at a time)
// nothing is dropped: the program runs on X.

#include "shell/ui/key_runs.h"

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace shell {

class ActionTyping;

// A key held back, to be sent on later as if typed.
struct HeldKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::uint32_t time = 0;   // the server's stamp of the press; 0 when not known
    std::optional<InputJudgement> judged;   // as the key was judged when typed
};

class TypeAhead final : public QObject {
public:
    TypeAhead();
    ~TypeAhead() override;

    // Handles the input already received: plain characters reach the control with the focus,
    // every key from the first other one on is held back.
    void deliverTyped();
    // Sends the keys held back to the control that has the focus then, as if typed; queued,
    // so that the caller of the question first handles its answer. Drops the press the
    // question came up under, if any.
    void replayLater();
    std::size_t heldKeys() const { return m_held.size(); }
    // Drops every key and click already given and not handled yet.
    void dropTyped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drain();

    std::vector<HeldKey> m_held;
    ActionTyping* m_action = nullptr;   // the action the keys typed ahead belong to
    bool m_dropping = false;
    QPointer<QWidget> m_focus;   // the control with the focus when the question opened
    bool m_draining = false;
    bool m_holding = false;
    bool m_pressWaiting = false;   // the question opened while a press was being delivered
    int m_keysSeen = 0;
};

// The keys given after an action's own key or click while the action completes what the person
// was typing (its checks may ask questions): made by the action before it completes, and told
// at the end whether the action goes on. One at a time, on the program's thread.
class ActionTyping final {
public:
    // What a question does with the plain characters typed ahead of it.
    enum class Characters {
        Held,        // held back with the other keys: an action's
        Delivered,   // delivered where the focus stands: the leaving of an entry (Tab)
    };
    explicit ActionTyping(Characters characters = Characters::Held);
    ~ActionTyping();
    ActionTyping(const ActionTyping&) = delete;
    ActionTyping& operator=(const ActionTyping&) = delete;

    // The action goes on: the keys a question held back reach it, as if typed now.
    void sendOn();
    // The action stops: the keys held back are dropped, and so are the keys and clicks still on
    // their way.
    void drop();
    // The leaving of an entry stops (its check refused the value): the keys held back are
    // dropped.
    void forget();
    bool holdsCharacters() const { return m_characters == Characters::Held; }

    // The action whose completion runs now, if any.
    static ActionTyping* current();
    // A question answered during the completion hands over the keys it held back, and the
    // control that had the focus when it opened.
    void keep(std::vector<HeldKey> keys, QWidget* meant);

private:
    std::vector<HeldKey> m_kept;
    QPointer<QWidget> m_meant;   // the control the first keys kept were meant for
    ActionTyping* m_outer = nullptr;
    Characters m_characters;
};

// Drops the keys and clicks given before `window`, which shows now, was up on the screen a
// person's time, as told above. Ends with the window, or when it is hidden.
void dropInputBeforeUp(QWidget& window);

} // namespace shell
