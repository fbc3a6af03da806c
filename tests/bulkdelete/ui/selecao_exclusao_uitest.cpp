// The utility's selection window offscreen, on real folders: the three options, bounds
// included and the counter's 0 a deliverer like any other, end with "Trabalho Encerrado.", nothing is deleted without an administrator's login,
// a failure leaves the tables as they were, a bound or folder left wrong runs nothing, Enter held
// down presses OK once and its message shows, and the utility starts with core dumps off.
#include "bulkdelete/ui/bulk_delete_main.h"
#include "bulkdelete/ui/login_administrador.h"
#include "bulkdelete/ui/selecao_exclusao.h"
#include "bulkdelete/utility_settings.h"
#include "shell/app_state.h"
#include "shell/ui/input_judge.h"
#include "shell/ui/neat_message.h"

#include "platform/access/access_tables.h"
#include "platform/ini/ini_file.h"
#include "platform/tables/table.h"

#include "tests/bulkdelete/operators.h"
#include "tests/exchange/order_fixture.h"
#include "tests/support/core_dumps_check.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"
#include "tests/support/wait_bound.h"
#include "tests/support/scripted_sink.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpontaneKeyEvent>
#include <QTest>

#include <unistd.h>
#include <QTimer>

#include <functional>
#include <sys/resource.h>

#include <algorithm>

using exchange_test::Snapshot;

namespace {

// A data folder with the shop's orders and its operators, a settings file of its own, and the
// program's values with a sink that answers for the user.
struct Setup {
    test_support::DataFolder data;
    test_support::DataFolder config;
    test_support::ScriptedSink sink;
    shell::AppState app;
    Snapshot before;

    explicit Setup(bool withOperators = true)
    {
        exchange_test::writeOrders(data.path(), exchange_test::shopOrders());
        if (withOperators)
            bulkdelete_test::addOperators(data.path());
        before = exchange_test::snapshot(data.path());
        app.messages = &sink;
        app.folders.program = config.path();
        app.passwordCost = platform::access::HashCost::minimum();
    }
    QString settings() const { return bulkdelete::settingsFilePath(config.path()); }
    Snapshot now() const { return exchange_test::snapshot(data.path()); }
};

QLineEdit* field(QWidget& window, const char* name)
{
    return window.findChild<QLineEdit*>(QString::fromLatin1(name));
}

void fill(QWidget& window, std::initializer_list<std::pair<const char*, const char*>> values)
{
    for (const auto& [name, text] : values) {
        QLineEdit* e = field(window, name);
        e->clear();
        QTest::keyClicks(e, QString::fromLatin1(text));
    }
}

// Logs in with the login window as soon as it shows: `password` for "login", or Cancela. A
// refusal is read as the window shows it: `refusal` empty unless its whole text is in view.
void logInWhenAsked(const QString& login, const QString& password, QString* refusal = nullptr,
                    std::function<void()> shown = {})
{
    test_support::whenShown<bulkdelete::LoginAdministrador>(
        [=](bulkdelete::LoginAdministrador& w) {
            if (shown)
                shown();
            w.findChild<QLineEdit*>(QStringLiteral("LOGIN"))->setText(login);
            w.findChild<QLineEdit*>(QStringLiteral("SENHA"))->setText(password);
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("OKBUTTON")),
                              Qt::LeftButton);
            if (w.isVisible()) {
                auto* said = w.findChild<QLabel*>(QStringLiteral("RECUSA"));
                QCoreApplication::processEvents();   // the window's new layout
                const bool whole = said->height() >= said->heightForWidth(said->width())
                    && w.rect().contains(said->geometry());
                if (refusal)
                    *refusal = whole ? said->text() : QString();
                QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("CANCELBUTTON")),
                                  Qt::LeftButton);
            }
        },
        test_support::WaitBoundMs);
}

void clickOk(QWidget& window)
{
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("OKBUTTON")), Qt::LeftButton);
}

// Enter held down, as the window system sends it to the window that has the keyboard (the
// modal one on top, if any; `under` once that one has closed, as the window manager gives it
// the keyboard back): a press, then every 40 ms a press again with no release between, each
// judged a repeat of the first as it came (input_judge.h), and a release at the end. Each key is
// sent when its turn comes in the event loop running then (the utility's own waits included).
class HeldEnter final : public QObject {
public:
    HeldEnter(QWidget& under, int repeats) : m_under(under), m_left(repeats)
    {
        m_clock.setInterval(40);
        connect(&m_clock, &QTimer::timeout, this, [this] {
            QMetaObject::invokeMethod(this, [this] { step(); }, Qt::QueuedConnection);
        });
        m_clock.start();
    }
    // The key has been let go.
    bool released() const { return m_released; }
    int repeatsLeft() const { return m_left; }

private:
    void step()
    {
        if (m_released)
            return;
        m_time += 40;
        if (!m_pressed) {
            m_pressed = true;
            m_press = m_time;
            send(QEvent::KeyPress, false);
            return;
        }
        if (m_left-- > 0) {
            send(QEvent::KeyPress, true);
            return;
        }
        m_clock.stop();
        send(QEvent::KeyRelease, false);
        m_released = true;
    }
    void send(QEvent::Type type, bool repeat)
    {
        QWidget* window = QApplication::activeModalWidget();
        if (!window)
            window = QApplication::activeWindow();
        if (!window)
            window = &m_under;
        QWidget* target = window && window->focusWidget() ? window->focusWidget() : window;
        if (!target)
            return;
        const shell::CarriedJudgement judged({static_cast<std::uint32_t>(m_time),
                                              static_cast<std::uint32_t>(m_press),
                                              static_cast<std::uint32_t>(m_press), repeat});
        // Its shortcut check first, as for every key; Enter is no shortcut of these windows.
        if (type == QEvent::KeyPress) {
            QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier,
                               QStringLiteral("\r"));
            shortcut.setTimestamp(m_time);
            QSpontaneKeyEvent::setSpontaneous(&shortcut);
            QApplication::sendEvent(target, &shortcut);
        }
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        key.setTimestamp(m_time);
        QSpontaneKeyEvent::setSpontaneous(&key);
        QApplication::sendEvent(target, &key);
    }

    QWidget& m_under;
    QTimer m_clock;
    int m_left;
    quint64 m_time = 100000;
    quint64 m_press = 0;   // the stamp of the press
    bool m_pressed = false;
    bool m_released = false;
};

// The selection window as the utility shows it, with the program's own message window, up and
// active, the focus in the first bound.
struct WindowWithMessages {
    // The program's message window, made the utility's before the window is.
    struct OwnMessages {
        explicit OwnMessages(Setup& s) : sink(s.app) { s.app.messages = &sink; }
        shell::NeatMessageSink sink;
    };
    explicit WindowWithMessages(Setup& s) : messages(s), window(s.app, s.settings())
    {
        messages.sink.setParentWindow(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        active = QTest::qWaitForWindowActive(&window);
        field(window, "NUMERO1")->setFocus();
    }
    OwnMessages messages;
    bulkdelete::SelecaoExclusao window;
    bool active = false;
};

// Counts every message window that shows.
struct MessagesShown final : QObject {
    int& shown;
    explicit MessagesShown(int& s) : shown(s) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<shell::NeatMessageWindow*>(watched))
            ++shown;
        return false;
    }
};

} // namespace

class SelecaoExclusaoTest final : public QObject {
    Q_OBJECT
private slots:
    void eachOptionRemovesItsOrdersBoundsIncludedAndEndsWithTrabalhoEncerrado();
    void theQuestionNamesTheFolderItDeletesFromAndNaoDeletesNothing();
    void nothingIsDeletedWithoutAnAdministratorsLogin();
    void everyDeletionOfARunAsksTheLoginAgain();
    void aFailedRunLeavesTheTablesAsTheyWereAndEndsTheProgram();
    void anEmptyBoundOrAWrongFolderRunsNothing();
    void aFolderAnUnfinishedRestoreMarkedIsRefusedBeforeTheLogin();
    void aClickIntoAPaddedBoundLetsTheUserTypeOverIt();
    void aHeldEnterPressesOkOnceAndItsMessageShowsUntilAnswered();
    void aSecondEnterGivenAsOksMessageComesIsDroppedWhenOkIsDone();
    void startsWithCoreDumpsOff();
    void theBackupButtonCopiesTheFolderTypedInTheWindow();
};

void SelecaoExclusaoTest::eachOptionRemovesItsOrdersBoundsIncludedAndEndsWithTrabalhoEncerrado()
{
    struct Case {
        const char* option;
        std::initializer_list<std::pair<const char*, const char*>> bounds;
        QStringList gone;
        const char* removed;
    };
    const Case cases[] = {
        // A left on the 1st and D on the 31st, the bounds; E was delivered by deliverer 4 on
        // 01/02, after them.
        {"OPTION1",
         {{"NUMERO1", "1"}, {"NUMERO2", "4"}, {"DATA1", "01012020"}, {"DATA2", "31012020"}},
         {"A", "B", "D", "F"}, "4 notas excluídas, com 7 itens e 4 pagamentos."},
        {"OPTION2", {{"NUMERO3", "1"}, {"NUMERO4", "3"}}, {"A", "B", "C", "D", "F"},
         "5 notas excluídas, com 8 itens e 5 pagamentos."},
        // The counter alone: from 0 to 1.
        {"OPTION2", {{"NUMERO3", "0"}, {"NUMERO4", "1"}}, {"A"},
         "1 nota excluída, com 2 itens e 1 pagamento."},
        // A and E were entered on the bounds.
        {"OPTION3", {{"DATA3", "20122019"}, {"DATA4", "01022020"}},
         {"A", "B", "C", "D", "E", "F"}, "6 notas excluídas, com 9 itens e 6 pagamentos."},
    };
    for (const auto& c : cases) {
        Setup s;
        bulkdelete::SelecaoExclusao window(s.app, s.settings());
        window.show();
        window.findChild<QRadioButton*>(QString::fromLatin1(c.option))->click();
        fill(window, c.bounds);
        field(window, "CAMINHODADOS")->setText(s.data.path() + QStringLiteral("/"));
        s.sink.answers = {startup::MessageButton::Sim};
        logInWhenAsked(QStringLiteral("gerente"), bulkdelete_test::AdminPassword);
        clickOk(window);

        const auto texts = s.sink.texts();
        QCOMPARE(int(texts.size()), 2);
        QVERIFY2(texts[0].contains(QStringLiteral("%1 nota").arg(c.gone.size())),
                 qPrintable(texts[0]));
        QVERIFY2(texts[0].contains(QStringLiteral("Os limites informados entram na exclusão.")),
                 qPrintable(texts[0]));
        QCOMPARE(texts[1], QStringLiteral("Trabalho Encerrado.\n") + QString::fromUtf8(c.removed));
        QVERIFY(s.now() == exchange_test::keptSnapshot(s.before, c.gone));
        // The window stays, with its values, for another run; the folder was remembered
        // without its closing slash.
        QVERIFY(window.isVisible());
        QCOMPARE(bulkdelete::readDataFolder(s.settings(), {}), s.data.path());
        QCOMPARE(field(window, c.bounds.begin()->first)->text().isEmpty(), false);
        QCOMPARE(field(window, "NUMERO3")->text(),
                 QString::fromLatin1(c.option) == QStringLiteral("OPTION2")
                     ? QStringLiteral("%1").arg(c.bounds.begin()->second).rightJustified(6, '0')
                     : QString());
    }
}

// The folder entry opens, the first time, on the main program's data folder: the question
// names the folder the orders would go from, and "&Não" leaves it whole.
void SelecaoExclusaoTest::theQuestionNamesTheFolderItDeletesFromAndNaoDeletesNothing()
{
    Setup s;
    QVERIFY(platform::ini::IniFile(s.config.file(QStringLiteral("vestrina.INI")))
                .setValue(QStringLiteral("Preserved"), QStringLiteral("GLO:DefaultPath"),
                          s.data.path()));
    bulkdelete::SelecaoExclusao window(s.app, s.settings());
    window.show();
    QCOMPARE(field(window, "CAMINHODADOS")->text(), s.data.path());
    window.findChild<QRadioButton*>(QStringLiteral("OPTION2"))->click();
    fill(window, {{"NUMERO3", "1"}, {"NUMERO4", "3"}});
    s.sink.answers = {startup::MessageButton::Nao};
    logInWhenAsked(QStringLiteral("gerente"), bulkdelete_test::AdminPassword);
    clickOk(window);
    const auto texts = s.sink.texts();
    QCOMPARE(int(texts.size()), 1);
    QVERIFY2(texts[0].contains(QStringLiteral("5 notas serão excluídas da pasta\n%1\ncom seus "
                                              "itens e pagamentos.\nConfirma a exclusão?")
                                   .arg(QDir::toNativeSeparators(s.data.path()))),
             qPrintable(texts[0]));
    QCOMPARE(s.sink.shown[0].defaultButton, startup::MessageButton::Nao);
    QVERIFY(s.now() == s.before);
    QVERIFY(window.isVisible());
}

void SelecaoExclusaoTest::nothingIsDeletedWithoutAnAdministratorsLogin()
{
    struct Case {
        const char* name;
        bool operators;
        const char* login;
        QString password;
        const char* refusal;   // what the login window says; nullptr: the user gave up
        bool held = false;     // a copy of the folder holds the operators' tables
    };
    const Case cases[] = {
        {"a store without operators", false, "gerente", bulkdelete_test::AdminPassword,
         "Nenhum operador está cadastrado"},
        {"a clerk", true, "caixa", bulkdelete_test::ClerkPassword, "Somente um administrador"},
        {"a wrong password", true, "gerente", bulkdelete_test::ClerkPassword, "senha"},
        {"Cancela", true, "", QString(), nullptr},
        // Waited for, then told whole: the window grows for the text.
        {"the operators held by a copy", true, "gerente", bulkdelete_test::AdminPassword,
         "O cadastro de operadores está em uso por outra estação ou por uma cópia da pasta.\n"
         "Espere que ela termine e tente novamente.",
         true},
    };
    for (const auto& c : cases) {
        Setup s(c.operators);
        // The copy's hold: open for reading, closed to writers.
        platform::tables::TableSet copy(s.data.path());
        if (c.held)
            for (const auto* decl : {&platform::access::operadorTable().decl(),
                                     &platform::access::direitosTable().decl()})
                QVERIFY(copy.instance(*decl).open(platform::tables::OpenMode::ReadOnly
                                                  | platform::tables::OpenMode::DenyWrite));
        bulkdelete::SelecaoExclusao window(s.app, s.settings());
        window.show();
        window.findChild<QRadioButton*>(QStringLiteral("OPTION2"))->click();
        fill(window, {{"NUMERO3", "1"}, {"NUMERO4", "9"}});
        field(window, "CAMINHODADOS")->setText(s.data.path());
        QString refusal;
        if (c.refusal) {
            logInWhenAsked(QString::fromLatin1(c.login), c.password, &refusal);
        } else {
            test_support::whenShown<bulkdelete::LoginAdministrador>(
                [](bulkdelete::LoginAdministrador& w) { w.reject(); });
        }
        clickOk(window);
        if (c.refusal)
            QVERIFY2(refusal.contains(QString::fromUtf8(c.refusal), Qt::CaseInsensitive),
                     qPrintable(QStringLiteral("%1: %2").arg(c.name, refusal)));
        QVERIFY2(s.sink.shown.empty(), c.name);   // not even the question
        QVERIFY2(s.now() == s.before, c.name);
        QVERIFY(window.isVisible());
    }
}

// A second deletion in the same run, on the same folder, asks the administrator's login again:
// the clerk's keys typed as for the first login (login, Tab, password, Enter) go into the login
// window, never to the question; given up there with "Cancela", nothing more is deleted and no
// question comes.
void SelecaoExclusaoTest::everyDeletionOfARunAsksTheLoginAgain()
{
    struct Case {
        const char* name;
        bool logsIn;              // else "Cancela" in the second login
        QStringList gone;         // after both runs
        int questions;
    };
    const Case cases[] = {
        {"logged in again by keys", true, {"A", "B", "C", "D", "E", "F"}, 2},
        {"Cancela", false, {"A"}, 1},
    };
    for (const auto& c : cases) {
        Setup s;
        bulkdelete::SelecaoExclusao window(s.app, s.settings());
        window.show();
        field(window, "CAMINHODADOS")->setText(s.data.path());
        // The first run: the counter's orders alone, the administrator logged in.
        window.findChild<QRadioButton*>(QStringLiteral("OPTION2"))->click();
        fill(window, {{"NUMERO3", "0"}, {"NUMERO4", "1"}});
        s.sink.answers = {startup::MessageButton::Sim, startup::MessageButton::Ok};
        logInWhenAsked(QStringLiteral("gerente"), bulkdelete_test::AdminPassword);
        clickOk(window);
        QVERIFY2(s.now() == exchange_test::keptSnapshot(s.before, {"A"}), c.name);

        // The second run: every order by its entry date.
        window.findChild<QRadioButton*>(QStringLiteral("OPTION3"))->click();
        fill(window, {{"DATA3", "20122019"}, {"DATA4", "01022020"}});
        s.sink.answers = {startup::MessageButton::Sim, startup::MessageButton::Ok};
        bool loginShown = false;
        std::size_t toldBeforeLogin = 0;
        test_support::whenShown<bulkdelete::LoginAdministrador>(
            [&, logsIn = c.logsIn](bulkdelete::LoginAdministrador& w) {
                loginShown = true;
                toldBeforeLogin = s.sink.shown.size();
                if (!logsIn) {
                    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("CANCELBUTTON")),
                                      Qt::LeftButton);
                    return;
                }
                // Each key to the control that has the keyboard, the login window active.
                QApplication::setActiveWindow(&w);
                const auto here = [] { return QApplication::focusWidget(); };
                QVERIFY(here());
                QTest::keyClicks(here(), QStringLiteral("gerente"));
                QTest::keyClick(here(), Qt::Key_Tab);
                QTest::keyClicks(here(), bulkdelete_test::AdminPassword);
                QTest::keyClick(here(), Qt::Key_Return);
            },
            test_support::WaitBoundMs);
        clickOk(window);
        QVERIFY2(loginShown, c.name);
        QCOMPARE(toldBeforeLogin, std::size_t(2));   // the first run's question and its end
        int questions = 0;
        for (const auto& shown : s.sink.shown)
            questions += shown.text.contains(QStringLiteral("Confirma a exclusão?")) ? 1 : 0;
        QCOMPARE(questions, c.questions);
        QVERIFY2(s.now() == exchange_test::keptSnapshot(s.before, c.gone), c.name);
        QVERIFY(window.isVisible());
    }
}

void SelecaoExclusaoTest::aFailedRunLeavesTheTablesAsTheyWereAndEndsTheProgram()
{
    Setup s;
    // Another station has the items open: the run cannot hold them.
    platform::tables::TableSet other(s.data.path());
    QVERIFY(other.table(startup::itensTable()).open());
    bulkdelete::SelecaoExclusao window(s.app, s.settings());
    window.show();
    window.findChild<QRadioButton*>(QStringLiteral("OPTION2"))->click();
    fill(window, {{"NUMERO3", "1"}, {"NUMERO4", "9"}});
    field(window, "CAMINHODADOS")->setText(s.data.path());
    s.sink.answers = {startup::MessageButton::Sim};
    logInWhenAsked(QStringLiteral("gerente"), bulkdelete_test::AdminPassword);
    clickOk(window);
    const auto texts = s.sink.texts();
    QCOMPARE(int(texts.size()), 2);
    QVERIFY2(texts[1].startsWith(QStringLiteral("Error: Acesso negado\nArquivo: ITENS.")),
             qPrintable(texts[1]));
    QVERIFY(!texts[1].contains(QStringLiteral("Trabalho Encerrado")));
    QVERIFY(window.endedOnError());
    QVERIFY(!window.isVisible());
    other.table(startup::itensTable()).close();
    QVERIFY(s.now() == s.before);
}

void SelecaoExclusaoTest::anEmptyBoundOrAWrongFolderRunsNothing()
{
    Setup s;
    bulkdelete::SelecaoExclusao window(s.app, s.settings());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The long title is whole in the title bar.
    QVERIFY(window.width() >= window.fontMetrics().horizontalAdvance(window.windowTitle()));

    // A folder without the order tables is refused before it is remembered.
    test_support::DataFolder empty;
    field(window, "CAMINHODADOS")->setText(empty.path());
    clickOk(window);
    QCOMPARE(int(s.sink.shown.size()), 1);
    QVERIFY(s.sink.shown[0].text.contains(QStringLiteral("não tem as tabelas de notas")));
    QVERIFY(!QFileInfo::exists(s.settings()));

    // Option 2 with its upper bound empty: the message, the focus on that entry, no login.
    window.findChild<QRadioButton*>(QStringLiteral("OPTION2"))->click();
    fill(window, {{"NUMERO3", "1"}});
    field(window, "CAMINHODADOS")->setText(s.data.path());
    clickOk(window);
    QCOMPARE(int(s.sink.shown.size()), 2);
    QCOMPARE(s.sink.shown[1].text,
             QStringLiteral("Campos obrigatórios não foram preenchidos. Verifique !\n"
                            "Entregador, até"));
    QCOMPARE(QApplication::focusWidget(), field(window, "NUMERO4"));
    QCOMPARE(field(window, "NUMERO3")->text(), QStringLiteral("000001"));
    QVERIFY(QFileInfo::exists(s.settings()));

    // Only the chosen option's bounds are open to editing.
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("GROUP1"))->isEnabled());
    QVERIFY(window.findChild<QWidget*>(QStringLiteral("GROUP2"))->isEnabled());
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("GROUP3"))->isEnabled());

    // A date that does not exist keeps the focus in its entry.
    window.findChild<QRadioButton*>(QStringLiteral("OPTION3"))->click();
    fill(window, {{"DATA3", "31022020"}, {"DATA4", "01012021"}});
    clickOk(window);
    QCOMPARE(int(s.sink.shown.size()), 2);
    QCOMPARE(QApplication::focusWidget(), field(window, "DATA3"));
    QVERIFY(s.now() == s.before);
}

// A folder a restore left half done (its mark in it) is refused as OK is pressed, before the
// login opens its operators: the message names the folder, the copy and the restore to repeat,
// nothing in the folder is touched, and the focus goes back to the folder entry, for the user to
// type another. The restore done (its mark gone), the same folder goes on to the login.
void SelecaoExclusaoTest::aFolderAnUnfinishedRestoreMarkedIsRefusedBeforeTheLogin()
{
    Setup s;
    const QString copy = QStringLiteral("/media/backup/VESTRINA-2026-12-15-070000");
    const QString data = QFileInfo(s.data.path()).canonicalFilePath();
    const QString command = QStringLiteral("--restaurar '%1' '%2'").arg(copy, data);
    // The shop user's folder: the restore to repeat is that user's.
    if (::geteuid() == 0) {
        QCOMPARE(::chown(QFile::encodeName(data).constData(), 65534, 65534), 0);
    }
    const QString mark = s.data.file(QStringLiteral("RESTAURACAO.INCOMPLETA"));
    test_support::writeAll(mark, QStringLiteral("copia=%1\ncomando=rm -rf /\n").arg(copy).toUtf8());
    const auto entries = test_support::folderEntries(s.data.path());

    bulkdelete::SelecaoExclusao window(s.app, s.settings());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.findChild<QRadioButton*>(QStringLiteral("OPTION2"))->click();
    fill(window, {{"NUMERO3", "1"}, {"NUMERO4", "3"}, {"CAMINHODADOS", ""}});
    QTest::keyClicks(field(window, "CAMINHODADOS"), s.data.path());
    // The login, when it comes, is answered by the administrator; the question that follows
    // it by its default, "Não".
    std::size_t toldBeforeLogin = 0;
    bool loginShown = false;
    logInWhenAsked(QStringLiteral("gerente"), bulkdelete_test::AdminPassword, nullptr, [&] {
        loginShown = true;
        toldBeforeLogin = s.sink.shown.size();
    });
    clickOk(window);

    QVERIFY(!loginShown);
    QCOMPARE(int(s.sink.shown.size()), 1);
    const QString& text = s.sink.shown[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("A pasta de dados \"%1\" ficou no meio de uma "
                                            "restauração que não terminou: ela tem só parte da "
                                            "cópia \"%2\".")
                                 .arg(data, copy)),
             qPrintable(text));
    QVERIFY2(text.contains(command), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("rm -rf")), qPrintable(text));
    QCOMPARE(QApplication::focusWidget(), field(window, "CAMINHODADOS"));
    QVERIFY(window.isVisible());
    QVERIFY(test_support::folderEntries(s.data.path()) == entries);

    // The restore done: the same folder goes on to the login, then to the question.
    QVERIFY(QFile::remove(mark));
    clickOk(window);
    QVERIFY(loginShown);
    QCOMPARE(toldBeforeLogin, std::size_t(1));
    QCOMPARE(int(s.sink.shown.size()), 2);
    QVERIFY2(s.sink.shown[1].text.contains(QStringLiteral("5 notas serão excluídas")),
             qPrintable(s.sink.shown[1].text));
    QVERIFY(s.now() == s.before);
}

// "Até: 000001" clicked at its end: the digit typed next replaces the padded value.
void SelecaoExclusaoTest::aClickIntoAPaddedBoundLetsTheUserTypeOverIt()
{
    Setup s;
    bulkdelete::SelecaoExclusao window(s.app, s.settings());
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.findChild<QRadioButton*>(QStringLiteral("OPTION2"))->click();
    fill(window, {{"NUMERO4", "1"}});
    QLineEdit* upTo = field(window, "NUMERO4");
    upTo->setFocus();
    QTest::keyClick(upTo, Qt::Key_Tab);
    QCOMPARE(upTo->text(), QStringLiteral("000001"));
    QTest::mouseClick(upTo, Qt::LeftButton, {}, QPoint(upTo->width() - 4, upTo->height() / 2));
    QVERIFY(upTo->hasFocus());
    QTest::keyClick(upTo, Qt::Key_2);
    QTest::keyClick(upTo, Qt::Key_Tab);
    QCOMPARE(upTo->text(), QStringLiteral("000002"));
}

// Enter held down on a window with its bounds left empty: OK is pressed once and its message
// shows, and stays up while the key repeats; answered with a click while the key still repeats,
// nothing follows. The repeats neither answer the message before it is seen nor press OK again,
// and the repeats its wait for typed-ahead keys held back are not sent on afterwards (before, the
// utility made a message every 1.6 s and showed none, dropping every click meanwhile).
void SelecaoExclusaoTest::aHeldEnterPressesOkOnceAndItsMessageShowsUntilAnswered()
{
    Setup s;
    WindowWithMessages shownWindow(s);
    QVERIFY(shownWindow.active);
    bulkdelete::SelecaoExclusao& window = shownWindow.window;

    int shown = 0;
    const MessagesShown count(shown);

    HeldEnter enter(window, 80);   // 3.2 s: twice as long as the wait for keys typed ahead
    bool upWhileHeld = false;
    bool answered = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* message = qobject_cast<shell::NeatMessageWindow*>(QApplication::activeModalWidget());
        const bool up = message && message->isVisible();
        // The window manager gives the keyboard back to the window under a message gone.
        if (!up && !QApplication::activeWindow() && window.isVisible())
            QApplication::setActiveWindow(&window);
        if (!up)
            return;
        // Three quarters into the hold, the message is answered with a click; so is any other.
        if (!answered) {
            if (enter.repeatsLeft() > 20)
                return;
            upWhileHeld = true;
            answered = true;
        }
        QTest::mouseClick(message->button(0), Qt::LeftButton);
    });
    watch.start();
    QVERIFY(QTest::qWaitFor([&] { return enter.released() && !QApplication::activeModalWidget(); },
                            test_support::WaitBoundMs));
    // Nothing the key left behind presses OK again.
    QVERIFY(test_support::postedCallsRan(test_support::WaitBoundMs));
    QVERIFY(upWhileHeld);
    QCOMPARE(shown, 1);
    QVERIFY(window.isVisible());
    QVERIFY(s.now() == s.before);
}

// Enter on a window with its bounds left empty, and a second Enter (let go and pressed again)
// given while OK's message comes up, before it shows: the message holds it back, and OK drops it
// when it is done. The message shows once; once it is answered, nothing more happens.
void SelecaoExclusaoTest::aSecondEnterGivenAsOksMessageComesIsDroppedWhenOkIsDone()
{
    Setup s;
    WindowWithMessages shownWindow(s);
    QVERIFY(shownWindow.active);
    bulkdelete::SelecaoExclusao& window = shownWindow.window;
    QLineEdit* first = field(window, "NUMERO1");
    int shown = 0;
    const MessagesShown count(shown);

    // Enter as the window system gives it, to the control with the keyboard, stamped `time`.
    const auto give = [](QEvent::Type type, quint64 time) {
        QWidget* target = QApplication::focusWidget();
        if (type == QEvent::KeyPress) {
            QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier,
                               QStringLiteral("\r"));
            shortcut.setTimestamp(time);
            shortcut.ignore();
            QSpontaneKeyEvent::setSpontaneous(&shortcut);
            QApplication::sendEvent(target, &shortcut);
        }
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        key.setTimestamp(time);
        QSpontaneKeyEvent::setSpontaneous(&key);
        QApplication::sendEvent(target, &key);
    };
    // The second Enter comes as the message waits for the keys typed ahead of it (the first
    // event the program reads after OK), let go and pressed again a person's time apart; the
    // message, once up, is answered with a click.
    bool secondGiven = false;
    QTimer::singleShot(0, first, [&] {
        QVERIFY(!QApplication::activeModalWidget());
        give(QEvent::KeyRelease, 100080);
        give(QEvent::KeyPress, 100300);
        give(QEvent::KeyRelease, 100380);
        secondGiven = true;
    });
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* message = qobject_cast<shell::NeatMessageWindow*>(QApplication::activeModalWidget());
        if (message && message->isVisible())
            QTest::mouseClick(message->button(0), Qt::LeftButton);
        else if (!QApplication::activeWindow() && window.isVisible())
            QApplication::setActiveWindow(&window);
    });
    answer.start();
    give(QEvent::KeyPress, 100000);
    QVERIFY(secondGiven);
    // The window has the keyboard back, as a key held back waits for before it is sent on.
    QVERIFY(QTest::qWaitFor(
        [&] { return !QApplication::activeModalWidget() && QApplication::activeWindow() == &window; },
        test_support::WaitBoundMs));
    QVERIFY(test_support::postedCallsRan(test_support::WaitBoundMs));
    QCOMPARE(shown, 1);
    QVERIFY(window.isVisible());
    QVERIFY(s.now() == s.before);
}

// Started with an owner-password file it has to refuse, the utility says so and ends; core dumps
// were already off by then, both limits, as in the main program.
void SelecaoExclusaoTest::startsWithCoreDumpsOff()
{
    test_support::checkStartsWithCoreDumpsOff(&bulkdelete::BulkDeleteMain);
}

// The backup button copies the folder typed in the window, the one about to be deleted from,
// not the one the main program last closed on; a folder that is no data folder starts nothing.
void SelecaoExclusaoTest::theBackupButtonCopiesTheFolderTypedInTheWindow()
{
    Setup s;
    test_support::DataFolder lastClosed;
    QVERIFY(bulkdelete::writeDataFolder(s.settings(), lastClosed.path()));
    // The backup program as configured: it notes the arguments it was given.
    const QString said = s.config.file(QStringLiteral("argumentos.txt"));
    const QString backup = s.config.file(QStringLiteral("copia.sh"));
    test_support::writeAll(backup, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp'\n"
                                                  "mv '%1.tmp' '%1'\n")
                                       .arg(said)
                                       .toUtf8());
    QVERIFY(QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    test_support::writeAll(s.config.file(QStringLiteral("vestrina.INI")),
                           QStringLiteral("[Programas]\r\nBackup=%1\r\n").arg(backup).toUtf8());

    bulkdelete::SelecaoExclusao window(s.app, s.settings());
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit* folder = field(window, "CAMINHODADOS");
    QCOMPARE(folder->text(), lastClosed.path());
    auto* button = window.findChild<QPushButton*>(QStringLiteral("BUTTON_BACKUP"));

    // Not a data folder: told, the focus on the folder, nothing started.
    test_support::DataFolder empty;
    folder->setFocus();
    folder->selectAll();
    QTest::keyClicks(folder, empty.path());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(int(s.sink.shown.size()), 1);
    QVERIFY(s.sink.shown[0].text.contains(QStringLiteral("não tem as tabelas de notas")));
    QCOMPARE(QApplication::focusWidget(), folder);
    QTest::qWait(300);
    QVERIFY(!QFileInfo::exists(said));

    // The shop's folder, typed with a closing "/": the copy is of that folder.
    folder->selectAll();
    QTest::keyClicks(folder, s.data.path() + QLatin1Char('/'));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(said), 10000);
    QCOMPARE(QString::fromUtf8(test_support::readAll(said)), s.data.path() + QLatin1Char('\n'));
    QCOMPARE(int(s.sink.shown.size()), 1);
    QVERIFY(window.isVisible());
    QVERIFY(s.now() == s.before);
}

UI_TEST_CLASS(SelecaoExclusaoTest)
#include "selecao_exclusao_uitest.moc"
