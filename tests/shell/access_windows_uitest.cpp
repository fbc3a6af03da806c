// The access-control windows under the offscreen platform: the login window (first
// administrator, refused tries, second copy) and the rights window.
#include "shell/access_rights.h"
#include "shell/app_state.h"
#include "shell/ui/define_direitos.h"
#include "shell/ui/pesquisa_operadores.h"
#include "shell/ui/splash_login.h"
#include "startup/message_sink.h"
#include "tests/support/data_folder.h"

#include "platform/access/access_store.h"
#include "platform/access/connected_stations.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace platform::access;
using shell::SplashLogin;

namespace {

// Keeps every message and answers each with its default button.
class RecordingSink final : public startup::MessageSink {
public:
    // Answering with the default button lets every question the windows ask go down its default
    // branch with no user present. Each request is kept in arrival order in shown, so a test can
    // check how many messages appeared and their text, caption and icon.
    int show(const startup::MessageRequest& request) override
    {
        shown.push_back(request);
        return static_cast<int>(request.defaultButton);
    }
    std::vector<startup::MessageRequest> shown;
};

// The expected texts are compared whole, including the line break. Each of the first three wrong
// tries must show LoginInvalido, and the fourth must show AcessoNegado.
const QString LoginInvalido =
    QStringLiteral("Login Inválido\nClique no botão Ajuda para obter mais informações");
const QString AcessoNegado =
    QStringLiteral("Acesso Negado\nClique no botão Ajuda para obter mais informações");
// Used as both password and confirmation in withAdministrator, and typed back later to log in.
const QString AdminPassword = QStringLiteral("Gerente#1");

// One program state over a fresh data folder, with cheap hashes and a recording sink.
struct Program {
    // The members are built in declaration order, and the constructor body then points app at
    // folder's path and at sink. Because app is declared last, it is destroyed first, so it never
    // outlives the sink whose address it holds.
    test_support::DataFolder folder;
    RecordingSink sink;
    shell::AppState app;
    Program()
    {
        app.folders.data = folder.path();
        // The minimum cost keeps password hashing quick in tests. store() opens the folder with
        // the same cost.
        app.passwordCost = HashCost::minimum();
        app.messages = &sink;
        app.stationName = QStringLiteral("CAIXA1");
    }
    // A new AccessStore is built on every call over the same folder, so each check goes through a
    // fresh store rather than one held across the test.
    AccessStore store() const { return AccessStore(folder.path(), HashCost::minimum()); }
    // Creates the first administrator "gerente" straight through the store, without any window,
    // and returns the session from the result. The result's success is not checked here.
    Session withAdministrator()
    {
        const auto r = store().createFirstAdministrator(QStringLiteral("gerente"),
                                                        QStringLiteral("Gerente da Loja"),
                                                        AdminPassword, AdminPassword);
        return r.session;
    }
};

// Finds a widget by object name, and stops the whole run with qFatal when it is absent. A renamed
// widget therefore fails at once instead of being dereferenced as null.
template <class W>
W* child(QWidget& window, const char* name)
{
    auto* w = window.findChild<W*>(QString::fromLatin1(name));
    if (!w)
        qFatal("missing widget %s", name);
    return w;
}

// Shows the login window and waits for its opening steps to have run.
void open(SplashLogin& window)
{
    // The ticker label gets its text once the opening steps have run. A window that hides itself
    // while opening also ends the wait. QTRY_VERIFY processes events until either condition holds,
    // and fails the test on timeout.
    window.show();
    QTRY_VERIFY(!child<QLabel>(window, "tickerLabel")->text().isEmpty()
                || !window.isVisible());
}

// The click runs synchronously, so the window's answer (a message, cleared fields or closing) can
// be checked as soon as this returns.
void typeLogin(SplashLogin& window, const QString& login, const QString& password)
{
    child<QLineEdit>(window, "loginEdit")->setText(login);
    child<QLineEdit>(window, "senhaEdit")->setText(password);
    child<QPushButton>(window, "okButton")->click();
}

} // namespace

// Qt Test runs each private slot as one test function.
class AccessWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartAsksForTheAdministrator();
    void wrongPasswordIsRefusedAndFourRefusalsDenyAccess();
    void secondCopyIsRefused();
    void rightsWindowIsForAdministratorsAndStoresTheTickedItems();
};

void AccessWindowsTest::firstStartAsksForTheAdministrator()
{
    Program p;
    SplashLogin window(p.app);
    open(window);
    // With no operators in the fresh folder, the window asks for a first administrator, and the
    // ticker shows no password prompt.
    QVERIFY(window.asksForFirstAdministrator());
    QVERIFY(!child<QLabel>(window, "tickerLabel")->text().contains(QStringLiteral("Senha:")));

    auto fill = [&](const QString& confirmation) {
        child<QLineEdit>(window, "novoLoginEdit")->setText(QStringLiteral("gerente"));
        child<QLineEdit>(window, "novoNomeEdit")->setText(QStringLiteral("Gerente da Loja"));
        child<QLineEdit>(window, "novaSenhaEdit")->setText(AdminPassword);
        child<QLineEdit>(window, "confirmaSenhaEdit")->setText(confirmation);
        child<QPushButton>(window, "okButton")->click();
    };
    // A mismatched confirmation must show exactly one message, store no operator, keep the window
    // open and clear the new password field.
    fill(QStringLiteral("Gerente#2"));
    QCOMPARE(p.sink.shown.size(), std::size_t(1));
    QCOMPARE(p.sink.shown[0].text, QStringLiteral("A confirmação não confere com a senha."));
    QCOMPARE(p.store().operatorCount(), 0);
    QVERIFY(window.isVisible());
    QVERIFY(child<QLineEdit>(window, "novaSenhaEdit")->text().isEmpty());

    // A matching pair logs in and closes the window. It stores one administrator, registers
    // station CAIXA1 as connected, and leaves a password that the store itself accepts.
    fill(AdminPassword);
    QCOMPARE(window.outcome(), SplashLogin::Outcome::LoggedIn);
    QVERIFY(!window.isVisible());
    QCOMPARE(p.store().operatorCount(), 1);
    QCOMPARE(p.app.operatorSession.login, QStringLiteral("gerente"));
    QVERIFY(p.app.operatorSession.administrator);
    const auto connected = connectedOperators(p.folder.path());
    QCOMPARE(connected.size(), std::size_t(1));
    QCOMPARE(connected[0].station, QStringLiteral("CAIXA1"));
    QVERIFY(p.store().login(QStringLiteral("gerente"), AdminPassword));
}

void AccessWindowsTest::wrongPasswordIsRefusedAndFourRefusalsDenyAccess()
{
    Program p;
    // An existing administrator makes the window show the ordinary login form instead of
    // first-start mode.
    p.withAdministrator();
    {
        SplashLogin window(p.app);
        open(window);
        QVERIFY(!window.asksForFirstAdministrator());
        // Each of the first three wrong tries adds one Stop message captioned "Aviso", clears both
        // fields and keeps the window open.
        for (int i = 0; i < 3; ++i) {
            typeLogin(window, QStringLiteral("gerente"), QStringLiteral("errada"));
            QCOMPARE(p.sink.shown.size(), std::size_t(i + 1));
            QCOMPARE(p.sink.shown.back().text, LoginInvalido);
            QCOMPARE(p.sink.shown.back().caption, QStringLiteral("Aviso"));
            QCOMPARE(p.sink.shown.back().icon, startup::MessageIcon::Stop);
            QVERIFY(window.isVisible());
            QVERIFY(child<QLineEdit>(window, "senhaEdit")->text().isEmpty());
            QVERIFY(child<QLineEdit>(window, "loginEdit")->text().isEmpty());
        }
        // The fourth wrong try denies access. The outcome is Refused, the window hides, the
        // session id stays 0 and no station is recorded as connected.
        typeLogin(window, QStringLiteral("gerente"), QStringLiteral("errada"));
        QCOMPARE(p.sink.shown.size(), std::size_t(4));
        QCOMPARE(p.sink.shown.back().text, AcessoNegado);
        QCOMPARE(window.outcome(), SplashLogin::Outcome::Refused);
        QVERIFY(!window.isVisible());
        QCOMPARE(p.app.operatorSession.id, std::int64_t(0));
        QVERIFY(connectedOperators(p.folder.path()).empty());
    }
    // The frame calls the window again; the right pair gets in at once.
    SplashLogin again(p.app);
    open(again);
    // The refusal count does not carry over to a new window. The login is typed in upper case and
    // still accepted, and no further message appears.
    typeLogin(again, QStringLiteral("GERENTE"), AdminPassword);
    QCOMPARE(again.outcome(), SplashLogin::Outcome::LoggedIn);
    QCOMPARE(p.app.operatorSession.name, QStringLiteral("Gerente da Loja"));
    QCOMPARE(p.sink.shown.size(), std::size_t(4));
}

void AccessWindowsTest::secondCopyIsRefused()
{
    // Holding the lock first makes the window find another running copy. tryLock(0) returns at
    // once without waiting. The path lies under the XDG_RUNTIME_DIR that main sets.
    QLockFile firstCopy(SplashLogin::singleCopyLockPath());
    QVERIFY(firstCopy.tryLock(0));
    Program p;
    p.withAdministrator();
    SplashLogin window(p.app);
    // show() is used instead of open() because this window hides itself. QTRY_COMPARE waits for
    // its message.
    window.show();
    QTRY_COMPARE(p.sink.shown.size(), std::size_t(1));
    QCOMPARE(p.sink.shown[0].text,
             QStringLiteral("Este programa já está ativo, provavelmente está minimizado. Portanto, "
                            "não é necessário processá-lo outra vez.\nVerifique."));
    QCOMPARE(p.sink.shown[0].icon, startup::MessageIcon::Stop);
    QCOMPARE(window.outcome(), SplashLogin::Outcome::SecondCopy);
    QVERIFY(!window.isVisible());
    QCOMPARE(p.app.operatorSession.id, std::int64_t(0));

    // Once the first copy ends, a new start is let in.
    firstCopy.unlock();
    Program next;
    next.withAdministrator();
    SplashLogin later(next.app);
    open(later);
    QVERIFY(later.isVisible());
    QVERIFY(next.app.singleCopyLock && next.app.singleCopyLock->isLocked());
}

void AccessWindowsTest::rightsWindowIsForAdministratorsAndStoresTheTickedItems()
{
    Program p;
    const Session admin = p.withAdministrator();
    auto store = p.store();
    std::int32_t clerkId = 0;
    QVERIFY(store.addOperator(admin, {QStringLiteral("caixa"), QStringLiteral("Caixa"), false,
                                      QStringLiteral("balcao01"), QStringLiteral("balcao01")},
                              &clerkId));
    // The string has 27 separators and so 28 fields, of which only the first four are named. The
    // grid shows a column only for each named item.
    const QString items =
        QStringLiteral("Access|2a Via|Finaliza|Cancela") + QString(24, QLatin1Char('|'));
    const auto parsed = RightsItems::parse(items);

    // A clerk is told, and the window would store nothing for them.
    shell::AccessRights(p.app).logIn(p.store().login(QStringLiteral("caixa"),
                                                     QStringLiteral("balcao01")).session);
    QVERIFY(!shell::DefineDireitos::allowed(p.app, nullptr));
    QCOMPARE(p.sink.shown.back().text,
             QStringLiteral("Somente um administrador pode definir os direitos de acesso."));
    QVERIFY(!shell::PesquisaOperadores::allowed(p.app, nullptr));
    QCOMPARE(shell::AccessRights(p.app).accessMask(QStringLiteral("CadastraServico"), items), 0u);

    shell::AccessRights(p.app).logIn(admin);
    QVERIFY(shell::DefineDireitos::allowed(p.app, nullptr));
    // The window is built for the form name and item list whose rights it edits.
    shell::DefineDireitos window(p.app, QStringLiteral("CadastraServico"), items);
    window.show();
    QTableWidget* grid = window.grid();
    QCOMPARE(grid->columnCount(), 4);
    QCOMPARE(grid->rowCount(), 2);
    // Rows in login order: the clerk, then the administrator with every item, not editable.
    QVERIFY(grid->verticalHeaderItem(0)->text().contains(QStringLiteral("(caixa)")));
    QVERIFY(grid->verticalHeaderItem(1)->text().contains(QStringLiteral("(gerente)")));
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(grid->item(1, c)->checkState(), Qt::Checked);
        QVERIFY(!(grid->item(1, c)->flags() & Qt::ItemIsEnabled));
        QCOMPARE(grid->item(0, c)->checkState(), Qt::Unchecked);
    }
    // Column c stands for bit 1<<c. Ticking Access (column 0) and Cancela (column 3) should
    // therefore store 1|8 = 9.
    grid->item(0, 0)->setCheckState(Qt::Checked);   // Access
    grid->item(0, 3)->setCheckState(Qt::Checked);   // Cancela
    // Clicking the button labelled "&Sim" accepts the dialog and writes the clerk's ticked items
    // to the store.
    for (auto* b : window.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Sim"))
            b->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(store.rightsFor(clerkId, QStringLiteral("CadastraServico"), parsed), 1u | 8u);
    // The administrator's mask has every bit set, whatever is stored for the form.
    QCOMPARE(shell::AccessRights(p.app).accessMask(QStringLiteral("CadastraServico"), items),
             0xFFFFFFFFu);
}

int main(int argc, char** argv)
{
    // The single-copy lock lives in the user's runtime folder: a private one for the tests.
    QTemporaryDir runtime;
    // The variable must be set before QApplication is built, so that the lock path falls inside
    // the temporary folder. runtime lives until main returns.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication application(argc, argv);
    AccessWindowsTest tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "access_windows_uitest.moc"
