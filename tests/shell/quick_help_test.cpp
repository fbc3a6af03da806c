// Quick help: the tagged note text, its runs, the editor's tag insertion, and the note and
// layout tables in a real program folder.
#include "shell/quick_help.h"

#include "shell/procedure_context.h"
#include "startup/tables/l_hlp.h"
#include "startup/tables/l_qck.h"
#include "tests/shell/frame_fixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// Colours are packed with red in the low byte and blue in the high byte, so pure red is 0x0000FF.
constexpr std::int32_t Red = 0x0000FF;    // blue-green-red
constexpr std::int32_t Blue = 0xFF0000;

// Parses a note, fails the current test if the parse reported an error, and lays the parsed words
// out into runs.
std::vector<QuickHelpRun> runsOf(const QString& text)
{
    const QuickHelpParse parse = parseQuickHelp(text);
    EXPECT_FALSE(parse.error) << text.toStdString();
    return layOutQuickHelp(parse.words);
}

// Builds an expected text run with the font size fixed at 8, the size these tests expect of text
// runs.
QuickHelpRun text(int line, const QString& t, const QString& font, std::int32_t colour,
                  std::int32_t style)
{
    return {QuickHelpPiece::Text, line, t, font, 8, colour, style};
}

} // namespace

namespace shell {
// Lets gtest print a run readably when a comparison of runs fails.
void PrintTo(const QuickHelpRun& r, std::ostream* os)
{
    *os << "{piece " << int(r.piece) << ", line " << r.line << ", \"" << r.text.toStdString()
        << "\", font \"" << r.fontName.toStdString() << "\", size " << r.fontSize << ", colour "
        << r.fontColor << ", style " << r.fontStyle << "}";
}
} // namespace shell

// The message upper-cases the unknown tag and counts lines from 1, taking both "\r\n" and a bare
// "\n" as a line break.
TEST(QuickHelpParse, unknownCodeIsReportedWithItsLine)
{
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"Primeira linha\r\nsegunda <ZZ>",
         "Não é possível reconhecer o código <ZZ>| na linha 2."},
        {"um\ndois\n<fb><xy>tres", "Não é possível reconhecer o código <XY>| na linha 3."},
        {"<q1>logo", "Não é possível reconhecer o código <Q1>| na linha 1."},
    };
    // Every case must fail, carry the same caption, and return no words at all.
    for (const auto& c : cases) {
        const QuickHelpParse parse = parseQuickHelp(QString::fromUtf8(c.text));
        ASSERT_TRUE(parse.error) << c.text;
        EXPECT_EQ(parse.error->message, QString::fromUtf8(c.message));
        EXPECT_EQ(parse.error->caption, QStringLiteral("Erro na Ajuda"));
        EXPECT_TRUE(parse.words.empty());   // nothing of the note is shown
    }
}

TEST(QuickHelpParse, onlyFourCharacterTagsAtTheStartOfAWordAreCodes)
{
    // "<" elsewhere, or without ">" as its fourth character, is plain text.
    const QuickHelpParse parse = parseQuickHelp(QStringLiteral("a<b>c <abc <a>b x<cr>"));
    ASSERT_FALSE(parse.error);
    // Words are split at spaces, so the text yields four words and none of them is read as a code.
    ASSERT_EQ(parse.words.size(), 4u);
    // "a<b>c" keeps its "<" because the tag does not start the word; "<abc" has no ">" as its
    // fourth character; "<a>b" has ">" third; and "x<cr>" does not start the word.
    EXPECT_EQ(parse.words[0].word, QStringLiteral("a<b>c"));
    EXPECT_EQ(parse.words[1].word, QStringLiteral("<abc"));
    EXPECT_EQ(parse.words[2].word, QStringLiteral("<a>b"));
    EXPECT_EQ(parse.words[3].word, QStringLiteral("x<cr>"));
}

TEST(QuickHelpParse, eachColourTagGivesItsColour)
{
    // Tags match without regard to case, as "<CG>" shows, and the expected colour is packed as red
    // | green << 8 | blue << 16.
    struct Case { const char* tag; int r; int g; int b; };
    const Case cases[] = {{"<cr>", 255, 0, 0},     {"<CG>", 0, 128, 0},     {"<cb>", 0, 0, 255},
                          {"<cm>", 128, 0, 0},     {"<co>", 128, 128, 0},   {"<cn>", 0, 0, 128},
                          {"<cp>", 128, 0, 128},   {"<ct>", 0, 128, 128},   {"<cs>", 192, 192, 192},
                          {"<cl>", 0, 255, 0},     {"<cy>", 255, 255, 0},   {"<cf>", 255, 0, 255},
                          {"<ca>", 0, 255, 255},   {"<cw>", 255, 255, 255}};
    for (const auto& c : cases) {
        // "cor" follows the tag with no space, so tag and word form one word and the tag is
        // stripped from it.
        const QuickHelpParse parse = parseQuickHelp(QString::fromLatin1(c.tag) + "cor");
        ASSERT_EQ(parse.words.size(), 1u) << c.tag;
        EXPECT_EQ(parse.words[0].fontColor, c.r | (c.g << 8) | (c.b << 16)) << c.tag;
        EXPECT_EQ(parse.words[0].word, QStringLiteral("cor"));
    }
}

TEST(QuickHelpParse, longWordsAreCutToFortyNineWithTheirTags)
{
    const QString sixty(60, QLatin1Char('x'));
    const QuickHelpParse plain = parseQuickHelp(sixty + QStringLiteral(" fim"));
    ASSERT_EQ(plain.words.size(), 2u);
    // A 60-character word is cut to 49 and the rest is dropped, not carried into a new word; the
    // following word is untouched.
    EXPECT_EQ(plain.words[0].word, QString(49, QLatin1Char('x')));
    EXPECT_EQ(plain.words[1].word, QStringLiteral("fim"));

    // The cut comes before the tags are read, so a tag takes four of the 49.
    const QuickHelpParse tagged = parseQuickHelp(QStringLiteral("<fb>") + sixty);
    ASSERT_EQ(tagged.words.size(), 1u);
    // Of the 49 characters kept, "<fb>" takes four, so 45 x's remain and the word is bold.
    EXPECT_EQ(tagged.words[0].word, QString(45, QLatin1Char('x')));
    EXPECT_EQ(tagged.words[0].fontStyle, QuickHelpBold);
}

TEST(QuickHelpLayout, boldThenItalicReplacesTheStyleUntilTheLineEnds)
{
    // "<fb>" holds over "ainda" until "<fi>", which replaces bold with italic rather than adding
    // to it; the line break resets the format.
    const auto runs = runsOf(QStringLiteral("<fb>negrito ainda <fi>itálico fim\r\nnormal"));
    // First-line runs carry an empty font name, while the run after the line break names "Arial"
    // and the regular style; each run after the first on a line keeps its leading space.
    const std::vector<QuickHelpRun> expected = {
        text(0, QStringLiteral("negrito ainda"), {}, QuickHelpNoColor, QuickHelpBold),
        text(0, QStringLiteral(" itálico fim"), {}, QuickHelpNoColor, QuickHelpItalic),
        text(1, QStringLiteral("normal"), QStringLiteral("Arial"), QuickHelpNoColor,
             QuickHelpRegular),
    };
    EXPECT_EQ(runs, expected);

    // Tags of one word add up; "<-->" puts the plain format back.
    const auto both = runsOf(QStringLiteral("<FB><FI><fu>tudo <-->nada"));
    ASSERT_EQ(both.size(), 2u);
    // The three style tags on one word add up to bold plus italic plus underline.
    EXPECT_EQ(both[0].fontStyle, QuickHelpBold + QuickHelpItalic + QuickHelpUnderline);
    EXPECT_EQ(both[1], text(0, QStringLiteral(" nada"), QStringLiteral("Arial"),
                            QuickHelpNoColor, QuickHelpRegular));
}

TEST(QuickHelpLayout, colourHoldsForItsLineOnly)
{
    // "<cr>" colours the words after it until "<cb>" switches to blue; the line break puts the
    // colour back to none.
    const auto runs = runsOf(QStringLiteral("antes <cr>vermelho também <cb>azul\r\ndepois"));
    const std::vector<QuickHelpRun> expected = {
        text(0, QStringLiteral("antes"), {}, QuickHelpNoColor, 0),
        text(0, QStringLiteral(" vermelho também"), {}, Red, 0),
        text(0, QStringLiteral(" azul"), {}, Blue, 0),
        text(1, QStringLiteral("depois"), QStringLiteral("Arial"), QuickHelpNoColor,
             QuickHelpRegular),
    };
    EXPECT_EQ(runs, expected);
}

TEST(QuickHelpLayout, blankLinesRulesHeadersAndBullets)
{
    const auto runs = runsOf(QStringLiteral(
        "<hd>Título <cr>da tela\r\n\r\n<b0>ponto\r\n<b2><fb>dois\r\nfim <ln>some\r\núltima"));
    // There are ten runs: two header runs, the blank line's empty run, a bullet with its text
    // twice, "fim", the rule and "última".
    ASSERT_EQ(runs.size(), 10u);
    EXPECT_EQ(runs[0].piece, QuickHelpPiece::Header);
    EXPECT_EQ(runs[0].text, QStringLiteral("Título"));
    // A header run is laid out at size 16 instead of the 8 of text runs.
    EXPECT_EQ(runs[0].fontSize, 16);
    EXPECT_EQ(runs[1].piece, QuickHelpPiece::Header);
    EXPECT_EQ(runs[1].text, QStringLiteral(" da tela"));
    EXPECT_EQ(runs[1].fontColor, Red);
    // A blank line still yields an empty run in the plain Arial format, so its line number is
    // kept.
    EXPECT_EQ(runs[2], text(1, {}, QStringLiteral("Arial"), QuickHelpNoColor, QuickHelpRegular));
    EXPECT_EQ(runs[3].piece, QuickHelpPiece::Bullet);
    EXPECT_EQ(runs[3].text, QStringLiteral("0"));
    EXPECT_EQ(runs[3].line, 2);
    EXPECT_EQ(runs[4].text, QStringLiteral("ponto"));   // no blank after the bullet
    EXPECT_EQ(runs[5].piece, QuickHelpPiece::Bullet);
    EXPECT_EQ(runs[5].text, QStringLiteral("2"));
    // The bold tag that follows "<b2>" applies to the bullet's text.
    EXPECT_EQ(runs[6].fontStyle, QuickHelpBold);
    EXPECT_EQ(runs[7], text(4, QStringLiteral("fim"), QStringLiteral("Arial"), QuickHelpNoColor,
                            QuickHelpRegular));
    // The rule takes a line of its own in place of its word.
    EXPECT_EQ(runs[8].piece, QuickHelpPiece::Rule);
    EXPECT_EQ(runs[8].line, 5);
    EXPECT_EQ(runs[9].text, QStringLiteral("última"));
    EXPECT_EQ(runs[9].line, 6);   // the rule's line break stands for its text line's
}

TEST(QuickHelpLayout, longLinesAreSplitIntoRunsThatFitTheLayoutTable)
{
    // Thirty words such as "palavra0 " make a line too long for one run.
    QString line;
    for (int i = 0; i < 30; ++i)
        line += QStringLiteral("palavra%1 ").arg(i);
    const auto runs = runsOf(line);
    ASSERT_GT(runs.size(), 1u);
    QString joined;
    for (const auto& r : runs) {
        EXPECT_LE(r.text.size(), QuickHelpRunLimit);
        EXPECT_EQ(r.line, 0);
        joined += r.text;
    }
    // Joined back, the runs give the whole line minus its trailing space, so the split neither
    // loses nor repeats characters.
    EXPECT_EQ(joined, line.trimmed());
}

TEST(QuickHelpEditor, tagsReplaceTheSelectionOrGoInAtTheCaret)
{
    struct Case { int start; int end; const char* text; int caret; };
    const Case cases[] = {
        {3, 6, "abc<fb>ghij", 7},      // three characters selected are replaced
        {3, 3, "abc<fb>defghij", 7},   // a bare caret inserts
        {0, 0, "<fb>abcdefghij", 4},
        {10, 10, "abcdefghij<fb>", 14},
        {6, 3, "abc<fb>ghij", 7},      // a selection made backwards
    };
    for (const auto& c : cases) {
        // The tag goes in at the lower end of the selection and the caret ends just after it:
        // selection 3-6 gives "abc" + "<fb>" + "ghij", with the caret at 3 + 4 = 7.
        const auto edit = insertQuickHelpTag(QStringLiteral("abcdefghij"), c.start, c.end,
                                             QStringLiteral("<fb>"));
        EXPECT_EQ(edit.text, QString::fromLatin1(c.text)) << c.start << "-" << c.end;
        EXPECT_EQ(edit.caret, c.caret);
    }
    // 4998 characters plus a four-character tag: the result is held to QuickHelpTextLimit with the
    // tag kept at the front, so the cut falls at the end of the text.
    const auto full = insertQuickHelpTag(QString(4998, QLatin1Char('a')), 0, 0,
                                         QStringLiteral("<cr>"));
    EXPECT_EQ(full.text.size(), QuickHelpTextLimit);
    EXPECT_TRUE(full.text.startsWith(QStringLiteral("<cr>")));
}

TEST(QuickHelpEditor, numberedBulletsCountUpAndStopAtNine)
{
    int counter = 1;
    QStringList tags;
    for (int i = 0; i < 3; ++i) {
        tags << quickHelpBulletTag(counter);
        // nextQuickHelpBullet adds one up to 9 and then stays at 9.
        counter = nextQuickHelpBullet(counter);
    }
    EXPECT_EQ(tags, (QStringList{"<b1>", "<b2>", "<b3>"}));
    EXPECT_EQ(nextQuickHelpBullet(9), 9);
    EXPECT_EQ(quickHelpBulletTag(9), QStringLiteral("<b9>"));
}

TEST(QuickHelpEditor, lineEndsAreKeptAsCrLfInTheTables)
{
    // A bare "\n" becomes "\r\n" on the way into the tables, while an existing "\r\n" is not
    // doubled; quickHelpEditorText does the reverse.
    EXPECT_EQ(quickHelpStoredText(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\r\nb\r\nc"));
    EXPECT_EQ(quickHelpEditorText(QStringLiteral("a\r\nb")), QStringLiteral("a\nb"));
}

// ---- The tables --------------------------------------------------------------------------------

class QuickHelpTables : public ::testing::Test {
protected:
    QuickHelpKey key(const char* control) const
    {
        // Every key uses the same application and procedure names and differs only in the control.
        return {QStringLiteral("vestrina"), QStringLiteral("Temas"), QString::fromLatin1(control)};
    }
    int layoutRows()
    {
        // Counts the records of the layout table, one per stored run, through the fixture's
        // context.
        auto& layout = context.tables().table(startup::lQckTable());
        return static_cast<int>(layout.records());
    }

    frame_test::Program program;
    // The context is built from the program state declared above it, so the order of these members
    // matters.
    ProcedureContext context{program.app};
};

TEST_F(QuickHelpTables, tablesLiveInTheQuickHelpFolderCreatedWhenMissing)
{
    QuickHelpStore store(context.data(), program.app.folders.program);
    ASSERT_TRUE(store.open());
    // The store's folder is "vestrinaia.lhl" under the program folder, and open() creates it when
    // it is missing.
    EXPECT_EQ(store.folder(), QDir(program.app.folders.program).filePath("vestrinaia.lhl"));
    EXPECT_TRUE(QFileInfo(store.folder()).isDir());
    auto& help = context.tables().table(startup::lHlpTable());
    EXPECT_TRUE(help.isOpen());
    EXPECT_TRUE(help.filePath().startsWith(store.folder() + "/!HelpFile"));
    {
        QuickHelpStore second(context.data(), program.app.folders.program);
        // A second store on the same context reuses the open help table and raises its use
        // counter.
        ASSERT_TRUE(second.open());
        EXPECT_EQ(context.useCount(help), 2);   // the editor and its test popup share one open
    }
    // Destroying the second store releases its use and leaves the first store's.
    EXPECT_EQ(context.useCount(help), 1);
}

TEST_F(QuickHelpTables, aMissingNoteShowsTheBuiltInHeaderAndStoresNothing)
{
    QuickHelpStore store(context.data(), program.app.folders.program);
    ASSERT_TRUE(store.open());
    const QuickHelpShowing showing = prepareQuickHelp(store, key("Tema1"));
    ASSERT_EQ(showing.runs.size(), 1u);
    EXPECT_EQ(showing.runs[0].piece, QuickHelpPiece::Header);
    EXPECT_EQ(showing.runs[0].text, QStringLiteral("Sem Ajuda para este item"));
    EXPECT_EQ(showing.noteId, 0);
    // A note that is not found leaves both the help table and the layout table empty.
    EXPECT_EQ(context.tables().table(startup::lHlpTable()).records(), 0);
    EXPECT_EQ(layoutRows(), 0);
}

TEST_F(QuickHelpTables, newNotesAreNumberedOneAboveTheHighest)
{
    QuickHelpStore store(context.data(), program.app.folders.program);
    ASSERT_TRUE(store.open());
    QuickHelpNote first;
    ASSERT_TRUE(store.create(key("Tema1"), first));
    EXPECT_EQ(first.id, 1);
    EXPECT_TRUE(first.text.isEmpty());
    // The first note takes number 1, with empty text and the Rebuild state.
    EXPECT_EQ(first.state, QuickHelpState::Rebuild);

    auto& help = context.tables().table(startup::lHlpTable());
    help.rec = {};
    // A record added straight to the table with number 7 shows that numbering follows the highest
    // number present, not a count, so the next note gets 8.
    help.rec.idNumber = 7;
    help.rec.applicationName = "vestrina";
    help.rec.procedureName = "Outra";
    help.rec.controlName = "X";
    ASSERT_TRUE(help.add());
    QuickHelpNote next;
    ASSERT_TRUE(store.create(key("Tema2"), next));
    EXPECT_EQ(next.id, 8);

    // The same names a second time are refused and add nothing.
    QuickHelpNote again;
    EXPECT_TRUE(store.create(key("Tema1"), again).is(platform::tables::Code::DuplicateKey));
    // There are three records: Tema1, the hand-added 7 and Tema2; the refused duplicate added
    // none.
    EXPECT_EQ(help.records(), 3);
    QuickHelpNote found;
    ASSERT_TRUE(store.find({"VESTRINA", "temas", "tema2"}, found));   // names ignore case
    EXPECT_EQ(found.id, 8);
}

TEST_F(QuickHelpTables, firstShowingStoresTheRunsAndTheSecondReplaysThem)
{
    QuickHelpStore store(context.data(), program.app.folders.program);
    ASSERT_TRUE(store.open());
    QuickHelpNote note;
    ASSERT_TRUE(store.create(key("Tema1"), note));
    const QString text =
        QStringLiteral("<hd>Temas\r\n<cb>Escolha <fb>um estilo\r\n<ln>\r\n<b1>fim");
    ASSERT_TRUE(store.save(note.id, text, QuickHelpState::Rebuild));

    // The first showing parses the text, lays it out, writes one layout row per run and marks the
    // note Stored.
    const QuickHelpShowing first = prepareQuickHelp(store, key("Tema1"));
    EXPECT_FALSE(first.error);
    EXPECT_EQ(first.runs, runsOf(text));
    EXPECT_EQ(layoutRows(), static_cast<int>(first.runs.size()));
    QuickHelpNote stored;
    ASSERT_TRUE(store.find(key("Tema1"), stored));
    EXPECT_EQ(stored.state, QuickHelpState::Stored);

    // The replay does not parse: a text changed behind the note's back is not seen.
    auto& help = context.tables().table(startup::lHlpTable());
    help.rec.idNumber = note.id;
    // Loads the note's record by its number through the KEYIDNUMBER key, so its text can be
    // overwritten directly.
    ASSERT_TRUE(help.get("KEYIDNUMBER"));
    help.rec.helpText = QStringLiteral("outro texto");
    ASSERT_TRUE(help.put());
    const QuickHelpShowing second = prepareQuickHelp(store, key("Tema1"));
    // The second showing replays the stored rows, so it still shows the first text and writes no
    // new rows.
    EXPECT_EQ(second.runs, first.runs);
    EXPECT_EQ(layoutRows(), static_cast<int>(first.runs.size()));
}

TEST_F(QuickHelpTables, aTestShowingStoresNothingAndSendsTheNoteBackToRebuild)
{
    QuickHelpStore store(context.data(), program.app.folders.program);
    ASSERT_TRUE(store.open());
    QuickHelpNote note;
    ASSERT_TRUE(store.create(key("Tema1"), note));
    ASSERT_TRUE(store.save(note.id, QStringLiteral("antigo"), QuickHelpState::Rebuild));
    (void)prepareQuickHelp(store, key("Tema1"));
    // "antigo" lays out into one run, stored as one row.
    ASSERT_EQ(layoutRows(), 1);

    // Saved as LayOutOnly, the new text is laid out for showing, but no rows are written.
    ASSERT_TRUE(store.save(note.id, QStringLiteral("novo <fb>texto"), QuickHelpState::LayOutOnly));
    const QuickHelpShowing test = prepareQuickHelp(store, key("Tema1"));
    EXPECT_EQ(test.runs, runsOf(QStringLiteral("novo <fb>texto")));
    std::vector<QuickHelpRun> rows;
    ASSERT_TRUE(store.storedRuns(note.id, rows));
    EXPECT_EQ(rows, runsOf(QStringLiteral("antigo")));   // the old layout is untouched
    QuickHelpNote after;
    ASSERT_TRUE(store.find(key("Tema1"), after));
    EXPECT_EQ(after.state, QuickHelpState::Rebuild);     // so the next showing lays out again
    // With the note back in Rebuild, this showing lays out the new text again and gives the same
    // runs.
    EXPECT_EQ(prepareQuickHelp(store, key("Tema1")).runs, test.runs);
}

TEST_F(QuickHelpTables, aStoredStateWithoutRowsIsLaidOutAgain)
{
    QuickHelpStore store(context.data(), program.app.folders.program);
    ASSERT_TRUE(store.open());
    QuickHelpNote note;
    ASSERT_TRUE(store.create(key("Tema1"), note));
    // The note is marked Stored but has no rows, so showing it parses the text and writes its
    // single row.
    ASSERT_TRUE(store.save(note.id, QStringLiteral("texto"), QuickHelpState::Stored));
    EXPECT_EQ(prepareQuickHelp(store, key("Tema1")).runs, runsOf(QStringLiteral("texto")));
    EXPECT_EQ(layoutRows(), 1);
}

TEST_F(QuickHelpTables, aNoteWithAnUnknownCodeShowsTheErrorAndStoresNothing)
{
    QuickHelpStore store(context.data(), program.app.folders.program);
    ASSERT_TRUE(store.open());
    QuickHelpNote note;
    ASSERT_TRUE(store.create(key("Tema1"), note));
    ASSERT_TRUE(store.save(note.id, QStringLiteral("linha\r\n<zz>"), QuickHelpState::Rebuild));
    const QuickHelpShowing showing = prepareQuickHelp(store, key("Tema1"));
    ASSERT_TRUE(showing.error);
    // The error reports the line of "<zz>", the note's second line.
    EXPECT_EQ(showing.error->line, 2);
    EXPECT_TRUE(showing.runs.empty());
    EXPECT_EQ(layoutRows(), 0);
}

TEST_F(QuickHelpTables, removingANoteTakesItsStoredRunsAlongAndNoOtherNotes)
{
    QuickHelpStore store(context.data(), program.app.folders.program);
    ASSERT_TRUE(store.open());
    QuickHelpNote a;
    QuickHelpNote b;
    ASSERT_TRUE(store.create(key("Tema1"), a));
    ASSERT_TRUE(store.create(key("Tema2"), b));
    ASSERT_TRUE(store.save(a.id, QStringLiteral("um <fb>dois\r\ntres"), QuickHelpState::Rebuild));
    ASSERT_TRUE(store.save(b.id, QStringLiteral("outro"), QuickHelpState::Rebuild));
    (void)prepareQuickHelp(store, key("Tema1"));
    (void)prepareQuickHelp(store, key("Tema2"));
    // There are four rows: note a lays out as "um", " dois" in bold and "tres" on its second line,
    // and note b as "outro".
    ASSERT_EQ(layoutRows(), 4);

    ASSERT_TRUE(store.remove(a.id));
    QuickHelpNote gone;
    EXPECT_TRUE(store.find(key("Tema1"), gone).is(platform::tables::Code::RecordNotFound));
    // After note a is removed, only note b's row is left.
    EXPECT_EQ(layoutRows(), 1);
    std::vector<QuickHelpRun> rows;
    ASSERT_TRUE(store.storedRuns(b.id, rows));
    EXPECT_EQ(rows, runsOf(QStringLiteral("outro")));
}

TEST_F(QuickHelpTables, aFolderThatCannotBeMadeIsRefusedWithoutStoppingTheProgram)
{
    // A file where the folder should be.
    QFile blocker(QDir(program.app.folders.program).filePath("vestrinaia.lhl"));
    // An empty file at the folder's path keeps the store from making the folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QuickHelpStore store(context.data(), program.app.folders.program);
    EXPECT_TRUE(store.open().is(platform::tables::Code::AccessDenied));
    // The failure comes back as AccessDenied, and no message is put before the user.
    EXPECT_TRUE(program.sink.shown.empty());
}
