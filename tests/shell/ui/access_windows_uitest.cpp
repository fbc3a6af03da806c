// The access-control windows under the offscreen platform: the login window (first
// administrator, refused tries, second copy) and the rights window.
#include "shell/access_rights.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "shell/ui/altera_login.h"
#include "shell/ui/altera_senha.h"
#include "shell/ui/arquivo_travado.h"
#include "shell/ui/bloqueia_tela.h"
#include "shell/ui/define_direitos.h"
#include "shell/ui/entry_history.h"
#include "shell/ui/neat_message.h"
#include "shell/ui/pesquisa_operadores.h"
#include "shell/ui/splash_login.h"
#include "startup/message_sink.h"
#include "startup/program_halt.h"
#include "startup/tables/mes_controls.h"
#include "startup/tables/messages.h"
#include "tests/support/data_folder.h"
#include "tests/support/entry_clicks.h"
#include "tests/support/files.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"
#include "tests/support/wait_bound.h"

#include "platform/access/access_store.h"
#include "platform/access/access_tables.h"
#include "platform/access/connected_stations.h"
#include "platform/access/password_tries.h"
#include "platform/tables/table.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

using namespace platform::access;
using shell::SplashLogin;

namespace {

// Keeps every message and answers each with its default button, or with `answer` when set.
class RecordingSink final : public startup::MessageSink {
public:
    int show(const startup::MessageRequest& request) override
    {
        shown.push_back(request);
        return answer ? static_cast<int>(*answer) : static_cast<int>(request.defaultButton);
    }
    std::vector<startup::MessageRequest> shown;
    std::optional<startup::MessageButton> answer;
};

const QString LoginInvalido =
    QStringLiteral("Login Inválido\nClique no botão Ajuda para obter mais informações");
const QString AcessoNegado =
    QStringLiteral("Acesso Negado\nClique no botão Ajuda para obter mais informações");
const QString AdminPassword = QStringLiteral("Gerente#1");
const QString WaitOneSecond =
    QStringLiteral("Senha errada vezes demais. Aguarde 1 segundo e tente de novo.");

// One program state over a fresh data folder, with cheap hashes, a recording sink and a clock
// that moves only when a test moves it.
struct Program {
    test_support::DataFolder folder;
    test_support::DataFolder programFolder;
    RecordingSink sink;
    startup::ProgramHalt halt{sink, &startup::ProgramHalt::throwHalted};
    shell::AppState app;
    std::unique_ptr<shell::ProcedureContext> loginContext;
    PasswordThrottle::Clock::time_point now{std::chrono::seconds{1000}};
    Program()
    {
        app.folders.data = folder.path();
        app.folders.program = programFolder.path();
        app.halt = &halt;
        app.passwordCost = HashCost::minimum();
        app.messages = &sink;
        app.stationName = QStringLiteral("CAIXA1");
        app.passwordThrottle = PasswordThrottle([this] { return now; });
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    AccessStore store() const { return AccessStore(folder.path(), HashCost::minimum()); }
    // The context the login windows run in, as the program gives each pass one.
    shell::ProcedureContext& context()
    {
        loginContext = std::make_unique<shell::ProcedureContext>(app);
        return *loginContext;
    }
    Session withAdministrator()
    {
        const auto r = store().createFirstAdministrator(QStringLiteral("gerente"),
                                                        QStringLiteral("Gerente da Loja"),
                                                        AdminPassword, AdminPassword);
        return r.session;
    }
};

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
    window.show();
    QTRY_VERIFY(!child<QLabel>(window, "tt:tickertape")->text().isEmpty()
                || !window.isVisible());
}

void typeLogin(SplashLogin& window, const QString& login, const QString& password)
{
    child<QLineEdit>(window, "GLO:Login")->setText(login);
    child<QLineEdit>(window, "GLO:Password")->setText(password);
    child<QPushButton>(window, "OkButton")->click();
}

} // namespace

class AccessWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartAsksForTheAdministrator();
    void wrongPasswordIsRefusedAndFourRefusalsDenyAccess();
    void screenLockAndChangeOfLoginCountRefusalsWithAGrowingWait();
    void shortPasswordFromBeforeIsAcceptedAndTheLoginAsksToChangeIt();
    void plantedLinkAtTheStationsMarkIsToldAndLeftAlone();
    void secondCopyIsRefused();
    void loginIsAProcedureWithQuickHelpPlaceAndItsLoginNames();
    void rightsWindowIsForAdministratorsAndStoresTheTickedItems();
    void loginWindowIsFixedToTheSizeOfEachPage();
    void aClickOnThePasswordWhileTheLoginListShowsGoesToThePassword();
    void aStoreACopyHoldsIsWaitedForAndARetryThatOpensItSaysNoMore();
    void aRightsReadARestoreRefusesTellsTheRestore();
};

// The clerk types the login, which the list of earlier logins offers below, and clicks into
// "Senha:": the list covers no field, so the click puts the focus there, the password goes into
// it and the login is let in; the history keeps the login alone, never a password.
void AccessWindowsTest::aClickOnThePasswordWhileTheLoginListShowsGoesToThePassword()
{
    Program p;
    p.withAdministrator();
    shell::rememberEntry(p.app, QStringLiteral("SplashLogin"), QStringLiteral("?GLO:Login"),
                         QStringLiteral("gerente"));
    SplashLogin window(p.context());
    open(window);
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* login = child<QLineEdit>(window, "GLO:Login");
    auto* password = child<QLineEdit>(window, "GLO:Password");
    QTRY_VERIFY(login->hasFocus());
    QTest::keyClicks(login, QStringLiteral("gerente"));
    QAbstractItemView* list = login->completer()->popup();
    QTRY_VERIFY(list->isVisible());
    const QRect passwordOnScreen(password->mapToGlobal(QPoint(0, 0)), password->size());
    const QRect listOnScreen = list->geometry();

    test_support::clickOnScreen(passwordOnScreen.center());
    QTRY_VERIFY(password->hasFocus());
    QVERIFY(!list->isVisible());
    QTest::keyClicks(password, AdminPassword);
    QCOMPARE(login->text(), QStringLiteral("gerente"));
    QCOMPARE(password->text(), AdminPassword);
    QTest::mouseClick(child<QPushButton>(window, "OkButton"), Qt::LeftButton);
    QCOMPARE(window.outcome(), SplashLogin::Outcome::LoggedIn);
    QVERIFY(p.sink.shown.empty());
    QVERIFY(!listOnScreen.intersects(passwordOnScreen));

    SplashLogin again(p.context());
    open(again);
    const auto* completer = child<QLineEdit>(again, "GLO:Login")->completer();
    QCOMPARE(completer->model()->rowCount(), 1);
    QCOMPARE(completer->model()->index(0, 0).data().toString(), QStringLiteral("gerente"));
    child<QPushButton>(again, "Cancel")->click();
}

// The station starts while a copy of the folder holds every table (open for reading, closed to
// writers, as the backup script holds them). The login waits for the operators' store and asks
// about it, naming its file, as the opening of any table does; once the copy has ended,
// "Tentar novamente" goes on to the login with no word of the copy, and the login works. Before,
// the refusal was made into a message first, which waited behind the message box's own tables
// (held too) and their question, and was shown after the retry, when nothing held the store.
void AccessWindowsTest::aStoreACopyHoldsIsWaitedForAndARetryThatOpensItSaysNoMore()
{
    Program p;
    p.withAdministrator();
    // The message box of the program, with its statistics tables in the folder.
    shell::NeatMessageSink messages(p.app);
    p.app.messages = &messages;
    p.app.neatMessage = &messages;
    p.app.services.lockedFile = [&p](const QString& file, startup::LockedFileCause cause) {
        return shell::askLockedFile(p.app, file, cause);
    };
    {
        platform::tables::TableSet made(p.folder.path(), {}, p.app.ownerPasswords);
        QVERIFY(made.table(startup::messagesTable()).create());
        QVERIFY(made.table(startup::mesControlsTable()).create());
    }
    auto copy = std::make_unique<platform::tables::TableSet>(p.folder.path(), nullptr,
                                                             p.app.ownerPasswords);
    for (const platform::tables::TableDecl* decl :
         {&operadorTable().decl(), &direitosTable().decl(), &startup::messagesTable().decl(),
          &startup::mesControlsTable().decl()})
        QVERIFY(copy->instance(*decl).open(platform::tables::OpenMode::ReadOnly
                                           | platform::tables::OpenMode::DenyWrite));

    // Each question about a file in use: the copy ends, then "Tentar novamente".
    QStringList asked;
    const auto answerInUse = [&](shell::ArquivoTravado& question) {
        asked << child<QLabel>(question, "arquivoText")->text();
        copy.reset();
        QTest::mouseClick(child<QPushButton>(question, "tentarButton"), Qt::LeftButton);
    };
    // Every message that shows, answered.
    QStringList told;
    QTimer messageWatch;
    messageWatch.setInterval(5);
    QObject::connect(&messageWatch, &QTimer::timeout, [&told] {
        auto* m = qobject_cast<shell::NeatMessageWindow*>(QApplication::activeModalWidget());
        if (!m || !m->isVisible())
            return;
        told << m->textLabel()->text();
        m->press(0);
    });
    messageWatch.start();
    test_support::whenShown<shell::ArquivoTravado>(answerInUse, test_support::WaitBoundMs);

    SplashLogin window(p.context());
    window.show();
    QVERIFY(QTest::qWaitFor(
        [&] { return !child<QLabel>(window, "tt:tickertape")->text().isEmpty(); },
        test_support::WaitBoundMs));
    QVERIFY(test_support::postedCallsRan(test_support::WaitBoundMs));
    QCOMPARE(told, QStringList{});
    QCOMPARE(asked, QStringList{QStringLiteral("O arquivo OPERADOR.TPS está em uso por outra "
                                               "estação ou por uma cópia da pasta.")});
    QVERIFY(window.isVisible());
    QVERIFY(!window.asksForFirstAdministrator());
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(window, "GLO:Login"));
    typeLogin(window, QStringLiteral("gerente"), AdminPassword);
    QCOMPARE(window.outcome(), SplashLogin::Outcome::LoggedIn);
    QCOMPARE(told, QStringList{});
}

// The login window has a fixed size, the size of the page it shows (the window manager draws no
// resize handle at its bottom edge): the first administrator's five fields, then, once one was
// made, the login's two in a shorter window.
void AccessWindowsTest::loginWindowIsFixedToTheSizeOfEachPage()
{
    Program p;
    QSize firstPage;
    {
        SplashLogin window(p.context());
        open(window);
        QVERIFY(window.asksForFirstAdministrator());
        firstPage = window.size();
        QCOMPARE(window.minimumSize(), firstPage);
        QCOMPARE(window.maximumSize(), firstPage);
        QCOMPARE(firstPage, window.sizeHint());
    }
    p.withAdministrator();
    SplashLogin window(p.context());
    open(window);
    QVERIFY(!window.asksForFirstAdministrator());
    QCOMPARE(window.minimumSize(), window.size());
    QCOMPARE(window.maximumSize(), window.size());
    QVERIFY(window.height() < firstPage.height());
    const QWidget* ok = child<QPushButton>(window, "OkButton");
    QVERIFY(ok->mapTo(&window, QPoint(0, ok->height())).y() < window.height());
}

void AccessWindowsTest::firstStartAsksForTheAdministrator()
{
    Program p;
    SplashLogin window(p.context());
    open(window);
    QVERIFY(window.asksForFirstAdministrator());
    QVERIFY(!child<QLabel>(window, "tt:tickertape")->text().contains(QStringLiteral("Senha:")));

    auto fill = [&](const QString& confirmation) {
        child<QLineEdit>(window, "novoLoginEdit")->setText(QStringLiteral("gerente"));
        child<QLineEdit>(window, "novoNomeEdit")->setText(QStringLiteral("Gerente da Loja"));
        child<QLineEdit>(window, "novaSenhaEdit")->setText(AdminPassword);
        child<QLineEdit>(window, "confirmaSenhaEdit")->setText(confirmation);
        child<QPushButton>(window, "OkButton")->click();
    };
    fill(QStringLiteral("Gerente#2"));
    QCOMPARE(p.sink.shown.size(), std::size_t(1));
    QCOMPARE(p.sink.shown[0].text, QStringLiteral("A confirmação não confere com a senha."));
    QCOMPARE(p.store().operatorCount(), 0);
    QVERIFY(window.isVisible());
    QVERIFY(child<QLineEdit>(window, "novaSenhaEdit")->text().isEmpty());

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
    p.withAdministrator();
    {
        SplashLogin window(p.context());
        open(window);
        QVERIFY(!window.asksForFirstAdministrator());
        for (int i = 0; i < 3; ++i) {
            typeLogin(window, QStringLiteral("gerente"), QStringLiteral("errada"));
            QCOMPARE(p.sink.shown.size(), std::size_t(i + 1));
            QCOMPARE(p.sink.shown.back().text, LoginInvalido);
            QCOMPARE(p.sink.shown.back().caption, QStringLiteral("Aviso"));
            QCOMPARE(p.sink.shown.back().icon, startup::MessageIcon::Stop);
            QVERIFY(window.isVisible());
            QVERIFY(child<QLineEdit>(window, "GLO:Password")->text().isEmpty());
            QVERIFY(child<QLineEdit>(window, "GLO:Login")->text().isEmpty());
        }
        typeLogin(window, QStringLiteral("gerente"), QStringLiteral("errada"));
        QCOMPARE(p.sink.shown.size(), std::size_t(4));
        QCOMPARE(p.sink.shown.back().text, AcessoNegado);
        QCOMPARE(window.outcome(), SplashLogin::Outcome::Refused);
        QVERIFY(!window.isVisible());
        QCOMPARE(p.app.operatorSession.id, std::int64_t(0));
        QVERIFY(connectedOperators(p.folder.path()).empty());
    }
    // The frame calls the window again: the station makes the next try wait a second, then
    // the right pair gets in.
    SplashLogin again(p.context());
    open(again);
    typeLogin(again, QStringLiteral("GERENTE"), AdminPassword);
    QCOMPARE(p.sink.shown.size(), std::size_t(5));
    QCOMPARE(p.sink.shown.back().text, WaitOneSecond);
    QVERIFY(again.isVisible());
    p.now += std::chrono::seconds{1};
    typeLogin(again, QStringLiteral("GERENTE"), AdminPassword);
    QCOMPARE(again.outcome(), SplashLogin::Outcome::LoggedIn);
    QCOMPARE(p.app.operatorSession.name, QStringLiteral("Gerente da Loja"));
    QCOMPARE(p.sink.shown.size(), std::size_t(5));
    QCOMPARE(p.app.passwordThrottle.refusals(), 0);
}

void AccessWindowsTest::screenLockAndChangeOfLoginCountRefusalsWithAGrowingWait()
{
    Program p;
    const Session admin = p.withAdministrator();
    shell::AccessRights(p.app).logIn(admin);
    const QString incorreta = QStringLiteral("Senha incorreta.");
    {
        shell::BloqueiaTela lock(p.app);
        lock.show();
        auto tryPassword = [&](const QString& password) {
            child<QLineEdit>(lock, "senhaEdit")->setText(password);
            child<QPushButton>(lock, "okButton")->click();
        };
        for (int i = 0; i < 4; ++i)
            tryPassword(QStringLiteral("errada"));
        QCOMPARE(p.sink.shown.size(), std::size_t(4));
        QCOMPARE(p.sink.shown.back().text, incorreta);
        // Past the first three, each try waits: 1 s, then 2 s; the right password too.
        tryPassword(AdminPassword);
        QCOMPARE(p.sink.shown.back().text, WaitOneSecond);
        p.now += std::chrono::seconds{1};
        tryPassword(QStringLiteral("errada"));
        QCOMPARE(p.sink.shown.back().text, incorreta);
        tryPassword(AdminPassword);
        QCOMPARE(p.sink.shown.back().text,
                 QStringLiteral("Senha errada vezes demais. Aguarde 2 segundos e tente de novo."));
        QVERIFY(lock.isVisible());
        QCOMPARE(lock.result(), int(QDialog::Rejected));
        p.now += std::chrono::seconds{2};
        tryPassword(AdminPassword);
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        QCOMPARE(p.sink.shown.size(), std::size_t(7));
        QCOMPARE(p.app.passwordThrottle.refusals(), 0);
    }

    // The change of login gives up at the fourth refusal, as the login does.
    p.sink.shown.clear();
    shell::AlteraLogin change(p.app);
    change.show();
    for (int i = 0; i < 4; ++i) {
        child<QLineEdit>(change, "loginEdit")->setText(QStringLiteral("gerente"));
        child<QLineEdit>(change, "senhaEdit")->setText(QStringLiteral("errada"));
        child<QPushButton>(change, "okButton")->click();
    }
    QCOMPARE(p.sink.shown.size(), std::size_t(4));
    QCOMPARE(p.sink.shown[2].text, QStringLiteral("Login ou senha inválidos."));
    QVERIFY(p.sink.shown[3].text.startsWith(QStringLiteral("Acesso Negado")));
    QCOMPARE(change.result(), int(QDialog::Rejected));
    QVERIFY(!change.isVisible());
    QCOMPARE(p.app.operatorSession.login, QStringLiteral("gerente"));
    QVERIFY(p.app.passwordThrottle.waitLeft() > std::chrono::milliseconds{0});
}

void AccessWindowsTest::shortPasswordFromBeforeIsAcceptedAndTheLoginAsksToChangeIt()
{
    Program p;
    const Session admin = p.withAdministrator();
    std::int32_t clerkId = 0;
    QVERIFY(p.store().addOperator(admin, {QStringLiteral("caixa"), QStringLiteral("Caixa"),
                                          false, QStringLiteral("balcao01"),
                                          QStringLiteral("balcao01")},
                                  &clerkId));
    {
        // A four-character password kept from before the eight-character rule.
        platform::tables::TableSet set(p.folder.path());
        auto& t = set.table(operadorTable());
        QVERIFY(bool(t.open()));
        t.rec.codigo = clerkId;
        QVERIFY(bool(t.get(QString::fromLatin1(OperadorCodigoKey))));
        t.rec.hashSenha = QString::fromLatin1(*hashPassword(QStringLiteral("1234"),
                                                            HashCost::minimum()));
        QVERIFY(bool(t.put()));
    }
    const QString question = AccessStore::shortPasswordQuestion();

    // Answered "Não": the login goes on with the old password.
    {
        SplashLogin window(p.context());
        open(window);
        typeLogin(window, QStringLiteral("caixa"), QStringLiteral("1234"));
        QCOMPARE(window.outcome(), SplashLogin::Outcome::LoggedIn);
        QCOMPARE(p.sink.shown.size(), std::size_t(1));
        QCOMPARE(p.sink.shown[0].text, question);
        QVERIFY(p.store().login(QStringLiteral("caixa"), QStringLiteral("1234")));
    }

    // Answered "Sim": the change of password opens at once and takes a longer one.
    p.sink.shown.clear();
    p.sink.answer = startup::MessageButton::Sim;
    SplashLogin window(p.context());
    open(window);
    bool changeOpened = false;
    QTimer::singleShot(0, [&] {
        auto* change = qobject_cast<shell::AlteraSenha*>(QApplication::activeModalWidget());
        if (!change)
            return;
        changeOpened = true;
        child<QLineEdit>(*change, "senhaAtualEdit")->setText(QStringLiteral("1234"));
        child<QLineEdit>(*change, "novaSenhaEdit")->setText(QStringLiteral("balcao-novo"));
        child<QLineEdit>(*change, "confirmaSenhaEdit")->setText(QStringLiteral("balcao-novo"));
        child<QPushButton>(*change, "okButton")->click();
    });
    typeLogin(window, QStringLiteral("caixa"), QStringLiteral("1234"));
    QVERIFY(changeOpened);
    QCOMPARE(window.outcome(), SplashLogin::Outcome::LoggedIn);
    QCOMPARE(p.sink.shown[0].text, question);
    QVERIFY(!p.store().login(QStringLiteral("caixa"), QStringLiteral("1234")));
    const auto renewed = p.store().login(QStringLiteral("caixa"), QStringLiteral("balcao-novo"));
    QVERIFY(renewed);
    QVERIFY(!renewed.passwordTooShort);
}

void AccessWindowsTest::plantedLinkAtTheStationsMarkIsToldAndLeftAlone()
{
    Program p;
    const Session admin = p.withAdministrator();
    const QString victim = p.folder.file(QStringLiteral("de-outro.txt"));
    const QDir connected(connectedFolder(p.folder.path()));
    QVERIFY(connected.mkpath(QStringLiteral(".")));
    QVERIFY(QFile::link(victim, connected.filePath(QStringLiteral("CAIXA1.lck"))));
    shell::AccessRights(p.app).logIn(admin);
    QCOMPARE(p.app.operatorSession.login, QStringLiteral("gerente"));   // the login stands
    QVERIFY(!p.app.stationMark);
    QCOMPARE(p.sink.shown.size(), std::size_t(1));
    QVERIFY(p.sink.shown[0].text.contains(QStringLiteral("é um link simbólico")));
    QVERIFY(!QFile::exists(victim));
}

void AccessWindowsTest::secondCopyIsRefused()
{
    QLockFile firstCopy(SplashLogin::singleCopyLockPath());
    QVERIFY(firstCopy.tryLock(0));
    Program p;
    p.withAdministrator();
    SplashLogin window(p.context());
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
    SplashLogin later(next.context());
    open(later);
    QVERIFY(later.isVisible());
    QVERIFY(next.app.singleCopyLock && next.app.singleCopyLock->isLocked());
}

// The login window is a procedure of its own: its name is queued while it is open, F12 and
// Ctrl+F12 reach the quick help of the control last used, its place is kept, it shows its
// picture, and the login entry offers the names that were let in (a refused one is not kept).
void AccessWindowsTest::loginIsAProcedureWithQuickHelpPlaceAndItsLoginNames()
{
    Program p;
    p.withAdministrator();
    std::vector<std::tuple<shell::QuickHelpMode, QString, QString>> helped;
    p.app.services.quickHelp = [&](shell::ProcedureContext&, QWidget*, shell::QuickHelpMode mode,
                                   const QString& procedure, const QString& control) {
        helped.emplace_back(mode, procedure, control);
    };
    const auto offered = [](SplashLogin& window) {
        const auto* completer = child<QLineEdit>(window, "GLO:Login")->completer();
        QStringList names;
        for (int row = 0; completer && row < completer->model()->rowCount(); ++row)
            names << completer->model()->index(row, 0).data().toString();
        return names;
    };
    QPoint place;
    {
        SplashLogin window(p.context());
        open(window);
        QCOMPARE(p.loginContext->procedures().last(), QStringLiteral("SplashLogin"));
        QVERIFY(!child<QLabel>(window, "Image1")->pixmap().isNull());
        QVERIFY(offered(window).isEmpty());
        auto* login = child<QLineEdit>(window, "GLO:Login");
        login->setFocus();
        QTest::keyClick(login, Qt::Key_F12);
        QTest::keyClick(login, Qt::Key_F12, Qt::ControlModifier);
        QCOMPARE(helped.size(), std::size_t(2));
        QCOMPARE(std::get<0>(helped[0]), shell::QuickHelpMode::Show);
        QCOMPARE(std::get<0>(helped[1]), shell::QuickHelpMode::Edit);
        QCOMPARE(std::get<1>(helped[0]), QStringLiteral("SplashLogin"));
        QCOMPARE(std::get<2>(helped[0]), QStringLiteral("GLO:Login"));
        window.move(window.pos() + QPoint(37, 23));
        place = window.pos();
        typeLogin(window, QStringLiteral("gerente"), AdminPassword);
        QCOMPARE(window.outcome(), SplashLogin::Outcome::LoggedIn);
        QCOMPARE(p.loginContext->procedures().size(), 0);
    }
    {
        SplashLogin window(p.context());
        open(window);
        QCOMPARE(window.pos(), place);
        QCOMPARE(offered(window), QStringList{QStringLiteral("gerente")});
        typeLogin(window, QStringLiteral("intruso"), QStringLiteral("errada"));
        child<QPushButton>(window, "Cancel")->click();
    }
    SplashLogin window(p.context());
    open(window);
    QCOMPARE(offered(window), QStringList{QStringLiteral("gerente")});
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
    grid->item(0, 0)->setCheckState(Qt::Checked);   // Access
    grid->item(0, 3)->setCheckState(Qt::Checked);   // Cancela
    for (auto* b : window.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Sim"))
            b->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(store.rightsFor(clerkId, QStringLiteral("CadastraServico"), parsed), 1u | 8u);
    QCOMPARE(shell::AccessRights(p.app).accessMask(QStringLiteral("CadastraServico"), items),
             0xFFFFFFFFu);
}

// A restore begun in the folder while a clerk works (its mark put there by hand): the read of the
// clerk's rights for a procedure is refused, and the procedure is not refused in silence as if
// the right were missing: "Restauração Incompleta" names the copy, and the program ends.
void AccessWindowsTest::aRightsReadARestoreRefusesTellsTheRestore()
{
    Program p;
    const Session admin = p.withAdministrator();
    QVERIFY(p.store().addOperator(admin, {QStringLiteral("caixa"), QStringLiteral("Caixa"), false,
                                          QStringLiteral("balcao01"), QStringLiteral("balcao01")}));
    shell::AccessRights(p.app).logIn(
        p.store().login(QStringLiteral("caixa"), QStringLiteral("balcao01")).session);
    const QString items = QStringLiteral("Access|2a Via") + QString(24, QLatin1Char('|'));
    const QString copy = QStringLiteral("/media/backup/VESTRINA-2026-12-15-070000");
    test_support::writeAll(p.folder.file(QStringLiteral("RESTAURACAO.INCOMPLETA")),
                           QStringLiteral("{\"formato\": 2, \"copia\": \"%1\"}\n").arg(copy).toUtf8());
    const std::size_t before = p.sink.shown.size();
    bool halted = false;
    try {
        (void)shell::AccessRights(p.app).accessMask(QStringLiteral("CadastraServico"), items);
    } catch (const startup::ProgramHalted&) {
        halted = true;
    }
    QVERIFY(halted);
    QCOMPARE(p.sink.shown.size(), before + 1);
    QCOMPARE(p.sink.shown.back().caption, QStringLiteral("Restauração Incompleta"));
    QVERIFY2(p.sink.shown.back().text.contains(copy), qPrintable(p.sink.shown.back().text));
}

static int runAccessWindowsTest(int argc, char** argv)
{
    // The single-copy lock lives in the user's runtime folder: a private one for the tests.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication application(argc, argv);
    AccessWindowsTest tests;
    return QTest::qExec(&tests, argc, argv);
}
[[maybe_unused]] static const bool accessWindowsTestRegistered =
    test_support::registerUiTest("AccessWindowsTest", runAccessWindowsTest);

#include "access_windows_uitest.moc"
