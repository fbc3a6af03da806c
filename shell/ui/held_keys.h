#pragma once
// A key held down is pressed once. The key that asked a question (Enter on OK, say) goes on
// repeating while it is held; its repeats reach the question as soon as it opens and answer it
// before it is ever drawn, and the next repeat asks again: the program shows nothing and takes
// no input for as long as the key is held. A window guarded here takes no repeat of a held key.
//
// The toolkit marks most repeats, not all: the window system sends each repeat as a release and
// a press stamped with the same time, and when the press has not reached the program yet as the
// release is read, both come unmarked. So a press stamped with the time of the release of the
// same key just before it is a repeat too: nobody lets a key go and presses it again within the
// same millisecond.

#include <QList>

class QWidget;

namespace shell {

// From now on, for as long as `window` lives, no repeat of a held key reaches it or its
// controls: of the keys in `keys` (Qt::Key values), or of every key when `keys` is empty.
void ignoreHeldKeys(QWidget& window, const QList<int>& keys = {});

} // namespace shell
