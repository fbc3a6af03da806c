#pragma once
// A web server for the transfer tests (the postal-code lookup, the version check), on 127.0.0.1
// only, over plain HTTP or over TLS with a certificate made for the run. Each request's path and
// query go to the test's handler, whose answer may be delayed (a slow service), held until the
// test lets it go, or not HTTP at all. A silent server accepts connections and never sends a
// byte, whatever the protocol the client speaks (a service that hangs); it lets a connection go
// after the tests' wait bound.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace test_support {

struct Answer {
    QByteArray body;
    int delayMs = 0;          // wait before answering
    QByteArray contentType = "text/xml; charset=utf-8";
    bool raw = false;         // send `body` as it stands, without a status line or headers
};

class LoopbackServer {
public:
    enum class Scheme { Http, Https, Silent };
    using Handler = std::function<Answer(const QByteArray& target)>;

    // Starts listening on an ephemeral port of 127.0.0.1; `handler` runs on the server's thread.
    LoopbackServer(Scheme scheme, Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool listening() const { return m_listener >= 0; }
    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    QString address() const;
    int port() const { return m_port; }
    // The certificate a client must trust (PEM file; empty for plain HTTP).
    const QString& certificateFile() const { return m_certificateFile; }
    // The request targets ("/web_cep.php?cep=...") received so far.
    std::vector<QByteArray> targets() const;

    // From now on each answer waits, after its delay, until releaseAnswers().
    void holdAnswers() { m_held = true; }
    void releaseAnswers() { m_held = false; }

    // Connections accepted so far, and those of them the client ended (it closed its end while
    // the server still held the connection).
    int accepted() const { return m_accepted; }
    int endedByClient() const { return m_endedByClient; }
    // A silent server closes every connection it holds, as a service that gives up.
    void hangUp() { m_hungUp = true; }

private:
    struct Tls;
    void run();
    void serve(int socket);
    void holdSilently(int socket);

    Scheme m_scheme;
    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    QString m_certificateFile;
    std::unique_ptr<Tls> m_tls;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_hungUp{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_endedByClient{0};
    mutable std::mutex m_mutex;
    std::vector<QByteArray> m_targets;
    std::vector<std::thread> m_workers;
    std::thread m_thread;
};

} // namespace test_support
