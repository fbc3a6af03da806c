#pragma once
// The check of a value typed into an entry (a telephone looked up, a quantity priced, a date
// taken into the report range): it runs once per leaving, when the person moves on from the
// entry, however he moves on.
//
// An entry holds a typed value not checked yet from the first key that changes it until its
// check takes it; a value the program puts into the entry (the record shown again) replaces
// it and leaves nothing to check. A text of the entry's history that the person chooses as he
// types (shell/ui/entry_history.h) is his typing too. A check that refuses the value and leaves it in the entry
// leaves it unchecked. A window the check opens (a lookup) takes no key or click given before it
// is up on the screen (dropInputBeforeUp, type_ahead.h). The check runs:
// - when the entry is left for another control of its window (Tab, Enter, a click on another
//   field). Never inside the press of a click: the focus moves as the press is delivered, and
//   a question opened there would run while the press waits, so that the click could end, or
//   close, the window under it. A click's check runs once its release has been delivered, and
//   only while the window is still open and calls no other;
// - before an action that reads or writes what the window holds (OK, the finishing of an
//   order, a key or button that opens a garment, payment or lookup window, the toolbar's save
//   and moves), which calls completeTypedEntries() first. The check runs then, and the check
//   that waits for the release of the click on the action does nothing.
// Leaving an entry for the window's cancel or help button, or because the window closes or
// another window (a question, a called window) takes the focus, checks nothing: the value stays
// unchecked, and is checked when the entry is left for another control, or by the next action.

#include <functional>
#include <memory>

class QLineEdit;
class QObject;
class QWidget;

namespace shell {

class ProcedureWindow;

// While it lives, the first procedure window that shows, other than `checking`, is one a check
// of a value opened (a lookup): it takes no key or click given before it is up on the screen
// (dropInputBeforeUp, type_ahead.h). The checks run as an entry is left and by
// completeTypedEntries() run under one; a check the window runs itself afterwards ("&Sim"
// reading every field again, a value the window already held) makes its own (nothing more
// inside one that watches already).
class OpenedByCheck final {
public:
    explicit OpenedByCheck(ProcedureWindow* checking);
    ~OpenedByCheck();
    OpenedByCheck(const OpenedByCheck&) = delete;
    OpenedByCheck& operator=(const OpenedByCheck&) = delete;

private:
    std::unique_ptr<QObject> m_watch;
};

// True when the check took the value and the person may go on (a question answered to go on
// included); false when it refused the value, told something or opened another window: the
// action that asked for the check does not run, and the focus stays where the check put it.
using EntryCheck = std::function<bool()>;

// Marks the button that leaves its window without taking what was typed ("&Saída", "Cancela").
void markCancelButton(QWidget& button);
// Marks the window's help button ("&Ajuda"): asking for help takes nothing either.
void markHelpButton(QWidget& button);

// Runs `check` on the typed value of `entry` (an entry of `window`), as told above. The check is
// left alone once the window has closed.
void checkOnLeaving(ProcedureWindow& window, QLineEdit& entry, EntryCheck check);

// Before an action of `window` that reads or writes what it holds: runs the check of each of its
// entries that holds a typed value not checked yet. True when the action may run. False when a
// check stopped it (or the window is closed or calling another): the keys and clicks the person
// gave after the action's own are dropped; keys typed ahead of a question that a check asked
// and the person answered to go on are kept for the action.
bool completeTypedEntries(ProcedureWindow& window);

} // namespace shell
