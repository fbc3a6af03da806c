// The date picker and the quick-help editor and popup under the offscreen platform.
#include "shell/ui/calendar_window.h"
#include "shell/ui/popup_help_edit.h"
#include "shell/ui/quick_help_popup.h"

#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/qt_test_classes.h"

#include "platform/dates/dates.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTextEdit>
#include <QtTest>

using namespace shell;
using platform::DayNumber;

namespace {

// Day number of the given year, month and day, used for writing the expected dates. The optional
// is dereferenced directly, so every date passed here must convert.
DayNumber day(int y, int m, int d)
{
    return *platform::dayNumberFromDate(y, m, d);
}

// The cell of the grid that shows `dayOfMonth`.
QPushButton* cellShowing(CalendarWindow& w, int dayOfMonth)
{
    // Cells are numbered from 1 up to CalendarWindow::Cells. The first cell whose text is the
    // day's number wins, and null comes back when no cell shows it.
    for (int cell = 1; cell <= CalendarWindow::Cells; ++cell)
        if (w.dayCell(cell)->text() == QString::number(dayOfMonth))
            return w.dayCell(cell);
    return nullptr;
}

} // namespace

// Each private slot runs as a test case of its own. Each one builds its own Program, so no
// messages, answers or notes pass from one case to the next.
class SmallWindowsUiTest : public QObject {
    Q_OBJECT
private slots:
    void calendarKeysMoveAndEscapeRestores();
    void calendarClickPicksTheDayAndSpinsRollOver();
    void calendarRefusesYearsBefore1801();
    void quickHelpEditorCreatesSavesAndUndoesATest();
    void quickHelpEditorButtonsInsertTheirTags();
    void quickHelpEditorNamesCharactersTheFileCannotHoldOnEveryWrite();
    void quickHelpPopupShowsNoteTextAsText();
};

// ---- Calendar ----------------------------------------------------------------------------------

void SmallWindowsUiTest::calendarKeysMoveAndEscapeRestores()
{
    // Program supplies the app state the windows need and the sink that records each message shown
    // and hands out queued answers.
    frame_test::Program program;
    CalendarWindow w(day(2024, 3, 5), day(2024, 6, 1), &program.app);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Março 2024"));
    QVERIFY(cellShowing(w, 5)->font().bold());        // the starting date
    QVERIFY(!cellShowing(w, 5)->isFlat());            // and the date being chosen

    // Here Down moves from 5 March to the first of the next month, 1 April, and Up goes back to 1
    // March. Left steps a single day, crossing into the leap day 29 February 2024.
    QTest::keyClick(&w, Qt::Key_Down);
    QCOMPARE(w.date(), day(2024, 4, 1));
    QCOMPARE(w.windowTitle(), QStringLiteral("Abril 2024"));
    // The picker's keys win over the spin that has the focus.
    w.yearSpin()->setFocus();
    QTest::keyClick(w.yearSpin(), Qt::Key_Up);
    QCOMPARE(w.date(), day(2024, 3, 1));
    // The spin does not take the key: its value stays 2024 while the picker moves the date a
    // month.
    QCOMPARE(w.yearSpin()->value(), 2024);
    QTest::keyClick(&w, Qt::Key_Left);
    QCOMPARE(w.date(), day(2024, 2, 29));

    // Escape rejects the dialog and sets the date back to the one it opened with, 5 March,
    // dropping every move made since.
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(w.date(), day(2024, 3, 5));

    // A day number of zero is the empty date, so the picker starts from the second argument, 1
    // June 2024.
    CalendarWindow empty(DayNumber{0}, day(2024, 6, 1), &program.app);
    empty.show();
    QCOMPARE(empty.date(), day(2024, 6, 1));   // an empty date opens on today
    QTest::keyClick(&empty, Qt::Key_Right);
    // Right moves one day on, to 2 June, and Return accepts that date.
    QTest::keyClick(&empty, Qt::Key_Return);
    QCOMPARE(empty.result(), int(QDialog::Accepted));
    QCOMPARE(empty.date(), day(2024, 6, 2));
}

void SmallWindowsUiTest::calendarClickPicksTheDayAndSpinsRollOver()
{
    frame_test::Program program;
    CalendarWindow w(day(2024, 12, 20), day(2024, 1, 1), &program.app);
    w.show();
    QVERIFY(w.dayCell(1)->text().isEmpty());   // 1 Dec 2024 is a Sunday: cell 7
    QCOMPARE(w.dayCell(7)->text(), QStringLiteral("1"));
    QCOMPARE(w.dayCell(37)->text(), QStringLiteral("31"));
    QTest::mouseClick(w.dayCell(1), Qt::LeftButton);
    QVERIFY(w.isVisible());                    // an empty cell does nothing

    // Month 13 rolls over into January of the next year. Both spins are then shown as 1 and 2025,
    // and the date becomes 1 January 2025.
    w.monthSpin()->setValue(13);
    QCOMPARE(w.date(), day(2025, 1, 1));
    QCOMPARE(w.monthSpin()->value(), 1);
    QCOMPARE(w.yearSpin()->value(), 2025);
    // Clicking a cell that shows a day accepts the dialog with that day in the month on screen.
    QTest::mouseClick(cellShowing(w, 15), Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(w.date(), day(2025, 1, 15));
}

void SmallWindowsUiTest::calendarRefusesYearsBefore1801()
{
    frame_test::Program program;
    CalendarWindow w(day(1801, 1, 20), day(2024, 1, 1), &program.app);
    w.show();
    // The PageUp move is refused at the lower bound. The date lands on platform::FirstValidDay,
    // the title stays on January 1801, and the sink receives exactly one message.
    QTest::keyClick(&w, Qt::Key_PageUp);
    QCOMPARE(w.date(), platform::FirstValidDay);
    QCOMPARE(w.windowTitle(), QStringLiteral("Janeiro 1801"));
    QCOMPARE(program.sink.shown.size(), std::size_t{1});
    QCOMPARE(program.sink.shown[0].caption, QStringLiteral("Ilegal date"));
    QCOMPARE(program.sink.shown[0].text,
             QStringLiteral("You can not use the calendar for\ndates before the year 1801"));
}

// ---- Quick help --------------------------------------------------------------------------------

void SmallWindowsUiTest::quickHelpEditorCreatesSavesAndUndoesATest()
{
    frame_test::Program program;
    // Every editor below works through this one context, and the store opened further down reads
    // their writes through the same data.
    ProcedureContext context(program.app);
    // The three strings name the note. The same key finds it in the store after each editor has
    // been destroyed.
    const QuickHelpKey key{"vestrina", "Temas", "Tema1"};
    {
        PopupHelpEdit editor(context, key, QString::fromLatin1(QuickHelpLink));
        QVERIFY(editor.isReady());
        QCOMPARE(editor.note().id, 1);   // created at once, numbered 1 in an empty table
        editor.show();
        editor.textBox()->setPlainText(QStringLiteral("abcdef"));
        // Characters 1 to 4, "bcd", are selected. Bold replaces the selection with its tag, so
        // "abcdef" becomes "a<fb>ef".
        QTextCursor cursor = editor.textBox()->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        editor.textBox()->setTextCursor(cursor);
        QTest::mouseClick(editor.button("BUTTONBOLD"), Qt::LeftButton);
        QCOMPARE(editor.textBox()->toPlainText(), QStringLiteral("a<fb>ef"));
        // OK stores the text and hides the editor. The editor is destroyed when the scope ends,
        // before the store is opened to read the note.
        QTest::mouseClick(editor.button("BUTTONOK"), Qt::LeftButton);
        QVERIFY(!editor.isVisible());
    }
    QuickHelpStore store(context.data(), program.app.folders.program);
    QVERIFY(store.open());
    QuickHelpNote saved;
    QVERIFY(store.find(key, saved));
    QCOMPARE(saved.text, QStringLiteral("a<fb>ef"));
    // A note stored through OK is marked Rebuild, unlike the test write further down.
    QCOMPARE(saved.state, QuickHelpState::Rebuild);

    {
        PopupHelpEdit editor(context, key, QString::fromLatin1(QuickHelpLink));
        int shown = 0;
        // The showing callback only counts how often the test button asks for the note to be
        // shown.
        editor.setShowing([&](ProcedureContext&, QWidget*, const QuickHelpKey&, const QString&) {
            ++shown;
        });
        editor.show();
        editor.textBox()->setPlainText(QStringLiteral("linha 1\nlinha 2"));
        // The test button writes the text before showing it. The line break is stored as CR LF and
        // the state as LayOutOnly.
        QTest::mouseClick(editor.button("BUTTONTEST"), Qt::LeftButton);
        QCOMPARE(shown, 1);
        QuickHelpNote tested;
        QVERIFY(store.find(key, tested));
        QCOMPARE(tested.text, QStringLiteral("linha 1\r\nlinha 2"));
        QCOMPARE(tested.state, QuickHelpState::LayOutOnly);
        // Leaving with "Não" puts back the text the editor opened with.
        program.sink.answers.push_back(startup::MessageButton::Nao);
        // Closing with changed text raises the "Texto Alterado" question, and the queued Não
        // answer is taken there.
        editor.close();
        QVERIFY(!editor.isVisible());
        QCOMPARE(program.sink.shown.back().caption, QStringLiteral("Texto Alterado"));
    }
    QuickHelpNote undone;
    QVERIFY(store.find(key, undone));
    // The text and the Rebuild state stored by OK are back, so the test write has been undone.
    QCOMPARE(undone.text, QStringLiteral("a<fb>ef"));
    QCOMPARE(undone.state, QuickHelpState::Rebuild);

    {
        PopupHelpEdit editor(context, key, QString::fromLatin1(QuickHelpLink));
        editor.show();
        // Each delete asks first, and the queued answers are used in order. Não keeps both the
        // note and the editor; Sim deletes the note and closes the editor.
        program.sink.answers.push_back(startup::MessageButton::Nao);
        QTest::mouseClick(editor.button("BUTTONDELETE"), Qt::LeftButton);
        QVERIFY(editor.isVisible());   // "Não": nothing changes
        QVERIFY(store.find(key, undone));
        program.sink.answers.push_back(startup::MessageButton::Sim);
        QTest::mouseClick(editor.button("BUTTONDELETE"), Qt::LeftButton);
        QVERIFY(!editor.isVisible());
    }
    // After the delete, find reports RecordNotFound rather than a plain failure.
    QVERIFY(store.find(key, undone).is(platform::tables::Code::RecordNotFound));
}

// Every button and swatch of the editor inserts its own tag at the caret; the numbered bullet
// counts up to 9 and stays there.
void SmallWindowsUiTest::quickHelpEditorButtonsInsertTheirTags()
{
    frame_test::Program program;
    ProcedureContext context(program.app);
    const QuickHelpKey key{"vestrina", "Cadastra_usuarios", "USU:USUARIOEMPRESA"};
    PopupHelpEdit editor(context, key, QString::fromLatin1(QuickHelpLink));
    QVERIFY(editor.isReady());
    editor.show();
    // The editor shows the procedure part and the control part of the key in two named line edits.
    QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("L_HLP:PROCEDURENAME"))->text(),
             QStringLiteral("Cadastra_usuarios"));
    QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("L_HLP:CONTROLNAME"))->text(),
             QStringLiteral("USU:USUARIOEMPRESA"));
    const std::pair<const char*, const char*> tags[] = {
        {"BUTTONBOLD", "<fb>"},      {"BUTTONUNDERLINE", "<fu>"},  {"BUTTONITALIC", "<fi>"},
        {"BUTTONCLEAR", "<-->"},     {"BUTTONCOLORRED", "<cr>"},   {"BUTTONCOLORGREEN", "<cg>"},
        {"BUTTONCOLORBLUE", "<cb>"}, {"REGIONMAROON", "<cm>"},     {"REGIONOLIVE", "<co>"},
        {"REGIONNAVY", "<cn>"},      {"REGIONPURPLE", "<cp>"},     {"REGIONTEAL", "<ct>"},
        {"REGIONSILVER", "<cs>"},    {"REGIONLIME", "<cl>"},       {"REGIONYELLOW", "<cy>"},
        {"REGIONFUSCHIA", "<cf>"},   {"REGIONAQUA", "<ca>"},       {"REGIONWHITE", "<cw>"},
        {"BUTTONFONT1", "<f1>"},     {"BUTTONFONT2", "<f2>"},      {"BUTTONFONT3", "<f3>"},
        {"BUTTONFONT4", "<f4>"},     {"BUTTONFONT5", "<f5>"},      {"BUTTONBULLET", "<b0>"},
        {"BUTTONLINE", "<ln>"},      {"BUTTONHEADER", "<hd>"}};
    for (const auto& [name, tag] : tags) {
        // The box is cleared before each click, so afterwards it holds that button's tag alone.
        editor.textBox()->clear();
        auto* button = editor.findChild<QAbstractButton*>(QString::fromLatin1(name));
        // QVERIFY2 names the object that was not found when a lookup fails.
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(editor.textBox()->toPlainText(), QString::fromLatin1(tag));
    }
    editor.textBox()->clear();
    auto* counter = editor.findChild<QSpinBox*>(QStringLiteral("BULLETNUMBER"));
    // Starting from 7, three clicks insert <b7>, <b8> and <b9>. The counter advances after each
    // click and stops at 9.
    counter->setValue(7);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(editor.button(QStringLiteral("BUTTONBULLETNUMBER")), Qt::LeftButton);
    QCOMPARE(editor.textBox()->toPlainText(), QStringLiteral("<b7><b8><b9>"));
    QCOMPARE(counter->value(), 9);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Ajuda Rápida"));
    editor.textBox()->clear();   // unchanged from the stored (empty) text: closes unasked
}

// "→" pasted into the note, then every way the editor writes it: OK, the test (F12), and Esc
// answered "Sim" to keeping the text. Each is refused with the message that names the text and
// the character, the editor stays with what was typed, and the stored note stays empty. With the
// arrow replaced, OK stores the note.
void SmallWindowsUiTest::quickHelpEditorNamesCharactersTheFileCannotHoldOnEveryWrite()
{
    frame_test::Program program;
    ProcedureContext context(program.app);
    const QuickHelpKey key{"vestrina", "Cadastra_clientes", "CLI:OBS"};
    // The store is opened before the editor, so storedText can read what each write left behind.
    QuickHelpStore store(context.data(), program.app.folders.program);
    QVERIFY(store.open());
    PopupHelpEdit editor(context, key, QString::fromLatin1(QuickHelpLink));
    QVERIFY(editor.isReady());
    int tested = 0;
    editor.setShowing([&](ProcedureContext&, QWidget*, const QuickHelpKey&, const QString&) {
        ++tested;
    });
    editor.show();
    QPlainTextEdit* box = editor.textBox();
    // The text is typed, and then the arrow arrives through a Ctrl+V paste from the clipboard
    // rather than by typing.
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    QTest::keyClicks(box, QStringLiteral("Ligar antes "));
    QApplication::clipboard()->setText(QStringLiteral("→ portaria"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    const QString typed = QStringLiteral("Ligar antes → portaria");
    QCOMPARE(box->toPlainText(), typed);

    const QString refused = QStringLiteral("O campo \"Texto da ajuda\" tem um caractere que o "
                                           "arquivo não guarda: →. Troque-o e grave de novo.");
    // Returns the stored note's text, or a marker when there is no note. An empty string therefore
    // means the note exists but holds no text.
    const auto storedText = [&] {
        QuickHelpNote note;
        return store.find(key, note) ? note.text : QStringLiteral("(sem nota)");
    };
    QTest::mouseClick(editor.button(QStringLiteral("BUTTONOK")), Qt::LeftButton);
    // The refused OK shows a single message with the PUT error caption. It leaves both the box and
    // the stored note unchanged.
    QCOMPARE(program.sink.texts(), std::vector<QString>{refused});
    QCOMPARE(program.sink.shown.back().caption, QStringLiteral("Erro no Processo de 'PUT'"));
    QVERIFY(editor.isVisible());
    QCOMPARE(box->toPlainText(), typed);
    QCOMPARE(storedText(), QString());

    // F12 runs the test write, which is refused with the same message, so the showing callback is
    // never reached.
    QTest::keyClick(box, Qt::Key_F12);
    QCOMPARE(program.sink.texts(), (std::vector<QString>{refused, refused}));
    QCOMPARE(tested, 0);
    QCOMPARE(storedText(), QString());

    // A Sim answer to keeping the text makes Escape try the write. The question becomes message 3
    // and the refusal message 4.
    program.sink.answers.push_back(startup::MessageButton::Sim);
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(program.sink.shown.size(), std::size_t{4});
    QCOMPARE(program.sink.shown[2].caption, QStringLiteral("Texto Alterado"));
    QCOMPARE(program.sink.shown[3].text, refused);
    QVERIFY(editor.isVisible());
    QCOMPARE(box->toPlainText(), typed);
    QCOMPARE(storedText(), QString());

    // Ctrl+A selects all the text, so the typing that follows replaces the whole line.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("Ligar antes - portaria"));
    QTest::mouseClick(editor.button(QStringLiteral("BUTTONOK")), Qt::LeftButton);
    QVERIFY(!editor.isVisible());
    // With the arrow gone no message is added, so the count stays at 4, and OK stores the text and
    // closes the editor.
    QCOMPARE(program.sink.shown.size(), std::size_t{4});
    QCOMPARE(storedText(), QStringLiteral("Ligar antes - portaria"));
}

void SmallWindowsUiTest::quickHelpPopupShowsNoteTextAsText()
{
    // Parsing and then layout turn the tagged text into runs. <b> is not one of the tags, so it
    // stays as text, while <fb> sets bold and <cr> sets red.
    const auto runs = layOutQuickHelp(
        parseQuickHelp(QStringLiteral("<b>não</b> <fb>negrito\r\n<cr>vermelho")).words);
    PopupHelpShow popup(runs);
    popup.show();
    const QString shown = popup.view()->toPlainText();
    QVERIFY(shown.startsWith(QStringLiteral("<b>não</b> negrito")));
    QVERIFY(shown.contains(QStringLiteral("vermelho")));
    QTextCursor cursor(popup.view()->document());
    // The position one past the word's start falls inside the word, so the character format read
    // there is the word's own.
    cursor.setPosition(shown.indexOf(QStringLiteral("negrito")) + 1);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    cursor.setPosition(shown.indexOf(QStringLiteral("vermelho")) + 1);
    QCOMPARE(cursor.charFormat().foreground().color(), QColor(255, 0, 0));
    QTest::mouseClick(popup.view()->viewport(), Qt::LeftButton);   // a click closes it
    QVERIFY(!popup.isVisible());
}

UI_TEST_CLASS(SmallWindowsUiTest)
#include "small_windows_uitest.moc"
