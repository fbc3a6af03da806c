// The main of the Qt Test programs (one per test folder): the first argument names the class to
// run, the others are handed to Qt Test with the program's name before them. Without a known
// class it lists the classes it holds.
#include "tests/support/qt_test_classes.h"

#include "platform/tls/tls_setup.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace test_support {
namespace {

std::map<std::string, UiTestRun>& classes()
{
    static std::map<std::string, UiTestRun> all;
    return all;
}

} // namespace

bool registerUiTest(const char* name, UiTestRun run)
{
    if (!classes().emplace(name, run).second) {
        std::fprintf(stderr, "test class %s registered twice\n", name);
        std::abort();
    }
    return true;
}

} // namespace test_support

int main(int argc, char** argv)
{
    // As the program starts: TLS state kept until the process ends.
    platform::tls::initialise();
    const auto& classes = test_support::classes();
    const auto found = argc > 1 ? classes.find(argv[1]) : classes.end();
    if (found == classes.end()) {
        std::fprintf(stderr, "usage: %s CLASS [test functions] [Qt Test options]\nclasses:\n",
                     argv[0]);
        for (const auto& c : classes)
            std::fprintf(stderr, "  %s\n", c.first.c_str());
        return 2;
    }
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return found->second(argc - 1, args.data());
}
