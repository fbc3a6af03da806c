// A station for the access tests: marks itself connected, says "pronto" and waits to be killed.
#include "platform/access/access_store.h"
#include "platform/access/connected_stations.h"
#include "tests/support/station_output.h"

#include <QString>

#include <chrono>
#include <thread>

// Expects the data folder, the station name and the login as its first three arguments; with fewer
// it exits with 2, and with a mark that cannot be made it exits with 1.
int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    platform::access::Session session;
    session.operatorId = 1;
    session.login = QString::fromLocal8Bit(argv[3]);
    session.name = session.login;
    // The mark stays connected while this handle lives, and the endless sleep below never returns,
    // so only killing the process ends it and no logout runs.
    const auto mark = platform::access::StationMark::connect(QString::fromLocal8Bit(argv[1]),
                                                             QString::fromLocal8Bit(argv[2]),
                                                             session);
    if (!mark)
        return 1;
    test_support::say("pronto");
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
