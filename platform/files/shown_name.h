#pragma once
// A name from the disk or from a file as a message shows it and as a shell command takes it:
// whatever the screen or a terminal would not print as it is, escaped, so that no name draws a
// line, a mark or a command of its own into a message.

#include <QByteArray>
#include <QString>

namespace platform::files {

// A name as a message shows it. Escaped by the character's class, not by a list: controls (C0,
// DEL, C1), format characters (bidirectional marks, zero-width characters, U+2060, U+FEFF,
// language tags …), the line and paragraph separators (U+2028, U+2029) and each byte that is not
// UTF-8 (a lone surrogate included). C0, DEL and a byte that is not UTF-8 are written "\xNN";
// any other below U+10000 "\uNNNN", above it "\UNNNNNNNN" — as the backup script shows them.
QString shownName(const QByteArray& name);

// A path held as text, shown as shownName shows its bytes.
QString shownPath(const QString& path);

// `word` as a POSIX shell reads it back as one word: in single quotes; holding a character
// shownName escapes, as bash's $'…' with those written as their bytes, "\xNN" — the script's
// rule.
QString shellQuoted(const QByteArray& word);

} // namespace platform::files
