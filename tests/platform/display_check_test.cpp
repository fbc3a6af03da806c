// Which display a start is judged by, and why it cannot be opened: the platforms Qt would try
// (its -platform argument, QT_QPA_PLATFORM, the session's kind), X opened as Qt opens it, a
// Wayland socket, and the platforms that need no display.
#include "platform/process/display_check.h"

#include "tests/support/private_x_server.h"
#include "tests/support/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::process::DisplayProblem;

// A socket that listens as a Wayland compositor's does, in a runtime folder of its own.
class ListeningSocket {
public:
    // Binds a stream Unix socket at path and listens on it. qstrncpy cuts the name to the size of
    // sun_path and terminates it. m_listening is true only when socket, bind and listen all
    // succeed.
    explicit ListeningSocket(const QString& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_listening = m_socket >= 0
                      && ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                      && ::listen(m_socket, 4) == 0;
    }
    // The descriptor is closed only when socket() returned one.
    ~ListeningSocket()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    bool listening() const { return m_listening; }

private:
    int m_socket = -1;
    bool m_listening = false;
};

// The display a case names.
enum class X { None, Open, Refusing, NoServer };
// With None, neither WAYLAND_DISPLAY nor XDG_RUNTIME_DIR is set. Live names the listening socket,
// and Dead names a file that does not exist in the runtime folder.
enum class Wayland { None, Live, Dead };

} // namespace

TEST(DisplayCheck, judgesTheDisplayOfEachPlatformQtWouldTry)
{
    // An empty display means the private X server did not start, and its log is shown.
    test_support::PrivateXServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb não iniciou: " << server.log().toStdString();
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The compositor's socket lives in the temporary runtime folder under the name that
    // Wayland::Live uses.
    ListeningSocket compositor(runtime.filePath(QStringLiteral("wayland-vt")));
    ASSERT_TRUE(compositor.listening());

    // variable is compared only when problem is not None.
    struct Case {
        const char* name;
        const char* platform;   // QT_QPA_PLATFORM
        const char* session;    // XDG_SESSION_TYPE
        X x;
        Wayland wayland;
        std::vector<std::string> arguments;   // after the program's name; "@" is the open display
        DisplayProblem problem;
        const char* variable;
    };
    // A -platform or --platform argument wins over QT_QPA_PLATFORM in either direction, even after
    // another argument. For the list "wayland;xcb" the start passes once X opens, and when nothing
    // opens, X's problem and DISPLAY are expected.
    const Case cases[] = {
        {"offscreen, no display", "offscreen", "", X::None, Wayland::None, {},
         DisplayProblem::None, ""},
        {"minimal, no display", "minimal", "", X::None, Wayland::None, {}, DisplayProblem::None, ""},
        {"-platform offscreen, no display", "", "", X::None, Wayland::None,
         {"-platform", "offscreen"}, DisplayProblem::None, ""},
        {"--platform offscreen over QT_QPA_PLATFORM=xcb", "xcb", "", X::None, Wayland::None,
         {"--sair-apos-abrir", "--platform", "offscreen"}, DisplayProblem::None, ""},
        {"-platform xcb over QT_QPA_PLATFORM=offscreen", "offscreen", "", X::None, Wayland::None,
         {"-platform", "xcb"}, DisplayProblem::NoneNamed, "DISPLAY"},
        {"X asked for, DISPLAY empty", "xcb", "", X::None, Wayland::None, {},
         DisplayProblem::NoneNamed, "DISPLAY"},
        {"X by default, DISPLAY empty", "", "", X::None, Wayland::None, {},
         DisplayProblem::NoneNamed, "DISPLAY"},
        {"X by default, open", "", "", X::Open, Wayland::None, {}, DisplayProblem::None, ""},
        {"X with plugin options, open", "xcb:nograb", "x11", X::Open, Wayland::None, {},
         DisplayProblem::None, ""},
        {"X refusing this client", "", "", X::Refusing, Wayland::None, {},
         DisplayProblem::Refused, "DISPLAY"},
        {"X where nothing answers", "", "", X::NoServer, Wayland::None, {},
         DisplayProblem::NoServer, "DISPLAY"},
        {"-display naming the open display, DISPLAY empty", "", "", X::None, Wayland::None,
         {"-display", "@"}, DisplayProblem::None, ""},
        {"Wayland asked for, its socket live", "wayland", "", X::None, Wayland::Live, {},
         DisplayProblem::None, ""},
        {"Wayland asked for, no socket of that name", "wayland", "", X::Open, Wayland::Dead, {},
         DisplayProblem::NoServer, "WAYLAND_DISPLAY"},
        {"Wayland asked for, no runtime folder nor name", "wayland", "", X::Open, Wayland::None,
         {}, DisplayProblem::NoneNamed, "WAYLAND_DISPLAY"},
        {"Wayland then X, X open", "wayland;xcb", "", X::Open, Wayland::Dead, {},
         DisplayProblem::None, ""},
        {"Wayland session, its socket live, DISPLAY empty", "", "wayland", X::None,
         Wayland::Live, {}, DisplayProblem::None, ""},
        {"Wayland session, neither opens: X's reason", "", "wayland", X::Refusing, Wayland::Dead,
         {}, DisplayProblem::Refused, "DISPLAY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray display;
        QByteArray xauthority = QFile::encodeName(server.xauthority());
        // Open uses the server's display with its cookie. Refusing uses the same display with
        // XAUTHORITY set to /dev/null, so the cookie is absent. NoServer names display :7919.
        switch (c.x) {
        case X::None:
            break;
        case X::Open:
            display = server.display().toLatin1();
            break;
        case X::Refusing:
            display = server.display().toLatin1();
            xauthority = "/dev/null";   // no cookie for it
            break;
        case X::NoServer:
            display = ":7919";
            // No socket file for that display may exist, so nothing can answer it locally.
            ASSERT_FALSE(QFile::exists(QStringLiteral("/tmp/.X11-unix/X7919")));
            break;
        }
        QByteArray runtimeFolder;
        QByteArray wayland;
        // The runtime folder is set only when a Wayland name is given.
        if (c.wayland != Wayland::None) {
            runtimeFolder = QFile::encodeName(runtime.path());
            wayland = c.wayland == Wayland::Live ? "wayland-vt" : "wayland-gone";
        }
        // Each ScopedEnvironment lives for one pass of the loop, so a case's settings apply only
        // to its own checkDisplay call.
        test_support::ScopedEnvironment platform("QT_QPA_PLATFORM", c.platform);
        test_support::ScopedEnvironment session("XDG_SESSION_TYPE", c.session);
        test_support::ScopedEnvironment x("DISPLAY", display);
        test_support::ScopedEnvironment cookie("XAUTHORITY", xauthority);
        test_support::ScopedEnvironment socket("WAYLAND_DISPLAY", wayland);
        test_support::ScopedEnvironment folder("XDG_RUNTIME_DIR", runtimeFolder);
        // WAYLAND_SOCKET is cleared in every case, so a value inherited from the surrounding
        // session cannot take part.
        test_support::ScopedEnvironment given("WAYLAND_SOCKET", "");

        // The first element stands as the program's name, and the case's arguments follow it.
        std::vector<std::string> arguments{"vestrina"};
        for (const std::string& argument : c.arguments)
            arguments.push_back(argument == "@" ? server.display().toStdString() : argument);
        // argv points into the strings in arguments, which are not changed afterwards. It ends
        // with nullptr, like the argv that main receives.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const auto check = platform::process::checkDisplay(int(arguments.size()), argv.data());
        EXPECT_EQ(check.problem, c.problem);
        if (c.problem != DisplayProblem::None) {
            EXPECT_EQ(check.variable, c.variable);
        }
    }
}
