// Whether the programs' display can be opened, asked the way Qt's platforms would open it.
#include "platform/process/display_check.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::process {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The value of a Qt option of the command line ("-name value", or "--name value"), as Qt reads
// it: the last one given.
std::optional<std::string> qtOption(int argc, char* const argv[], const char* name)
{
    std::optional<std::string> value;
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--", 2) == 0)
            ++arg;
        if (arg[0] == '-' && std::strcmp(arg + 1, name) == 0)
            value = argv[++i];
    }
    return value;
}

// The platforms Qt tries, in its order, each without its options ("xcb:…" is "xcb").
std::vector<std::string> platformsTried(int argc, char* const argv[])
{
    std::string list = "xcb";
    const std::string session = environment("XDG_SESSION_TYPE");
    if (session == "wayland")
        list = "wayland;xcb";
    if (const std::string asked = environment("QT_QPA_PLATFORM"); !asked.empty())
        list = asked;
    if (const auto argument = qtOption(argc, argv, "platform"))
        list = *argument;
    std::vector<std::string> platforms;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string entry = list.substr(start, end - start);
        const std::string name = entry.substr(0, entry.find(':'));
        if (!name.empty())
            platforms.push_back(name);
        start = end + 1;
    }
    return platforms;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// X as its platform opens it. The X library writes the server's refusal ("Authorization
// required …") on stderr itself: it goes to a file of its own, and that it said something is
// how a refusal is told from a display where nothing answers.
DisplayCheck checkX(int argc, char* const argv[])
{
    const std::string display =
        qtOption(argc, argv, "display").value_or(environment("DISPLAY"));
    DisplayCheck check{DisplayProblem::None, "DISPLAY", display};
    if (display.empty()) {
        check.problem = DisplayProblem::NoneNamed;
        return check;
    }
    const int said = ::memfd_create("xcb", MFD_CLOEXEC);
    const int stderrCopy = said >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
    const bool captured = stderrCopy >= 0 && ::dup2(said, STDERR_FILENO) == STDERR_FILENO;
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    bool answered = false;
    if (captured) {
        ::dup2(stderrCopy, STDERR_FILENO);
        answered = ::lseek(said, 0, SEEK_END) > 0;
    }
    if (stderrCopy >= 0)
        ::close(stderrCopy);
    if (said >= 0)
        ::close(said);
    if (error != 0)
        check.problem = answered ? DisplayProblem::Refused : DisplayProblem::NoServer;
    return check;
}

// Wayland as its client library finds the compositor: a socket given by its descriptor, or the
// one WAYLAND_DISPLAY names ("wayland-0" when unset), in the runtime folder unless absolute.
DisplayCheck checkWayland()
{
    const std::string named = environment("WAYLAND_DISPLAY");
    DisplayCheck check{DisplayProblem::None, "WAYLAND_DISPLAY", named};
    if (!environment("WAYLAND_SOCKET").empty())
        return check;
    const std::string name = named.empty() ? "wayland-0" : named;
    std::string path = name;
    if (name.front() != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) {
            check.problem = named.empty() ? DisplayProblem::NoneNamed : DisplayProblem::NoServer;
            return check;
        }
        path = runtime + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int error = ENAMETOOLONG;
    if (path.size() < sizeof address.sun_path && socket >= 0) {
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        error = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                    ? 0
                    : errno;
    }
    if (socket >= 0)
        ::close(socket);
    if (error == EACCES || error == EPERM)
        check.problem = DisplayProblem::Refused;
    else if (error != 0)
        check.problem = named.empty() ? DisplayProblem::NoneNamed : DisplayProblem::NoServer;
    return check;
}

} // namespace

DisplayCheck checkDisplay(int argc, char* const argv[])
{
    std::optional<DisplayCheck> x;
    std::optional<DisplayCheck> wayland;
    for (const std::string& platform : platformsTried(argc, argv)) {
        if (startsWith(platform, "xcb")) {
            x = checkX(argc, argv);
            if (x->problem == DisplayProblem::None)
                return *x;
        } else if (startsWith(platform, "wayland")) {
            wayland = checkWayland();
            if (wayland->problem == DisplayProblem::None)
                return *wayland;
        } else {
            return {};   // a platform of no display (offscreen, minimal …): Qt's own choice
        }
    }
    if (x)
        return *x;
    return wayland.value_or(DisplayCheck{});
}

std::string noDisplayText(const DisplayCheck& check, const std::string& user)
{
    const std::string display = "\"" + check.display + "\"";
    std::string text;
    switch (check.problem) {
    case DisplayProblem::None:
        return {};
    case DisplayProblem::NoneNamed:
        text = "Não foi possível abrir a tela: nenhuma tela foi indicada a este programa (a "
               "variável " + check.variable + " está vazia). Isso acontece quando ele é aberto "
               "fora de uma sessão gráfica (num terminal de texto, por ssh) ou a partir da "
               "sessão de outro usuário com \"su -\", que não passa a tela adiante.";
        break;
    case DisplayProblem::Refused:
        text = "Não foi possível abrir a tela " + display + ": ela recusou o usuário \"" + user
               + "\", que abriu o programa. Isso acontece quando o programa é aberto a partir "
                 "da sessão de outro usuário (com su, sudo ou runuser num terminal dessa "
                 "sessão): a tela é desse outro usuário, e só ele abre janelas nela.";
        break;
    case DisplayProblem::NoServer:
        text = "Não foi possível abrir a tela " + display + ": nenhum servidor gráfico responde "
               "nela. Isso acontece quando a variável " + check.variable + " aponta para uma "
               "tela que não existe ou que já foi fechada (a de uma sessão que terminou, ou "
               "uma escrita à mão num terminal de texto ou por ssh).";
        break;
    }
    return text + " Entre no computador como o usuário que usa o programa, na tela de entrada do "
                  "sistema, e abra o programa pelo menu da sessão desse usuário. Nada foi feito.";
}

void refuseWithoutDisplay(int argc, char* const argv[])
{
    const DisplayCheck check = checkDisplay(argc, argv);
    if (check.problem == DisplayProblem::None)
        return;
    const passwd* entry = ::getpwuid(::getuid());
    const std::string user = entry ? entry->pw_name : std::to_string(::getuid());
    std::fprintf(stderr, "%s\n", noDisplayText(check, user).c_str());
    std::fflush(stderr);
    // Nothing of the program ran: nothing to save or let go.
    std::_Exit(NoDisplayExitCode);
}

} // namespace platform::process
