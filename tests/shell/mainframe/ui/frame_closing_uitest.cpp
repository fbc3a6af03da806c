// The main frame's closing and its windows under the offscreen platform: a form holding typing
// when the frame closes, a version check still waiting on its server, a form deleted after the
// browse whose context it works through, a window closed by its title bar, the panels that only
// the frame closes, the window menu's arrangements, the status panel after a change of login,
// the help button, the program's icon on every window, and the frame's first place.
#include "shell/mainframe/ui/lembrete.h"
#include "shell/mainframe/ui/main_frame.h"
#include "shell/mainframe/ui/menu_acesso_rapido.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "shell/mainframe/ui/version_check_window.h"

#include "shell/app_state.h"
#include "shell/frames/ui/browse_window.h"
#include "shell/frames/ui/form_window.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/appearance_services.h"
#include "shell/ui/procedure_calls.h"
#include "startup/integrity.h"
#include "startup/tables/usuario.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/mdi_windows.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"

#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>
#include <optional>
#include <vector>

using namespace shell;
using startup::MessageButton;

namespace {

constexpr int TileEntry = -96;
constexpr int CascadeEntry = -97;
constexpr int ChangeLoginEntry = -126;

// A procedure with a help button, another button and a fixed smallest size.
class Plain final : public ProcedureWindow {
public:
    Plain(ProcedureContext& context, const QString& name, QSize smallest = {200, 120})
        : ProcedureWindow(context, {name, {}, 1, false, false})
    {
        auto* layout = new QVBoxLayout(this);
        help = new QPushButton(QStringLiteral("&Ajuda"), this);
        setHelpTip(help, QStringLiteral("Ajuda desta Tela"));
        other = new QPushButton(QStringLiteral("Outro"), this);
        layout->addWidget(help);
        layout->addWidget(other);
        setMinimumSize(smallest);
        connect(help, &QPushButton::clicked, this, [this] { frame().showHelpTip(help); });
        connect(other, &QPushButton::clicked, this, [this] { ++otherClicks; });
    }

    // The first close is refused, as a form refuses while its question is open.
    bool refuseOnce = false;
    QPushButton* help = nullptr;
    QPushButton* other = nullptr;
    int otherClicks = 0;

protected:
    bool queryClose() override { return !std::exchange(refuseOnce, false); }
};

// The shop settings as the menu's "&0-Configuração" shows them: a browse of USUARIO and its
// form, here with the one field the tests type in.
class SettingsForm final : public frames::FormWindow {
public:
    explicit SettingsForm(ProcedureContext& context) : FormWindow(context, settings())
    {
        attachTable(useTable(startup::usuarioTable()));
        abbreviation = new QLineEdit;
        abbreviation->setObjectName(QStringLiteral("USU:USUARIOEMPRRESU"));
        fields().bindEntry(abbreviation, QStringLiteral("USUARIOEMPRRESU"));
        body()->addWidget(abbreviation);
    }
    static frames::FormWindowSettings settings()
    {
        frames::FormWindowSettings s;
        s.setup = {QStringLiteral("Cadastra_usuarios"), {}, 2, true, false};
        s.form.update = &startup::TxUpdateUSUARIO;
        s.form.remove = &startup::TxDeleteUSUARIO;
        s.form.snapKeys = &startup::SnapKeysUSUARIO;
        return s;
    }
    QLineEdit* abbreviation = nullptr;
};

class SettingsBrowse final : public frames::BrowseWindow {
public:
    explicit SettingsBrowse(ProcedureContext& context) : BrowseWindow(context, settings())
    {
        attachTable(useTable(startup::usuarioTable()));
    }
    static frames::BrowseWindowSettings settings()
    {
        frames::BrowseWindowSettings s;
        s.setup = {QStringLiteral("Pesquisa_usuarios"), frames::standardRightsItems(), 1, true,
                   false};
        s.listFormat = QStringLiteral("30L(4)|M*~  Abreviatura da Empresa~@s30@");
        s.columnFields = {QStringLiteral("USUARIOEMPRRESU")};
        s.list.sorts = {frames::SortOrder{}};
        s.form = [](ProcedureContext& c) -> ProcedureWindow* { return new SettingsForm(c); };
        return s;
    }
};

// A form that holds a table of its own and gives it back as it is deleted, as an insert form
// holding a code does. It notes whether the context it works through still existed then, asking
// the program state, never the context, which may be gone.
class GivesBackATable final : public ProcedureWindow {
public:
    GivesBackATable(ProcedureContext& context, std::vector<bool>& contextThere)
        : ProcedureWindow(context, {QStringLiteral("CadastraTeste"), {}, 2, false, false}),
          m_app(context.app()), m_context(&context), m_contextThere(contextThere),
          m_table(&context.useTable(startup::usuarioTable()))
    {
    }
    ~GivesBackATable() override
    {
        const bool there = std::find(m_app.liveContexts.begin(), m_app.liveContexts.end(),
                                     m_context)
            != m_app.liveContexts.end();
        m_contextThere.push_back(there);
        if (there)
            m_context->releaseTable(*m_table);
    }

private:
    AppState& m_app;
    ProcedureContext* m_context;
    std::vector<bool>& m_contextThere;
    platform::tables::TableInstance* m_table;
};

// A program that logs "caixa" in with every right, with the shell's panels and the shop
// settings windows; the help reminder only where asked for.
struct Shop : frame_test::Program {
    explicit Shop(bool reminder = false)
    {
        QVERIFY(platform::ini::IniFile(programIniPath(app.folders.program))
                    .setValue(QStringLiteral("Lembrete"), QStringLiteral("Lembrete"),
                              reminder ? QStringLiteral("0") : QStringLiteral("1")));
        app.services.login = [this](QWidget*) {
            app.operatorSession = {7, QStringLiteral("caixa"), QStringLiteral("Caixa da Loja"),
                                   true};
            return LoginOutcome::LoggedIn;
        };
        app.services.accessMask = [](const QString&, const QString&) { return ~0u; };
        installShellWindows(app);
        app.services.procedures[QStringLiteral("Pesquisa_usuarios")] =
            [](ProcedureContext& c) -> QWidget* { return new SettingsBrowse(c); };
        for (const char* name : {"PesquisaClientes", "PesquisaServico", "PesquisaRoupas"}) {
            const QString procedure = QString::fromLatin1(name);
            app.services.procedures[procedure] = [procedure](ProcedureContext& c) -> QWidget* {
                return new Plain(c, procedure);
            };
        }
    }

    std::vector<QString> captions() const
    {
        std::vector<QString> out;
        for (const auto& m : sink.shown)
            out.push_back(m.caption);
        return out;
    }
};

// "3-Existe uma nova versão ?" asks `server`, with time limits (ten minutes) that never come
// into a test.
bool checkAgainst(Shop& shop, const test_support::LoopbackServer& server)
{
    shop.app.services.procedures[QStringLiteral("CheckForNewVersion")] =
        [](ProcedureContext& c) -> QWidget* {
        return new CheckForNewVersion(c, nullptr, [](const FetchRequest& request) {
            FetchRequest patient = request;
            patient.connectTimeoutSeconds = patient.timeoutSeconds = 600;
            return fetchWithCurl(patient);
        });
    };
    return platform::ini::IniFile(programIniPath(shop.app.folders.program))
        .setValue(QStringLiteral("Atualizacao"), QStringLiteral("Endereco"),
                  QStringLiteral("ftps://127.0.0.1:%1/KTW/").arg(server.port()));
}

// An MDI area of its own, without the frame, and a context its windows share.
struct Desk {
    explicit Desk(AppState& app) : context(app)
    {
        area.resize(1000, 700);
        area.show();
    }
    ProcedureContext context;   // outlives the windows in the area
    QMdiArea area;
};

template <class W>
W* windowIn(Main& frame)
{
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) {
        if (auto* w = dynamic_cast<W*>(sub->widget()); w && !w->isClosed())
            return w;
    }
    return nullptr;
}

// "&3-Existe uma nova versão ?" from the menu, once it waits on `server`; nullptr when it does
// not come to that.
CheckForNewVersion* openCheck(Main& frame, const test_support::LoopbackServer& server)
{
    frame.choose(-105);
    auto* check = windowIn<CheckForNewVersion>(frame);
    const bool waiting = check
        && QTest::qWaitFor([&] { return server.accepted() == 1; }, test_support::WaitBoundMs);
    return waiting ? check : nullptr;
}

// While a message is up the silent `server` gives up: true once the check has ended (one still
// running would now say so) and what it posted has run.
bool serverGivesUp(test_support::LoopbackServer& server, const QPointer<CheckForNewVersion>& check)
{
    server.hangUp();
    return test_support::runWhileUp([&] { return !check || !check->isChecking(); })
        && test_support::postedCallsRanWhileUp();
}

QMdiSubWindow* hostOf(QWidget* window)
{
    return qobject_cast<QMdiSubWindow*>(window->parentWidget());
}

// The settings browse opened from the menu, and the form its "Altera" opened, which it waits for.
std::pair<QPointer<SettingsBrowse>, QPointer<SettingsForm>> browseCallingAForm(Main& frame)
{
    frame.choose(-3);
    const QPointer<SettingsBrowse> browse = windowIn<SettingsBrowse>(frame);
    if (browse)
        browse->pressChange();
    return {browse, windowIn<SettingsForm>(frame)};
}

bool isPanel(const QMdiSubWindow* sub)
{
    return qobject_cast<MostraRegistro*>(sub->widget())
        || qobject_cast<MenuAcessoRapido*>(sub->widget()) || qobject_cast<Lembrete*>(sub->widget());
}

QImage picture(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The shop settings' one record, as another station stores it.
bool storeSettings(AppState& app, const QString& abbreviation)
{
    ProcedureContext station(app);
    auto& usuario = station.useTable(startup::usuarioTable());
    usuario.rec.usuarioEmprResu = abbreviation;
    usuario.rec.tipoImpressora = 1;
    const bool stored = bool(usuario.add());
    station.releaseTable(usuario);
    return stored;
}

QString storedAbbreviation(AppState& app)
{
    ProcedureContext station(app);
    auto& usuario = station.useTable(startup::usuarioTable());
    usuario.setPhysical();
    const QString text = usuario.next() ? usuario.rec.usuarioEmprResu : QString();
    station.releaseTable(usuario);
    return text;
}

} // namespace

class FrameClosingTest : public QObject {
    Q_OBJECT
private slots:
    void closingAsksAboutTypingBeforeAnythingCloses();
    void closingEndsAVersionCheckBeforeItAsksAnything();
    void aVersionCheckEndsBeforeTheClosingAsksAboutTyping();
    void aWindowClosedByItsTitleBarHandsBackNoNavigation();
    void aFormDeletedAfterItsBrowseStillHasItsContext();
    void theFramesAreaRefusesAWindowOfAScopedContext();
    void aBrowseCallingAFormStaysOpenUntilTheFormEnds();
    void theWindowListBringsForwardTheFormABrowseWaitsFor_data();
    void theWindowListBringsForwardTheFormABrowseWaitsFor();
    void panelsStayUntilTheFrameOrTheirOwnButtonClosesThem();
    void theReminderShowsItsTextsWhole();
    void theQuickAccessShowsItsCaptionsWhole();
    void tileAndCascadeArrangeOnlyTheOperatorsWindows();
    void theStatusPanelShowsANewOperatorAtOnce();
    void theStatusPanelStaysInSightAsTheFrameChanges();
    void theStatusPanelNeverCoversAWindowsControls_data();
    void theStatusPanelNeverCoversAWindowsControls();
    void helpLeavesTheNextClickToItsTarget();
    void everyWindowCarriesTheProgramsIcon();
    void theFrameStartsMaximisedAndATallWindowScrolls();
};

void FrameClosingTest::closingAsksAboutTypingBeforeAnythingCloses()
{
    struct Case { MessageButton answer; bool frameCloses; const char* stored; };
    const Case cases[] = {
        {MessageButton::Cancelar, false, "Original"},
        {MessageButton::Sim, true, "Digitado"},
        {MessageButton::Nao, true, "Original"},
    };
    for (const auto& c : cases) {
        Shop shop;
        QVERIFY(storeSettings(shop.app, QStringLiteral("Original")));
        Main frame(shop.app);
        QVERIFY(frame.open());
        frame.choose(-3);
        auto* browse = windowIn<SettingsBrowse>(frame);
        QVERIFY(browse);
        browse->pressChange();
        auto* form = windowIn<SettingsForm>(frame);
        QVERIFY(form);
        QLineEdit* abbreviation = form->abbreviation;
        QCOMPARE(abbreviation->text(), QStringLiteral("Original"));
        abbreviation->setText(QStringLiteral("Digitado"));
        shop.sink.shown.clear();
        shop.sink.answers = {c.answer};

        frame.close();
        QCOMPARE(frame.isClosed(), c.frameCloses);
        QCoreApplication::processEvents();
        // The question, and nothing else: no browse went on reading a table given back.
        QCOMPARE(shop.captions(), std::vector<QString>{QStringLiteral("Alteração Cancelada")});
        if (!c.frameCloses) {
            QVERIFY(!form->isClosed());
            QCOMPARE(abbreviation->text(), QStringLiteral("Digitado"));
            QVERIFY(!browse->isClosed());
        }
        QCOMPARE(storedAbbreviation(shop.app), QString::fromUtf8(c.stored));
        if (!c.frameCloses) {
            shop.sink.answers = {MessageButton::Nao};
            QVERIFY(frame.close());
        }
    }
}

// "9-Saída do Sistema" while "3-Existe uma nova versão ?" waits on a server that never answers:
// the check ends as the closing starts, so its "Aviso" never comes up, not even over the backup
// notice when the server then gives up, and the frame's close does not wait for the network
// (the transfer's own time limits, ten minutes here, never come into it).
void FrameClosingTest::closingEndsAVersionCheckBeforeItAsksAnything()
{
    Shop shop;
    test_support::LoopbackServer silent(test_support::LoopbackServer::Scheme::Silent, {});
    QVERIFY(silent.listening());
    QVERIFY(checkAgainst(shop, silent));
    QPointer<CheckForNewVersion> check;
    bool reminded = false;
    bool checkOver = false;
    shop.app.services.backupReminder = [&](QWidget*) {
        reminded = true;
        // While the notice is up the server gives up: a check still running would now say so.
        checkOver = serverGivesUp(silent, check);
        return false;
    };
    Main frame(shop.app);
    QVERIFY(frame.open());
    check = openCheck(frame, silent);
    QVERIFY(check);
    QVERIFY(check->isChecking());
    shop.sink.shown.clear();

    frame.choose(-114);   // "&9-Saída do Sistema"
    QVERIFY(frame.isClosed());
    QVERIFY(reminded && checkOver);
    QCOMPARE(shop.captions(), std::vector<QString>{});
    // The check had ended its transfer itself: the server did not have to give up.
    QVERIFY(QTest::qWaitFor([&] { return silent.endedByClient() == 1; },
                            test_support::WaitBoundMs));
}

// The frame's close box while "3-Existe uma nova versão ?" waits on a server that never
// answers and the shop settings' form holds typing: the check ends as the closing starts, before
// the question about the typing. While the question is up the server gives up: a check still
// running would put its "Aviso" over the question.
void FrameClosingTest::aVersionCheckEndsBeforeTheClosingAsksAboutTyping()
{
    Shop shop;
    test_support::AskingSink sink;   // outlives the windows, whose contexts hold it
    sink.answers = &shop.sink;
    shop.app.messages = &sink;       // before any window's context takes it
    test_support::LoopbackServer silent(test_support::LoopbackServer::Scheme::Silent, {});
    QVERIFY(silent.listening());
    QVERIFY(checkAgainst(shop, silent));
    QVERIFY(storeSettings(shop.app, QStringLiteral("Original")));
    QPointer<CheckForNewVersion> check;
    bool checkOver = false;
    bool checkingWhenAsked = true;
    sink.askedCaption = QStringLiteral("Alteração Cancelada");
    sink.whileAsked = [&] {
        checkingWhenAsked = check && check->isChecking();
        checkOver = serverGivesUp(silent, check);
    };
    Main frame(shop.app);
    QVERIFY(frame.open());
    check = openCheck(frame, silent);
    QVERIFY(check);
    frame.choose(-3);     // the shop settings
    auto* browse = windowIn<SettingsBrowse>(frame);
    QVERIFY(browse);
    browse->pressChange();
    auto* form = windowIn<SettingsForm>(frame);
    QVERIFY(form);
    form->abbreviation->setText(QStringLiteral("Digitado"));
    QVERIFY(check->isChecking());
    shop.sink.shown.clear();
    shop.sink.answers = {MessageButton::Nao};

    QVERIFY(frame.close());   // the close box
    QVERIFY(checkOver);
    QCOMPARE(shop.captions(), std::vector<QString>{QStringLiteral("Alteração Cancelada")});
    QVERIFY(!checkingWhenAsked);
    QCOMPARE(storedAbbreviation(shop.app), QStringLiteral("Original"));
}

void FrameClosingTest::aWindowClosedByItsTitleBarHandsBackNoNavigation()
{
    Shop shop;
    Desk desk(shop.app);
    auto* caller = new Plain(desk.context, QStringLiteral("PesquisaTeste"));
    QVERIFY(caller->openInArea(desk.area));
    std::optional<std::pair<Response, int>> ended;
    Plain* form = nullptr;
    caller->callProcedure(
        Request::Change,
        [&](ProcedureContext& c) { return form = new Plain(c, QStringLiteral("CadastraTeste")); },
        [&](Response r, int n) { ended = std::pair(r, n); });
    QVERIFY(form);
    // Saving and going to the next record was refused; the title bar's button then closes it.
    form->refuseOnce = true;
    form->finish(Response::Cancelled, 2008);
    QVERIFY(!form->isClosed());
    QVERIFY(hostOf(form)->close());
    QTRY_VERIFY(ended.has_value());
    QCOMPARE(ended->first, Response::Cancelled);
    QCOMPARE(ended->second, 0);
    QCOMPARE(desk.context.navigationRequest(), 0);
    caller->finish(Response::Completed);
}

// A browse started as the menu starts it (in a context of its own) calls a form that works
// through the browse's context; the two windows are then deleted in the orders Qt may delete
// them, also when the form has closed and its deletion still waits for an event loop, as the
// frame's windows do once the frame has closed. The form's last act on its tables finds the
// context there every time; a browse deleted with its form open, and the frame, delete the form
// first.
void FrameClosingTest::aFormDeletedAfterItsBrowseStillHasItsContext()
{
    enum class Order {
        BrowseWithFormOpen,    // the browse deleted while it is calling the form
        BrowseAfterFormClosed, // the form closed, the browse deleted before it
        FormAfterItClosed,     // the form closed and deleted, then the browse
        FrameAtOnce,           // the frame closed with both open and deleted at once
    };
    struct Case {
        const char* name;
        Order order;
        const char* deleted;   // the windows in the order they were deleted
    };
    const Case cases[] = {
        {"browse deleted, form open", Order::BrowseWithFormOpen, "form browse"},
        {"form closed, browse deleted first", Order::BrowseAfterFormClosed, "browse form"},
        {"form closed and deleted first", Order::FormAfterItClosed, "form browse"},
        {"frame closed and deleted", Order::FrameAtOnce, "form browse"},
    };
    QStringList contextGone;
    for (const auto& [name, order, deleted] : cases) {
        Shop shop;
        std::vector<bool> contextThere;
        auto& procedures = shop.app.services.procedures;
        procedures[QStringLiteral("PesquisaClientes")] = [](ProcedureContext& c) -> QWidget* {
            return new Plain(c, QStringLiteral("PesquisaClientes"));
        };
        procedures[QStringLiteral("CadastraTeste")] =
            [&contextThere](ProcedureContext& c) -> QWidget* {
            return new GivesBackATable(c, contextThere);
        };
        QStringList deletions;
        const auto callForm = [&deletions](QWidget* browse) {
            auto* caller = qobject_cast<ProcedureWindow*>(browse);
            if (!caller
                || callNamedProcedure(*caller, QStringLiteral("CadastraTeste"), Request::Insert)
                    != NamedCall::Called)
                return false;
            QObject::connect(caller, &QObject::destroyed, [&deletions] { deletions << "browse"; });
            for (QWidget* w : QApplication::allWidgets())
                if (dynamic_cast<GivesBackATable*>(w))
                    QObject::connect(w, &QObject::destroyed,
                                     [&deletions] { deletions << "form"; });
            return true;
        };
        if (order == Order::FrameAtOnce) {
            Main frame(shop.app);
            QVERIFY2(frame.open(), name);
            frame.choose(-5);
            QVERIFY2(callForm(windowIn<Plain>(frame)), name);
            QVERIFY2(windowIn<GivesBackATable>(frame), name);
            QVERIFY2(frame.close(), name);
        } else {
            QMdiArea area;
            area.show();
            ProcedureContext menu(shop.app);
            QWidget* browse =
                startNamedProcedure(menu, QStringLiteral("PesquisaClientes"), &area);
            QVERIFY2(callForm(browse), name);
            auto* form = dynamic_cast<GivesBackATable*>(area.activeSubWindow()->widget());
            QVERIFY2(form, name);
            std::vector<QPointer<QMdiSubWindow>> hosts{hostOf(browse), hostOf(form)};
            if (order != Order::BrowseWithFormOpen)
                form->finish(Response::Cancelled);
            if (order == Order::FormAfterItClosed)
                std::reverse(hosts.begin(), hosts.end());
            for (const QPointer<QMdiSubWindow>& host : hosts)
                delete host.data();
        }
        QCOMPARE(contextThere.size(), std::size_t{1});
        if (!contextThere.front())
            contextGone << QString::fromLatin1(name);
        QCOMPARE(deletions.join(u' '), QString::fromLatin1(deleted));
    }
    QCOMPARE(contextGone.join(QStringLiteral(", ")), QString());
}

// While its form is open a browse refuses every close the clerk can give it ("Saída", its title
// bar's close box) and a close by code, as the frame's: the form never outlives the browse whose
// context it works through. Ctrl+F4 closes the active window, which is the form (the browse
// cannot be made active meanwhile); then "Saída" closes the browse.
// A window made in a context of a scope, which no std::shared_ptr holds, would outlive it in the
// frame's area: it is refused there (ended with Cancelled, a warning in the log, nothing shown to
// the operator). A window of the frame's own, shared, context opens there, and so does the window
// it calls.
void FrameClosingTest::theFramesAreaRefusesAWindowOfAScopedContext()
{
    Shop shop;
    Main frame(shop.app);
    QVERIFY(frame.open());
    QMdiArea& area = *frame.mdiArea();
    const auto before = area.subWindowList().size();
    shop.sink.shown.clear();
    const auto refused = [](const char* name) {
        return QStringLiteral("A janela %1 não foi aberta na área da janela principal: o "
                              "contexto dela não é mantido por um std::shared_ptr e poderia "
                              "terminar antes dela.")
            .arg(QString::fromLatin1(name))
            .toUtf8();
    };
    {
        ProcedureContext scoped(shop.app);
        QPointer<Plain> window = new Plain(scoped, QStringLiteral("CadastraTeste"));
        QSignalSpy finished(window.data(), &ProcedureWindow::finished);
        QTest::ignoreMessage(QtWarningMsg, refused("CadastraTeste").constData());
        QVERIFY(!window->openInArea(area));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.front().front().value<Response>(), Response::Cancelled);
        QTRY_VERIFY(!window);
    }
    QCOMPARE(area.subWindowList().size(), before);

    // Called from a window of the frame's own (shared) context, the callee opens.
    auto* caller = new Plain(frame.context(), QStringLiteral("PesquisaTeste"));
    QVERIFY(caller->openInArea(area));
    QVERIFY(caller->callProcedure(
        Request::Change,
        [](ProcedureContext& c) -> ProcedureWindow* {
            return new Plain(c, QStringLiteral("CadastraTeste"));
        },
        {}));
    QVERIFY(caller->isCalling());
    QCOMPARE(area.subWindowList().size(), before + 2);
    QVERIFY(shop.sink.shown.empty());
    QVERIFY(frame.close());
}

void FrameClosingTest::aBrowseCallingAFormStaysOpenUntilTheFormEnds()
{
    Shop shop;
    QVERIFY(storeSettings(shop.app, QStringLiteral("Original")));
    Main frame(shop.app);
    QVERIFY(frame.open());
    const auto [browse, form] = browseCallingAForm(frame);
    QVERIFY(browse && form);
    QMdiSubWindow* sub = hostOf(browse);
    const std::pair<const char*, std::function<void()>> closes[] = {
        {"Saída", [&] { QTest::mouseClick(browse->closeButton(), Qt::LeftButton); }},
        {"close box", [&] { test_support::clickCloseBox(sub); }},
        {"by code", [&] { QVERIFY(!sub->close()); }},
    };
    for (const auto& [name, close] : closes) {
        close();
        QCoreApplication::processEvents();
        QVERIFY2(browse && !browse->isClosed() && form && !form->isClosed(), name);
    }
    frame.mdiArea()->setActiveSubWindow(sub);
    QCOMPARE(frame.mdiArea()->activeSubWindow(), hostOf(form));
    QTest::keyClick(form->abbreviation, Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(!form || form->isClosed());
    QVERIFY(browse && !browse->isClosed());
    QTRY_VERIFY(browse->closeButton()->isEnabled() && sub->isEnabled());
    QTest::mouseClick(browse->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!browse || browse->isClosed());
    QVERIFY(frame.close());
}

// "E-Window", opened by its letter, lists a browse that waits for the form it opened; choosing
// the browse by its number brings that form forward, as choosing the form does: restored when
// it was minimised, on top of a window maximised after it. Before, the browse (which cannot take
// the keys while it waits) was chosen and nothing came.
void FrameClosingTest::theWindowListBringsForwardTheFormABrowseWaitsFor_data()
{
    QTest::addColumn<bool>("minimised");   // else a window opened after it, maximised
    QTest::newRow("the form minimised") << true;
    QTest::newRow("a maximised window over it") << false;
}

void FrameClosingTest::theWindowListBringsForwardTheFormABrowseWaitsFor()
{
    QFETCH(bool, minimised);
    Shop shop;
    QVERIFY(storeSettings(shop.app, QStringLiteral("Original")));
    Main frame(shop.app);
    QVERIFY(frame.open());
    const auto [browse, form] = browseCallingAForm(frame);
    QVERIFY(browse && form);
    QMdiArea* area = frame.mdiArea();
    if (minimised) {
        hostOf(form)->showMinimized();
    } else {
        auto* other = new Plain(frame.context(), QStringLiteral("PesquisaClientes"));
        QVERIFY(other->openInArea(*area));
        hostOf(other)->showMaximized();
        QTRY_COMPARE(area->activeSubWindow(), hostOf(other));
    }
    QVERIFY(QTest::qWaitForWindowActive(&frame));

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &frame, Qt::Key_E,
                    Qt::AltModifier);
    auto* list = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(list && list->title() == QLatin1String("&E-Window"));
    // The list numbers the windows a clerk works in, in their order, by their titles: the
    // status panel, which takes no keys, is not one of them.
    int number = 0;
    for (QAction* entry : list->actions()) {
        const QString text = entry->text();
        QVERIFY2(!text.endsWith(hostOf(windowIn<MostraRegistro>(frame))->windowTitle()),
                 qPrintable(text));
        if (text.endsWith(QLatin1Char(' ') + hostOf(browse)->windowTitle()))
            number = text.mid(1, 1).toInt();
    }
    QVERIFY(number >= 1 && number <= 9);
    QTest::keyClick(list, char('0' + number));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(area->activeSubWindow(), hostOf(form));
    QVERIFY(!hostOf(form)->isMinimized());
    QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last(), hostOf(form));
    QVERIFY(browse && !browse->isClosed());
    form->finish(Response::Cancelled);
    QVERIFY(frame.close());
}

void FrameClosingTest::panelsStayUntilTheFrameOrTheirOwnButtonClosesThem()
{
    Shop shop(true);
    Main frame(shop.app);
    QVERIFY(frame.open());
    QTRY_VERIFY(windowIn<Lembrete>(frame));
    auto* status = windowIn<MostraRegistro>(frame);
    auto* quick = windowIn<MenuAcessoRapido>(frame);
    auto* reminder = windowIn<Lembrete>(frame);
    QVERIFY(status && quick && reminder);
    for (ProcedureWindow* panel : {static_cast<ProcedureWindow*>(status),
                                   static_cast<ProcedureWindow*>(quick),
                                   static_cast<ProcedureWindow*>(reminder)}) {
        QMdiSubWindow* sub = hostOf(panel);
        if (!sub->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            frame.mdiArea()->setActiveSubWindow(sub);
            test_support::clickCloseBox(sub);
            QTest::keyClick(sub, Qt::Key_F4, Qt::ControlModifier);
        }
        QVERIFY(!sub->close());
        QVERIFY(!panel->isClosed());
    }
    QTest::mouseClick(reminder->exitButton(), Qt::LeftButton);
    QVERIFY(reminder->isClosed());
    QVERIFY(frame.close());
    QVERIFY(status->isClosed() && quick->isClosed());
}

void FrameClosingTest::theReminderShowsItsTextsWhole()
{
    Shop shop;
    Desk desk(shop.app);
    auto* reminder = new Lembrete(desk.context);
    QVERIFY(reminder->openInArea(desk.area));
    for (const char* name : {"PROMPT1", "PROMPT2", "PROMPT3"}) {
        auto* text = reminder->findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY(text);
        QVERIFY2(text->height() >= text->heightForWidth(text->width()), name);
        QVERIFY2(reminder->rect().contains(text->geometry()), name);
    }
    QVERIFY(reminder->rect().contains(reminder->dontShowAgain()->geometry()));
    QTest::mouseClick(reminder->exitButton(), Qt::LeftButton);
}

void FrameClosingTest::theQuickAccessShowsItsCaptionsWhole()
{
    // At its first opening, and at a remembered size too narrow for its buttons as they are
    // drawn now.
    for (const bool narrowPlace : {false, true}) {
        Shop shop;
        installAppearanceServices(shop.app);
        if (narrowPlace) {
            platform::ini::IniFile ini(programIniPath(shop.app.folders.program));
            for (const auto& [key, value] : {std::pair("Maximize", "No"), {"XPos", "10"},
                                             {"YPos", "10"}, {"Width", "120"}, {"Height", "200"}})
                QVERIFY(ini.setValue(QStringLiteral("MenuAcessoRapido"), QString::fromLatin1(key),
                                     QString::fromLatin1(value)));
        }
        Desk desk(shop.app);
        auto* panel = new MenuAcessoRapido(desk.context);
        QVERIFY(panel->openInArea(desk.area));
        // The caption of the first button too narrow for it with the frame image's padding
        // around, or lying outside the panel.
        const auto firstClipped = [panel] {
            for (QPushButton* button : panel->findChildren<QPushButton*>()) {
                const QRect place(button->mapTo(panel, QPoint()), button->size());
                if (button->width() < button->minimumSizeHint().width()
                    || !panel->rect().contains(place))
                    return button->text();
            }
            return QString();
        };
        QTRY_COMPARE(firstClipped(), QString());
        qDeleteAll(desk.area.subWindowList());
    }
}

void FrameClosingTest::tileAndCascadeArrangeOnlyTheOperatorsWindows()
{
    Shop shop;
    Main frame(shop.app);
    QVERIFY(frame.open());
    frame.showNormal();
    frame.resize(760, 520);
    QMdiArea* area = frame.mdiArea();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    std::vector<std::pair<QMdiSubWindow*, QRect>> panels;
    for (QMdiSubWindow* sub : area->subWindowList())
        panels.emplace_back(sub, sub->geometry());
    QCOMPARE(panels.size(), std::size_t{2});
    frame.choose(-5);
    frame.choose(-14);
    frame.choose(-6);
    const QSize frameSize = frame.size();
    const QRect screen = frame.screen()->availableGeometry();

    for (const int entry : {TileEntry, CascadeEntry}) {
        frame.choose(entry);
        const QRect room = area->viewport()->rect();
        std::vector<QRect> placed;
        for (QMdiSubWindow* sub : area->subWindowList()) {
            if (isPanel(sub))
                continue;
            QVERIFY2(room.contains(sub->geometry()), qPrintable(QString::number(entry)));
            placed.push_back(sub->geometry());
        }
        QCOMPARE(placed.size(), std::size_t{3});
        if (entry == TileEntry) {
            for (std::size_t i = 0; i < placed.size(); ++i)
                for (std::size_t j = i + 1; j < placed.size(); ++j)
                    QVERIFY(!placed[i].intersects(placed[j]));
        } else {
            QVERIFY(placed[0].topLeft() != placed[1].topLeft());
        }
        for (const auto& [sub, place] : panels)
            QCOMPARE(sub->geometry(), place);
        QCOMPARE(frame.size(), frameSize);
        QVERIFY(frame.width() <= screen.width() && frame.height() <= screen.height());
    }
    QVERIFY(frame.close());
}

void FrameClosingTest::theStatusPanelShowsANewOperatorAtOnce()
{
    Shop shop;
    shop.app.services.security = [&](QWidget*, SecurityAction action) {
        if (action == SecurityAction::ChangeLogin)
            shop.app.operatorSession = {8, QStringLiteral("gerente"), QStringLiteral("Gerente"),
                                        true};
    };
    Main frame(shop.app);
    QVERIFY(frame.open());
    auto* status = windowIn<MostraRegistro>(frame);
    QVERIFY(status);
    QCOMPARE(status->operatorLabel()->text(), QStringLiteral("Caixa da Loja"));
    frame.choose(ChangeLoginEntry);
    QCOMPARE(status->operatorLabel()->text(), QStringLiteral("Gerente"));
    QVERIFY(frame.close());
}

void FrameClosingTest::theStatusPanelStaysInSightAsTheFrameChanges()
{
    Shop shop;
    Main frame(shop.app);
    QVERIFY(frame.open());
    frame.showNormal();
    auto* status = windowIn<MostraRegistro>(frame);
    QVERIFY(status);
    QMdiSubWindow* sub = hostOf(status);
    QMdiArea* area = frame.mdiArea();
    const QRect place = dialogUnitRect(status->font(), 10, 375, 188, 76);
    for (const int height : {420, 900, 500}) {
        frame.resize(900, height);
        QTRY_COMPARE(area->viewport()->height(), area->height() - 2 * area->frameWidth());
        const int room = area->viewport()->height() - sub->height();
        QTRY_COMPARE(sub->y(), std::max(0, std::min(place.top(), room)));
        QCOMPARE(sub->x(), place.left());
    }
    QVERIFY(frame.close());
}

// A window placed over the status panel's corner, its buttons over the panel; then the panel
// made active, by the clerk's click on a part of it left in sight or by the area as the focus
// passes through it. No part of the panel (nor of any window) comes over the window's buttons,
// and the part of the panel no window covers still shows.
void FrameClosingTest::theStatusPanelNeverCoversAWindowsControls_data()
{
    QTest::addColumn<bool>("clicked");   // else made active by the area
    QTest::newRow("a click on the panel") << true;
    QTest::newRow("the area making it active") << false;
}

void FrameClosingTest::theStatusPanelNeverCoversAWindowsControls()
{
    QFETCH(bool, clicked);
    Shop shop;
    Main frame(shop.app);
    QVERIFY(frame.open());
    frame.showNormal();
    frame.resize(900, 700);
    QMdiArea* area = frame.mdiArea();
    QTRY_COMPARE(area->viewport()->height(), area->height() - 2 * area->frameWidth());
    auto* status = windowIn<MostraRegistro>(frame);
    QVERIFY(status);
    QMdiSubWindow* panel = hostOf(status);
    const QRect place = dialogUnitRect(status->font(), 10, 375, 188, 76);
    QTRY_COMPARE(panel->y(),
                 std::max(0, std::min(place.top(), area->viewport()->height() - panel->height())));
    auto* window = new Plain(frame.context(), QStringLiteral("PesquisaMarcas"));
    QVERIFY(window->openInArea(*area));
    QMdiSubWindow* sub = hostOf(window);
    QTRY_COMPARE(area->activeSubWindow(), sub);
    QVERIFY(panel->width() > sub->width() + 20);
    // Its lower left corner on the panel's, as far down as the area lets it.
    const QPoint corner(panel->x(), panel->geometry().bottom() - sub->height() + 1);
    sub->move(corner);
    QTRY_COMPARE(sub->pos(), corner);
    const QPoint inSight = panel->geometry().bottomRight() - QPoint(10, 10);
    QVERIFY(!sub->geometry().contains(inSight));

    if (clicked)
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFrom(area->viewport(), inSight));
    else
        area->setActiveSubWindow(panel);
    QTRY_COMPARE(area->activeSubWindow(), panel);
    QCoreApplication::processEvents();

    const auto order = area->subWindowList(QMdiArea::StackingOrder);
    const qsizetype at = order.indexOf(sub);
    for (QPushButton* button : {window->help, window->other}) {
        const QRect shown(button->mapTo(area->viewport(), QPoint()), button->size());
        QVERIFY(shown.intersects(panel->geometry()));
        for (qsizetype above = at + 1; above < order.size(); ++above)
            QVERIFY2(!order[above]->geometry().intersects(shown),
                     qPrintable(button->text() + QStringLiteral(" under ")
                                + order[above]->widget()->metaObject()->className()));
    }
    QWidget* seen = area->viewport()->childAt(inSight);
    QVERIFY(seen && (seen == panel || panel->isAncestorOf(seen)));
    window->finish(Response::Cancelled);
    QVERIFY(frame.close());
}

void FrameClosingTest::helpLeavesTheNextClickToItsTarget()
{
    Shop shop;
    Desk desk(shop.app);
    QVERIFY(QTest::qWaitForWindowExposed(&desk.area));
    auto* window = new Plain(desk.context, QStringLiteral("CadastraTeste"));
    QVERIFY(window->openInArea(desk.area));
    // Clicked as the window system clicks: through the window, where an open popup would take
    // the click to close itself.
    const auto click = [&](QWidget* button) {
        QWidget* top = button->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(top, button->rect().center()));
    };
    click(window->help);
    click(window->other);
    QCOMPARE(window->otherClicks, 1);
    window->finish(Response::Cancelled);
}

void FrameClosingTest::everyWindowCarriesTheProgramsIcon()
{
    Shop shop;
    Main frame(shop.app);
    QVERIFY(frame.open());
    frame.choose(-5);
    // The picture the installed menu entries show.
    const QImage program = picture(frame.windowIcon());
    QVERIFY(!program.isNull());
    QCOMPARE(program, picture(QIcon(QStringLiteral(PROGRAM_ICON))));
    QCOMPARE(picture(QApplication::windowIcon()), program);
    const auto windows = frame.mdiArea()->subWindowList();
    QCOMPARE(windows.size(), 3);
    for (QMdiSubWindow* sub : windows)
        QCOMPARE(picture(sub->windowIcon()), program);
    QVERIFY(frame.close());
}

void FrameClosingTest::theFrameStartsMaximisedAndATallWindowScrolls()
{
    Shop shop;
    {
        Main frame(shop.app);
        QVERIFY(frame.open());
        QVERIFY(frame.isMaximized());   // nothing remembered yet
        frame.showNormal();
        frame.setGeometry(40, 40, 700, 450);
        QVERIFY(frame.close());
    }
    Main frame(shop.app);
    QVERIFY(frame.open());
    QVERIFY(!frame.isMaximized());
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QMdiArea* area = frame.mdiArea();
    auto* tall = new Plain(frame.context(), QStringLiteral("CadastraAlto"),
                           QSize(300, area->viewport()->height() + 200));
    QVERIFY(tall->openInArea(*area));
    QMdiSubWindow* sub = hostOf(tall);
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QTRY_VERIFY(sub->geometry().bottom() <= area->viewport()->height());
    tall->finish(Response::Cancelled);
    QVERIFY(frame.close());
}

UI_TEST_CLASS(FrameClosingTest)
#include "frame_closing_uitest.moc"
