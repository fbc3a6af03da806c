// The message window through the program's sink: clicked buttons, keys, format codes, the
// statistics rows it leaves, the options it resets; and the resolution switch's questions.
#include "shell/ui/neat_message.h"
#include "shell/ui/qt_message_sink.h"

#include "shell/app_state.h"
#include "shell/ui/resolution_switch.h"
#include "startup/program_halt.h"
#include "startup/tables/mes_controls.h"
#include "startup/tables/messages.h"
#include "tests/support/data_folder.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"

#include "platform/tables/typed.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QtTest>

#include <deque>
#include <functional>

using shell::NeatMessageCall;
using shell::NeatMessageWindow;

namespace {

// Runs `act` on the message window as soon as it shows.
void whenShown(std::function<void(NeatMessageWindow&)> act)
{
    // Each test registers its callback before the call that opens the message, because that call
    // returns only once the window has been answered or has closed by itself. The callback is
    // where the window is inspected and answered.
    test_support::whenShown<NeatMessageWindow>(std::move(act));
}

// Collects the captions in button order, "&" markers included, so a comparison also checks which
// letter each button marks.
QStringList buttonCaptions(const NeatMessageWindow& w)
{
    QStringList out;
    for (std::size_t i = 0; i < w.buttonCount(); ++i)
        out << w.button(i)->text();
    return out;
}

// The program as far as the message box needs it: a data folder, the halt, the sink.
struct Program {
    // Members are built in declaration order: the sink takes `app` and the halt takes the sink.
    // Reordering these fields would hand references to members not yet constructed.
    test_support::DataFolder folder;
    shell::AppState app;
    shell::NeatMessageSink sink{app};
    startup::ProgramHalt halt{sink, &startup::ProgramHalt::throwHalted};
    // Points the halt, the plain message path and the neat message path at one sink. The rows
    // every path leaves therefore land in the same data folder's tables.
    Program()
    {
        app.folders.data = folder.path();
        app.halt = &halt;
        app.messages = &sink;
        app.neatMessage = &sink;
    }

    // Opens a fresh TableSet on the folder at each call, so it reads what the sink wrote to disk
    // and not any state the sink keeps. The rows come in XMESSAGEID key order. The result is empty
    // when the table fails to open or the key cannot be set.
    std::vector<startup::MessagesRecord> messages() const
    {
        platform::tables::TableSet set(folder.path());
        auto& t = set.table(startup::messagesTable());
        std::vector<startup::MessagesRecord> out;
        if (t.open() && t.setKey(QStringLiteral("XMESSAGEID")))
            while (t.next())
                out.push_back(t.rec);
        return out;
    }
    // Reads the controls rows the same way, in user-then-message key order. One row per message
    // answered is what the tests expect.
    std::vector<startup::MesControlsRecord> controls() const
    {
        platform::tables::TableSet set(folder.path());
        auto& t = set.table(startup::mesControlsTable());
        std::vector<startup::MesControlsRecord> out;
        if (t.open() && t.setKey(QStringLiteral("XUSERID_MESSAGEID")))
            while (t.next())
                out.push_back(t.rec);
        return out;
    }
};

// Answers the resolution switch's messages in turn and keeps them.
class ScriptedHook final : public shell::NeatMessageHook {
public:
    // Records every call and returns the queued answers front first. Once the queue is empty it
    // returns the call's own defaultButton, so a hook given no answers accepts every default.
    int message(const NeatMessageCall& call) override
    {
        shown.push_back(call);
        if (answers.empty())
            return call.defaultButton;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<int> answers;
    std::vector<NeatMessageCall> shown;
};

} // namespace

// Qt runs the private slots in declaration order. Each test builds its own Program, so no rows or
// fonts carry from one test to the next.
class NeatMessageUiTest : public QObject {
    Q_OBJECT
private slots:
    void stockMessageShowsPlainTextAndReturnsTheClickedButton();
    void enterPressesTheDefaultAndEscNeedsCancela();
    void captionListsAndFormatCodes();
    void continuaClosesByItselfAndOptionsTravelWithTheMessage();
    // The _data slot feeds its rows, one run each, to the slot of the same name without the
    // suffix.
    void sizesToItsWholeTextAndTitleAtTheScreenFont_data();
    void sizesToItsWholeTextAndTitleAtTheScreenFont();
    void theMessagesBeforeTheFrameTakeTheProgramsScreenFont();
    void aQuestionShowsTheQuestionIcon();
    void opensOverTheWindowItBelongsTo();
    void aPanelOnTheFramesBackgroundIsNoOwner();
    void keysTypedBeforeAQuestionGoWhereTheyWereMeant();
    void resolutionSwitchAsksAndReportsNothingSwitched();
};

void NeatMessageUiTest::stockMessageShowsPlainTextAndReturnsTheClickedButton()
{
    Program p;
    // The text carries "@C@", HTML markup and "|". On this path only "|" is acted on; everything
    // else must show literally.
    const startup::MessageRequest request{
        QStringLiteral("@C@<b>ARQUIVO|X</b> não encontrado"), QStringLiteral("Erro de Arquivo"),
        startup::MessageIcon::Exclamation,
        {startup::MessageButton::Sim, startup::MessageButton::Nao,
         startup::MessageButton::Cancelar},
        startup::MessageButton::Sim};

    bool checked = false;
    whenShown([&](NeatMessageWindow& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Erro de Arquivo"));
        // Text from data is shown exactly, never as markup or format codes; "|" breaks it.
        QCOMPARE(w.textLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(w.textLabel()->text(), QStringLiteral("@C@<b>ARQUIVO\nX</b> não encontrado"));
        QCOMPARE(buttonCaptions(w),
                 (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não"),
                              QStringLiteral("&Cancela")}));
        QVERIFY(w.button(0)->isDefault());
        QVERIFY(!w.askAgainBox()->isVisible());
        checked = true;
        w.button(1)->click();
    });
    // Clicking button(1), "&Não", yields 4. The second call below clicks button(2), "&Cancela",
    // and yields 64.
    QCOMPARE(p.sink.show(request), 4);
    QVERIFY(checked);

    // The first answer adds the text and a ranking of 1.
    auto messages = p.messages();
    QCOMPARE(messages.size(), std::size_t(1));
    // The stored text keeps the line break as "\r\n", while the label above showed "\n".
    QCOMPARE(messages[0].message, QStringLiteral("@C@<b>ARQUIVO\r\nX</b> não encontrado"));
    auto controls = p.controls();
    QCOMPARE(controls.size(), std::size_t(1));
    QCOMPARE(controls[0].messageId, messages[0].messageId);
    QCOMPARE(controls[0].ranking, 1);

    // The second answer raises the ranking and adds no text.
    whenShown([](NeatMessageWindow& w) { w.button(2)->click(); });
    QCOMPARE(p.sink.show(request), 64);
    QCOMPARE(p.messages().size(), std::size_t(1));
    controls = p.controls();
    QCOMPARE(controls.size(), std::size_t(1));
    QCOMPARE(controls[0].ranking, 2);
    // The ask-again box was hidden and never ticked, so the flag stays 0 after the second answer.
    QCOMPARE(controls[0].dontAskAgain, std::uint8_t(0));
}

void NeatMessageUiTest::enterPressesTheDefaultAndEscNeedsCancela()
{
    Program p;
    NeatMessageCall call;
    call.text = QStringLiteral("Confirma a exclusão?");
    // With defaultButton 4 the focus starts on button(1). The default value chooses the focused
    // button, not a position in the set.
    call.buttons = QStringLiteral("6");
    call.defaultButton = 4;
    bool escapeIgnored = false;
    whenShown([&](NeatMessageWindow& w) {
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.button(1)));
        QTest::keyClick(&w, Qt::Key_Escape);   // no "&Cancela": nothing happens
        // Read inside the callback, while the window is still up. The assertion on it can only run
        // after message() returns.
        escapeIgnored = w.isVisible() && !w.pressedButton();
        // Return on the focused default button ends the call with 4, the same value as the first
        // test's "&Não".
        QTest::keyClick(w.focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(p.sink.message(call), 4);
    QVERIFY(escapeIgnored);

    // With "&Cancela" Esc presses it; arrows move between the buttons.
    call.buttons = QStringLiteral("70");
    // Down and then Right must land on button(2). Escape then returns 64, the value "&Cancela"
    // gave in the first test.
    call.defaultButton = 2;
    QWidget* afterArrows = nullptr;
    whenShown([&](NeatMessageWindow& w) {
        QTest::keyClick(w.focusWidget(), Qt::Key_Down);
        QTest::keyClick(w.focusWidget(), Qt::Key_Right);
        afterArrows = w.focusWidget();
        QCOMPARE(afterArrows, static_cast<QWidget*>(w.button(2)));
        QTest::keyClick(w.focusWidget(), Qt::Key_Escape);
    });
    QCOMPARE(p.sink.message(call), 64);
    QVERIFY(afterArrows);
}

void NeatMessageUiTest::captionListsAndFormatCodes()
{
    Program p;
    NeatMessageCall call;
    // "@C@" centres the text and is stripped from it. The buttons are given as captions split at
    // "|", and the answer is the 1-based position of the clicked button: button(2) gives 3.
    call.text = QStringLiteral("@C@Escolha uma opção|para continuar");
    call.buttons = QStringLiteral("Um|Dois|Tres");
    call.icon = shell::NeatIcon::Question;
    whenShown([](NeatMessageWindow& w) {
        // No caption was set, so the window falls back to "Mensagem".
        QCOMPARE(w.windowTitle(), QStringLiteral("Mensagem"));
        QCOMPARE(w.textLabel()->text(), QStringLiteral("Escolha uma opção\npara continuar"));
        QVERIFY(w.textLabel()->alignment() & Qt::AlignHCenter);
        QCOMPARE(buttonCaptions(w), (QStringList{"Um", "Dois", "Tres"}));
        // The text, the icon and the buttons do not overlap.
        QVERIFY(w.textLabel()->geometry().bottom() < w.button(0)->geometry().top());
        // The icon label is found by its object name, "Icon".
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("Icon")));
        w.button(2)->click();
    });
    QCOMPARE(p.sink.message(call), 3);

    call.text = QStringLiteral("@B@Atenção");
    call.buttons.clear();
    // With the buttons left out the window offers a single "&Ok", which answers 1. "@B@" is
    // stripped and makes the text bold.
    call.buttonsOmitted = true;
    call.icon.clear();
    whenShown([](NeatMessageWindow& w) {
        QCOMPARE(w.textLabel()->text(), QStringLiteral("Atenção"));
        QVERIFY(w.textLabel()->font().bold());
        QCOMPARE(buttonCaptions(w), QStringList{"&Ok"});
        QVERIFY(w.width() >= w.button(0)->width());
        w.button(0)->click();
    });
    QCOMPARE(p.sink.message(call), 1);
    // Two distinct texts answered through message() leave two rows. This path records messages
    // just as show() does.
    QCOMPARE(p.messages().size(), std::size_t(2));
}

void NeatMessageUiTest::continuaClosesByItselfAndOptionsTravelWithTheMessage()
{
    Program p;
    NeatMessageCall call;
    call.text = QStringLiteral("Gravando...");
    // The callback clicks nothing. The call still returns 1, and the test expects it no sooner
    // than 900 ms after it started.
    call.buttons = QStringLiteral("Continua:1");
    call.options.alignment = QLatin1Char('R');
    call.options.background = 16777215u;
    call.options.countdownText = true;
    bool right = false;
    QColor background;
    // The alignment and the background are captured inside the callback. The window is gone by the
    // time the assertions run.
    whenShown([&](NeatMessageWindow& w) {
        right = bool(w.textLabel()->alignment() & Qt::AlignRight);
        background = w.palette().color(QPalette::Window);
        QCOMPARE(buttonCaptions(w), QStringList{"Continua"});
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(p.sink.message(call), 1);
    QVERIFY(clock.elapsed() >= 900);
    QVERIFY(right);
    QCOMPARE(background, QColor(Qt::white));
    // Closing by itself is no answer: nothing was counted.
    QVERIFY(p.controls().empty());

    // The next message asks for nothing and is shown plain.
    NeatMessageCall next;
    // A fresh call with default options must show left-aligned. The previous call's alignment and
    // background must not linger on the sink.
    next.text = QStringLiteral("Pronto.");
    bool left = false;
    whenShown([&](NeatMessageWindow& w) {
        left = bool(w.textLabel()->alignment() & Qt::AlignLeft);
        w.button(0)->click();
    });
    QCOMPARE(p.sink.message(next), 1);
    QVERIFY(left);
}

void NeatMessageUiTest::sizesToItsWholeTextAndTitleAtTheScreenFont_data()
{
    // There are four sizes, -1 being the default font and named "padrão", each with three rows: a
    // sentence, a long title and two lines. A fourteenth-point overflow row is added, 13 rows in
    // all.
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("wraps");
    const QString sentence =
        QStringLiteral("Você alterou o texto da ajuda. Deseja gravar o novo texto.");
    const QString longCaption =
        QStringLiteral("Erro de alteração de Integridade Referencial do arquivo de clientes");
    for (const int points : {-1, 8, 12, 14}) {
        const QByteArray size = points < 0 ? QByteArray("padrão") : QByteArray::number(points);
        QTest::newRow(size + " frase")
            << points << sentence << QStringLiteral("Texto Alterado") << false;
        QTest::newRow(size + " título") << points << QStringLiteral("Ok?") << longCaption << false;
        QTest::newRow(size + " linhas")
            << points << QStringLiteral("Primeira linha do aviso|e a segunda, mais comprida")
            << QStringLiteral("Aviso") << false;
    }
    // A text wider than the screen wraps inside it.
    QTest::newRow("14 mais larga que a tela")
        << 14 << QString(sentence + QLatin1Char(' ')).repeated(4) << QStringLiteral("Aviso")
        << true;
}

// A message shows its text on the lines it was given, its whole title and whole button captions,
// whatever the screen font.
void NeatMessageUiTest::sizesToItsWholeTextAndTitleAtTheScreenFont()
{
    QFETCH(int, points);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(bool, wraps);
    Program p;
    // A negative size leaves the default font. The label's point size is only checked when a size
    // was given.
    p.app.screenFont.size = points;
    NeatMessageCall call;
    call.text = text;
    call.caption = caption;
    call.icon = shell::NeatIcon::Question;
    call.buttons = QStringLiteral("70");
    bool checked = false;
    whenShown([&](NeatMessageWindow& w) {
        QLabel* label = w.textLabel();
        if (points > 0)
            QCOMPARE(label->font().pointSize(), points);
        const QFontMetrics fm(label->font());
        QCOMPARE(label->wordWrap(), wraps);
        // A wrapped label must keep the window within the screen's available width, and be at
        // least as tall as its text needs at its width.
        if (wraps) {
            QVERIFY(w.frameGeometry().width() <= w.screen()->availableGeometry().width());
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
        } else {
            // Each line must fit the label's contents at the label's own font. The height must
            // allow at least one font height per line.
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                QVERIFY2(label->contentsRect().width() >= fm.horizontalAdvance(line),
                         qPrintable(line));
            QVERIFY(label->height()
                    >= fm.height() * int(label->text().count(QLatin1Char('\n')) + 1));
        }
        // The title's width is measured in the window's font made bold. A window at least that
        // wide shows the whole title.
        QFont titleFont = w.font();
        titleFont.setBold(true);
        QVERIFY(w.width() >= QFontMetrics(titleFont).horizontalAdvance(caption));
        for (std::size_t i = 0; i < w.buttonCount(); ++i) {
            // No button may be squeezed below its size hint or run past the window's right edge.
            QVERIFY(w.button(i)->width() >= w.button(i)->sizeHint().width());
            QVERIFY(w.button(i)->geometry().right() < w.width());
        }
        QVERIFY(label->geometry().bottom() < w.button(0)->geometry().top());
        QVERIFY(!w.iconLabel()->geometry().intersects(label->geometry()));
        checked = true;
        w.button(0)->click();
    });
    // With buttons "70", clicking button(0) answers 2.
    QCOMPARE(p.sink.message(call), 2);
    QVERIFY(checked);
}

// A message shown before the frame has read the screen font (the start's refusal of a data
// folder, the login's) takes the font of the program folder's vestrina.INI as the frame's windows
// do: the program's message window, and the plain box of the start once it was given the program
// folder; a plain box not given one keeps the system's font.
void NeatMessageUiTest::theMessagesBeforeTheFrameTakeTheProgramsScreenFont()
{
    Program p;
    QTemporaryDir program;
    QVERIFY(program.isValid());
    {
        // The INI is written with CRLF lines under an empty section name. It sets a 14-point
        // DejaVu Sans.
        QFile ini(QDir(program.path()).filePath(QStringLiteral("vestrina.INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[]\r\nFontName=DejaVu Sans\r\nFontSize=14\r\nDisable=0\r\n");
    }
    p.app.folders.program = program.path();
    const startup::MessageRequest request{
        QStringLiteral("A pasta de dados ficou no meio de uma restauração."),
        QStringLiteral("Restauração Incompleta"), startup::MessageIcon::Stop,
        {startup::MessageButton::Ok}, startup::MessageButton::Ok};
    int points = 0;
    whenShown([&](NeatMessageWindow& w) {
        points = w.textLabel()->font().pointSize();
        w.button(0)->click();
    });
    // Only the font is checked here, so the answer is ignored.
    p.sink.show(request);
    QCOMPARE(points, 14);

    const int systemPoints = QApplication::font().pointSize();
    // If the system font were already 14 points, the comparisons below could not tell the two
    // fonts apart.
    QVERIFY(systemPoints != 14);
    // Finds the QMessageBox's text label by its Qt object name and clicks the box's first button.
    // It yields -1 when the label is missing, so the comparison fails visibly.
    const auto boxPoints = [&](shell::QtMessageSink& box) {
        int shown = 0;
        test_support::whenShown<QMessageBox>([&](QMessageBox& b) {
            const auto* label = b.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            shown = label ? label->font().pointSize() : -1;
            b.buttons().front()->click();
        });
        box.show(request);
        return shown;
    };
    shell::QtMessageSink plain;
    QCOMPARE(boxPoints(plain), systemPoints);
    // Once given the program folder, the same plain sink reads the INI and shows 14 points.
    plain.takeScreenFontFrom(program.path());
    QCOMPARE(boxPoints(plain), 14);
}

void NeatMessageUiTest::aQuestionShowsTheQuestionIcon()
{
    // Renders the style's standard icon at 32x32, the same size the comparison below expects from
    // the window's icon label.
    const auto standard = [](shell::NeatMessageWindow& w, QStyle::StandardPixmap which) {
        return w.style()->standardIcon(which).pixmap(32, 32).toImage();
    };
    struct Case {
        startup::MessageIcon icon;
        QStyle::StandardPixmap shown;
    };
    const Case cases[] = {{startup::MessageIcon::Question, QStyle::SP_MessageBoxQuestion},
                          {startup::MessageIcon::Exclamation, QStyle::SP_MessageBoxWarning},
                          {startup::MessageIcon::Stop, QStyle::SP_MessageBoxCritical},
                          {startup::MessageIcon::Information, QStyle::SP_MessageBoxInformation}};
    for (const Case& c : cases) {
        const startup::MessageRequest request{
            QStringLiteral("Deseja excluir este item"), QStringLiteral("Exclui Item"), c.icon,
            {startup::MessageButton::Sim, startup::MessageButton::Nao},
            startup::MessageButton::Nao};
        // The window is built from the plan and never shown. That is why visibility is checked
        // with isVisibleTo rather than isVisible.
        NeatMessageWindow w(shell::planNeatMessage(shell::neatCallFor(request)));
        QVERIFY(w.iconLabel()->isVisibleTo(&w));
        QCOMPARE(w.iconLabel()->pixmap().toImage(), standard(w, c.shown));
    }
    // A call with no icon set must hide the icon label altogether.
    NeatMessageCall none;
    none.text = QStringLiteral("Sem ícone");
    NeatMessageWindow plain(shell::planNeatMessage(none));
    QVERIFY(!plain.iconLabel()->isVisibleTo(&plain));
}

// Each message opens over the window in use when it is asked, wherever the one before was
// left; a message from data breaks its lines at "|".
void NeatMessageUiTest::opensOverTheWindowItBelongsTo()
{
    Program p;
    QTemporaryDir programFolder;
    // An empty temporary program folder stands as the program's folder for these calls.
    p.app.folders.program = programFolder.path();
    // The two places do not overlap: the first spans 0..320 by 0..240. A message left where the
    // first one opened would fail the second check.
    const QRect places[] = {QRect(0, 0, 320, 240), QRect(440, 330, 320, 240)};
    for (const QRect& place : places) {
        // The window lives for one pass only, so the second message cannot find the first window.
        QWidget window;
        window.setGeometry(place);
        auto* field = new QLineEdit(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QRect shownAt;
        QString text;
        whenShown([&](NeatMessageWindow& w) {
            shownAt = w.frameGeometry();
            text = w.textLabel()->text();
            w.button(0)->click();
        });
        p.sink.show({QStringLiteral("Primeira linha.|Tem certeza?"), QStringLiteral("Aviso"),
                     startup::MessageIcon::Question,
                     {startup::MessageButton::Ok},
                     startup::MessageButton::Ok});
        // On failure, the message's centre is printed.
        QVERIFY2(window.frameGeometry().contains(shownAt.center()),
                 qPrintable(QStringLiteral("%1,%2").arg(shownAt.center().x())
                                .arg(shownAt.center().y())));
        QCOMPARE(text, QStringLiteral("Primeira linha.\nTem certeza?"));
    }
}

// A panel drawn on the frame's background (a frameless window of its MDI area, as the
// operator's panel) is not a window of its own: a message asked while it holds the focus (the
// last window over it closed) opens centred over the frame, not over the panel in a corner.
void NeatMessageUiTest::aPanelOnTheFramesBackgroundIsNoOwner()
{
    Program p;
    QWidget frame;
    frame.setGeometry(100, 60, 600, 440);
    auto* area = new QMdiArea(&frame);
    area->setGeometry(frame.rect());
    auto* panel = new QWidget;
    auto* field = new QLineEdit(panel);
    // The frameless sub-window sits in the area's lower-left corner, far from the frame's centre,
    // so the two places are easy to tell apart.
    QMdiSubWindow* sub = area->addSubWindow(panel, Qt::SubWindow | Qt::FramelessWindowHint);
    sub->setGeometry(0, 300, 200, 140);
    frame.show();
    QApplication::setActiveWindow(&frame);
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    field->setFocus();
    QCOMPARE(QApplication::focusWidget(), field);
    QRect shownAt;
    whenShown([&](NeatMessageWindow& w) {
        shownAt = w.frameGeometry();
        w.button(0)->click();
    });
    p.sink.show({QStringLiteral("Nenhuma impressora está instalada neste computador."),
                 QStringLiteral("Configuração da Impressora"), startup::MessageIcon::Exclamation,
                 {startup::MessageButton::Ok}, startup::MessageButton::Ok});
    // Up to 3 pixels of rounding in the centring are allowed.
    const QPoint off = shownAt.center() - frame.frameGeometry().center();
    QVERIFY2(std::abs(off.x()) <= 3 && std::abs(off.y()) <= 3,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shownAt.x()).arg(shownAt.y())
                            .arg(shownAt.width()).arg(shownAt.height())));
}

// A question asked when the first field is left: the clerk has already typed Tab, "1500" for
// the next field and Enter. The digits land in that field, not in the question; Enter waits
// for the answer and then presses the window's default button.
void NeatMessageUiTest::keysTypedBeforeAQuestionGoWhereTheyWereMeant()
{
    Program p;
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* upTo = new QLineEdit(&window);
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setDefault(true);
    layout->addWidget(first);
    layout->addWidget(upTo);
    layout->addWidget(ok);
    QStringList happened;
    bool asked = false;
    // editingFinished fires when Tab takes the focus off `first`. `asked` keeps any later
    // emission, such as the one on the focus returning, from asking twice.
    connect(first, &QLineEdit::editingFinished, &window, [&] {
        if (asked)
            return;
        asked = true;
        const int answer = p.sink.show({QStringLiteral("Vai acrescentar mais 50 a este nº"),
                                        QStringLiteral("Aviso"), startup::MessageIcon::Question,
                                        {startup::MessageButton::Sim, startup::MessageButton::Nao},
                                        startup::MessageButton::Nao});
        // Records the answer together with what the second field held when the answer came.
        happened << QStringLiteral("respondida %1 com %2").arg(answer).arg(upTo->text());
    });
    connect(ok, &QPushButton::clicked, &window,
            [&] { happened << QStringLiteral("OK com %1").arg(upTo->text()); });
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    // "101" is typed directly, before the queue below starts.
    QTest::keyClicks(first, QStringLiteral("101"));

    // The keyboard's queue: each key reaches the control that has the focus when it is read.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_1, Qt::Key_5, Qt::Key_0, Qt::Key_0,
                              Qt::Key_Return})
        QMetaObject::invokeMethod(
            qApp, [key] { QTest::keyClick(QApplication::focusWidget(), key); },
            Qt::QueuedConnection);
    QString shownWith;
    whenShown([&](NeatMessageWindow& w) {
        // The test expects all four digits to have reached `upTo` by the time the window shows.
        shownWith = upTo->text();
        // Alt+N presses "&Não", answering 4 as in the first test.
        QTest::keyClick(&w, Qt::Key_N, Qt::AltModifier);   // "&Não"
    });
    // Waits for both entries, because the pending Return presses OK only after the question is
    // answered.
    QTRY_COMPARE(happened.size(), 2);
    QCOMPARE(shownWith, QStringLiteral("1500"));
    QCOMPARE(happened, (QStringList{QStringLiteral("respondida 4 com 1500"),
                                    QStringLiteral("OK com 1500")}));
    // The first field keeps exactly what was typed into it, so no queued digit leaked there.
    QCOMPARE(first->text(), QStringLiteral("101"));
}

void NeatMessageUiTest::resolutionSwitchAsksAndReportsNothingSwitched()
{
    const QSize small(640, 480);
    const QSize usual(800, 600);
    {
        ScriptedHook hook;
        // At 640x480 modes 1 and 3 report 1; at 800x600 mode 1, and at 640x480 mode 7, report 0.
        // None of these calls shows a message.
        QCOMPARE(shell::SwitchScreenResolution(1, 0, hook, small), std::uint8_t(1));
        QCOMPARE(shell::SwitchScreenResolution(1, 0, hook, usual), std::uint8_t(0));
        QVERIFY(!shell::offerResolutionSwitch(hook, usual));
        QVERIFY(hook.shown.empty());   // nothing is asked on a larger display
        QCOMPARE(shell::SwitchScreenResolution(3, 0, hook, small), std::uint8_t(1));
        QCOMPARE(shell::SwitchScreenResolution(7, 0, hook, small), std::uint8_t(0));
    }
    {
        ScriptedHook hook;
        // Answering "Nao" switches nothing. The single question's text, buttons, default and icon
        // are checked.
        hook.answers = {shell::NeatButtonValue::Nao};
        QVERIFY(!shell::offerResolutionSwitch(hook, small));
        QCOMPARE(hook.shown.size(), std::size_t(1));
        const NeatMessageCall& question = hook.shown.front();
        QCOMPARE(question.caption, QStringLiteral("Modifica Resolução do Vídeo"));
        QCOMPARE(question.text,
                 QStringLiteral("O programa vai mudar a resolução do seu monitor para 800 x 600. "
                                "Ao encerrar, a configuração original será restaurada||  "
                                "Continua?"));
        QCOMPARE(question.buttons, QStringLiteral("6"));
        QCOMPARE(question.defaultButton, shell::NeatButtonValue::Sim);
        QCOMPARE(question.icon, shell::NeatIcon::Question);
    }
    {
        // "Sim": the display cannot be switched here; the user is told and nothing is switched.
        ScriptedHook hook;
        // Answering "Sim" brings a second message naming 800 x 600, answered Ok. The offer still
        // returns false.
        hook.answers = {shell::NeatButtonValue::Sim, shell::NeatButtonValue::Ok};
        QVERIFY(!shell::offerResolutionSwitch(hook, small));
        QCOMPARE(hook.shown.size(), std::size_t(2));
        QVERIFY(hook.shown[1].text.contains(QStringLiteral("800 x 600")));
    }
}

UI_TEST_CLASS(NeatMessageUiTest)
#include "neat_message_uitest.moc"
