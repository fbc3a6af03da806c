#pragma once
// The numbered stock messages for file and record errors, and the saved file error they show.

#include "startup/message_sink.h"

#include "platform/tables/status.h"

#include <QString>

#include <optional>

namespace startup {

class DataContext;

// The ERROR part of a message: the error text clipped, " (", the code, ")"; for codes 90 and 100
// (failures of the storage engine) the engine's text and code instead. At most 150 characters:
// a longer text is cut so that the code always shows.
QString stockErrorPart(const platform::tables::Status& error);

// One message of the table, filled in.
struct StockMessage {
    MessageRequest request;
    QString haltText;            // not empty: the program halts with this text after the message
    bool haltsOnlyOnNao = false; // the halt follows only the answer "Não" (any answer but "Sim")
};

// Message n with the texts (already clipped) and the error part; errorCode is the runtime code
// of that error (message 15 changes its text for 0 and 89). Nothing for n outside 1..38.
std::optional<StockMessage> composeStockMessage(int n, const QString& text1, const QString& text2,
                                                const QString& error, int errorCode);

// A text refused because its field's file cannot store some of its characters: the message names
// the field by `label` and the characters; a character that shows nothing (a space other than
// the blank, a control or format character, an accent on its own) is named by its code, U+XXXX;
// past the tenth, how many more. Every window tells such a refusal in these words.
QString unstorableTextMessage(const QString& label, const QString& characters);

// Saves `failed` as the context's saved file error (shown by the next stock message) and rolls
// back the context's open transaction, if any. Call it right after the failed operation.
void SaveFileError(DataContext& ctx, const platform::tables::Status& failed);
// The same with the context's current error.
void SaveFileError(DataContext& ctx);

// Shows message n with TEXT1 = text1 and TEXT2 = text2 (both clipped of trailing blanks); for
// messages 31 and 34 the first text is the operation ("Put", "Commit" ...) and the second the
// table. The ERROR part comes from the saved file error when one is saved, else from the
// context's current error; the saved error is cleared, so it is shown once. When that error is a
// text its field's file cannot store, a message that would show the error part tells instead
// the field (by its fieldLabel, else its declared name) and the characters, in the words of
// unstorableTextMessage(); its caption and buttons stay. Returns the pressed
// button (MessageButton value). Messages 1, 3, 4, 5 and 22, and message 2 answered "Não", halt
// the program and do not return. A number outside 1..38 shows nothing, leaves the saved error
// in place and returns 0.
int ShowStockMessage(DataContext& ctx, int n, const QString& text1, const QString& text2);
// Message n about one thing named by `text` (a table, a file): the name shown as every message
// shows a name (platform::files::shownName), whatever characters it holds.
int ShowStockMessageFor(DataContext& ctx, int n, const QString& text);
int ShowStockMessageOnly(DataContext& ctx, int n);

} // namespace startup
