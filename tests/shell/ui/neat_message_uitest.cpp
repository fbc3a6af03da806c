// The message window through the program's sink: clicked buttons, keys, format codes, the
// statistics rows it leaves, the options it resets; and the resolution switch's questions.
#include "shell/ui/neat_message.h"

#include "shell/app_state.h"
#include "shell/ui/resolution_switch.h"
#include "startup/program_halt.h"
#include "startup/tables/mes_controls.h"
#include "startup/tables/messages.h"
#include "tests/support/data_folder.h"

#include "platform/tables/typed.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>

using shell::NeatMessageCall;
using shell::NeatMessageWindow;

namespace {

// Runs `act` on the message window as soon as it shows.
void whenShown(std::function<void(NeatMessageWindow&)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* w = qobject_cast<NeatMessageWindow*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(*w);
        // A check that failed inside `act` must not leave the test waiting on the window.
        QTimer::singleShot(3000, w, [window = QPointer<NeatMessageWindow>(w)] {
            if (window && window->isVisible())
                window->reject();
        });
    });
    poll->start();
}

QStringList buttonCaptions(const NeatMessageWindow& w)
{
    QStringList out;
    for (std::size_t i = 0; i < w.buttonCount(); ++i)
        out << w.button(i)->text();
    return out;
}

// The program as far as the message box needs it: a data folder, the halt, the sink.
struct Program {
    test_support::DataFolder folder;
    shell::AppState app;
    shell::NeatMessageSink sink{app};
    startup::ProgramHalt halt{sink, &startup::ProgramHalt::throwHalted};
    Program()
    {
        app.folders.data = folder.path();
        app.halt = &halt;
        app.messages = &sink;
        app.neatMessage = &sink;
    }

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

class NeatMessageUiTest : public QObject {
    Q_OBJECT
private slots:
    void stockMessageShowsPlainTextAndReturnsTheClickedButton();
    void enterPressesTheDefaultAndEscNeedsCancela();
    void captionListsAndFormatCodes();
    void continuaClosesByItselfAndOptionsAreReset();
    void resolutionSwitchAsksAndReportsNothingSwitched();
};

void NeatMessageUiTest::stockMessageShowsPlainTextAndReturnsTheClickedButton()
{
    Program p;
    const startup::MessageRequest request{
        QStringLiteral("@C@<b>ARQUIVO|X</b> não encontrado"), QStringLiteral("Erro de Arquivo"),
        startup::MessageIcon::Exclamation,
        {startup::MessageButton::Sim, startup::MessageButton::Nao,
         startup::MessageButton::Cancelar},
        startup::MessageButton::Sim};

    bool checked = false;
    whenShown([&](NeatMessageWindow& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Erro de Arquivo"));
        // Text from data is shown exactly, never as markup or format codes.
        QCOMPARE(w.textLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(w.textLabel()->text(), request.text);
        QCOMPARE(buttonCaptions(w),
                 (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não"),
                              QStringLiteral("&Cancela")}));
        QVERIFY(w.button(0)->isDefault());
        QVERIFY(!w.askAgainBox()->isVisible());
        checked = true;
        w.button(1)->click();
    });
    QCOMPARE(p.sink.show(request), 4);
    QVERIFY(checked);

    // The first answer adds the text and a ranking of 1.
    auto messages = p.messages();
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].message, request.text);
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
    QCOMPARE(controls[0].dontAskAgain, std::uint8_t(0));
}

void NeatMessageUiTest::enterPressesTheDefaultAndEscNeedsCancela()
{
    Program p;
    NeatMessageCall call;
    call.text = QStringLiteral("Confirma a exclusão?");
    call.buttons = QStringLiteral("6");
    call.defaultButton = 4;
    bool escapeIgnored = false;
    whenShown([&](NeatMessageWindow& w) {
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.button(1)));
        QTest::keyClick(&w, Qt::Key_Escape);   // no "&Cancela": nothing happens
        escapeIgnored = w.isVisible() && !w.pressedButton();
        QTest::keyClick(w.focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(p.sink.message(call), 4);
    QVERIFY(escapeIgnored);

    // With "&Cancela" Esc presses it; arrows move between the buttons.
    call.buttons = QStringLiteral("70");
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
    call.text = QStringLiteral("@C@Escolha uma opção|para continuar");
    call.buttons = QStringLiteral("Um|Dois|Tres");
    call.icon = shell::NeatIcon::Question;
    whenShown([](NeatMessageWindow& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Mensagem"));
        QCOMPARE(w.textLabel()->text(), QStringLiteral("Escolha uma opção\npara continuar"));
        QVERIFY(w.textLabel()->alignment() & Qt::AlignHCenter);
        QCOMPARE(buttonCaptions(w), (QStringList{"Um", "Dois", "Tres"}));
        // The text, the icon and the buttons do not overlap.
        QVERIFY(w.textLabel()->geometry().bottom() < w.button(0)->geometry().top());
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("Icon")));
        w.button(2)->click();
    });
    QCOMPARE(p.sink.message(call), 3);

    call.text = QStringLiteral("@B@Atenção");
    call.buttons.clear();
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
    QCOMPARE(p.messages().size(), std::size_t(2));
}

void NeatMessageUiTest::continuaClosesByItselfAndOptionsAreReset()
{
    Program p;
    p.app.messageOptions.alignment = QLatin1Char('R');
    p.app.messageOptions.background = 16777215u;
    p.app.messageOptions.countdownText = true;
    NeatMessageCall call;
    call.text = QStringLiteral("Gravando...");
    call.buttons = QStringLiteral("Continua:1");
    bool right = false;
    whenShown([&](NeatMessageWindow& w) {
        right = bool(w.textLabel()->alignment() & Qt::AlignRight);
        QCOMPARE(buttonCaptions(w), QStringList{"Continua"});
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(p.sink.message(call), 1);
    QVERIFY(clock.elapsed() >= 900);
    QVERIFY(right);
    QVERIFY(p.app.messageOptions.alignment.isNull());
    QVERIFY(!p.app.messageOptions.background);
    QVERIFY(p.app.messageOptions.countdownText);
    // Closing by itself is no answer: nothing was counted.
    QVERIFY(p.controls().empty());
}

void NeatMessageUiTest::resolutionSwitchAsksAndReportsNothingSwitched()
{
    const QSize small(640, 480);
    const QSize usual(800, 600);
    {
        ScriptedHook hook;
        QCOMPARE(shell::SwitchScreenResolution(1, 0, hook, small), std::uint8_t(1));
        QCOMPARE(shell::SwitchScreenResolution(1, 0, hook, usual), std::uint8_t(0));
        QVERIFY(!shell::offerResolutionSwitch(hook, usual));
        QVERIFY(hook.shown.empty());   // nothing is asked on a larger display
        QCOMPARE(shell::SwitchScreenResolution(3, 0, hook, small), std::uint8_t(1));
        QCOMPARE(shell::SwitchScreenResolution(7, 0, hook, small), std::uint8_t(0));
    }
    {
        ScriptedHook hook;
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
        hook.answers = {shell::NeatButtonValue::Sim, shell::NeatButtonValue::Ok};
        QVERIFY(!shell::offerResolutionSwitch(hook, small));
        QCOMPARE(hook.shown.size(), std::size_t(2));
        QVERIFY(hook.shown[1].text.contains(QStringLiteral("800 x 600")));
    }
}

QTEST_MAIN(NeatMessageUiTest)
#include "neat_message_uitest.moc"
