#pragma once
// The check a window makes as the user leaves one of its entries: a value read, refused or
// asked about when the focus moves on to another control of the window (Tab, Enter, a click on
// another field or on OK).
//
// The check never runs inside the click that moves the focus: the focus moves as the press is
// being delivered, and a question opened there would run while the press waits, so that the
// click could end, or close, the window under it. A click's check runs once its release has
// been delivered, and only while the window is still open. Leaving an entry for the window's
// cancel button, or because the window closes or another window (a question) takes the focus,
// checks nothing: the window is being left, or the entry gets the focus back.

#include <functional>

class QLineEdit;
class QWidget;

namespace shell {

class ProcedureWindow;

// Marks the button that leaves its window without taking what was typed ("&Saída").
void markCancelButton(QWidget& button);
bool isCancelButton(const QWidget& control);

// Runs `check` each time the user leaves `entry` (an entry of `window`) for another control of
// the window, as told above. The check is left alone once the window has closed.
void checkOnLeaving(ProcedureWindow& window, QLineEdit& entry, std::function<void()> check);

} // namespace shell
