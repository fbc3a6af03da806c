// What ends vestrina with nobody at the station to answer.
#include "program/unattended_end.h"

#include "shell/app_state.h"
#include "shell/unattended_closing.h"

#include "platform/process/stop_signals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>

#include <xcb/xcb.h>
// Last: Xlib's names (Bool, Status, None …) are macros.
#include <X11/Xlib.h>

namespace program {

namespace {

// The closing the X server's loss starts, from Qt's message handler and from Xlib's handler of a
// broken connection: plain functions, which reach only what is kept here while an UnattendedEnd
// lives.
shell::AppState* g_app = nullptr;
QtMessageHandler g_nextHandler = nullptr;

// The words Qt's X plugin says as it finds its connection broken where it handles the server's
// events, just before it ends the process. (Its Xlib side, which says "The X11 connection broke:
// …", is taken at Xlib's own handler below.)
bool tellsTheConnectionBroke(const QString& text)
{
    return text.startsWith(QLatin1String("The X11 connection broke (error "));
}

QNativeInterface::QX11Application* x11()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

bool connectionBroken()
{
    xcb_connection_t* connection = x11() ? x11()->connection() : nullptr;
    return connection && xcb_connection_has_error(connection) != 0;
}

bool onProgramThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Xlib, which Qt's X plugin also speaks on the connection, ends the process (Qt's handler says so
// first) on the first call of the program's thread that finds the server gone, wherever that
// call is: from inside it, the program is left as the loss leaves it (shell/unattended_closing.h,
// nothing on the screen touched) and ends there.
XIOErrorHandler g_nextXlibHandler = nullptr;

int xlibFoundServerGone(Display* display)
{
    if (g_app && onProgramThread())
        shell::unattendedClosing(*g_app).begin(shell::UnattendedCause::DisplayLost);
    return g_nextXlibHandler ? g_nextXlibHandler(display) : 0;
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_nextHandler(type, context, text);
    if (type != QtWarningMsg || !g_app || !tellsTheConnectionBroke(text) || !onProgramThread()
        || !connectionBroken())
        return;
    shell::unattendedClosing(*g_app).begin(shell::UnattendedCause::DisplayLost);
}

} // namespace

// The session manager's word to end, as Qt hands it to the application.
class UnattendedEnd::SessionEnd final : public QObject {
public:
    explicit SessionEnd(shell::AppState& app) : m_app(app)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit)
            return false;
        shell::unattendedClosing(m_app).begin(shell::UnattendedCause::SessionEnd);
        return true;
    }

private:
    shell::AppState& m_app;
};

UnattendedEnd::UnattendedEnd(shell::AppState& app)
{
    // Without an application there is no event loop to tell anything on.
    if (!QCoreApplication::instance())
        return;
    m_signals = std::make_unique<platform::process::StopSignals>([&app](int) {
        shell::unattendedClosing(app).begin(shell::UnattendedCause::StopSignal);
    });
    m_sessionEnd = std::make_unique<SessionEnd>(app);
    if (!g_app && qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")) {
        g_app = &app;
        g_nextHandler = qInstallMessageHandler(&onMessage);
        m_watchesDisplay = true;
        if (x11() && x11()->display())
            g_nextXlibHandler = XSetIOErrorHandler(&xlibFoundServerGone);
    }
}

UnattendedEnd::~UnattendedEnd()
{
    if (m_watchesDisplay) {
        if (g_nextXlibHandler)
            XSetIOErrorHandler(g_nextXlibHandler);
        g_nextXlibHandler = nullptr;
        qInstallMessageHandler(g_nextHandler);
        g_app = nullptr;
    }
}

} // namespace program
