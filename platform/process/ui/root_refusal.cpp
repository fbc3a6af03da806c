// The refusal of root and of every privileged start, first thing in each program's main.
#include "platform/process/ui/root_refusal.h"

#include <QApplication>
#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/auxv.h>
#include <unistd.h>

namespace platform::process {

const char* const RootRefusedText =
    "Este programa não roda como root, o administrador do computador. Quem o usa é o usuário do "
    "sistema da loja, na sessão desse usuário, como o abrem as entradas do menu: entre no "
    "computador como esse usuário (não com su nem sudo a partir de um terminal do root) e abra o "
    "programa de lá. Nada foi feito.";

const char* const PrivilegedStartRefusedText =
    "Este programa não roda com privilégios dados pelo arquivo do programa (set-user-ID, "
    "set-group-ID ou capacidades do sistema): com eles, quem o abre faria o que o próprio "
    "usuário não pode. Quem o usa é o usuário do sistema da loja, com o programa como a "
    "instalação o deixa, aberto pelas entradas do menu da sessão desse usuário: peça ao "
    "administrador do computador que tire esses privilégios do arquivo. Nada foi feito.";

namespace {

// A platform a person sees a window on (not offscreen, nor minimal).
bool seenPlatform(const QByteArray& platform)
{
    return platform.startsWith("xcb") || platform.startsWith("wayland");
}

// Whether the box may be tried: a display is named, on a platform a person sees, and the
// process is root's own run, not one a set-user-ID or set-group-ID program made root.
bool boxMayShow()
{
    if (::getauxval(AT_SECURE) != 0 || ::getuid() != ::geteuid() || ::getgid() != ::getegid())
        return false;
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (!asked.isEmpty() && !seenPlatform(asked))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The environment the box is made in: the display and the means to open it, and nothing else of
// the caller's. Root started from another user's session ("su" without a dash, "sudo -E", a
// set-user-ID wrapper) carries that user's variables, and Qt, fontconfig and the C library
// would load, as root, the plugins, fonts, settings, locales and converters they name (QT_*,
// QML*, FONTCONFIG_*, XDG_*, GTK_*/GDK_*, HOME, LOCPATH, GCONV_PATH …). Kept: DISPLAY, and
// the Xauthority it is opened with (as the X library would find it); for Wayland its socket,
// named by its full path, since the runtime folder goes. Set: the platform (the one asked
// for, or the one Qt takes by itself, and last one that shows nothing, so that a display that
// cannot be opened ends in no box, not in Qt's abort); Qt's own theme, no input method, no
// OpenGL, no session bus (one would be launched for root, its address kept in a home); and a
// temporary folder that cannot hold one, so that no runtime folder is made for the box.
void keepOnlyTheDisplay()
{
    const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    std::string xauthority = qEnvironmentVariable("XAUTHORITY").toStdString();
    if (xauthority.empty() && !qEnvironmentVariableIsEmpty("HOME"))
        xauthority = qEnvironmentVariable("HOME").toStdString() + "/.Xauthority";
    std::string wayland = qEnvironmentVariable("WAYLAND_DISPLAY").toStdString();
    const std::string runtime = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    if (!wayland.empty() && wayland.front() != '/')
        wayland = runtime.empty() ? std::string() : runtime + "/" + wayland;
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    QByteArray platforms = wayland.empty() ? "xcb" : "wayland;xcb";
    if (asked.startsWith("xcb"))
        platforms = "xcb";
    else if (asked.startsWith("wayland"))
        platforms = "wayland";

    ::clearenv();
    const auto set = [](const char* name, const std::string& value) {
        if (!value.empty())
            ::setenv(name, value.c_str(), 1);
    };
    set("DISPLAY", display);
    set("XAUTHORITY", xauthority);
    set("WAYLAND_DISPLAY", wayland);
    set("QT_QPA_PLATFORM", (platforms + ";minimal").toStdString());
    set("QT_QPA_PLATFORMTHEME", "generic");
    set("QT_IM_MODULE", "none");
    set("QT_XCB_GL_INTEGRATION", "none");
    set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    set("LANG", "C.UTF-8");
    set("TMPDIR", "/proc/self/fdinfo");
}

// Qt's own warnings (a display it could not open) say nothing the refusal did not.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void showBox(const char* program)
{
    keepOnlyTheDisplay();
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
    const bool root = ::getuid() == 0 || ::geteuid() == 0;
    if (!root && ::getauxval(AT_SECURE) == 0)
        return;
    std::fprintf(stderr, "%s\n", root ? RootRefusedText : PrivilegedStartRefusedText);
    std::fflush(stderr);
    if (root && boxMayShow())
        showBox(program);
    // Nothing of the program ran: nothing to save or let go.
    std::_Exit(RootRefusedExitCode);
}

} // namespace platform::process
