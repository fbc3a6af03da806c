// The test's own session manager, on libSM's manager side.
#include "tests/support/session_manager.h"

#include <QStringList>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace test_support {

namespace {

// The programs of this machine may join, through its local sockets; the network's may not.
Bool localHost(char* hostName)
{
    const QString host = QString::fromLocal8Bit(hostName ? hostName : "");
    return host.startsWith(QLatin1String("local/")) || host.startsWith(QLatin1String("unix/"))
        ? True
        : False;
}

// A connection gone is told by IceProcessMessages; ICE's own handler would end the process.
void noIoErrorExit(IceConn) {}

} // namespace

// State the serving thread and the test's thread share. The mutex guards connections, clients,
// saved and died. The constructor sets listeners, address and wake before the thread starts, and
// they do not change after that.
struct TestSessionManager::Server {
    IceListenObj* listeners = nullptr;
    int listenerCount = 0;
    QString address;
    // The wake pipe: the test's thread writes one byte to the write end ('e' to end the session,
    // 'q' to stop), and serve() polls the read end.
    int wake[2] = {-1, -1};
    std::thread thread;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<IceConn> connections;     // accepted, served by the thread
    std::vector<SmsConn> clients;         // registered
    int saved = 0;                        // "save yourself done" of the session's end
    bool died = false;                    // "die" sent
    bool stopping = false;

    // The client's previous id is reused when it is non-empty; otherwise a new id is generated.
    // Only the generated id is freed here. The notification wakes waitForClient.
    static Status registerClient(SmsConn conn, SmPointer data, char* previousId)
    {
        auto* server = static_cast<Server*>(data);
        char* id = previousId && *previousId ? previousId : SmsGenerateClientID(conn);
        const Status status = SmsRegisterClientReply(conn, id);
        if (id != previousId)
            std::free(id);
        {
            const std::lock_guard lock(server->mutex);
            server->clients.push_back(conn);
        }
        server->changed.notify_all();
        return status;
    }
    static void saveYourselfDone(SmsConn conn, SmPointer data, Bool)
    {
        auto* server = static_cast<Server*>(data);
        bool allSaved = false;
        {
            const std::lock_guard lock(server->mutex);
            // The count is checked against the clients registered now. With two clients, the first
            // "done" gives 1 < 2 and the second gives 2 >= 2, which sends "die". A client that
            // closed in between lowers the bar.
            allSaved = ++server->saved >= static_cast<int>(server->clients.size());
        }
        (void)conn;
        if (allSaved)
            server->dieAll();
    }
    static void closeConnection(SmsConn conn, SmPointer data, int count, char** reasons)
    {
        auto* server = static_cast<Server*>(data);
        SmFreeReasons(count, reasons);
        {
            const std::lock_guard lock(server->mutex);
            std::erase(server->clients, conn);
        }
        // The ICE connection is fetched before SmsCleanUp releases conn. Shutdown negotiation is
        // turned off so that the close does not wait on the peer. The connection is then dropped
        // from the served list.
        IceConn ice = SmsGetIceConnection(conn);
        SmsCleanUp(conn);
        IceSetShutdownNegotiation(ice, False);
        server->dropConnection(ice);
        server->changed.notify_all();
    }
    static void nothingToDo(SmsConn, SmPointer) {}
    static void ignoreInteract(SmsConn, SmPointer, int) {}
    static void ignoreInteractDone(SmsConn, SmPointer, Bool) {}
    static void ignoreSaveRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
    // Properties a client sets are not kept: each one and the array are freed at once. A property
    // request is answered with an empty list.
    static void freeProperties(SmsConn, SmPointer, int count, SmProp** props)
    {
        for (int i = 0; i < count; ++i)
            SmFreeProperty(props[i]);
        std::free(props);
    }
    static void freeNames(SmsConn, SmPointer, int count, char** names)
    {
        SmFreeReasons(count, names);
    }
    static void returnNoProperties(SmsConn conn, SmPointer)
    {
        SmsReturnProperties(conn, 0, nullptr);
    }

    // Each callback gets the Server as its data, and the mask declares all ten as set. Returning 1
    // accepts the client.
    static Status newClient(SmsConn, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks,
                            char**)
    {
        std::memset(callbacks, 0, sizeof *callbacks);
        callbacks->register_client = {&registerClient, data};
        callbacks->interact_request = {&ignoreInteract, data};
        callbacks->interact_done = {&ignoreInteractDone, data};
        callbacks->save_yourself_request = {&ignoreSaveRequest, data};
        callbacks->save_yourself_phase2_request = {&nothingToDo, data};
        callbacks->save_yourself_done = {&saveYourselfDone, data};
        callbacks->close_connection = {&closeConnection, data};
        callbacks->set_properties = {&freeProperties, data};
        callbacks->delete_properties = {&freeNames, data};
        callbacks->get_properties = {&returnNoProperties, data};
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
            | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask
            | SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask
            | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
        return 1;
    }

    // The connection is erased under the lock, but closed outside it.
    void dropConnection(IceConn ice)
    {
        {
            const std::lock_guard lock(mutex);
            std::erase(connections, ice);
        }
        IceCloseConnection(ice);
    }

    void dieAll()
    {
        // The clients are copied under the lock so that SmsDie runs without holding the mutex.
        // died is set before sending, so a waiting endSession sees it once notified.
        std::vector<SmsConn> all;
        {
            const std::lock_guard lock(mutex);
            all = clients;
            died = true;
        }
        for (SmsConn conn : all)
            SmsDie(conn);
        changed.notify_all();
    }

    // Runs on the thread: what the test asked for.
    void startEnding()
    {
        // saved restarts at 0 for each ending. Each client gets a save for both kinds, as a
        // shutdown, with no interaction and not fast. With no client registered nothing is sent,
        // so died stays false and endSession times out.
        std::vector<SmsConn> all;
        {
            const std::lock_guard lock(mutex);
            all = clients;
            saved = 0;
        }
        for (SmsConn conn : all)
            SmsSaveYourself(conn, SmSaveBoth, True, SmInteractStyleNone, False);
    }

    void serve()
    {
        for (;;) {
            // The poll set is rebuilt on every turn because connections come and go. fds[0] is the
            // pipe, then the listeners, then a snapshot of the connections. With 2 listeners,
            // open[0] sits at fds[3].
            std::vector<pollfd> fds;
            std::vector<IceConn> open;
            fds.push_back({wake[0], POLLIN, 0});
            for (int i = 0; i < listenerCount; ++i)
                fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
            {
                const std::lock_guard lock(mutex);
                open = connections;
            }
            for (IceConn ice : open)
                fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
            // A failed poll, such as one interrupted by a signal, is simply retried.
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[0].revents) {
                char byte = 0;
                // The nonblocking pipe is drained fully. 'q' returns at once, even if an 'e' was
                // queued behind it.
                while (::read(wake[0], &byte, 1) > 0) {
                    if (byte == 'q')
                        return;
                    if (byte == 'e')
                        startEnding();
                }
            }
            for (int i = 0; i < listenerCount; ++i) {
                if (!fds[1 + i].revents)
                    continue;
                IceAcceptStatus status = IceAcceptFailure;
                IceConn ice = IceAcceptConnection(listeners[i], &status);
                // A failed accept is dropped. An accepted connection joins the poll set on the
                // next turn.
                if (ice && status == IceAcceptSuccess) {
                    const std::lock_guard lock(mutex);
                    connections.push_back(ice);
                }
            }
            for (std::size_t i = 0; i < open.size(); ++i) {
                if (!fds[1 + listenerCount + i].revents)
                    continue;
                // closeConnection may already have dropped this connection inside
                // IceProcessMessages. It is closed here only if it is still listed, so it is never
                // closed twice.
                if (IceProcessMessages(open[i], nullptr, nullptr) == IceProcessMessagesIOError) {
                    bool known = false;
                    {
                        const std::lock_guard lock(mutex);
                        known = std::find(connections.begin(), connections.end(), open[i])
                            != connections.end();
                    }
                    if (known)
                        dropConnection(open[i]);
                }
            }
        }
    }
};

TestSessionManager::TestSessionManager() : m_server(std::make_unique<Server>())
{
    Server& s = *m_server;
    // Any failure below returns before the thread starts, which leaves listening() false. The IO
    // error handler is set for the whole process.
    IceSetIOErrorHandler(&noIoErrorExit);
    char error[256] = {};
    if (!SmsInitialize("vestrina-testes", "1.0", &Server::newClient, &s, &localHost, sizeof error,
                       error))
        return;
    // Having zero listeners counts as failure too.
    if (!IceListenForConnections(&s.listenerCount, &s.listeners, sizeof error, error)
        || s.listenerCount == 0)
        return;
    for (int i = 0; i < s.listenerCount; ++i)
        IceSetHostBasedAuthProc(s.listeners[i], &localHost);
    char* ids = IceComposeNetworkIdList(s.listenerCount, s.listeners);
    // Only the local and unix ids are kept, comma-joined, which matches what localHost admits.
    QStringList local;
    for (const QString& id : QString::fromLocal8Bit(ids).split(QLatin1Char(',')))
        if (id.startsWith(QLatin1String("local/")) || id.startsWith(QLatin1String("unix/")))
            local << id;
    s.address = local.join(QLatin1Char(','));
    std::free(ids);
    // The pipe is nonblocking so the drain loop in serve() ends, and close-on-exec so started
    // programs do not inherit it.
    if (::pipe2(s.wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // The lambda captures s by reference. This holds because the Server lives behind m_server and
    // does not move.
    s.thread = std::thread([&s] { s.serve(); });
}

TestSessionManager::~TestSessionManager()
{
    Server& s = *m_server;
    // The thread is stopped and joined first. After that the connections are closed without the
    // lock, since no one else touches them.
    if (s.thread.joinable()) {
        (void)::write(s.wake[1], "q", 1);
        s.thread.join();
    }
    for (IceConn ice : s.connections)
        IceCloseConnection(ice);
    if (s.listeners)
        IceFreeListenObjs(s.listenerCount, s.listeners);
    for (int fd : s.wake)
        if (fd >= 0)
            ::close(fd);
}

bool TestSessionManager::listening() const
{
    return m_server->thread.joinable();
}

QString TestSessionManager::address() const
{
    return m_server->address;
}

// Returns true at once if any client registered earlier, even before this call.
bool TestSessionManager::waitForClient(int ms)
{
    Server& s = *m_server;
    std::unique_lock lock(s.mutex);
    return s.changed.wait_for(lock, std::chrono::milliseconds(ms),
                              [&s] { return !s.clients.empty(); });
}

bool TestSessionManager::endSession(int ms)
{
    Server& s = *m_server;
    (void)::write(s.wake[1], "e", 1);
    std::unique_lock lock(s.mutex);
    // died stays set after the first ending, so a second call returns true at once. The call
    // returns false after `ms` if any client never answered.
    return s.changed.wait_for(lock, std::chrono::milliseconds(ms), [&s] { return s.died; });
}

} // namespace test_support
