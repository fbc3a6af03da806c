// A station running a bulk deletion of deliverer 2's orders in a folder, as the test drives it:
// it says "passo" after each step and waits for a line on its input before the next, so the
// test can kill it at any step; at the end it says how many orders it removed. Ends with 0 when
// the run committed, 2 when it failed.
#include "exchange/bulk_deletion.h"
#include "tests/support/station_output.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 1;
    exchange::BulkDeletion run(QString::fromLocal8Bit(argv[1]), exchange::byDeliverer({2, 2}));
    if (!run.start())
        return 2;
    const int rows = std::stoi(argv[2]);
    for (;;) {
        const auto progress = run.step(rows);
        if (progress == exchange::BulkDeletion::Progress::Done
            || progress == exchange::BulkDeletion::Progress::Failed)
            break;
        test_support::say("passo");
        std::string line;
        std::getline(std::cin, line);
    }
    if (!run.finish())
        return 2;
    std::printf("%lld\n", static_cast<long long>(run.removed().orders));
    std::fflush(stdout);
    return 0;
}
