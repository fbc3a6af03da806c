#pragma once
// The signals by which the system asks a program to end, SIGTERM (a shutdown, `kill`, the end of
// the login session) and SIGHUP (the terminal or the session that started it gone), taken so that
// the program ends in its own way rather than where it stands. The handler does only what a
// signal handler may: it writes the signal's number to a pipe of the process. The pipe is read
// on the event loop of the thread that took the signals, and the signal is told there.

#include <signal.h>

#include <array>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform::process {

class StopSignals {
public:
    // Takes SIGTERM and SIGHUP while it lives, and calls `stop` with each one's number on the
    // event loop of the thread that made it, once per arrival. A signal the process was started
    // ignoring (SIGHUP under nohup) stays ignored. One at a time per process: a second one, made
    // while the first lives, takes nothing (active() is false). The handling the process had
    // before comes back when it goes.
    explicit StopSignals(std::function<void(int signal)> stop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool active() const { return m_active; }

private:
    void readArrivals();

    std::function<void(int)> m_stop;
    std::array<struct sigaction, 2> m_previous{};   // SIGTERM's and SIGHUP's handling before
    std::array<bool, 2> m_taken{};
    int m_read = -1;
    int m_write = -1;
    bool m_active = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace platform::process
