#pragma once
// The entry history of one entry of a window: as the user types, the entry offers the texts
// accepted in it before (the EasyAutoEntry history of the program folder, shell/auto_complete.h),
// and a text accepted now becomes the newest of that history.

#include <QString>

#include <utility>
#include <vector>

class QLineEdit;

namespace shell {

struct AppState;

// Offers the history of `control` (the control's name with a leading "?": "?GLO:Login") of
// `procedure` in `entry`, newest first, as the user types. Enter on the list takes the name
// highlighted there and gives the field's value, as Enter in the entry does; it presses no
// button of the window (a form's "OK" saves only on an Enter of the person's own in the field).
void offerEntryHistory(const AppState& app, const QString& procedure, QLineEdit* entry,
                       const QString& control);

// Whether `entry` holds a text of its history that the person chose there: his typing, which
// the entry's check takes as it is left (leaving_entry.h), though the entry marks the text as
// the program's. Until forgetHistoryChoice(), or another text.
bool holdsHistoryChoice(const QLineEdit& entry);
void forgetHistoryChoice(QLineEdit& entry);

// Keeps `text` (trailing blanks removed; a blank one is left out) as the newest of that history.
// A history that cannot be written is left as it was; only a disk with no room for the text is
// told.
void rememberEntry(const AppState& app, const QString& procedure, const QString& control,
                   const QString& text);
// The same for the texts of several entries accepted at once (control, text): a disk with no
// room is told once for them all.
void rememberEntries(const AppState& app, const QString& procedure,
                     const std::vector<std::pair<QString, QString>>& texts);

} // namespace shell
