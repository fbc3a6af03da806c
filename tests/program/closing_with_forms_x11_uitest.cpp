// The program closed as a clerk closes it while a form opened from a browse is still open, on an
// X server with a window manager: each browse of "A-Cadastros" that opens a form, the form
// opened from it, then the frame closed with Alt+F4 and each question answered "Não" (the
// typing not saved, asked of every form where something was typed, the order form's header
// too; the backup notice), once with the form on top and once with the browse brought on top
// through "E-Window". Each run is a process of its own with freed memory
// poisoned (GLIBC_TUNABLES=glibc.malloc.perturb=165), so that a window that works through a
// context freed under it ends the process with a signal; the process must end with status 0.
#include "shell/mainframe/ui/main_frame.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <QMdiArea>
#include <QProcess>

#include <string>

namespace {

using x11_clerk::Clerk;
using x11_clerk::hostOf;
using x11_clerk::hostOfProcedure;
using x11_clerk::mainFrame;

// Set in the process that runs one row; the test's own process starts it.
constexpr const char* ChildVariable = "VESTRINA_CLOSING_ROW";
constexpr int ChildBoundMs = 240000;

// The frame has run its closing sequence (or is gone).
bool frameClosed()
{
    shell::Main* main = mainFrame();
    return !main || main->isClosed();
}

// The "Não" of the question or notice up now: a message once a person sees it up.
QWidget* noOfTheQuestion()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()
        || (qobject_cast<shell::NeatMessageWindow*>(modal) && !Clerk::question()))
        return nullptr;
    for (auto* button : modal->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text().remove(u'&') == QStringLiteral("Não"))
            return button;
    return nullptr;
}

// Up to the frame's close: the browse from the menu, its form, the typing, and which of the two
// is on top.
void openTheForm(Clerk& clerk, const QString& browse, const QString& menuKey,
                 const QString& form, const QString& formKey, const QString& typed,
                 bool browseOnTop)
{
    clerk.input.altKey("a");
    clerk.input.key(menuKey.toLatin1().constData());
    clerk.waitUntil(browse, [browse] { return Clerk::hasTheKeys(Clerk::procedureWindow(browse)); });
    clerk.input.key(formKey.toLatin1().constData());
    clerk.waitUntil(form, [form] { return Clerk::hasTheKeys(Clerk::procedureWindow(form)); });
    if (!typed.isEmpty()) {
        clerk.waitUntil(QStringLiteral("an entry of the form with the focus"),
                        [] { return qobject_cast<QLineEdit*>(Clerk::focus()) != nullptr; });
        clerk.input.type(typed);
        clerk.waitForTyping(typed);
    }
    if (!browseOnTop)
        return;
    // The browse, disabled while its form runs, can be neither raised nor made active: the form
    // is put out of the way by its title bar's minimise button.
    clerk.click([form] {
        return Clerk::titleButtonOf(Clerk::procedureWindow(form), QStyle::SC_TitleBarMinButton);
    });
    clerk.waitUntil(QStringLiteral("the browse on top"), [browse, form] {
        QMdiSubWindow* formHost = hostOfProcedure(form);
        QMdiSubWindow* top = nullptr;
        for (QMdiSubWindow* sub : mainFrame()->mdiArea()->subWindowList(QMdiArea::StackingOrder))
            if (sub->isVisible() && !sub->isMinimized() && !shell::isFramePanel(*sub))
                top = sub;
        return formHost && formHost->isMinimized() && top
            && top == hostOfProcedure(browse);
    });
}

// The frame's question about a form's typing not saved.
const QString TypingQuestion = QStringLiteral("Você deseja gravar as alteraçãoes deste registro?");

// Alt+F4, and "Não" to each question until the frame has closed; the texts of the messages
// answered.
QStringList closeTheFrame(Clerk& clerk)
{
    QStringList asked;
    clerk.waitUntil(QStringLiteral("the frame with the keyboard"),
                    [] { return mainFrame() && mainFrame()->isActiveWindow(); });
    clerk.input.altKey("F4");
    while (!clerk.gui(&frameClosed)) {
        clerk.waitUntil(QStringLiteral("a question up, or the frame closed"),
                        [] { return frameClosed() || noOfTheQuestion(); });
        if (clerk.gui(&frameClosed))
            break;
        const QPointer<QWidget> question =
            clerk.gui([] { return QPointer<QWidget>(QApplication::activeModalWidget()); });
        asked << clerk.gui([question] {
            auto* message = qobject_cast<shell::NeatMessageWindow*>(question.data());
            return message ? message->textLabel()->text() : QString();
        });
        clerk.clickOn(&noOfTheQuestion);
        clerk.waitUntil(QStringLiteral("the question answered"),
                        [question] { return !question || !question->isVisible(); });
    }
    return asked;
}

} // namespace

class ClosingWithFormsX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void closedWithTheFormOnTop_data() { browses(); }
    void closedWithTheFormOnTop() { closeInAProcessOfItsOwn(false); }
    void closedWithTheBrowseOnTop_data() { browses(); }
    void closedWithTheBrowseOnTop() { closeInAProcessOfItsOwn(true); }

private:
    static void browses();
    static void closeInAProcessOfItsOwn(bool browseOnTop);
};

// The browses of "A-Cadastros" that open a form: the menu's key, the form, the key that opens it
// ("F2 Inclui", or "F4 Altera" where the browse lists a record to change), and what is typed in
// its first entry (nothing where that is no text).
void ClosingWithFormsX11Test::browses()
{
    QTest::addColumn<QString>("browse");
    QTest::addColumn<QString>("menuKey");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("formKey");
    QTest::addColumn<QString>("typed");
    const struct {
        const char* row;
        const char* browse;
        const char* menuKey;
        const char* form;
        const char* formKey;
        const char* typed;
    } rows[] = {
        {"settings", "Pesquisa_usuarios", "0", "Cadastra_usuarios", "F4", ""},
        {"clients", "PesquisaClientes", "1", "CadastraClientes", "F2", "Joana"},
        {"garments", "PesquisaRoupas", "2", "CadastraRoupa", "F2", "BLUSA"},
        {"fabrics", "PesquisaTecido", "3", "CadastraTecido", "F2", "LINHO"},
        {"colours", "PesquisaCor", "4", "CadastraCor", "F2", "AZUL"},
        {"prices", "PesquisaPreco", "5", "CadastroPreco", "F2", ""},
        {"deliverers", "PesquisaEntregador", "6", "CadastraEntregador", "F2", "77"},
        {"inspections", "PesquisaVistorias", "7", "CadastraVistorias", "F2", "RASGO"},
        {"brands", "PesquisaMarcas", "8", "CadastraMarcas", "F2", "ACME"},
        {"orders", "PesquisaServico", "9", "CadastraServico", "F2", "5551234"},
        {"withdrawals", "PesquisaSangria", "a", "CadastraSangria", "F2", ""},
    };
    for (const auto& r : rows)
        QTest::newRow(r.row) << QString::fromLatin1(r.browse) << QString::fromLatin1(r.menuKey)
                             << QString::fromLatin1(r.form) << QString::fromLatin1(r.formKey)
                             << QString::fromLatin1(r.typed);
}

void ClosingWithFormsX11Test::closeInAProcessOfItsOwn(bool browseOnTop)
{
    QFETCH(QString, browse);
    QFETCH(QString, menuKey);
    QFETCH(QString, form);
    QFETCH(QString, formKey);
    QFETCH(QString, typed);
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        // The row's own process: the clerk at the program, its backup notice at the close.
        x11_clerk::Shop shop;
        QVERIFY(shop.written);
        const QStringList wrong = x11_clerk::runNotingFaults(
            shop,
            [&](Clerk& clerk, QStringList& wrong) {
                clerk.logIn();
                openTheForm(clerk, browse, menuKey, form, formKey, typed, browseOnTop);
                const QStringList asked = closeTheFrame(clerk);
                // What was typed is offered for saving before the "Não" drops it.
                if (!typed.isEmpty() && !asked.contains(TypingQuestion))
                    wrong << QStringLiteral("\"%1\" typed in %2 dropped without a question: %3")
                                 .arg(typed, form, asked.join(QStringLiteral(" / ")));
            },
            true);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        return;
    }
    QProcess row;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("glibc.malloc.perturb=165"));
    row.setProcessEnvironment(environment);
    row.setProcessChannelMode(QProcess::MergedChannels);
    row.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(staticMetaObject.className()),
               QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                           QString::fromLatin1(QTest::currentDataTag()))});
    QVERIFY(row.waitForStarted(10000));
    const bool ended = row.waitForFinished(ChildBoundMs);
    if (!ended) {
        row.kill();
        row.waitForFinished(10000);
    }
    const bool zero = ended && row.exitStatus() == QProcess::NormalExit && row.exitCode() == 0;
    if (!zero)
        qInfo().noquote() << "the row's process said:\n" << QString::fromLocal8Bit(row.readAll());
    QVERIFY2(ended, "the row did not end");
    QVERIFY2(zero, qPrintable(row.exitStatus() == QProcess::NormalExit
                                  ? QStringLiteral("it ended with status %1").arg(row.exitCode())
                                  : QStringLiteral("it ended by signal %1").arg(row.exitCode())));
}

UI_TEST_CLASS(ClosingWithFormsX11Test)
#include "closing_with_forms_x11_uitest.moc"
