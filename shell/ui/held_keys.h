#pragma once
// A key held down is pressed once. The key that asked a question (Enter on OK, say) goes on
// repeating while it is held; its repeats reach the question as soon as it opens and answer it
// before it is ever drawn, and the next repeat asks again: the program shows nothing and takes
// no input for as long as the key is held. A repeat belongs to the press it repeats (the same
// key, not let go between): it reaches only the window that press went to, and only until
// another window comes up (a question or a form the press opened, a lookup): never that one, nor
// the window under it once it has gone, so that a held key answers at most the one window that
// was up when it was pressed. A key held in an entry or a list repeats there as before. A press
// that reached no window (held back ahead of a question, dropped as given before a window was up)
// takes its repeats with it. A window guarded here takes no repeat at all.
//
// Whether a key is a repeat, and of which press, is told once as the window system sends it
// (input_judge.h) and read here from the key; the toolkit's own mark of a repeat is not read
// (it takes a burst's second press for one, and misses the server's repeats).

#include <QList>

class QKeyEvent;
class QWidget;

namespace shell {

// From now on, for as long as `window` lives, no repeat of a held key reaches it or its
// controls: of the keys in `keys` (Qt::Key values), or of every key when `keys` is empty.
void ignoreHeldKeys(QWidget& window, const QList<int>& keys = {});

// From now on every repeat reaches only the window its press went to, as told above: called
// once by each program as it starts (prepareProgram), before its first window.
void keepRepeatsWithTheirPress();
// Whether `key` (a press, its shortcut check or a release) is the repeat of a key held down.
bool isRepeat(const QKeyEvent& key);
// The press `key` reached no window (held back or dropped): neither do its repeats.
void pressTakenAway(const QKeyEvent& key);

} // namespace shell
