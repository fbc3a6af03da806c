// The refusal of root, first thing in each program's main.
#include "platform/process/ui/root_refusal.h"

#include <QApplication>
#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include <sys/auxv.h>
#include <unistd.h>

namespace platform::process {

const char* const RootRefusedText =
    "Este programa não roda como root, o administrador do computador. Quem o usa é o usuário do "
    "sistema da loja, na sessão desse usuário, como o abrem as entradas do menu: entre no "
    "computador como esse usuário (não com su nem sudo a partir de um terminal do root) e abra o "
    "programa de lá. Nada foi feito.";

namespace {

// A platform a person sees a window on (not offscreen, nor minimal).
bool seenPlatform(const QByteArray& platform)
{
    return platform.startsWith("xcb") || platform.startsWith("wayland");
}

// Whether the box may be tried: a display is named, on a platform a person sees, and no
// set-user-ID or set-group-ID program made this process root. Qt loads the plugins that the
// environment names, and only root's own run may load them as root.
bool boxMayShow()
{
    if (::getauxval(AT_SECURE) != 0 || ::getuid() != ::geteuid() || ::getgid() != ::getegid())
        return false;
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (!asked.isEmpty() && !seenPlatform(asked))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Qt's own warnings (a display it could not open) say nothing the refusal did not.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void showBox(const char* program)
{
    // The platform asked for, or the one Qt takes by itself, and last one that shows nothing:
    // a display that cannot be opened ends in no box, not in Qt's abort.
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.isEmpty())
        platforms = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "wayland;xcb";
    qputenv("QT_QPA_PLATFORM", platforms + ";minimal");
    // Nothing is made for the box: no desktop theme (it keeps settings of its own), no input
    // method or session manager to talk to, no session bus (one would be launched for root, its
    // address kept in root's home), and no runtime folder. Qt makes its runtime folder when the
    // session has none of root's, in the temporary folder: the one named here cannot hold one.
    // Wayland alone needs the runtime folder, for its socket.
    qputenv("QT_QPA_PLATFORMTHEME", "generic");
    qputenv("QT_IM_MODULE", "none");
    qunsetenv("SESSION_MANAGER");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", "/proc/self/fdinfo");
    qInstallMessageHandler(quiet);

    // No argument of the command line reaches Qt: none chooses the box's platform.
    int argc = 1;
    char* argv[] = {const_cast<char*>(program), nullptr};
    QApplication application(argc, argv);
    if (!seenPlatform(QGuiApplication::platformName().toLatin1()))
        return;
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(program),
                    QString::fromUtf8(RootRefusedText), QMessageBox::Ok);
    box.exec();
}

} // namespace

void refuseRoot(const char* program)
{
    if (::getuid() != 0 && ::geteuid() != 0)
        return;
    std::fprintf(stderr, "%s\n", RootRefusedText);
    std::fflush(stderr);
    if (boxMayShow())
        showBox(program);
    // Nothing of the program ran: nothing to save or let go.
    std::_Exit(RootRefusedExitCode);
}

} // namespace platform::process
