// Starts a program with the user ids a test gives it, from a test that runs as root: the
// programs run as the shop's user, or as root in one of the ways a process can be root.
//
//     as_user REAL EFFECTIVE PROGRAM [ARGUMENT...]
//
// REAL and EFFECTIVE are user ids; each one's group has the same number (0, or 65534 for the
// shop's user "nobody"), and the program keeps no supplementary group. The program is opened
// before the ids change and started from that opening: a build in a folder only root may enter
// starts all the same. Status 126 when it cannot be started.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "uso: as_user REAL EFETIVO PROGRAMA [ARGUMENTO...]\n");
        return 126;
    }
    char* end = nullptr;
    const unsigned long real = std::strtoul(argv[1], &end, 10);
    const bool realRead = *end == '\0';
    const unsigned long effective = std::strtoul(argv[2], &end, 10);
    if (!realRead || *end != '\0') {
        std::fprintf(stderr, "as_user: ids não numéricos\n");
        return 126;
    }
    const int program = ::open(argv[3], O_PATH | O_CLOEXEC);
    if (program < 0) {
        std::fprintf(stderr, "as_user: %s: %s\n", argv[3], std::strerror(errno));
        return 126;
    }
    if (::setgroups(0, nullptr) != 0 || ::setresgid(real, effective, effective) != 0
        || ::setresuid(real, effective, effective) != 0) {
        std::fprintf(stderr, "as_user: ids %lu/%lu: %s\n", real, effective, std::strerror(errno));
        return 126;
    }
    ::execveat(program, "", argv + 3, environ, AT_EMPTY_PATH);
    std::fprintf(stderr, "as_user: %s: %s\n", argv[3], std::strerror(errno));
    return 126;
}
