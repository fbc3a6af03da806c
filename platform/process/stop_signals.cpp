// SIGTERM and SIGHUP taken through a pipe of the process, told on the event loop.
#include "platform/process/stop_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <vector>

namespace platform::process {

namespace {

constexpr std::array<int, 2> StopSignalNumbers{SIGTERM, SIGHUP};

// The pipe's end the handler writes to, -1 while no StopSignals lives. The handler reaches
// nothing else: a signal handler may only touch what is lock-free.
std::atomic<int> g_writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onStopSignal(int signal)
{
    const int saved = errno;
    const int end = g_writeEnd.load(std::memory_order_relaxed);
    if (end >= 0) {
        const auto byte = static_cast<unsigned char>(signal);
        (void)::write(end, &byte, 1);   // a full pipe holds arrivals enough already
    }
    errno = saved;
}

} // namespace

StopSignals::StopSignals(std::function<void(int signal)> stop) : m_stop(std::move(stop))
{
    if (g_writeEnd.load() >= 0)
        return;
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_read = ends[0];
    m_write = ends[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_read, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readArrivals(); });
    g_writeEnd.store(m_write);
    m_active = true;

    struct sigaction ours = {};
    ours.sa_handler = &onStopSignal;
    ours.sa_flags = SA_RESTART;
    sigemptyset(&ours.sa_mask);
    for (const int number : StopSignalNumbers)
        sigaddset(&ours.sa_mask, number);
    for (std::size_t i = 0; i < StopSignalNumbers.size(); ++i) {
        m_taken[i] = false;
        if (::sigaction(StopSignalNumbers[i], nullptr, &m_previous[i]) != 0)
            continue;
        // Started ignoring it (nohup): whoever started the program wants it to run on.
        if (m_previous[i].sa_handler == SIG_IGN && !(m_previous[i].sa_flags & SA_SIGINFO))
            continue;
        m_taken[i] = ::sigaction(StopSignalNumbers[i], &ours, nullptr) == 0;
    }
}

StopSignals::~StopSignals()
{
    if (!m_active)
        return;
    for (std::size_t i = 0; i < StopSignalNumbers.size(); ++i)
        if (m_taken[i])
            (void)::sigaction(StopSignalNumbers[i], &m_previous[i], nullptr);
    g_writeEnd.store(-1);
    m_notifier.reset();
    ::close(m_read);
    ::close(m_write);
}

void StopSignals::readArrivals()
{
    std::vector<int> arrived;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t got = ::read(m_read, bytes, sizeof bytes);
        if (got > 0) {
            arrived.insert(arrived.end(), bytes, bytes + got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    for (const int signal : arrived)
        m_stop(signal);
}

} // namespace platform::process
