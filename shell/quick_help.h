#pragma once
// Quick help without widgets: the note text with its formatting tags, its words, the runs of
// formatted text the popup draws, the editor's tag insertion, and the two tables that keep the
// notes (L_HLP) and their stored layouts (L_QCK) in the program folder's "vestrinaia.lhl".
//
// A note's layout state (L_HLP:QUICKHELP) says whether its stored runs are current:
//   0 Rebuild     the stored runs are missing or out of date: the next showing parses the text,
//                 stores the runs and moves the note to 1 (storeRuns)
//   1 Stored      the runs in L_QCK are current: a showing replays them (storedRuns)
//   2 LayOutOnly  the editor's test showing: parsed and shown, nothing stored, and the note goes
//                 back to 0, since its stored runs were not made from this text
// The editor moves a note to 0 when its text changes and to 2 for a test (save).

#include "platform/tables/status.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace startup {
class DataContext;
}

namespace shell {

// The program name and link name every window passes to the quick help.
inline constexpr const char* QuickHelpApplication = "vestrina";
inline constexpr const char* QuickHelpLink = "vestrinaia.lhl";

// The longest note text (CR LF counts two) and the longest word text.
inline constexpr int QuickHelpTextLimit = 4999;
inline constexpr int QuickHelpWordLimit = 49;
// The longest text of one stored run.
inline constexpr int QuickHelpRunLimit = 199;

enum class QuickHelpState : std::int16_t { Rebuild = 0, Stored = 1, LayOutOnly = 2 };

// Font styles as the tags add them: the weight, then the italic and underline flags.
inline constexpr std::int32_t QuickHelpRegular = 400;
inline constexpr std::int32_t QuickHelpBold = 700;
inline constexpr std::int32_t QuickHelpItalic = 4096;
inline constexpr std::int32_t QuickHelpUnderline = 8192;

// Colours are blue-green-red values (red in the low byte); -1 is the popup's own text colour.
inline constexpr std::int32_t QuickHelpNoColor = -1;

// One word of a note and what its tags ask for.
struct QuickHelpWord {
    QString word;                       // the text after the tags
    QString fontName;                   // empty: no change
    std::int32_t fontColor = 0;         // 0 no change, -1 back to none, else a colour
    std::int32_t fontStyle = 0;         // 0 no change, else the sum of the style tags
    int bullet = -1;                    // -1 none, 0 a filled circle, 1..9 a numbered bullet
    bool rule = false;                  // "<LN>"
    bool header = false;                // "<HD>"
    bool newLine = false;               // the word ends its text line
    int line = 1;                       // the text line holding the word, from 1
    friend bool operator==(const QuickHelpWord&, const QuickHelpWord&) = default;
};

struct QuickHelpParseError {
    QString tag;          // the four characters, upper-cased
    int line = 0;         // the text line holding it, from 1
    QString message;      // "Não é possível reconhecer o código <ZZ>| na linha 2."
    QString caption;      // "Erro na Ajuda"
};

struct QuickHelpParse {
    std::vector<QuickHelpWord> words;
    std::optional<QuickHelpParseError> error;   // set: nothing is to be shown
};

// Splits a note into words at single spaces and line ends (CR LF or LF), strips each word's
// leading tags ("<FB>", "<cr>" … compared without regard to case) and records what they ask
// for. A word is cut to 49 characters, tags included, before its tags are read. An unknown
// four-character tag ("<" first, ">" fourth) stops the parse with the error to show.
QuickHelpParse parseQuickHelp(const QString& text);

// What the popup draws: runs of text in one format, in drawing order, on numbered lines.
enum class QuickHelpPiece : std::int16_t { Text = 1, Rule = 2, Header = 3, Bullet = 4 };

struct QuickHelpRun {
    QuickHelpPiece piece = QuickHelpPiece::Text;
    int line = 0;                        // the drawn line, from 0
    QString text;                        // Bullet: the digit "0".."9"; Rule: empty
    QString fontName;                    // empty: the popup's own font
    int fontSize = 8;                    // points: 8 text, 16 header, 10 / 14 bullets
    std::int32_t fontColor = QuickHelpNoColor;
    std::int32_t fontStyle = 0;          // 0 or 400 regular; 700 bold; + italic, underline
    friend bool operator==(const QuickHelpRun&, const QuickHelpRun&) = default;
};

// Lays the words out: a line break ends each text line and puts the format back to "Arial",
// no colour, regular (the first line keeps the popup's font); a font, colour or style tag holds
// for the following words of its line; a non-zero style replaces the current one. A bullet is
// drawn before its word; "<LN>" puts a rule on a line of its own in place of its word; "<HD>"
// makes the word and the rest of its line a header. An empty word (two blanks) widens the gap;
// an empty line keeps its place. No run holds more than 199 characters.
std::vector<QuickHelpRun> layOutQuickHelp(const std::vector<QuickHelpWord>& words);

// The note shown for a control without one.
QString quickHelpMissingText();   // "<hd>Sem Ajuda para este item"

// The editor's tag insertion: the selection [selectionStart, selectionEnd) (equal for a bare
// caret) is replaced by `tag`, the text is cut to `limit` characters and the caret goes just
// after the tag.
struct QuickHelpEdit {
    QString text;
    int caret = 0;
};
QuickHelpEdit insertQuickHelpTag(const QString& text, int selectionStart, int selectionEnd,
                                 const QString& tag, int limit = QuickHelpTextLimit);
// "<b1>" … "<b9>" for the numbered-bullet button, and the counter after a press (it stops at 9).
QString quickHelpBulletTag(int counter);
int nextQuickHelpBullet(int counter);

// Line ends: the tables keep CR LF, the editor works with LF.
QString quickHelpStoredText(const QString& editorText);
QString quickHelpEditorText(const QString& storedText);

// The names a note is kept under.
struct QuickHelpKey {
    QString application;
    QString procedure;
    QString control;
};

struct QuickHelpNote {
    std::int32_t id = 0;
    QString text;                               // as stored, CR LF line ends
    QuickHelpState state = QuickHelpState::Rebuild;
};

// The two quick-help tables of one context, in the folder `link` of the program folder (the
// help text table "!HelpFile" and the layout table "!QuickHelpFile"). open() takes one use of
// each table through the context's use counters, so the editor and the popup it tests with
// share one open; the destructor gives them back.
class QuickHelpStore {
public:
    QuickHelpStore(startup::DataContext& context, const QString& programFolder,
                   const QString& link = QString::fromLatin1(QuickHelpLink));
    ~QuickHelpStore();
    QuickHelpStore(const QuickHelpStore&) = delete;
    QuickHelpStore& operator=(const QuickHelpStore&) = delete;

    // The folder the tables live in.
    const QString& folder() const { return m_folder; }

    // Creates the folder when missing and opens both tables (a missing table file is created
    // empty). Returns 5 ("Acesso negado") without opening anything when the folder cannot be
    // created or a missing file could not be created in it.
    platform::tables::Status open();

    // The note kept under `key`: 35 when there is none.
    platform::tables::Status find(const QuickHelpKey& key, QuickHelpNote& note);
    // Adds an empty note under `key`, numbered one above the highest number (1 in an empty
    // table), reading and adding in one transaction. On failure nothing was added.
    platform::tables::Status create(const QuickHelpKey& key, QuickHelpNote& note);
    // Writes the text and layout state of note `id`. On failure the note is as it was.
    platform::tables::Status save(std::int32_t id, const QString& text, QuickHelpState state);
    platform::tables::Status setState(std::int32_t id, QuickHelpState state);
    // Removes note `id` and its stored runs in one transaction; on failure nothing is removed.
    platform::tables::Status remove(std::int32_t id);

    // The stored runs of note `id`, in drawing order.
    platform::tables::Status storedRuns(std::int32_t id, std::vector<QuickHelpRun>& runs);
    // Replaces the stored runs of note `id` and moves it to Stored, in one transaction; on
    // failure the rows and the state are as they were.
    platform::tables::Status storeRuns(std::int32_t id, const std::vector<QuickHelpRun>& runs);

private:
    platform::tables::Status readById(std::int32_t id);
    platform::tables::Status removeRuns(std::int32_t id);

    startup::DataContext& m_context;
    QString m_folder;
    bool m_open = false;
};

// What one showing draws: the runs, or the error that stops it.
struct QuickHelpShowing {
    std::vector<QuickHelpRun> runs;
    std::optional<QuickHelpParseError> error;
    std::int32_t noteId = 0;   // 0: the control has no note
};

// The popup's steps for the note of `key`: a missing or blank note shows the built-in header;
// a note in state 1 replays its stored runs (parsing again when none are stored); a note in
// state 0 is parsed and its runs stored (state 1); a note in state 2 is parsed, shown and sent
// back to 0. A failed store is not an error for the showing: the note stays in 0 and is laid
// out again next time.
QuickHelpShowing prepareQuickHelp(QuickHelpStore& store, const QuickHelpKey& key);

} // namespace shell
