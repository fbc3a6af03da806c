#pragma once
// Clicks into value entries and full entries, in every window of the program. An entry that
// shows a number, an amount or a date ("0,00", "000001", "01/12/2026") holds a whole value, and
// an entry filled to its length (a text typed to its end, an entry with an input mask) takes no
// further character at its end; Tab selects its whole text, so the next key replaces it.
//
// A value entry that still shows the value it had when the focus arrived (by Tab, a click, a
// message closing or the window coming back) has its whole value selected by a click, so what
// the user types replaces it. Only a click after the user typed or moved the cursor in it, or
// a second click in a row, places the cursor.
//
// A full entry has its text selected by the click that gives it the focus; a further click
// places the cursor as usual.
//
// A click that drags a selection of its own keeps it.

class QLineEdit;
class QWidget;

namespace shell {

// Installs the program-wide handling once; later calls do nothing. Needs a QApplication.
void installEntryTyping();

// Whether the entry holds as many characters as it takes (an entry with an input mask always
// does: it is as long as its mask).
bool entryIsFull(const QLineEdit& entry);

// Marks an entry whose picture is a number, an amount or a date (a padded code among them): a
// click selects its whole value as told above. The windows mark such entries as they build
// them; a record form's entries bound to number and date fields are marked by the form.
void markValueEntry(QLineEdit& entry);
bool isValueEntry(const QLineEdit& entry);

// Gives the focus to a window's first control ready to be typed over: an entry (or an editable
// list's entry) has its whole text selected, so what the user types at once replaces it.
void focusToTypeOver(QWidget* control);

} // namespace shell
