// The main frame and the window procedure frame under the offscreen platform: opening with a
// logged operator, the rights of the menu, procedures refused at the rights check, MDI callers
// and their forms, dialog calls, toolbar hand-off, Enter as Tab and the closing files.
#include "shell/mainframe/ui/main_frame.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/menu_rights.h"
#include "shell/mainframe/ui/frame_services.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "shell/ui/arquivo_travado.h"
#include "shell/ui/procedure_window.h"
#include "startup/table_registry.h"
#include "startup/tables/blobs.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/child_lines.h"
#include "tests/support/frozen_station.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"

#include "platform/ini/ini_file.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QApplication>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <functional>
#include <optional>
#include <vector>

using namespace shell;

namespace {

constexpr std::uint32_t All = ~std::uint32_t{0};

// Takes the files the desktop would open, in order.
class OpenedUrls final : public QObject {
    Q_OBJECT
public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

// A procedure with two fields and a default button, recording what reaches it.
class TestProcedure final : public ProcedureWindow {
public:
    TestProcedure(ProcedureContext& context, const QString& name, const QString& rights = {})
        : ProcedureWindow(context, {name, rights, 1, false, true})
    {
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        first->setObjectName(QStringLiteral("first"));
        second = new QLineEdit(this);
        second->setObjectName(QStringLiteral("second"));
        ok = new QPushButton(QStringLiteral("&Sim"), this);
        ok->setDefault(true);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this] { ++okClicks; });
    }

    std::vector<int> toolbarCodes;
    int okClicks = 0;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QPushButton* ok = nullptr;

protected:
    void onToolbar(int code) override { toolbarCodes.push_back(code); }
};

struct Call {
    Response response = Response::None;
    int navigation = -1;
};

// A program whose login lets "caixa" in and whose access control answers from a table.
struct Shop : frame_test::Program {
    Shop()
    {
        app.services.login = [this](QWidget*) {
            ++logins;
            if (loginOutcome == LoginOutcome::LoggedIn)
                app.operatorSession = {7, QStringLiteral("caixa"), QStringLiteral("Caixa"), false};
            return loginOutcome;
        };
        app.services.accessMask = [this](const QString& procedure, const QString&) {
            const auto it = masks.find(procedure);
            return it == masks.end() ? All : it->second;
        };
        app.services.accessRestricted = [this](QWidget*) { ++restricted; };
        app.services.logout = [this] { ++logouts; };
    }

    // Starts `name` from the frame as a TestProcedure.
    void offer(const QString& name, const QString& rights = {})
    {
        app.services.procedures[name] = [name, rights](ProcedureContext& c) -> QWidget* {
            return new TestProcedure(c, name, rights);
        };
    }

    LoginOutcome loginOutcome = LoginOutcome::LoggedIn;
    std::map<QString, std::uint32_t> masks;
    int logins = 0;
    int restricted = 0;
    int logouts = 0;
};

TestProcedure* procedureIn(QMdiSubWindow* sub)
{
    return sub ? dynamic_cast<TestProcedure*>(sub->widget()) : nullptr;
}

TestProcedure* openedProcedure(Main& frame, const QString& name)
{
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) {
        if (auto* p = procedureIn(sub); p && p->procedureName() == name)
            return p;
    }
    return nullptr;
}

QString notDefined(const char* name)
{
    return QStringLiteral("A Procedure %1 não foi definida.").arg(QString::fromLatin1(name));
}

bool shown(const frame_test::ScriptedSink& sink, const QString& text)
{
    const auto texts = sink.texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void frameOpensWithLoggedOperatorAndShowsMenu();
    void titleAndStatusBarShowTheDataFolderEscaped();
    void restrictedOperatorFindsDeniedEntriesDisabled();
    void loginOrAccessFailureEndsFrameBeforeItsWindow();
    void procedureWithoutAccessClosesWithAccessMessage();
    void twoMdiWindowsWithFormsStayIndependent();
    void callFromDialogRunsCalleeAsDialog();
    void aDialogCalledFromAnMdiWindowHoldsItsCaller();
    void toolbarCodesGoToTheActiveWindow();
    void f1OpensTheManualOrSaysWhereItGoes();
    void entryNotBuiltShowsStockMessage6();
    void enterMovesToNextFieldWhenSet();
    void closingWritesFilesAndReportsMissingBackupProgram();
    void closingStartsTheBackupOfTheFolderInUse();
    void programServicesFillOnlyWhatIsMissing();
    void rightsWindowOpensOnlyForAdministrators();
    void panelInAWindowOfItsOwnClosesWithTheFrame();
    void startWaitsForATableAFrozenStationKeepsLocked();
    void startWaitsForATableABackupHolds();
    void quickAccessHoldsItsCaptionsWholeAtA14PointScreenFont();
};

void MainFrameTest::frameOpensWithLoggedOperatorAndShowsMenu()
{
    Shop shop;
    shop.app.operatorSession = {3, QStringLiteral("gerente"), QStringLiteral("Gerente"), true};
    {
        Main frame(shop.app);
        QVERIFY(frame.open());
        QVERIFY(frame.isVisible());
        QCOMPARE(shop.logins, 1);
        QCOMPARE(shop.app.operatorSession.login, QStringLiteral("caixa"));
        // The title names the data folder in use.
        QCOMPARE(frame.windowTitle(), frameTitle(shop.app.version)
                                          + QStringLiteral(" - Pasta de dados: ")
                                          + QDir::toNativeSeparators(shop.app.folders.data));
        QCOMPARE(frame.context().procedures().names(), QStringList{QStringLiteral("Main")});

        QStringList titles;
        for (QAction* a : frame.menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"&A-Cadastros", "&B-Editar", "&C-Relatórios/Listagens",
                                      "&D-Outras Rotinas", "&E-Window", "&F-Saída", "&G-Ajuda",
                                      "&H-Segurança"}));
        QCOMPARE(frame.menuAction(-5)->text(), QStringLiteral("&1-Clientes"));
        QCOMPARE(frame.menuAction(-5)->statusTip(),
                 QStringLiteral("inclui, altera e exclui clientes."));
        QVERIFY(frame.menuAction(-5)->isEnabled());
        QCOMPARE(frame.toolbarAction(2018)->toolTip(), QStringLiteral("Suporte Online"));

        // The status panel and, once the loop runs, the help reminder are not built yet.
        QVERIFY(shown(shop.sink, notDefined("MostraRegistro")));
        QTRY_VERIFY(shown(shop.sink, notDefined("Lembrete")));
        QVERIFY(frame.close());
        QVERIFY(frame.isClosed());
        QCOMPARE(frame.context().procedures().size(), 0);
    }
    QCOMPARE(shop.logouts, 1);
    // The operator of the run before comes back (the login handle stack).
    QCOMPARE(shop.app.operatorSession.login, QStringLiteral("gerente"));
}

// A data folder whose name holds a line separator and an escape sequence (a shop user named
// it): the title and the status bar name it as the messages do, escaped, on one line.
void MainFrameTest::titleAndStatusBarShowTheDataFolderEscaped()
{
    Shop shop;
    const QString name = QStringLiteral("lo") + QChar(0x2028) + QStringLiteral("ja\x1b[31m");
    QVERIFY(QDir(shop.programFolder.path()).mkpath(name));
    shop.app.folders.data = shop.programFolder.file(name);
    const QString shown = QDir::toNativeSeparators(shop.programFolder.path())
        + QStringLiteral("/lo\\u2028ja\\x1b[31m");
    Main frame(shop.app);
    QVERIFY(frame.open());
    QCOMPARE(frame.windowTitle(),
             frameTitle(shop.app.version) + QStringLiteral(" - Pasta de dados: ") + shown);
    QStringList status;
    for (const QLabel* label : frame.statusBar()->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Usando base de dados em: ")))
            status << label->text();
    QCOMPARE(status.size(), 1);
    QVERIFY2(status.front().startsWith(QStringLiteral("Usando base de dados em: ") + shown),
             qPrintable(status.front()));
    QVERIFY(!status.front().contains(QChar(0x2028)));
    QVERIFY(frame.close());
}

void MainFrameTest::restrictedOperatorFindsDeniedEntriesDisabled()
{
    Shop shop;
    const auto bit = [](MainRight r) { return std::uint32_t{1} << static_cast<int>(r); };
    shop.masks[QStringLiteral("Main")] =
        All & ~bit(MainRight::Relatorio) & ~bit(MainRight::PesqUsuar);
    Main frame(shop.app);
    QVERIFY(frame.open());
    for (const int entry : deniedEntries(frame.rights()))
        QVERIFY2(!frame.menuAction(entry)->isEnabled(), qPrintable(QString::number(entry)));
    QVERIFY(!frame.menuAction(-23)->isEnabled());
    QVERIFY(!frame.menuAction(-123)->isEnabled());
    QVERIFY(frame.menuAction(-124)->isEnabled());
    QVERIFY(frame.menuAction(-5)->isEnabled());

    // Chosen anyway (a key, a stale menu): neither the checked entry nor one in the denied menu
    // starts anything; an allowed entry does.
    const auto before = shop.sink.shown.size();
    frame.choose(-26);
    frame.choose(-37);
    QCOMPARE(shop.sink.shown.size(), before);
    frame.choose(-9);
    QCOMPARE(shop.sink.shown.back().text, notDefined("PesquisaPreco"));

    // The rights are read again when the operator's rights change.
    shop.masks[QStringLiteral("Main")] = All;
    frame.applyRights();
    QVERIFY(frame.menuAction(-23)->isEnabled());
    QVERIFY(frame.close());
}

void MainFrameTest::loginOrAccessFailureEndsFrameBeforeItsWindow()
{
    struct Case { LoginOutcome outcome; std::uint32_t mainMask; int logins; int restricted; };
    const Case cases[] = {
        {LoginOutcome::Cancelled, All, 1, 0},
        {LoginOutcome::Refused, All, 3, 0},
        {LoginOutcome::LoggedIn, All & ~1u, 1, 1},
    };
    for (const auto& c : cases) {
        Shop shop;
        shop.loginOutcome = c.outcome;
        shop.masks[QStringLiteral("Main")] = c.mainMask;
        Main frame(shop.app);
        QVERIFY(!frame.open());
        QVERIFY(frame.isClosed());
        QVERIFY(!frame.isVisible());
        QCOMPARE(shop.logins, c.logins);
        QCOMPARE(shop.restricted, c.restricted);
        QCOMPARE(frame.response(), Response::Cancelled);
        QCOMPARE(frame.context().procedures().size(), 0);
        QCOMPARE(shop.app.operatorSession.id, std::int64_t{0});
        // The version is recorded at every exit.
        QVERIFY(QFileInfo::exists(shop.programFolder.file(QStringLiteral("SETUP_"))));
    }
}

void MainFrameTest::procedureWithoutAccessClosesWithAccessMessage()
{
    Shop shop;
    shop.offer(QStringLiteral("PesquisaClientes"), QStringLiteral("Access|Inclui|Altera|Exclui"));
    shop.masks[QStringLiteral("PesquisaClientes")] = 0b1110;   // everything but "Access"
    Main frame(shop.app);
    QVERIFY(frame.open());
    frame.choose(-5);
    QCOMPARE(shop.restricted, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame.mdiArea()->subWindowList().isEmpty());
    QCOMPARE(frame.context().procedures().names(), QStringList{QStringLiteral("Main")});

    // Called from a procedure, the refused one hands back Cancelled and leaves the queue alone.
    shop.offer(QStringLiteral("PesquisaServico"));
    frame.choose(-14);
    TestProcedure* caller = openedProcedure(frame, QStringLiteral("PesquisaServico"));
    QVERIFY(caller);
    std::optional<Call> call;
    shop.masks[QStringLiteral("Form")] = 0;
    caller->callProcedure(
        Request::Insert,
        [](ProcedureContext& c) { return new TestProcedure(c, QStringLiteral("Form"), "Access"); },
        [&](Response r, int n) { call = Call{r, n}; });
    QTRY_VERIFY(call.has_value());
    QCOMPARE(call->response, Response::Cancelled);
    QCOMPARE(shop.restricted, 2);
    QVERIFY(caller->parentWidget()->isEnabled());
    QCOMPARE(caller->context().procedures().names(), QStringList{QStringLiteral("PesquisaServic")});
    QVERIFY(frame.close());
}

void MainFrameTest::twoMdiWindowsWithFormsStayIndependent()
{
    Shop shop;
    shop.offer(QStringLiteral("PesquisaClientes"));
    shop.offer(QStringLiteral("PesquisaServico"));
    Main frame(shop.app);
    QVERIFY(frame.open());
    frame.choose(-5);
    frame.choose(-14);
    TestProcedure* clients = openedProcedure(frame, QStringLiteral("PesquisaClientes"));
    TestProcedure* orders = openedProcedure(frame, QStringLiteral("PesquisaServico"));
    QVERIFY(clients && orders);
    QVERIFY(&clients->context() != &orders->context());

    std::optional<Call> clientCall;
    std::optional<Call> orderCall;
    TestProcedure* clientForm = nullptr;
    TestProcedure* orderForm = nullptr;
    clients->callProcedure(
        Request::Change,
        [&](ProcedureContext& c) {
            return clientForm = new TestProcedure(c, QStringLiteral("AtualizaClientes"));
        },
        [&](Response r, int n) { clientCall = Call{r, n}; });
    orders->callProcedure(
        Request::Insert,
        [&](ProcedureContext& c) {
            return orderForm = new TestProcedure(c, QStringLiteral("CadastraServico"));
        },
        [&](Response r, int n) { orderCall = Call{r, n}; });

    QVERIFY(clientForm && orderForm);
    QCOMPARE(&clientForm->context(), &clients->context());
    QCOMPARE(clientForm->request(), Request::Change);
    QCOMPARE(orderForm->request(), Request::Insert);
    QCOMPARE(clients->context().globalRequest(), Request::None);
    QCOMPARE(clients->context().procedures().names(),
             (QStringList{"PesquisaClient", "AtualizaClient"}));
    QCOMPARE(orders->context().procedures().names(),
             (QStringList{"PesquisaServic", "CadastraServic"}));
    QVERIFY(!clients->parentWidget()->isEnabled());
    QVERIFY(!orders->parentWidget()->isEnabled());
    QCOMPARE(frame.mdiArea()->activeSubWindow(), orderForm->parentWidget());
    // A caller cannot close while its form is open.
    QVERIFY(!clients->parentWidget()->close());

    clientForm->finish(Response::Completed, 2008);
    QTRY_VERIFY(clientCall.has_value());
    QCOMPARE(clientCall->response, Response::Completed);
    QCOMPARE(clientCall->navigation, 2008);
    QCOMPARE(clients->context().globalResponse(), Response::Completed);
    QCOMPARE(clients->context().navigationRequest(), 2008);
    QVERIFY(clients->parentWidget()->isEnabled());
    QCOMPARE(clients->context().procedures().names(), QStringList{"PesquisaClient"});
    QVERIFY(platform::ini::IniFile(programIniPath(shop.app.folders.program))
                .sections()
                .contains(QStringLiteral("AtualizaClientes")));

    // The other window and its form did not move.
    QVERIFY(!orderCall.has_value());
    QVERIFY(!orders->parentWidget()->isEnabled());
    QVERIFY(orderForm->isVisible());
    QCOMPARE(orders->context().procedures().names(),
             (QStringList{"PesquisaServic", "CadastraServic"}));

    // Closing the frame closes the form before its caller, and the caller, closed too, does not
    // go on from it.
    std::optional<Response> formEnded;
    connect(orderForm, &ProcedureWindow::finished, this, [&](Response r) { formEnded = r; });
    QVERIFY(frame.close());
    QCOMPARE(formEnded, std::optional(Response::Cancelled));
    QVERIFY(orders->isClosed());
    QCoreApplication::processEvents();
    QVERIFY(!orderCall.has_value());
}

void MainFrameTest::callFromDialogRunsCalleeAsDialog()
{
    Shop shop;
    ProcedureContext context(shop.app);
    context.setGlobalRequest(Request::Select);
    auto* outer = new TestProcedure(context, QStringLiteral("SelectPath"));
    QCOMPARE(outer->request(), Request::Select);
    std::optional<Call> inner;
    QStringList queueInside;
    QTimer::singleShot(0, outer, [&] {
        outer->callProcedure(
            Request::Change,
            [&](ProcedureContext& c) {
                auto* form = new TestProcedure(c, QStringLiteral("UpdatePaths"));
                QTimer::singleShot(0, form, [&, form] {
                    queueInside = c.procedures().names();
                    form->finish(Response::Completed);
                });
                return form;
            },
            [&](Response r, int n) { inner = Call{r, n}; });
        outer->finish(Response::Completed);
    });
    int navigation = -1;
    QCOMPARE(outer->exec(nullptr, &navigation), Response::Completed);
    QCOMPARE(navigation, 0);
    QVERIFY(inner.has_value());
    QCOMPARE(inner->response, Response::Completed);
    QCOMPARE(queueInside, (QStringList{"SelectPath", "UpdatePaths"}));
    QCOMPARE(context.procedures().size(), 0);
    QCOMPARE(context.globalResponse(), Response::Completed);
}

// A window an MDI procedure runs as a dialog (the receipt number shown over the order form)
// holds its caller: a click on the caller's button and a key pressed at the frame while it is up
// do nothing, so the caller cannot finish and close under the dialog; once it ends the caller
// answers again.
void MainFrameTest::aDialogCalledFromAnMdiWindowHoldsItsCaller()
{
    Shop shop;
    shop.offer(QStringLiteral("PesquisaServico"));
    Main frame(shop.app);
    QVERIFY(frame.open());
    frame.choose(-14);
    TestProcedure* caller = openedProcedure(frame, QStringLiteral("PesquisaServico"));
    QVERIFY(caller);
    QTest::mouseClick(caller->ok, Qt::LeftButton);
    QCOMPARE(caller->okClicks, 1);

    ProcedureContext context(shop.app);
    auto* shown = new TestProcedure(context, QStringLiteral("MostraRecibo"));
    QWidget* modal = nullptr;
    int clicksUnder = -1;
    QTimer::singleShot(0, shown, [&] {
        QTest::qWait(50);
        modal = QApplication::activeModalWidget();
        // Through the frame's window, as the window system brings a click.
        QWidget* top = caller->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                          caller->ok->mapTo(top, caller->ok->rect().center()));
        QTest::keyClick(top->windowHandle(), Qt::Key_S, Qt::AltModifier);
        clicksUnder = caller->okClicks;
        shown->finish(Response::Completed);
    });
    QCOMPARE(shown->exec(caller), Response::Completed);
    QVERIFY(modal);
    QVERIFY(modal != frame.window());
    QCOMPARE(clicksUnder, 1);
    QTest::mouseClick(caller->ok, Qt::LeftButton);
    QCOMPARE(caller->okClicks, 2);
    QVERIFY(frame.close());
}

// The help reminder promises the manual on F1. Missing, F1 says once which file and where it
// goes; put in the program folder, F1 and "Ajuda" with no window open it.
void MainFrameTest::f1OpensTheManualOrSaysWhereItGoes()
{
    Shop shop;
    OpenedUrls opened;
    Main frame(shop.app);
    QVERIFY(frame.open());
    QApplication::setActiveWindow(&frame);
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    const auto before = shop.sink.texts().size();
    QTest::keyClick(&frame, Qt::Key_F1);
    auto texts = shop.sink.texts();
    QCOMPARE(texts.size(), before + 1);
    const QString told = texts.back();
    const QString manual = QDir(shop.app.folders.program).filePath(QStringLiteral("VESTRINA_TUTORIAL.html"));
    QVERIFY2(told.startsWith(QStringLiteral("Manual do sistema: arquivo não encontrado")),
             qPrintable(told));
    QVERIFY2(told.contains(manual), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("chave \"Tutorial\"")), qPrintable(told));
    QVERIFY(opened.urls.isEmpty());

    QFile file(manual);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html><title>Manual do Sistema</title></html>");
    file.close();
    QTest::keyClick(&frame, Qt::Key_F1);
    frame.pressToolbar(2012);   // no window to help: the manual as well
    QCOMPARE(opened.urls, (QList<QUrl>{QUrl::fromLocalFile(manual), QUrl::fromLocalFile(manual)}));
    QCOMPARE(shop.sink.texts().size(), before + 1);

    // The toolbar's "Ajuda do Sistema" opens the same manual, with no "Tutorial" key set.
    QWidget* systemHelp = nullptr;
    for (QToolBar* bar : frame.findChildren<QToolBar*>())
        if (QWidget* button = bar->widgetForAction(frame.toolbarAction(2014)))
            systemHelp = button;
    QVERIFY(systemHelp);
    QTest::mouseClick(systemHelp, Qt::LeftButton);
    QCOMPARE(opened.urls, (QList<QUrl>{QUrl::fromLocalFile(manual), QUrl::fromLocalFile(manual),
                                       QUrl::fromLocalFile(manual)}));
    QCOMPARE(shop.sink.texts().size(), before + 1);   // nothing said
    QVERIFY(frame.close());
}

void MainFrameTest::toolbarCodesGoToTheActiveWindow()
{
    Shop shop;
    shop.offer(QStringLiteral("PesquisaClientes"));
    Main frame(shop.app);
    QVERIFY(frame.open());
    frame.pressToolbar(2004);   // no window: nobody takes it
    frame.choose(-5);
    TestProcedure* clients = openedProcedure(frame, QStringLiteral("PesquisaClientes"));
    QVERIFY(clients);
    frame.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(clients->parentWidget()));
    frame.toolbarAction(2004)->trigger();
    frame.pressToolbar(2012);
    frame.pressToolbar(2013);   // the frame's own: the calculator is not configured
    QTRY_COMPARE(clients->toolbarCodes, (std::vector<int>{2004, 2012}));
    const auto texts = shop.sink.texts();
    QVERIFY(std::any_of(texts.begin(), texts.end(), [](const QString& t) {
        return t.startsWith(QStringLiteral("Calculadora: caminho não configurado"));
    }));
    QVERIFY(frame.close());
}

void MainFrameTest::entryNotBuiltShowsStockMessage6()
{
    Shop shop;
    Main frame(shop.app);
    QVERIFY(frame.open());
    struct Case { int entry; int button; const char* procedure; };
    const Case cases[] = {{-5, 0, "PesquisaClientes"}, {-135, 0, "RangCleanAudit"},
                          {0, 2015, "Temas"},           {0, 2017, "Fontes"},
                          {0, 2018, "ProgramSetup"}};
    for (const auto& c : cases) {
        if (c.entry)
            frame.choose(c.entry);
        else
            frame.pressToolbar(c.button);
        QCOMPARE(shop.sink.shown.back().text, notDefined(c.procedure));
        QCOMPARE(shop.sink.shown.back().caption, QStringLiteral("Procedure não definida"));
    }
    QVERIFY(frame.close());
}

void MainFrameTest::enterMovesToNextFieldWhenSet()
{
    Shop shop;
    std::vector<QString> helped;
    shop.app.services.quickHelp = [&](ProcedureContext&, QWidget*, QuickHelpMode mode,
                                      const QString& procedure, const QString& control) {
        helped.push_back(procedure + "/" + control
                         + (mode == QuickHelpMode::Edit ? "/edit" : "/show"));
    };
    ProcedureContext context(shop.app);
    QMdiArea area;
    area.resize(640, 480);
    area.show();
    auto* window = new TestProcedure(context, QStringLiteral("CadastraCor"));
    QVERIFY(window->openInArea(area));
    QVERIFY(QTest::qWaitForWindowActive(&area));

    window->first->setFocus();
    QTRY_VERIFY(window->first->hasFocus());
    // The switch is off: Enter stays in the field and presses the window's default button.
    QTest::keyClick(window->first, Qt::Key_Return);
    QVERIFY(window->first->hasFocus());
    QTRY_COMPARE(window->okClicks, 1);

    shop.app.enterAsTab = true;
    QTest::keyClick(window->first, Qt::Key_Return);
    QTRY_VERIFY(window->second->hasFocus());
    QTest::keyClick(window->second, Qt::Key_F12);
    QTest::keyClick(window->second, Qt::Key_F12, Qt::ControlModifier);
    QCOMPARE(helped, (std::vector<QString>{"CadastraCor/second/show", "CadastraCor/second/edit"}));

    window->ok->setFocus();
    QTRY_VERIFY(window->ok->hasFocus());
    QTest::keyClick(window->ok, Qt::Key_Return);
    QTRY_COMPARE(window->okClicks, 2);
    window->finish(Response::Cancelled);
}

void MainFrameTest::closingWritesFilesAndReportsMissingBackupProgram()
{
    Shop shop;
    int reminders = 0;
    shop.app.services.backupReminder = [&](QWidget*) {
        ++reminders;
        return true;
    };
    shop.app.defaultPath = QStringLiteral("/dados/loja");
    shop.app.setDefaultPath = 1;
    Main frame(shop.app);
    QVERIFY(frame.open());
    frame.choose(-114);
    QVERIFY(frame.isClosed());
    QCOMPARE(reminders, 1);
    QVERIFY(shop.sink.shown.back().text.contains(QStringLiteral("caminho não configurado")));
    QVERIFY(shop.sink.shown.back().text.contains(QStringLiteral("\"Backup\"")));

    const auto value = [&](const char* file, const char* section, const char* key) {
        return platform::ini::IniFile(shop.programFolder.file(QString::fromLatin1(file)))
            .value(QString::fromUtf8(section), QString::fromUtf8(key), QString());
    };
    QCOMPARE(value("SETUP_", "Sistema", "Versao"), QStringLiteral("048.0030.01 "));
    QCOMPARE(value("GUARDIX.INI", "Diretório Cópia", "DiretórioPath"),
             shop.app.folders.data + QLatin1Char('/'));
    QCOMPARE(value("vestrina.INI", "Preserved", "GLO:DefaultPath"), QStringLiteral("/dados/loja"));
    QCOMPARE(value("vestrina.INI", "Preserved", "GLO:SetDefaultPath"), QStringLiteral("1"));
    QVERIFY(!value("vestrina.INI", "Main", "Maximize").isEmpty());
}

// "Sim" in the reminder: the backup program is given the data folder this station used (not
// whatever GUARDIX.INI held), is told that a closing station asks, and which process it is (the
// copy waits for it to end). A folder chosen through a link is used by its real path: the copy
// and GUARDIX.INI get that path, not the link's name (a link changed meanwhile would point
// them at another folder).
void MainFrameTest::closingStartsTheBackupOfTheFolderInUse()
{
    Shop shop;
    const QString link = shop.programFolder.file(QStringLiteral("dados-link"));
    QVERIFY(QFile::link(shop.app.folders.data, link));
    startup::DataPathManager paths({shop.app.folders.program, shop.app.folders.work,
                                    shop.app.folders.commonData});
    paths.SetPath(link);
    shop.app.dataPaths = &paths;
    shop.app.services.backupReminder = [](QWidget*) { return true; };
    const QString said = shop.programFolder.file(QStringLiteral("argumentos.txt"));
    const QString backup = shop.programFolder.file(QStringLiteral("copia.sh"));
    {
        QFile script(backup);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" \"$VESTRINA_ESTACAO_FECHANDO\" "
                                    "> '%1.tmp'\nmv '%1.tmp' '%1'\n")
                         .arg(said)
                         .toUtf8());
    }
    QVERIFY(QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(platform::ini::IniFile(shop.programFolder.file(QStringLiteral("vestrina.INI")))
                .setValue(QStringLiteral("Programas"), QStringLiteral("Backup"), backup));
    QVERIFY(platform::ini::IniFile(shop.programFolder.file(QStringLiteral("GUARDIX.INI")))
                .setValue(QStringLiteral("Diretório Cópia"), QStringLiteral("DiretórioPath"),
                          QStringLiteral("/outra/pasta/")));
    Main frame(shop.app);
    QVERIFY(frame.open());
    frame.choose(-114);
    QVERIFY(frame.isClosed());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(said), 10000);
    QFile told(said);
    QVERIFY(told.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(told.readAll()),
             QStringLiteral("--ao-fechar\n") + shop.app.folders.data + QLatin1Char('\n')
                 + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('\n'));
    QCOMPARE(platform::ini::IniFile(shop.programFolder.file(QStringLiteral("GUARDIX.INI")))
                 .value(QStringLiteral("Diretório Cópia"), QStringLiteral("DiretórioPath"),
                        QString()),
             shop.app.folders.data + QLatin1Char('/'));
}

void MainFrameTest::programServicesFillOnlyWhatIsMissing()
{
    Shop shop;
    int reminders = 0;
    shop.app.services.backupReminder = [&](QWidget*) {
        ++reminders;
        return false;
    };
    installFrameServices(shop.app);
    const auto& s = shop.app.services;
    QVERIFY(s.appearance && s.frameBackground && s.defineRights
            && s.security && s.restoreScreenResolution && s.layoutUpgrade
            && s.upgradeTableLayouts);
    QVERIFY(!s.quickHelp);   // nobody provides it yet
    QCOMPARE(s.login(nullptr), LoginOutcome::LoggedIn);
    QCOMPARE(shop.logins, 1);   // the test's own login stayed
    s.accessRestricted(nullptr);
    QCOMPARE(shop.restricted, 1);

    // The frame opens with the program's appearance and background, and its conversion finds
    // nothing to convert in an empty folder; the parts' work on the stored data runs after it,
    // once the operator logged in (the keys of the sealed tables are derived meanwhile).
    int loginsAtUpgrade = -1;
    shop.app.services.dataUpgrades.push_back(
        [&](ProcedureContext&) { loginsAtUpgrade = shop.logins; });
    Main frame(shop.app);
    QVERIFY(frame.open());
    QCOMPARE(loginsAtUpgrade, 2);
    QCOMPARE(shop.logins, 2);
    QVERIFY(frame.close());
    QCOMPARE(reminders, 1);
}

void MainFrameTest::rightsWindowOpensOnlyForAdministrators()
{
    Shop shop;
    std::vector<QString> defined;
    shop.app.services.defineRights = [&](QWidget*, const QString& procedure,
                                         const QString& items) {
        defined.push_back(procedure + QLatin1Char(' ') + QString::number(items.size()));
    };
    Main frame(shop.app);
    QVERIFY(frame.open());
    QTest::keyClick(&frame, Qt::Key_F8, Qt::ControlModifier);
    QCOMPARE(shop.restricted, 1);
    QVERIFY(defined.empty());

    shop.app.operatorSession.administrator = true;
    QTest::keyClick(&frame, Qt::Key_F8, Qt::ControlModifier);
    QCOMPARE(defined, std::vector<QString>{QStringLiteral("Main 139")});
    QVERIFY(frame.close());
}

void MainFrameTest::panelInAWindowOfItsOwnClosesWithTheFrame()
{
    Shop shop;
    QPointer<QWidget> panel;
    ProcedureContext* panelContext = nullptr;
    shop.app.services.procedures[QStringLiteral("MostraRegistro")] = [&](ProcedureContext& c) {
        panelContext = &c;
        panel = new QWidget;
        return panel.data();
    };
    Main frame(shop.app);
    QVERIFY(frame.open());
    QVERIFY(panel && panel->isVisible());
    QVERIFY(panelContext != &frame.context());
    QCOMPARE(contextOfTables(shop.app, panelContext->tables()), panelContext);
    QVERIFY(frame.close());
    QTRY_VERIFY(panel.isNull());
    QCOMPARE(shop.app.liveContexts.size(), std::size_t{1});   // the frame's own
}

namespace {

// A shop whose BLOBS, which the frame opens at start, was made by an earlier start.
void prepareHeldStart(Shop& shop)
{
    shop.app.services.backupReminder = [](QWidget*) { return false; };
    shop.app.tableWaitMs = 200;   // the holder never lets go by itself: no need to wait long
    installFrameServices(shop.app);
    platform::tables::TableSet set(shop.app.folders.data, {}, shop.app.ownerPasswords);
    QVERIFY(set.table(startup::blobsTable()).create());
}

// Opens the frame while BLOBS is held by someone else: the start shows the held-file window
// once, with `firstLine` and the file's path, fixed in size; "Tentar novamente" (Enter) after
// `letGo` opens the table and the frame, "Sair" ends the program without the "Disk Error" halt.
void startWithBlobsHeld(Shop& shop, bool retry, const std::function<void()>& letGo,
                        const QString& firstLine)
{
    QStringList shownTexts;
    int windows = 0;
    QSize smallest;
    QSize largest;
    test_support::whenShown<ArquivoTravado>(
        [&](ArquivoTravado& window) {
            ++windows;
            smallest = window.minimumSize();
            largest = window.maximumSize();
            for (const char* name : {"arquivoText", "caminhoText"})
                shownTexts << window.findChild<QLabel*>(QLatin1String(name))->text();
            if (retry) {
                letGo();
                QTest::keyClick(&window, Qt::Key_Return);
            } else {
                QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("sairButton")),
                                  Qt::LeftButton);
            }
        },
        60000);
    const QString file = QDir(shop.app.folders.data).filePath(QStringLiteral("BLOBS.TPS"));
    const QStringList expected{firstLine, QStringLiteral("Caminho: ") + QDir::toNativeSeparators(file)};
    Main frame(shop.app);
    std::optional<QString> halt;
    try {
        const bool opened = frame.open();
        QCOMPARE(opened, retry);
    } catch (const startup::ProgramHalted& h) {
        halt = h.text();
    }
    QCOMPARE(windows, 1);
    QCOMPARE(shownTexts, expected);
    // A fixed window: the window manager gives it no resize handle at its bottom edge.
    QCOMPARE(smallest, largest);
    for (const auto& m : shop.sink.shown)
        QVERIFY2(m.caption != QStringLiteral("Erro de Acesso de Arquivo"), qPrintable(m.text));
    if (retry) {
        QVERIFY(!halt);
        QVERIFY(frame.isVisible());
        QVERIFY(frame.context().tables().table(startup::blobsTable()).isOpen());
        QVERIFY(frame.close());
    } else {
        QCOMPARE(halt, std::optional(QString()));
        QVERIFY(!frame.isVisible());
    }
}

} // namespace

// Another station froze in the middle of a commit on BLOBS, which the frame opens at start. The
// start names the file and waits: "Tentar novamente" (Enter) once the station woke up opens the
// table and the frame; "Sair" ends the program without the "Disk Error" halt.
void MainFrameTest::startWaitsForATableAFrozenStationKeepsLocked()
{
    for (const bool retry : {true, false}) {
        Shop shop;
        prepareHeldStart(shop);
        test_support::FrozenStation station(shop.app.folders.data, startup::blobsTable().decl(),
                                            shop.app.ownerPasswords);
        QVERIFY(station.holding());
        startWithBlobsHeld(shop, retry, [&] { station.release(); },
                           QStringLiteral("O arquivo BLOBS.TPS está travado por outra estação."));
    }
}

// A backup copying the folder holds BLOBS with the locks the backup script takes. The start
// waits and names the file as in use by another station or a copy of the folder.
void MainFrameTest::startWaitsForATableABackupHolds()
{
    for (const bool retry : {true, false}) {
        Shop shop;
        prepareHeldStart(shop);
        // The backup's own hold of the table, taken by its script, until its input closes.
        QProcess backup;
        backup.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import importlib.util, sys\n"
                                     "where = importlib.util.spec_from_file_location('b', sys.argv[1])\n"
                                     "b = importlib.util.module_from_spec(where)\n"
                                     "where.loader.exec_module(b)\n"
                                     "from vestrina_backup import datafolder, locks\n"
                                     "data = datafolder.DataFolder.open(sys.argv[2])\n"
                                     "holds, busy = locks.hold_tables(data, ['BLOBS.TPS'])\n"
                                     "print('em uso' if busy else 'copiando', flush=True)\n"
                                     "sys.stdin.read()\n"),
                      QStringLiteral(BACKUP_SCRIPT),
                      shop.app.folders.data});
        QCOMPARE(test_support::nextLine(backup), QStringLiteral("copiando"));
        startWithBlobsHeld(
            shop, retry,
            [&] {
                backup.closeWriteChannel();
                QVERIFY(backup.waitForFinished(10000));
            },
            QStringLiteral("O arquivo BLOBS.TPS está em uso por outra estação ou por uma cópia "
                           "da pasta."));
        backup.closeWriteChannel();
        backup.waitForFinished(10000);
    }
}

// The frame at a 14-point screen font, as the operator starts it: the quick access panel the
// status panel opens is tall enough for every button, so no caption loses its lowest pixels.
void MainFrameTest::quickAccessHoldsItsCaptionsWholeAtA14PointScreenFont()
{
    Shop shop;
    shop.app.services.backupReminder = [](QWidget*) { return false; };
    {
        QFile ini(QDir(shop.app.folders.program).filePath(QStringLiteral("vestrina.INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Lembrete]\r\nLembrete=1\r\n"
                  "[]\r\nFontName=DejaVu Sans\r\nFontSize=14\r\nDisable=0\r\n");
    }
    installShellWindows(shop.app);
    installFrameServices(shop.app);
    Main frame(shop.app);
    QVERIFY(frame.open());
    QWidget* panel = nullptr;
    QTRY_VERIFY((panel = frame.findChild<QWidget*>(QStringLiteral("MenuAcessoRapido")))
                && panel->isVisible());
    const auto buttons = panel->findChildren<QPushButton*>();
    QVERIFY(buttons.size() >= 12);
    // The first button cut short, in words; empty once every one is whole.
    const auto cut = [&buttons]() -> QString {
        for (QPushButton* b : buttons) {
            const int line = QFontMetrics(b->font()).height();
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            const QRect contents =
                b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
            if (b->font().pointSize() != 14 || b->height() < b->sizeHint().height()
                || contents.height() < line)
                return QStringLiteral("%1 (%2 pt): %3 de altura, pedia %4; texto %5 em %6")
                    .arg(b->text())
                    .arg(b->font().pointSize())
                    .arg(b->height())
                    .arg(b->sizeHint().height())
                    .arg(line)
                    .arg(contents.height());
        }
        return {};
    };
    QTRY_VERIFY2(cut().isEmpty(), qPrintable(cut()));
    QVERIFY(frame.close());
}

UI_TEST_CLASS(MainFrameTest)
#include "main_frame_uitest.moc"
