#pragma once
// Clicks into value entries and full entries, in every window of the program. An entry that
// shows a number, an amount or a date ("0,00", "000001", "01/12/2026") holds a whole value, and
// an entry filled to its length (a text typed to its end, an entry with an input mask) takes no
// further character at its end; Tab selects its whole text, so the next key replaces it. A
// click that gives such an entry the focus does the same: its text is selected once the click
// is over (unless the click dragged a selection of its own), so the user types over it. A
// further click into the entry places the cursor as usual.

class QLineEdit;
class QWidget;

namespace shell {

// Installs the program-wide handling once; later calls do nothing. Needs a QApplication.
void installEntryTyping();

// Whether the entry holds as many characters as it takes (an entry with an input mask always
// does: it is as long as its mask).
bool entryIsFull(const QLineEdit& entry);

// Marks an entry whose picture is a number, an amount or a date (a padded code among them): a
// click that gives it the focus selects its whole value. The windows mark such entries as they
// build them; a record form's entries bound to number and date fields are marked by the form.
void markValueEntry(QLineEdit& entry);
bool isValueEntry(const QLineEdit& entry);

// Gives the focus to a window's first control ready to be typed over: an entry (or an editable
// list's entry) has its whole text selected, so what the user types at once replaces it.
void focusToTypeOver(QWidget* control);

} // namespace shell
