#pragma once
// Clicks into full entries, in every window of the program. An entry filled to its length (a
// number shown padded with zeros, "000001", a text typed to its end, an entry with an input
// mask) takes no further character at its end; Tab selects its whole text, so the next key replaces it.
// A click that gives such an entry the focus does the same: its text is selected once the click
// is over (unless the click dragged a selection of its own), so the user types over it. A
// further click into the entry places the cursor as usual.

class QLineEdit;

namespace shell {

// Installs the program-wide handling once; later calls do nothing. Needs a QApplication.
void installEntryTyping();

// Whether the entry holds as many characters as it takes (an entry with an input mask always
// does: it is as long as its mask).
bool entryIsFull(const QLineEdit& entry);

} // namespace shell
