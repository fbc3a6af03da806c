// vestrina, the built program, ended with nobody at the station to answer while a clerk is in the
// middle of a new order: by SIGTERM, by SIGHUP, by the end of the desktop session (a session
// manager of the test's own says "save yourself" for a shutdown, then "die") and by the loss of
// its X server. Each run has an X server of its own (Xvfb with openbox), which the last way kills.
// The clerk's keys go through that server (XTEST); what the screen shows (the window and the field
// with the keyboard, a question up) is read from the program's standard error, where a probe Qt
// loads into the program writes it (tests/support/program_probe), and every step waits for it.
//
// Whatever the clerk had open (the login window too), the program ends with status 0, no message
// meant for a clerk, and no empty order holding a number: a new order with nothing stored under
// it (only its number, or its header) is gone and its number back in the receipt book; one holding
// a garment, or a garment and its payment, stays as stored, incomplete.
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"

#include "platform/dates/dates.h"
#include "platform/tables/typed.h"
#include "tests/program/clerks_shop.h"
#include "tests/program/program_folders.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/session_folders.h"
#include "tests/support/session_manager.h"
#include "tests/support/shared_folder.h"
#include "tests/support/shop_data.h"
#include "tests/support/private_x_server.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/shop_user_runs.h"
#include "tests/support/x11_input.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include <signal.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

extern char** environ;

namespace {

using program_test::ClerkLogin;
using program_test::ClerkPassword;
using program_test::ClientName;
using program_test::ClientPhone;

// The clerk's order: the one after order 101, which is on file.
constexpr std::int64_t FiledOrder = 101;
constexpr std::int64_t NewOrder = 102;

// An X server of the run's own, letting in only the clients that show its cookie, with a window
// manager that frames its windows: openbox is up once it has named what it supports.
class PrivateScreen {
public:
    PrivateScreen()
    {
        if (m_server.display().isEmpty()) {
            m_why = QStringLiteral("Xvfb named no display: ") + m_server.log();
            return;
        }
        m_display = m_server.display().toLatin1();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_server.display());
        env.insert(QStringLiteral("XAUTHORITY"), m_server.xauthority());
        m_windowManager.setProcessEnvironment(env);
        m_windowManager.setStandardOutputFile(QProcess::nullDevice());
        m_windowManager.setStandardErrorFile(QProcess::nullDevice());
        // Up once it has named what it supports on the root window; started again when it ends
        // first, as it may when it comes up with the server.
        const QDeadlineTimer deadline(120000);
        for (int starts = 0; !deadline.hasExpired();) {
            if (m_windowManager.state() == QProcess::NotRunning) {
                if (++starts > 10) {
                    m_why = QStringLiteral("openbox ended ten times on %1")
                                .arg(QString::fromLatin1(m_display));
                    return;
                }
                m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
                m_windowManager.waitForStarted(10000);
            }
            QProcess xprop;
            xprop.setProcessEnvironment(env);
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"),
                                                  QStringLiteral("_NET_SUPPORTED")});
            xprop.waitForFinished(10000);
            if (xprop.readAllStandardOutput().contains("_NET_FRAME_EXTENTS")) {
                m_up = true;
                return;
            }
        }
        m_why = QStringLiteral("openbox did not come up on %1 within two minutes")
                    .arg(QString::fromLatin1(m_display));
    }
    ~PrivateScreen()
    {
        m_windowManager.kill();
        m_windowManager.waitForFinished(10000);
    }
    PrivateScreen(const PrivateScreen&) = delete;
    PrivateScreen& operator=(const PrivateScreen&) = delete;

    bool up() const { return m_up; }
    // Why it is not up.
    const QString& why() const { return m_why; }
    const QByteArray& display() const { return m_display; }
    // The file with the server's cookie.
    QString xauthority() const { return m_server.xauthority(); }
    // The server is gone at once, as when it crashes: no client is told goodbye.
    void kill() { m_server.kill(); }

private:
    test_support::PrivateXServer m_server;
    QByteArray m_display;
    QProcess m_windowManager;
    bool m_up = false;
    QString m_why;
};

// Calls `each` with every row of the table as stored; a table the program never made holds no
// rows. False when it could not be read.
template <class R, class Each>
bool eachRow(platform::tables::TableSet& set, const platform::tables::TableDef<R>& def, Each each)
{
    auto& table = set.table(def);
    if (const platform::tables::Status opened = table.open(); !opened)
        return opened.is(platform::tables::Code::FileNotFound);
    table.setPhysical();
    while (table.next())
        each(table.rec);
    return true;
}

// What the probe last said of the screen.
struct Screen {
    QString active;   // the active window's class
    QString modal;    // the modal window's class
    QString window;   // the procedure window with the keyboard
    QString focus;    // the control with the keyboard
};

std::optional<Screen> probeLine(const QByteArray& line)
{
    const QString text = QString::fromUtf8(line).trimmed();
    if (!text.startsWith(QLatin1String("sonda: ")))
        return std::nullopt;
    Screen s;
    for (const QString& field : text.mid(7).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString value = field.section(QLatin1Char('='), 1);
        if (field.startsWith(QLatin1String("ativa=")))
            s.active = value;
        else if (field.startsWith(QLatin1String("modal=")))
            s.modal = value;
        else if (field.startsWith(QLatin1String("janela=")))
            s.window = value;
        else if (field.startsWith(QLatin1String("foco=")))
            s.focus = value;
    }
    return s;
}

// The shop, vestrina started on it as the shop's user, and what the program's probe said.
class Counter {
public:
    Counter()
    {
        for (const QString& folder : {program, data})
            QDir().mkpath(folder);
        test_support::makeSessionFolders(home);
        program_test::writeProgramIni(program, data, 1, QStringLiteral("[Lembrete]\r\nLembrete=1\r\n"));
        // The probe, where the shop's user reads it: the build folder may be closed to others.
        QDir().mkpath(QDir(probeFolder()).filePath(QStringLiteral("generic")));
        m_written = QFile::copy(QStringLiteral(PROBE_PLUGIN_FOLDER "/generic/libvestrina_sonda.so"),
                                QDir(probeFolder()).filePath(
                                    QStringLiteral("generic/libvestrina_sonda.so")));

        // Yesterday's order 101 on file: the receipt book stands at it.
        m_written = m_written && program_test::writeClerksShop(data, [](test_support::ShopData& shop) {
            shop.order(1, FiledOrder)
                .client(7, ClientName)
                .entered(platform::DayNumber{platform::today().value - 1})
                .item({QStringLiteral("CAMISA"), QStringLiteral("ALGODAO"),
                       QStringLiteral("PRETO")},
                      "1", "10")
                .amounts("10", "0");
        });
        m_written = m_written && bool(test_support::giveToShopUser(program))
            && bool(test_support::giveToShopUser(data)) && bool(test_support::giveToShopUser(home));
    }
    ~Counter()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    bool written() const { return m_written; }
    // The probe's plugin folder, in the shop user's home.
    QString probeFolder() const { return QDir(home).filePath(QStringLiteral("sonda")); }

    // vestrina on `display`, with the server's cookie `xauthority`, in the session of `sessionManager` (none when empty).
    void start(const QByteArray& display, const QString& xauthority, const QString& sessionManager)
    {
        // The server's cookie, given to the shop's user in its home.
        const QString cookie = QDir(home).filePath(QStringLiteral(".Xauthority"));
        QFile::remove(cookie);
        if (!QFile::copy(xauthority, cookie)
            || ::chown(QFile::encodeName(cookie).constData(), test_support::ShopUserId,
                       test_support::ShopGroupId) != 0)
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER",
                                     "XDG_SESSION_TYPE", "WAYLAND_DISPLAY", "LC_ALL"})
            env.remove(QString::fromLatin1(variable));
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        env.insert(QStringLiteral("XAUTHORITY"), cookie);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!sessionManager.isEmpty())
            env.insert(QStringLiteral("SESSION_MANAGER"), sessionManager);
        test_support::putSessionFolders(env, home);
        env.insert(QStringLiteral("VESTRINA_PASTA_PROGRAMA"), program);
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), probeFolder());
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("vestrina_sonda"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setWorkingDirectory(program);
        const QStringList command =
            test_support::asShopUser(QStringLiteral(VESTRINA_PROGRAM), {});
        m_process.start(command.front(), command.mid(1));
        m_process.waitForStarted(30000);
    }

    qint64 pid() const { return m_process.processId(); }

    // Waits (at most a minute) until the probe says the screen shows what `shows` asks for;
    // the screen as it stood when the wait began counts too.
    bool waitFor(const std::function<bool(const Screen&)>& shows)
    {
        if (m_screen && shows(*m_screen))
            return true;
        const QDeadlineTimer deadline(60000);
        for (;;) {
            for (int end = m_output.indexOf('\n', m_read); end >= 0;
                 end = m_output.indexOf('\n', m_read)) {
                const QByteArray line = m_output.mid(m_read, end - m_read);
                m_read = end + 1;
                if (auto screen = probeLine(line)) {
                    m_screen = screen;
                    if (shows(*m_screen))
                        return true;
                }
            }
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            if (m_process.waitForReadyRead(int(deadline.remainingTime())))
                m_output += m_process.readAll();
        }
    }
    // The control with the keyboard now.
    QString focus() const { return m_screen ? m_screen->focus : QString(); }

    // Waits (at most a minute) for the program's end: false when it still runs.
    bool waitForEnd()
    {
        m_process.waitForFinished(60000);
        m_output += m_process.readAll();
        return m_process.state() == QProcess::NotRunning;
    }
    // How it ended: its status, or nullopt when a signal killed it.
    std::optional<int> status() const
    {
        if (m_process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return m_process.exitCode();
    }
    QString output() const { return QString::fromUtf8(m_output); }

    // The rows of the clerk's order as another station reads them once the program has ended:
    // the orders on file (with their clients), the new order's garments and payments, and the
    // number the receipt book stands at.
    QString storedRows() const
    {
        platform::tables::TableSet set(data);
        QStringList orders;
        QStringList garments;
        QStringList payments;
        std::uint32_t book = 0;
        const bool read =
            eachRow(set, startup::servicoTable(),
                    [&](const startup::ServicoRecord& r) {
                        orders << QStringLiteral("%1 (client %2%3%4)")
                                      .arg(r.numeroServico.raw())
                                      .arg(r.codigoCliente)
                                      .arg(r.baixaServico ? QStringLiteral(", settled") : QString(),
                                           r.incompleto ? QStringLiteral(", incomplete")
                                                        : QString());
                    })
            && eachRow(set, startup::itensTable(),
                       [&](const startup::ItensRecord& r) {
                           if (r.numeroServico.raw() == NewOrder)
                               garments << r.nomeRoupa.trimmed();
                       })
            && eachRow(set, startup::pagamentoTable(),
                       [&](const startup::PagamentoRecord& r) {
                           if (r.numeroServico.raw() == NewOrder)
                               payments << QString::number(r.valorParcela.raw());
                       })
            && eachRow(set, startup::entregadorTable(), [&](const startup::EntregadorRecord& r) {
                   if (r.codigo == 1)
                       book = r.numeroTalao;
               });
        if (!read)
            return QStringLiteral("a table could not be read");
        return QStringLiteral("SERVICO %1; ITENS %2; PAGAMENTO %3; talão em %4")
            .arg(orders.join(QStringLiteral(", ")), garments.join(QStringLiteral(", ")),
                 payments.join(QStringLiteral(", ")))
            .arg(book);
    }

private:
    test_support::SharedFolder m_root;

public:
    const QString program = m_root.file(QStringLiteral("programa"));
    const QString data = m_root.file(QStringLiteral("dados"));
    const QString home = m_root.file(QStringLiteral("home"));

private:
    bool m_written = false;
    QProcess m_process;
    QByteArray m_output;
    qsizetype m_read = 0;
    std::optional<Screen> m_screen;
};

// Where the clerk is when the program is told to end.
enum class State {
    Login,             // the login window, before the frame
    Numbered,          // F2 in the order browse: the order stored with its number, nothing else
    HeaderTyped,       // its telephone typed and left: the client shown, not stored
    ClientLookup,      // F7: the client lookup open over it
    FirstGarmentForm,  // F2 on its garments: the header stored for the garment, whose form is open
    TagPicker,         // the garment's brand picker open ("Seleção")
    Question,          // "Ca&ncela" asking whether to cancel the order
    GarmentStored,     // a garment stored on it
    GarmentPaid,       // a garment stored and paid in full
};

enum class Ending { Sigterm, Sighup, SessionEnd, DisplayLost };

} // namespace

Q_DECLARE_METATYPE(State)

namespace {

bool keptState(State state)
{
    return state == State::GarmentStored || state == State::GarmentPaid;
}

// The rows once the order is given back (as the shop was written), and once it is kept: stored
// as incomplete, for F4 and then F11 to finish.
QString givenBackRows()
{
    return QStringLiteral("SERVICO %1 (client 7); ITENS ; PAGAMENTO ; talão em %1").arg(FiledOrder);
}

QString keptRows(bool paid)
{
    return QStringLiteral("SERVICO %1 (client 7), %2 (client 7, incomplete); ITENS CAMISA; "
                          "PAGAMENTO %3; talão em %2")
        .arg(FiledOrder)
        .arg(NewOrder)
        .arg(paid ? QStringLiteral("1000") : QString());
}

// The clerk at the counter: keys through the X server, each step waiting for what the screen
// shows next. Returns what did not come, empty when every step came.
class Clerk {
public:
    Clerk(Counter& counter, test_support::X11Input& input) : m_counter(counter), m_input(input) {}

    QString reach(State state)
    {
        if (state == State::Login) {
            see("the login", [](const Screen& s) { return s.focus == QLatin1String("GLO:Login"); });
            return m_missing;
        }
        if (!logIn() || !newOrder())
            return m_missing;
        switch (state) {
        case State::Login:
        case State::Numbered: break;
        case State::HeaderTyped: typeHeader(); break;
        case State::ClientLookup:
            m_input.key("F7");
            see("the client lookup",
                [](const Screen& s) { return s.window == QLatin1String("registers::PesquisaClientes"); });
            break;
        case State::FirstGarmentForm: typeHeader() && openGarmentForm(); break;
        case State::TagPicker: typeHeader() && openGarmentForm() && chooseGarment() && openPicker(); break;
        case State::Question:
            typeHeader();
            m_input.altKey("n");
            see("the question whether to cancel",
                [](const Screen& s) { return s.modal == QLatin1String("shell::NeatMessageWindow"); });
            break;
        case State::GarmentStored: typeHeader() && addGarment(); break;
        case State::GarmentPaid: typeHeader() && addGarment() && payInFull(); break;
        }
        return m_missing;
    }

private:
    bool see(const char* what, const std::function<bool(const Screen&)>& shows)
    {
        if (!m_missing.isEmpty())
            return false;
        if (!m_counter.waitFor(shows))
            m_missing = QString::fromUtf8(what);
        return m_missing.isEmpty();
    }
    bool inForm(const Screen& s, const char* form) const
    {
        return s.window == QLatin1String(form) && s.modal == QLatin1String("-");
    }
    // One Tab, and the focus moved on.
    bool tab(const char* what)
    {
        const QString before = m_counter.focus();
        m_input.key("Tab");
        return see(what, [before](const Screen& s) { return s.focus != before; });
    }

    bool logIn()
    {
        if (!see("the login", [](const Screen& s) { return s.focus == QLatin1String("GLO:Login"); }))
            return false;
        m_input.type(ClerkLogin);
        m_input.key("Tab");
        if (!see("the password entry",
                 [](const Screen& s) { return s.focus == QLatin1String("GLO:Password"); }))
            return false;
        m_input.type(ClerkPassword);
        m_input.key("Return");
        return see("the main frame", [](const Screen& s) {
            return s.active == QLatin1String("shell::Main") && s.modal == QLatin1String("-");
        });
    }
    bool newOrder()
    {
        m_input.altKey("a");
        m_input.key("9");
        if (!see("the order browse", [](const Screen& s) {
                return s.window == QLatin1String("orders::PesquisaServico");
            }))
            return false;
        m_input.key("F2");
        // The telephone takes the keys once the order holds its number.
        return see("a new order numbered", [this](const Screen& s) {
            return inForm(s, "orders::CadastraServico") && s.focus == QLatin1String("SER:Telefone");
        });
    }
    bool typeHeader()
    {
        m_input.type(ClientPhone);
        m_input.key("Tab");
        return see("the telephone left for the next field", [this](const Screen& s) {
            return inForm(s, "orders::CadastraServico") && s.focus != QLatin1String("SER:Telefone");
        });
    }
    bool openGarmentForm()
    {
        m_input.key("F2");
        return see("the first garment's form", [this](const Screen& s) {
            return inForm(s, "orders::CadastraItensServico") && s.focus == QLatin1String("List");
        });
    }
    // CAMISA in ALGODAO and PRETO, typed into the garment's lists.
    bool chooseGarment()
    {
        m_input.type(QStringLiteral("CAMISA"));
        for (int i = 0; i < 3; ++i)
            if (!tab("the fabric's list"))
                return false;
        m_input.type(QStringLiteral("ALGODAO"));
        if (!tab("the colour's list"))
            return false;
        m_input.type(QStringLiteral("PRETO"));
        return see("PRETO typed", [](const Screen& s) { return s.focus == QLatin1String("List:3"); });
    }
    bool openPicker()
    {
        for (int i = 0; i < 40 && m_counter.focus() != QLatin1String("Selecao:2"); ++i)
            if (!tab("the brand's \"Seleção\""))
                return false;
        m_input.key("space");
        return see("the brand picker", [this](const Screen& s) {
            return inForm(s, "orders::TagPicker");
        });
    }
    bool addGarment()
    {
        if (!openGarmentForm() || !chooseGarment() || !tab("Qtde") || !tab("Qtde"))
            return false;
        if (!see("Qtde", [](const Screen& s) { return s.focus == QLatin1String("ITE:Quantidade"); }))
            return false;
        m_input.type(QStringLiteral("1"));
        m_input.key("F2");
        return see("the garment stored, back on the order", [this](const Screen& s) {
            return inForm(s, "orders::CadastraServico");
        });
    }
    bool payInFull()
    {
        m_input.altKey("2");
        if (!see("the payment list", [](const Screen& s) { return s.focus == QLatin1String("List:2"); }))
            return false;
        m_input.key("F2");
        if (!see("the payment form", [this](const Screen& s) {
                return inForm(s, "orders::CadastraItensPagamento");
            }))
            return false;
        if (!tab("the form of payment"))
            return false;
        m_input.type(QStringLiteral("d"));
        if (!tab("Valor"))
            return false;
        m_input.type(QStringLiteral("10"));
        m_input.key("F2");
        return see("the payment stored, back on the order", [this](const Screen& s) {
            return inForm(s, "orders::CadastraServico");
        });
    }

    Counter& m_counter;
    test_support::X11Input& m_input;
    QString m_missing;
};

} // namespace

class UnattendedEndX11Test : public QObject {
    Q_OBJECT
public:
    // The test's own application needs no screen: the program's is its own.
    static void initMain() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

private slots:
    void bySigterm_data() { states(); }
    void bySigterm() { endAt(Ending::Sigterm); }
    void bySighup_data() { states(); }
    void bySighup() { endAt(Ending::Sighup); }
    void bySessionEnd_data() { states(); }
    void bySessionEnd() { endAt(Ending::SessionEnd); }
    void byDisplayLoss_data() { states(); }
    void byDisplayLoss() { endAt(Ending::DisplayLost); }

private:
    void states();
    void endAt(Ending ending);
};

void UnattendedEndX11Test::states()
{
    QTest::addColumn<State>("state");
    QTest::newRow("login") << State::Login;
    QTest::newRow("F2 only") << State::Numbered;
    QTest::newRow("header typed") << State::HeaderTyped;
    QTest::newRow("client lookup") << State::ClientLookup;
    QTest::newRow("first garment's form") << State::FirstGarmentForm;
    QTest::newRow("brand picker") << State::TagPicker;
    QTest::newRow("question open") << State::Question;
    QTest::newRow("a garment") << State::GarmentStored;
    QTest::newRow("a garment paid") << State::GarmentPaid;
}

void UnattendedEndX11Test::endAt(Ending ending)
{
    QFETCH(State, state);
    for (const char* tool : {"Xvfb", "openbox", "xprop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            if (qgetenv("VESTRINA_X11_TESTS") == "1")
                QFAIL(qPrintable(QStringLiteral("%1 is missing").arg(QString::fromLatin1(tool))));
            QSKIP("no Xvfb, openbox or xprop");
        }
    }
    PrivateScreen screen;
    QVERIFY2(screen.up(), qPrintable(QStringLiteral("the run's X server is not up: ") + screen.why()));
    std::optional<test_support::TestSessionManager> session;
    if (ending == Ending::SessionEnd) {
        session.emplace();
        QVERIFY2(session->listening(), "the session manager does not listen");
    }
    Counter counter;
    QVERIFY2(counter.written(), "the shop was not written");
    counter.start(screen.display(), screen.xauthority(),
                  session ? session->address() : QString());
    // The clerk's own connection shows the cookie too.
    const test_support::ScopedEnvironment cookie("XAUTHORITY", screen.xauthority().toLocal8Bit());
    {
        // The clerk's connection goes before the server may: Xlib ends a process whose
        // connection breaks.
        test_support::X11Input input(screen.display());
        QVERIFY2(input.usable(), "no XTEST on the run's X server");
        Clerk clerk(counter, input);
        const QString missing = clerk.reach(state);
        if (!missing.isEmpty()) {
            const QString picture = QDir::temp().filePath(
                QStringLiteral("vestrina-fim-sem-resposta-%1.png")
                    .arg(QString::fromUtf8(QTest::currentDataTag()))
                    .replace(QLatin1Char(' '), QLatin1Char('-')));
            input.screenPicture().save(picture);
            QFAIL(qPrintable(QStringLiteral("%1 did not come (the screen: %2); the program said:\n%3")
                                 .arg(missing, picture, counter.output())));
        }
    }

    switch (ending) {
    case Ending::Sigterm: ::kill(pid_t(counter.pid()), SIGTERM); break;
    case Ending::Sighup: ::kill(pid_t(counter.pid()), SIGHUP); break;
    case Ending::SessionEnd:
        QVERIFY2(session->waitForClient(0), "the program did not join the session");
        QVERIFY2(session->endSession(60000), "the program did not answer the session's end");
        break;
    case Ending::DisplayLost: screen.kill(); break;
    }
    QVERIFY2(counter.waitForEnd(), qPrintable(QStringLiteral("the program still runs:\n")
                                              + counter.output()));
    QCOMPARE(counter.storedRows(),
             keptState(state) ? keptRows(state == State::GarmentPaid) : givenBackRows());
    const std::optional<int> status = counter.status();
    QVERIFY2(status == 0,
             qPrintable((status ? QStringLiteral("status %1").arg(*status)
                                : QStringLiteral("killed by a signal"))
                        + QStringLiteral(":\n") + counter.output()));
    // Nothing was meant for a clerk to read: the way out asked and told nothing.
    QVERIFY2(!counter.output().contains(QStringLiteral("mensagem sem ninguém para responder")),
             qPrintable(counter.output()));
}

UI_TEST_CLASS(UnattendedEndX11Test)
#include "unattended_end_x11_uitest.moc"
