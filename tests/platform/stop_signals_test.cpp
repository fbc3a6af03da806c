// SIGTERM and SIGHUP taken by the program: told on the event loop, each arrival once, never in the
// handler itself; a SIGHUP the process was started ignoring (nohup) stays ignored; the handling
// the process had before comes back.
#include "platform/process/stop_signals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <signal.h>

#include <vector>

namespace {

// Runs the event loop until `count` signals were told (at most ten seconds).
void tellUntil(const std::vector<int>& told, std::size_t count)
{
    const QDeadlineTimer deadline(10000);
    while (told.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

void countingHandler(int) {}

} // namespace

TEST(StopSignals, eachArrivalIsToldOnTheEventLoopAndTheHandlingBeforeComesBack)
{
    int argc = 1;
    char name[] = "stop_signals_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    struct sigaction before = {};
    before.sa_handler = &countingHandler;
    sigemptyset(&before.sa_mask);
    ASSERT_EQ(::sigaction(SIGTERM, &before, nullptr), 0);
    ASSERT_EQ(::sigaction(SIGHUP, &before, nullptr), 0);

    std::vector<int> told;
    {
        platform::process::StopSignals taken([&told](int signal) { told.push_back(signal); });
        ASSERT_TRUE(taken.active());
        EXPECT_FALSE(platform::process::StopSignals([](int) {}).active());
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        ::raise(SIGTERM);
        EXPECT_TRUE(told.empty());   // nothing runs in the handler
        tellUntil(told, 3);
        EXPECT_EQ(told, (std::vector<int>{SIGTERM, SIGHUP, SIGTERM}));
    }
    for (const int number : {SIGTERM, SIGHUP}) {
        struct sigaction after = {};
        ASSERT_EQ(::sigaction(number, nullptr, &after), 0);
        EXPECT_EQ(after.sa_handler, &countingHandler) << number;
    }

    // Started under nohup: SIGHUP stays ignored, SIGTERM is taken.
    ASSERT_NE(::signal(SIGHUP, SIG_IGN), SIG_ERR);
    told.clear();
    {
        platform::process::StopSignals taken([&told](int signal) { told.push_back(signal); });
        ::raise(SIGHUP);
        ::raise(SIGTERM);
        tellUntil(told, 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(told, std::vector<int>{SIGTERM});
    }
    struct sigaction hup = {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &hup), 0);
    EXPECT_EQ(hup.sa_handler, SIG_IGN);
}
