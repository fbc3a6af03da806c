#pragma once
// vestrina as a clerk meets it at the counter, on an X server with a window manager: the
// program's own start (its login, main frame, message window, styles, focus marks, entry
// history and every procedure), on a program folder that has a typing history and a data folder
// of a small shop. The clerk works from a thread of the test with keys and clicks sent through
// the X server (XTEST), as a keyboard and a mouse send them; it waits for what the screen shows
// (a window up, the focus in a field, a click received) by asking the program's thread, never
// for a fixed time. Without an X server every test skips; scripts/run-x11-window-tests.sh runs
// them on Xvfb with openbox.

#include "orders/ui/cadastra_itens_pagamento.h"
#include "orders/ui/cadastra_itens_servico.h"
#include "orders/ui/cadastra_servico.h"
#include "orders/ui/pesquisa_servico.h"
#include "platform/access/access_store.h"
#include "platform/dates/dates.h"
#include "platform/tables/typed.h"
#include "program/program_entry.h"
#include "program/vestrina_start.h"
#include "shell/auto_complete.h"
#include "shell/mainframe/ui/main_frame.h"
#include "shell/ui/input_judge.h"
#include "shell/ui/neat_message.h"
#include "shell/ui/procedure_window.h"
#include "startup/program_halt.h"
#include "startup/tables/clientes.h"
#include "startup/tables/pagamento.h"
#include "tests/program/clerks_shop.h"
#include "tests/program/program_folders.h"
#include "tests/support/shop_data.h"
#include "tests/support/x11_input.h"

#include <QAbstractNativeEventFilter>
#include <QKeyEvent>
#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include <xcb/xcb.h>

namespace x11_clerk {

// ---- The application ----------------------------------------------------------------------------

// The X tests' application: what a test watches sees every event the program is given, before
// any filter of the program's. An application filter would not do: one the program installs
// later (a message or a lookup as it opens) goes before it and may drop the key it waits for.
class WatchedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    using Watch = std::function<void(QObject*, QEvent*)>;

    // Called on the program's thread with every event, until unwatch(); the number to stop it.
    static int watch(Watch watch)
    {
        watches().push_back({++lastWatch(), std::move(watch)});
        return lastWatch();
    }
    static void unwatch(int number)
    {
        std::erase_if(watches(), [number](const auto& w) { return w.first == number; });
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        for (std::size_t i = 0; i < watches().size(); ++i)
            watches()[i].second(receiver, event);
        return QApplication::notify(receiver, event);
    }

private:
    static std::vector<std::pair<int, Watch>>& watches()
    {
        static std::vector<std::pair<int, Watch>> all;
        return all;
    }
    static int& lastWatch()
    {
        static int number = 0;
        return number;
    }
};

// The X tests run in it: x11_clerk.h goes before tests/support/qt_test_classes.h.
#ifdef UI_TEST_APPLICATION
#error "x11_clerk.h must come before qt_test_classes.h, which names the tests' application"
#endif
#define UI_TEST_APPLICATION x11_clerk::WatchedApplication

// The shop the clerk works in (clerks_shop.h).
inline const QString& Login = program_test::ClerkLogin;
inline const QString& Password = program_test::ClerkPassword;
inline const QString& Phone = program_test::ClientPhone;
inline const QString& ClientName = program_test::ClientName;
// Another client, whose telephone the clerk types over Maria's.
inline const QString OtherPhone = QStringLiteral("1133330106");
inline const QString OtherClientName = QStringLiteral("Ana Almeida 262");

// ---- The display ----------------------------------------------------------------------------

// The X server when there is a display and no other platform was asked for, else the offscreen
// platform, where every test skips. For a test class's initMain(), before the application.
inline void chooseDisplay()
{
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY")
        && (asked.isEmpty() || asked.startsWith("xcb"));
    qputenv("QT_QPA_PLATFORM", x11 ? "xcb;offscreen" : "offscreen");
}

// Empty when the tests can run: an X server with XTEST and a window manager that frames the
// windows; else why not. A window manager started just before may take a few seconds to come
// up: a new window is shown each second until one is framed.
inline QString screenMissing()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("no X server (DISPLAY)");
    if (!test_support::X11Input().usable())
        return QStringLiteral("the X server has no XTEST extension");
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        QWidget probe;
        probe.resize(100, 80);
        probe.show();
        if (QTest::qWaitFor([&] { return probe.frameGeometry() != probe.geometry(); }, 1000))
            return {};
    }
    return QStringLiteral("no window manager frames the windows");
}

// Skips without the screen, unless the run promised one (VESTRINA_X11_TESTS=1, as
// scripts/run-x11-window-tests.sh does): then its absence fails.
#define X11_CLERK_NEEDS_SCREEN()                                                                  \
    do {                                                                                          \
        const QString missing = x11_clerk::screenMissing();                                       \
        if (!missing.isEmpty() && qgetenv("VESTRINA_X11_TESTS") != "1")                           \
            QSKIP(qPrintable(missing));                                                           \
        QVERIFY2(missing.isEmpty(), qPrintable(missing));                                         \
    } while (false)

// A test class of the program on the screen: on the X server when there is one, each of its
// cases skipped (or failed, as told above) without it.
class ScreenTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { chooseDisplay(); }

private slots:
    void initTestCase() { X11_CLERK_NEEDS_SCREEN(); }
};

// ---- The shop -------------------------------------------------------------------------------

// The program folder (vestrina.INI naming the data folder, no help reminder, the typing history
// of the login and of the cheque's bank data) and the data folder (a deliverer with a receipt
// book, two clients found by their phones, CAMISA in ALGODAO and PRETO at 10,00, the clerk's
// login),
// in a temporary folder with the per-user folders of the program's session.
struct Shop : program_test::ProgramFolders {
    // `more`: what a row adds to the shop (an order on file …).
    explicit Shop(const std::function<void(test_support::ShopData&)>& more = {})
        : ProgramFolders(QStringLiteral("[Lembrete]\r\nLembrete=1\r\n"))
    {
        written = program_test::writeClerksShop(data, [&more](test_support::ShopData& shop) {
            shop.client(262, OtherClientName).telefones = OtherPhone;
            if (more)
                more(shop);
        });

        // The typing history the program folder has after some days at the counter.
        const shell::AutoCompleteHistory history(program);
        for (const auto& [procedure, control, text] :
             {std::tuple{"SplashLogin", "?GLO:Login", "caixa"},
              std::tuple{"SplashLogin", "?GLO:Login", "gerente"},
              std::tuple{"CadastraItensPagamento", "?PAG:NrBanco", "001"},
              std::tuple{"CadastraItensPagamento", "?PAG:NrBanco", "237"},
              std::tuple{"CadastraItensPagamento", "?PAG:NrAgencia", "1234"}})
            written = written
                && bool(history.remember(QString::fromLatin1(procedure),
                                         QString::fromLatin1(control),
                                         QString::fromLatin1(text)));
    }

    bool written = false;
};

// Order 170 of Maria, entered on `day`: one CAMISA of 10, `paid` of it paid (a row the test adds
// to the shop).
inline test_support::ShopData::Order camisaOrder(test_support::ShopData& data,
                                                 platform::DayNumber day, const char* paid)
{
    return data.order(1, 170)
        .client(7, ClientName)
        .entered(day)
        .item({QStringLiteral("CAMISA"), {}, {}}, "1", "10")
        .amounts("10", paid);
}

// The payments of an order stored in PAGAMENTO, as "value/mark", read as another station reads
// them.
inline QStringList storedPayments(const QString& data, std::int64_t order)
{
    platform::tables::TableSet set(data);
    auto& pagamento = set.table(startup::pagamentoTable());
    QStringList rows;
    if (!pagamento.open())
        return {QStringLiteral("PAGAMENTO unreadable")};
    pagamento.setPhysical();
    while (pagamento.next())
        if (pagamento.rec.numeroServico.raw() == order)
            rows << QStringLiteral("%1/%2")
                        .arg(pagamento.rec.valorParcela.raw())
                        .arg(pagamento.rec.sinal.trimmed());
    return rows;
}

// The city stored for client `code`, read as another station reads it.
inline QString storedCity(const QString& data, std::uint32_t code)
{
    platform::tables::TableSet set(data);
    auto& clientes = set.table(startup::clientesTable());
    if (!clientes.open())
        return QStringLiteral("CLIENTES unreadable");
    clientes.setPhysical();
    while (clientes.next())
        if (clientes.rec.codigo == code)
            return clientes.rec.cidade.trimmed();
    return QStringLiteral("no client %1").arg(code);
}

// ---- The windows up on the screen -----------------------------------------------------------

// The frame of the running program, if it is still there.
inline shell::Main* mainFrame()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<shell::Main*>(w))
            return main;
    return nullptr;
}

// The sub-window that holds `window`.
inline QMdiSubWindow* hostOf(QWidget* window)
{
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

// The sub-window of procedure `name`'s window not ended, shown or not (a minimised sub-window
// hides its window).
inline QMdiSubWindow* hostOfProcedure(const QString& name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* window = qobject_cast<shell::ProcedureWindow*>(w);
            window && window->procedureName() == name && !window->isClosed())
            return hostOf(window);
    return nullptr;
}

// The server's up marks of the program's windows, as the clerk sees them come: the notices of the
// property the program appends to a window once it has drawn a window that takes no input given
// before it was up (input_judge.h), each stamped with the server's time, matched to the window
// shown last before it on that native window. Made on the program's thread by runProgram, before
// the program's first window; read there.
class UpMarks final : public QObject, public QAbstractNativeEventFilter {
public:
    UpMarks() : QObject(qApp)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
            const char* const name = "_VESTRINA_TIME_MARK";
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection,
                xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)),
                                name),
                nullptr);
            if (reply)
                m_atom = reply->atom;
            std::free(reply);
            const char* const xinput = "XInputExtension";
            xcb_query_extension_reply_t* extension = xcb_query_extension_reply(
                connection,
                xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(xinput)),
                                    xinput),
                nullptr);
            m_xinput = extension && extension->present ? extension->major_opcode : 0;
            std::free(extension);
        }
        qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
        s_marks = this;
    }
    ~UpMarks() override { qApp->removeNativeEventFilter(this); }

    static UpMarks* get() { return s_marks; }

    // The server's time `window` was up at, once its mark has come.
    std::optional<std::uint32_t> upTime(const QWidget& window) const
    {
        const Notice* notice = noticeOf(window);
        return notice ? std::optional<std::uint32_t>(notice->time) : std::nullopt;
    }
    // Up a person's time ago (on the program's clock, which is behind the server's), and no key
    // or click given for that long: what the clerk gives now begins a run of its own after it.
    bool isUp(const QWidget& window) const
    {
        const Notice* notice = noticeOf(window);
        const int reaction = shell::reactionTime();
        return notice && notice->came.elapsed() >= reaction
            && (!m_pressed.isValid() || m_pressed.elapsed() >= reaction);
    }

    // How many notices of marks the program has read.
    std::size_t noticeCount() const { return m_notices.size(); }
    // The property whose notices are the marks.
    xcb_atom_t markAtom() const { return m_atom; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F;
        // A key, or a button of the core protocol or of the input extension (XI_ButtonPress).
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        // A key held down repeats as presses with no release between (the program asks the
        // server so): no press of the clerk's.
        if (kind == XCB_KEY_PRESS
            && !m_down.insert(static_cast<const xcb_key_press_event_t*>(message)->detail).second)
            return false;
        if (kind == XCB_KEY_RELEASE)
            m_down.erase(static_cast<const xcb_key_release_event_t*>(message)->detail);
        if (kind == XCB_KEY_PRESS || kind == XCB_BUTTON_PRESS
            || (kind == XCB_GE_GENERIC && m_xinput != 0 && generic->extension == m_xinput
                && generic->event_type == 4))
            m_pressed.start();
        if (kind != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notice = static_cast<const xcb_property_notify_event_t*>(message);
        if (notice->atom == m_atom && m_atom != 0) {
            m_notices.push_back({notice->window, notice->time, {}});
            m_notices.back().came.start();
        }
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            m_shown[static_cast<QWidget*>(watched)] = m_notices.size();
        return false;
    }

private:
    struct Notice {
        std::uint32_t window;
        std::uint32_t time;
        QElapsedTimer came;
    };
    const Notice* noticeOf(const QWidget& window) const
    {
        const auto shown = m_shown.find(&window);
        const QWidget* top = window.window();
        if (shown == m_shown.end() || !top->internalWinId())
            return nullptr;
        const auto native = static_cast<std::uint32_t>(top->internalWinId());
        for (std::size_t i = shown->second; i < m_notices.size(); ++i)
            if (m_notices[i].window == native)
                return &m_notices[i];
        return nullptr;
    }

    static inline UpMarks* s_marks = nullptr;
    xcb_atom_t m_atom = 0;
    std::uint8_t m_xinput = 0;   // the input extension's major opcode
    std::vector<Notice> m_notices;
    std::map<const QWidget*, std::size_t> m_shown;   // the notices come before each showed
    QElapsedTimer m_pressed;   // since the last key or click the server sent
    std::set<std::uint8_t> m_down;   // the keys down
};

// The program's thread: `window`'s up mark, once it has come; whether it has been up a person's
// time, no key or click given for that long.
inline std::optional<std::uint32_t> upTime(const QWidget& window)
{
    return UpMarks::get() ? UpMarks::get()->upTime(window) : std::nullopt;
}
inline bool isUp(const QWidget& window)
{
    return UpMarks::get() && UpMarks::get()->isUp(window);
}

// ---- The keys the program was handed --------------------------------------------------------

// The key presses the toolkit has handed to the program, by their stamps: watched ahead of the
// program's filters, it sees each key before any of them may drop it.
class DeliveredKeys final : public QObject {
public:
    DeliveredKeys()
        : QObject(qApp), m_watch(WatchedApplication::watch([this](QObject*, QEvent* event) {
              if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
                  const auto stamp =
                      static_cast<std::uint32_t>(static_cast<QKeyEvent*>(event)->timestamp());
                  if (!has(stamp))
                      m_stamps.push_back(stamp);
              }
          }))
    {
    }
    ~DeliveredKeys() override { WatchedApplication::unwatch(m_watch); }
    bool has(std::uint32_t time) const
    {
        return std::find(m_stamps.begin(), m_stamps.end(), time) != m_stamps.end();
    }
    std::uint32_t last() const { return m_stamps.empty() ? 0 : m_stamps.back(); }

private:
    std::vector<std::uint32_t> m_stamps;
    int m_watch;
};

// The key presses the program received from the X server, by their stamps, as they come (before
// any part of the program may drop them). Read on the program's thread.
class ServerKeys final : public QAbstractNativeEventFilter {
public:
    ServerKeys() { qApp->installNativeEventFilter(this); }
    ~ServerKeys() override { qApp->removeNativeEventFilter(this); }
    int count() const { return int(m_presses.size()); }
    std::uint32_t last() const { return m_presses.empty() ? 0 : m_presses.back(); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        if ((static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F)
            == XCB_KEY_PRESS)
            m_presses.push_back(static_cast<const xcb_key_press_event_t*>(message)->time);
        return false;
    }

private:
    std::vector<std::uint32_t> m_presses;
};

// Waits, on the test's clock, until `ms` have passed since `since`: the server's clock, which
// stamped what came before, is then at least that far on too.
inline void letPass(const QElapsedTimer& since, int ms)
{
    while (since.elapsed() < ms)
        QThread::msleep(5);
}

// ---- The clerk ------------------------------------------------------------------------------

// The clerk gives up on a step whose window did not come.
struct GaveUp {};

// Counts the clicks the program received from the window system: their presses, as they reach
// a window of the program (a window under a question is never clicked; a release may not come
// where the press went).
class ClickCount final : public QObject {
public:
    ClickCount() { qApp->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType())
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

class Clerk {
public:
    explicit Clerk(const Shop& shop) : shop(shop) {}

    // Runs `f` on the program's thread and returns what it returns. The program answers between
    // two of its events, also while a question or a form runs its own loop.
    template <class F>
    auto gui(F f) -> std::invoke_result_t<F>
    {
        using R = std::invoke_result_t<F>;
        auto answer = std::make_shared<std::promise<R>>();
        auto future = answer->get_future();
        QMetaObject::invokeMethod(
            qApp,
            [answer, f = std::move(f)]() mutable {
                if constexpr (std::is_void_v<R>) {
                    f();
                    answer->set_value();
                } else {
                    answer->set_value(f());
                }
            },
            Qt::QueuedConnection);
        if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            qFatal("vestrina did not answer for 60 s");
        return future.get();
    }

    // Waits until the screen shows what `shown` tells (asked on the program's thread); gives up
    // the work, with `what` among the failures, when it does not within `ms`.
    void waitUntil(const QString& what, std::function<bool()> shown, int ms = 60000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!gui(shown)) {
            if (waited.elapsed() > ms) {
                failures << QStringLiteral("did not happen: ") + what + QStringLiteral("; ")
                        + gui(&Clerk::pictureOfTheScreen);
                throw GaveUp{};
            }
            QThread::msleep(20);
        }
    }

    // A click at the point `where` gives (asked on the program's thread), once the program has
    // received it and run what it posted meanwhile; the keys typed next come after it.
    void click(const std::function<QPoint()>& where)
    {
        QPoint at;
        waitUntil(QStringLiteral("the place of the click on the screen"), [&at, &where] {
            at = where();
            return !at.isNull();
        });
        const int before = gui([this] { return clicks->count(); });
        input.click(at);
        waitUntil(QStringLiteral("the click reached the program"),
                  [this, before] { return clicks->count() > before; });
        gui([] {});
    }
    void clickOn(const std::function<QWidget*()>& control)
    {
        click([control] {
            QWidget* w = control();
            return w ? onScreen(w, w->rect().center()) : QPoint();
        });
    }

    // The key `name` pressed, once the server has sent it to the program (`server`) and the
    // toolkit has handed it to a window (`delivered`, made after the program's own filters), and
    // what the program posted meanwhile run; the keys typed next come after it. A key that went
    // to another client, the program's window not having the keyboard, fails the work.
    void keyGiven(const char* name, const ServerKeys* server, const DeliveredKeys* delivered)
    {
        given(QString::fromLatin1(name), 1, [this, name] { input.key(name); }, server, delivered);
    }
    // The same for Alt and the key `name` (two presses, the key's last).
    void altKeyGiven(const char* name, const ServerKeys* server, const DeliveredKeys* delivered)
    {
        given(QStringLiteral("Alt+") + QString::fromLatin1(name), 2,
              [this, name] { input.altKey(name); }, server, delivered);
    }

    // The program's thread: the point `local` of `control` on the screen, once the control
    // shows there (its window mapped and placed by the window manager); else a null point.
    static QPoint onScreen(QWidget* control, QPoint local)
    {
        QWidget* window = control ? control->window() : nullptr;
        const bool shown = window && control->isVisible() && control->isEnabled()
            && window->windowHandle() && window->windowHandle()->isExposed()
            && window->frameGeometry() != window->geometry();
        return shown ? control->mapToGlobal(local) : QPoint();
    }

    // The program's thread: what the screen shows now, saved in the temporary folder.
    static QString pictureOfTheScreen()
    {
        static int taken = 0;
        const QString file = QDir::temp().filePath(QStringLiteral("vestrina-x11-%1-%2.png")
                                                       .arg(QCoreApplication::applicationPid())
                                                       .arg(++taken));
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || !screen->grabWindow(0).save(file))
            return QStringLiteral("no picture of the screen");
        return QStringLiteral("the screen is in ") + file;
    }

    // The program's thread: the widgets of the running program.
    static QWidget* focus() { return QApplication::focusWidget(); }
    static bool focusIs(const QString& name)
    {
        return focus() && focus()->objectName() == name;
    }
    static shell::NeatMessageWindow* question()
    {
        // Up a person's time, and with the keyboard: the keys typed now reach it.
        auto* w = shownQuestion();
        return w && isUp(*w) ? w : nullptr;
    }
    // The message shown and active, up a person's time or not.
    static shell::NeatMessageWindow* shownQuestion()
    {
        auto* w = qobject_cast<shell::NeatMessageWindow*>(QApplication::activeModalWidget());
        return w && w->isVisible() && w->isActiveWindow() ? w : nullptr;
    }
    static QAbstractButton* questionButton(const QString& text)
    {
        shell::NeatMessageWindow* w = question();
        for (std::size_t i = 0; w && i < w->buttonCount(); ++i)
            if (w->button(i)->text().remove(QLatin1Char('&')) == text)
                return w->button(i);
        return nullptr;
    }
    // A window of that class open and shown.
    template <class W>
    static W* open()
    {
        return notEnded<W>(true);
    }
    // No window of that class is open any more: each one has ended (a window only hidden, or
    // minimised, is still open).
    template <class W>
    static bool ended()
    {
        return !notEnded<W>(false);
    }
    // The first window of that class not ended (and shown, when `shown`), if any.
    template <class W>
    static W* notEnded(bool shown)
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* found = qobject_cast<W*>(w);
                found && !found->isClosed() && (!shown || found->isVisible()))
                return found;
        return nullptr;
    }
    // The window of the procedure `name`, open and shown.
    static shell::ProcedureWindow* procedureWindow(const QString& name)
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* window = qobject_cast<shell::ProcedureWindow*>(w); window
                && window->procedureName() == name && !window->isClosed() && window->isVisible())
                return window;
        return nullptr;
    }
    // The control with the keyboard is one of `window`'s: the keys typed now go there.
    static bool hasTheKeys(const QWidget* window)
    {
        return window && focus() && window->isAncestorOf(focus());
    }
    static QString labelText(QWidget* window, const QString& name)
    {
        auto* label = window ? window->findChild<QLabel*>(name) : nullptr;
        return label ? label->text().trimmed() : QString();
    }
    // The middle of the close button of the sub-window that holds `window`, on the screen.
    static QPoint closeBoxOf(QWidget* window)
    {
        return titleButtonOf(window, QStyle::SC_TitleBarCloseButton);
    }
    // The middle of the title bar's button `button` of the sub-window that holds `window`.
    static QPoint titleButtonOf(QWidget* window, QStyle::SubControl button)
    {
        auto* sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
        if (!sub)
            return {};
        QStyleOptionTitleBar title;
        title.initFrom(sub);
        title.subControls = QStyle::SC_All;
        title.titleBarFlags = sub->windowFlags();
        title.titleBarState = sub->windowState();
        title.state |= QStyle::State_Active;
        title.text = sub->windowTitle();
        const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
        const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, sub);
        title.rect = QRect(border, border, sub->width() - 2 * border, height);
        const QRect box = sub->style()->subControlRect(QStyle::CC_TitleBar, &title, button, sub);
        return onScreen(sub, box.center());
    }

    // Waits until the entry with the focus shows `typed` and the list of earlier texts that the
    // typing opened, if any, is on the screen: a person sees it before the next key.
    void waitForTyping(const QString& typed)
    {
        waitUntil(QStringLiteral("\"%1\" typed").arg(typed), [typed] {
            auto* entry = qobject_cast<QLineEdit*>(focus());
            QWidget* list = QApplication::activePopupWidget();
            return entry && entry->text().endsWith(typed)
                && (!list || (list->windowHandle() && list->windowHandle()->isExposed()));
        });
    }

    static QLineEdit* loginEntry()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* entry = w->findChild<QLineEdit*>(QStringLiteral("GLO:Login"));
                entry && entry->isVisible())
                return entry;
        return nullptr;
    }

    // The clerk's common steps. The shop's administrator logs in unless another login is given.
    void logIn(const QString& login = Login, const QString& password = Password)
    {
        waitUntil(QStringLiteral("the login window"), [] { return loginEntry(); }, 120000);
        clickOn([] { return static_cast<QWidget*>(loginEntry()); });
        waitUntil(QStringLiteral("the focus in the login"),
                  [] { return loginEntry() && loginEntry()->hasFocus(); });
        logInFromTheEntry(login, password);
    }
    // The login typed into the blank login entry, which has the focus; the password; the main
    // frame.
    void logInFromTheEntry(const QString& login = Login, const QString& password = Password)
    {
        typeLoginAndPassword(login, password);
        input.key("Return");
        waitUntil(QStringLiteral("the main frame"), &Clerk::frameUp, 120000);
    }
    // The login typed into the blank login entry, which has the focus, Tab, and the password,
    // left there for the key that lets the clerk in.
    void typeLoginAndPassword(const QString& login = Login, const QString& password = Password)
    {
        input.type(login);
        waitForTyping(login);
        input.key("Tab");
        waitUntil(QStringLiteral("the password entry"),
                  [] { return focusIs(QStringLiteral("GLO:Password")); });
        input.type(password);
    }
    // The key `name` pressed, once the toolkit has handed it to the program (before any filter of
    // the program may drop it) and the program has handled it: the server's stamp of the press.
    std::uint32_t keyHandled(const char* name)
    {
        DeliveredKeys* delivered = gui([] { return new DeliveredKeys; });
        input.key(name);
        waitUntil(QStringLiteral("%1 handed to the program").arg(QString::fromLatin1(name)),
                  [delivered] { return delivered->last() != 0; });
        gui([] {});
        return gui([delivered] {
            const std::uint32_t stamp = delivered->last();
            delete delivered;
            return stamp;
        });
    }

    // The main frame active, no question over it.
    static bool frameUp()
    {
        auto* frame = qobject_cast<shell::Main*>(QApplication::activeWindow());
        return frame && !QApplication::activeModalWidget();
    }

    // "&A-Cadastros", "&9-Movimento": the order browse, the keyboard in it (unless it has it
    // already).
    void goToOrderBrowse()
    {
        const auto browsing = [] { return hasTheKeys(open<orders::PesquisaServico>()); };
        if (gui(browsing))
            return;
        // A window just closed: the window manager gives the frame the keyboard back a moment
        // later, and a person sees its title lit before typing into it.
        waitUntil(QStringLiteral("the main frame with the keyboard"), &Clerk::frameUp);
        input.altKey("a");
        input.key("9");
        waitUntil(QStringLiteral("the order browse"), browsing);
    }
    // The order browse; F2 there: a new order's form, the focus in its telephone.
    void openNewOrder()
    {
        goToOrderBrowse();
        input.key("F2");
        waitUntil(QStringLiteral("a new order's form"),
                  [] { return focusIs(QStringLiteral("SER:Telefone")); });
    }

    // A new order for the client of the phone typed.
    orders::CadastraServico* newOrder()
    {
        openNewOrder();
        input.type(Phone);
        input.key("Tab");
        waitUntil(QStringLiteral("the client of the phone"), [] {
            auto* form = open<orders::CadastraServico>();
            return form && labelText(form, QStringLiteral("CLI:NOME")) == ClientName
                && !focusIs(QStringLiteral("SER:Telefone")) && !question();
        });
        return gui([] { return open<orders::CadastraServico>(); });
    }

    // The text of the item form's list `name`, empty while the form is not open.
    static QString itemListText(const QString& name)
    {
        auto* form = open<orders::CadastraItensServico>();
        auto* list = form ? form->findChild<QComboBox*>(name) : nullptr;
        return list ? list->currentText() : QString();
    }

    // F2 on the order form: the item form of a new garment, CAMISA in ALGODAO and PRETO chosen
    // by typing, the focus left on the colour.
    void startGarment()
    {
        input.key("F2");
        chooseGarment();
    }
    // The same once the item form is on its way.
    void chooseGarment()
    {
        waitUntil(QStringLiteral("the item form"), [] {
            return open<orders::CadastraItensServico>() && focusIs(QStringLiteral("List"));
        });
        input.type(QStringLiteral("CAMISA"));
        for (int i = 0; i < 3; ++i)
            input.key("Tab");
        input.type(QStringLiteral("ALGODAO"));
        input.key("Tab");
        input.type(QStringLiteral("PRETO"));
        waitUntil(QStringLiteral("CAMISA, ALGODAO and PRETO chosen"), [] {
            return itemListText(QStringLiteral("List")) == QLatin1String("CAMISA")
                && itemListText(QStringLiteral("List:2")) == QLatin1String("ALGODAO")
                && itemListText(QStringLiteral("List:3")) == QLatin1String("PRETO")
                && focusIs(QStringLiteral("List:3"));
        });
    }

    // One CAMISA, ALGODAO, PRETO of 10,00, quantity 1, on the order: its item form opened by F2
    // now, or already on its way; done once the form has ended, no question up.
    void addGarment(bool pressF2 = true)
    {
        if (pressF2)
            startGarment();
        else
            chooseGarment();
        input.key("Tab");
        input.key("Tab");
        waitUntil(QStringLiteral("Qtde"),
                  [] { return focusIs(QStringLiteral("ITE:Quantidade")); });
        input.type(QStringLiteral("1"));
        input.key("F2");
        waitUntil(QStringLiteral("the garment on the order"), [] {
            return ended<orders::CadastraItensServico>() && !question()
                && labelText(open<orders::CadastraServico>(), QStringLiteral("GLO:TotalItem"))
                == QLatin1String("10,00");
        });
    }

    // F2 on the order form's payment list: a new cash payment of `value` typed in its form (Tab,
    // "d", Tab, the value), the focus left in "Valor".
    void typeCashPayment(const QString& value)
    {
        input.key("F2");
        waitUntil(QStringLiteral("the payment form"), [] {
            auto* form = open<orders::CadastraItensPagamento>();
            return form && focus() == form->dateEntry();
        });
        input.key("Tab");
        input.type(QStringLiteral("d"));
        input.key("Tab");
        input.type(value);
        waitUntil(value + QStringLiteral(" in Valor, cash"), [value] {
            auto* form = open<orders::CadastraItensPagamento>();
            return form && form->valueEntry()->hasFocus() && form->valueEntry()->text() == value
                && form->formList()->currentText() == QLatin1String("Dinheiro");
        });
    }

    // "Cancela" on the order form and "Sim" to its question, then the frame closed: the program
    // ends.
    void cancelOrderAndQuit()
    {
        cancelOrder();
        quit();
    }
    void cancelOrder()
    {
        clickOn([] {
            auto* form = open<orders::CadastraServico>();
            return form ? static_cast<QWidget*>(form->button(QStringLiteral("Cancela")))
                        : nullptr;
        });
        waitUntil(QStringLiteral("the order's cancel question"), [] { return question(); });
        input.altKey("s");
        waitUntil(QStringLiteral("the order form closed"),
                  [] { return ended<orders::CadastraServico>() && !question(); });
    }
    void quit()
    {
        gui([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* frame = qobject_cast<shell::Main*>(w))
                    frame->close();
        });
    }

    // `presses` key presses sent by `send`, as keyGiven() waits for them.
    void given(const QString& key, int presses, const std::function<void()>& send,
               const ServerKeys* server, const DeliveredKeys* delivered)
    {
        const int before = gui([server] { return server->count(); });
        send();
        waitUntil(key + QStringLiteral(" reached the program"),
                  [server, before, presses] { return server->count() >= before + presses; });
        waitUntil(key + QStringLiteral(" handed to a window"),
                  [server, delivered] { return delivered->has(server->last()); });
        gui([] {});
    }

    const Shop& shop;
    test_support::X11Input input;
    QStringList failures;
    std::atomic<bool> done{false};
    ClickCount* clicks = nullptr;   // made and read on the program's thread
};

// ---- The reports' and grids' windows ----------------------------------------------------------

// A range or selection window of the reports and grids with a client entry.
struct ClientWindow {
    const char* name;        // the procedure, under which its client's history is kept
    const char* menu;        // the keys after Alt+C that open it
    const char* entry;       // the client entry's name
};

// "4-Grade Notas em Aberto": the open orders by deliverer, a grid.
inline constexpr ClientWindow OpenOrdersGrid{"GradeNotasEmAberto", "b64", "?Cliente1"};

inline QLineEdit* clientEntry(const ClientWindow& w)
{
    shell::ProcedureWindow* window = Clerk::procedureWindow(QString::fromLatin1(w.name));
    return window ? window->findChild<QLineEdit*>(QString::fromLatin1(w.entry)) : nullptr;
}

// The window opened from the menu (a grid's settings of its page taken as they are first), the
// keyboard in it.
inline void openClientWindow(Clerk& clerk, const ClientWindow& w)
{
    // A window just closed: the window manager gives the frame the keyboard back a moment later.
    clerk.waitUntil(QStringLiteral("the main frame with the keyboard"), &Clerk::frameUp);
    clerk.input.altKey("c");
    for (const char* k = w.menu; *k; ++k)
        clerk.input.key(std::string(1, *k).c_str());
    const auto up = [&w] {
        return Clerk::hasTheKeys(Clerk::procedureWindow(QString::fromLatin1(w.name)));
    };
    clerk.waitUntil(QString::fromLatin1(w.name) + QStringLiteral(": the window"), [&up] {
        return up()
            || (QApplication::activeWindow()
                && !qobject_cast<shell::Main*>(QApplication::activeWindow()));
    });
    if (!clerk.gui(up)) {
        // "Selecione uma Saída": "Papel", as it stands.
        clerk.clickOn([] {
            QWidget* choice = QApplication::activeWindow();
            for (auto* button : choice ? choice->findChildren<QPushButton*>() : QList<QPushButton*>())
                if (button->text().remove(u'&') == QLatin1String("OK"))
                    return static_cast<QWidget*>(button);
            return static_cast<QWidget*>(nullptr);
        });
        clerk.waitUntil(QString::fromLatin1(w.name) + QStringLiteral(": the window"), up);
    }
}

// An open order of today on file (what a row adds to the shop): the open orders' grid has a row.
inline void openOrderToday(test_support::ShopData& data)
{
    camisaOrder(data, platform::today(), "0");
}

// "4-Grade Notas em Aberto" on paper, deliverers 1 to 1 and this month typed in its window: its
// "&Sim" brings the grid's settings window up.
inline void fillOpenOrdersGrid(Clerk& clerk)
{
    const QString name = QString::fromLatin1(OpenOrdersGrid.name);
    const auto date = platform::dateFromDayNumber(platform::today());
    const QString month = QStringLiteral("%1").arg(date ? date->month : 1, 2, 10, QLatin1Char('0'));
    const QString year = QString::number(date ? date->year : 2000);
    openClientWindow(clerk, OpenOrdersGrid);
    for (const auto& [field, value] :
         {std::pair{"?Numero1", QStringLiteral("1")}, std::pair{"?Numero2", QStringLiteral("1")},
          std::pair{"?Numero3", month}, std::pair{"?Numero4", year}, std::pair{"?Numero5", month},
          std::pair{"?Numero6", year}}) {
        const auto entry = [field = QString::fromLatin1(field), &name] {
            shell::ProcedureWindow* window = Clerk::procedureWindow(name);
            return window ? window->findChild<QLineEdit*>(field) : nullptr;
        };
        clerk.clickOn([entry] { return static_cast<QWidget*>(entry()); });
        clerk.waitUntil(name + QStringLiteral(": the focus in ") + QString::fromLatin1(field),
                        [entry] { return entry() && entry()->hasFocus(); });
        clerk.input.ctrlKey("a");
        clerk.input.key("BackSpace");
        clerk.input.type(value);
        clerk.waitUntil(name + QStringLiteral(": ") + value, [entry, value] {
            return entry() && entry()->text().trimmed().endsWith(value);
        });
    }
}

// Runs vestrina's own start on the shop until the program has ended, with `work` done by a clerk
// from the moment it starts; the backup notice shows as the frame closes only with
// `backupNotice`. Returns what went wrong: the clerk's failures, a halt, an early end.
inline QStringList runProgram(Shop& shop, const std::function<void(Clerk&)>& work,
                              bool backupNotice = false)
{
    program::VestrinaStart::prepareApplication();
    program::VestrinaStart start;
    start.options.programFolder = shop.program;
    start.options.haltEnding = &startup::ProgramHalt::throwHalted;
    start.options.shiftHeld = [] { return false; };
    start.options.shiftHeldAtStart = [] { return false; };
    const auto programMain = start.options.main;
    start.options.main = [programMain, backupNotice](shell::AppState& app) {
        if (!backupNotice)
            app.services.backupReminder = [](QWidget*) { return false; };   // no notice at the end
        programMain(app);
    };
    UpMarks marks;
    Clerk clerk(shop);
    ClickCount received;
    clerk.clicks = &received;
    std::thread counter([&clerk, &work] {
        try {
            work(clerk);
        } catch (const GaveUp&) {
            // The program is stopped where it stands: every loop it runs ends.
            clerk.gui([] { QCoreApplication::exit(1); });
        }
        clerk.done = true;
    });
    QStringList problems;
    try {
        if (program::ProgramEntry(start.options) != program::ProgramEnd::ShutDown)
            problems << QStringLiteral("the program did not end by its shut-down");
    } catch (const startup::ProgramHalted& halted) {
        problems << QStringLiteral("the program halted: ") + halted.text();
    }
    // The clerk may still be waiting on a program that ended early: it is answered until done.
    if (!QTest::qWaitFor([&clerk] { return clerk.done.load(); }, 180000))
        qFatal("the clerk did not finish");
    counter.join();
    return clerk.failures + problems;
}

// The program run on `shop` with `work` done by a clerk, who notes in `wrong` what the screen
// showed amiss and goes on. Returns what went wrong: those faults, then the run's failures.
inline QStringList runNotingFaults(Shop& shop,
                                   const std::function<void(Clerk&, QStringList& wrong)>& work,
                                   bool backupNotice = false)
{
    QStringList wrong;
    const QStringList failures =
        runProgram(shop, [&](Clerk& clerk) { work(clerk, wrong); }, backupNotice);
    return wrong + failures;
}

// The same on a shop written (what `more` adds to it).
inline QStringList runAtTheCounter(const std::function<void(Clerk&, QStringList& wrong)>& work,
                                   const std::function<void(test_support::ShopData&)>& more = {})
{
    Shop shop(more);
    if (!shop.written)
        return {QStringLiteral("the shop was not written")};
    return runNotingFaults(shop, work);
}

// The same with the clerk logged in first and the program closed after `work`.
inline QStringList runLoggedIn(Shop& shop,
                               const std::function<void(Clerk&, QStringList& wrong)>& work)
{
    return runNotingFaults(shop, [&work](Clerk& clerk, QStringList& wrong) {
        clerk.logIn();
        work(clerk, wrong);
        clerk.quit();
    });
}

} // namespace x11_clerk
