// Window places under a real X server with a window manager, which frames each window after it
// is shown (the offscreen platform knows its frames at once, so it cannot show what goes wrong
// here): the main frame and a dialog closed and opened again come back to the very place they
// closed at, three times over. Skipped without a display or without a window manager; run it
// with scripts/run-x11-window-tests.sh.
#include "shell/mainframe/ui/main_frame.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/procedure_window.h"
#include "tests/shell/frame_fixture.h"

#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace shell;

namespace {

constexpr int Reopenings = 3;
constexpr int WindowManagerWaitMs = 5000;
// Time left to the window manager to move a window again after it came to its place.
constexpr int AfterwardsMs = 300;

// Whether the window manager's frame lies around the window. Just after a change of state (a
// window brought back from maximized) Qt may still hold the frame's old margins against the new
// client area, a frame smaller than the window: that is no frame yet.
bool framed(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    return frame != window.geometry() && frame.contains(window.geometry());
}

// The frame of `window` once the window manager has framed it with its client area on `client`;
// empty when that does not happen.
QRect frameAround(const QWidget& window, const QRect& client)
{
    const bool placed = QTest::qWaitFor(
        [&] { return framed(window) && window.geometry() == client; }, WindowManagerWaitMs);
    return placed ? window.frameGeometry() : QRect();
}

// Whether `window` comes to `frame` and stays there.
bool staysAt(const QWidget& window, const QRect& frame)
{
    if (!QTest::qWaitFor([&] { return window.frameGeometry() == frame; }, WindowManagerWaitMs))
        return false;
    QTest::qWait(AfterwardsMs);
    return window.frameGeometry() == frame;
}

struct Shop : frame_test::Program {
    Shop()
    {
        app.services.login = [this](QWidget*) {
            app.operatorSession = {7, QStringLiteral("caixa"), QStringLiteral("Caixa"), true};
            return LoginOutcome::LoggedIn;
        };
        app.services.accessMask = [](const QString&, const QString&) { return ~0u; };
        (void)platform::ini::IniFile(programIniPath(app.folders.program))
            .setValue(QStringLiteral("Lembrete"), QStringLiteral("Lembrete"),
                      QStringLiteral("1"));
    }

    QRect storedPlace(const QString& section) const
    {
        const platform::ini::IniFile ini(programIniPath(app.folders.program));
        const auto number = [&](const char* key) {
            return ini.value(section, QString::fromLatin1(key), QString()).toInt();
        };
        return QRect(number("XPos"), number("YPos"), number("Width"), number("Height"));
    }
};

class Notice final : public ProcedureWindow {
public:
    explicit Notice(ProcedureContext& context)
        : ProcedureWindow(context, {QStringLiteral("AvisoTeste"), {}, 4, false, false})
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QPushButton(QStringLiteral("&Sim"), this));
        resize(320, 160);
    }
};

} // namespace

class WindowPlacesX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theFrameComesBackWhereItClosed();
    void aDialogComesBackWhereItClosed();
};

// Skipped without a display or a window manager, unless the run promised both
// (VESTRINA_X11_TESTS=1, as scripts/run-x11-window-tests.sh does).
void WindowPlacesX11Test::initTestCase()
{
    const bool promised = qgetenv("VESTRINA_X11_TESTS") == "1";
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!x11 && !promised)
        QSKIP("needs an X server (DISPLAY) with a window manager");
    QVERIFY2(x11, "no X server");
    // A window manager started just before may take a few seconds to come up, and may then leave
    // alone a window shown before it: a new window is shown each second until one is framed.
    const int limit = promised ? 4 * WindowManagerWaitMs : WindowManagerWaitMs;
    QElapsedTimer waited;
    waited.start();
    bool managed = false;
    while (!managed && waited.elapsed() < limit) {
        QWidget probe;
        probe.resize(100, 80);
        probe.show();
        managed = QTest::qWaitFor([&] { return framed(probe); }, 1000);
    }
    if (!managed && !promised)
        QSKIP("the X server has no window manager framing windows");
    QVERIFY2(managed, "no window manager frames the windows");
}

void WindowPlacesX11Test::theFrameComesBackWhereItClosed()
{
    Shop shop;
    QRect closedAt;
    for (int round = 0; round <= Reopenings; ++round) {
        Main frame(shop.app);
        QVERIFY(frame.open());
        if (round == 0) {
            QVERIFY(frame.isMaximized());   // the first start
            QVERIFY(QTest::qWaitFor([&] { return framed(frame); }));
            frame.showNormal();
            QVERIFY(QTest::qWaitFor([&] { return framed(frame) && !frame.isMaximized(); }));
            const QRect client(130, 110, 760, 500);
            frame.setGeometry(client);
            closedAt = frameAround(frame, client);
            QVERIFY2(!closedAt.isEmpty(),
                     qPrintable(QStringLiteral("the frame stayed at %1,%2 %3x%4 (client %5,%6 "
                                               "%7x%8), maximized %9")
                                    .arg(frame.frameGeometry().x())
                                    .arg(frame.frameGeometry().y())
                                    .arg(frame.frameGeometry().width())
                                    .arg(frame.frameGeometry().height())
                                    .arg(frame.geometry().x())
                                    .arg(frame.geometry().y())
                                    .arg(frame.geometry().width())
                                    .arg(frame.geometry().height())
                                    .arg(frame.isMaximized())));
        } else {
            QVERIFY2(staysAt(frame, closedAt), qPrintable(QStringLiteral("round %1").arg(round)));
        }
        QVERIFY(frame.close());
        QCOMPARE(shop.storedPlace(QStringLiteral("Main")), closedAt);
    }
}

void WindowPlacesX11Test::aDialogComesBackWhereItClosed()
{
    Shop shop;
    ProcedureContext context(shop.app);
    QRect closedAt;
    for (int round = 0; round <= Reopenings; ++round) {
        auto* notice = new Notice(context);
        bool there = false;
        QTimer::singleShot(0, notice, [&, notice, round] {
            QWidget* dialog = notice->window();
            if (round == 0) {
                const QRect client(300, 240, 320, 160);
                dialog->setGeometry(client);
                closedAt = frameAround(*dialog, client);
                there = !closedAt.isEmpty();
            } else {
                there = staysAt(*dialog, closedAt);
            }
            notice->finish(Response::Completed);
        });
        QCOMPARE(notice->exec(nullptr), Response::Completed);
        QVERIFY2(there, qPrintable(QStringLiteral("round %1").arg(round)));
        QCOMPARE(shop.storedPlace(QStringLiteral("AvisoTeste")), closedAt);
    }
}

// The X server when there is a display and no other platform was asked for, else the offscreen
// platform, where every test skips.
int main(int argc, char** argv)
{
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY")
        && (asked.isEmpty() || asked.startsWith("xcb"));
    qputenv("QT_QPA_PLATFORM", x11 ? "xcb;offscreen" : "offscreen");
    QApplication app(argc, argv);
    WindowPlacesX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_places_x11_uitest.moc"
