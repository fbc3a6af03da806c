#pragma once
// A key held down is pressed once. The key that asked a question (Enter on OK, say) goes on
// repeating while it is held; its repeats reach the question as soon as it opens and answer it
// before it is ever drawn, and the next repeat asks again: the program shows nothing and takes
// no input for as long as the key is held. A repeat belongs to the press it repeats (the same
// key, not let go between): it reaches only the window that press went to, and only until
// another window comes up (a question or a form the press opened, a lookup): never that one, nor
// the window under it once it has gone, so that a held key answers at most the one window that
// was up when it was pressed. A key held in an entry or a list repeats there as before. A press that reached no window (held back ahead of a question, dropped as given
// before a window was up) takes its repeats with it. A window guarded here takes no repeat at
// all.
//
// The toolkit marks most repeats, not all: the window system sends each repeat as a release and
// a press stamped with the same time, and when the press has not reached the program yet as the
// release is read, both come unmarked. So a press stamped with the time of the release of the
// same key just before it is a repeat too: nobody lets a key go and presses it again within the
// same millisecond. On X the program tells the repeats from what the server sends
// (repeatedPress, type_ahead.h).

#include <QList>

class QKeyEvent;
class QWidget;

namespace shell {

// From now on, for as long as `window` lives, no repeat of a held key reaches it or its
// controls: of the keys in `keys` (Qt::Key values), or of every key when `keys` is empty.
void ignoreHeldKeys(QWidget& window, const QList<int>& keys = {});

// From now on every repeat reaches only the window its press went to, as told above: called
// once by each program as it starts (watchInput), before its first window.
void keepRepeatsWithTheirPress();
// Whether `key` (a press, its shortcut check or a release) is the repeat of a key held down.
bool isRepeat(const QKeyEvent& key);
// The press `key` reached no window (held back or dropped): neither do its repeats.
void pressTakenAway(const QKeyEvent& key);

} // namespace shell
