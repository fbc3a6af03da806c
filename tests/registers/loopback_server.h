#pragma once
// A web server for the postal-code tests, on 127.0.0.1 only, over plain HTTP or over TLS with a
// certificate made for the run. Each request's path and query go to the test's handler, whose
// answer may be delayed (a slow or silent service) or not HTTP at all.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace registers_test {

struct Answer {
    QByteArray body;
    int delayMs = 0;          // wait before answering
    QByteArray contentType = "text/xml; charset=utf-8";
    bool raw = false;         // send `body` as it stands, without a status line or headers
};

class LoopbackServer {
public:
    enum class Scheme { Http, Https };
    using Handler = std::function<Answer(const QByteArray& target)>;

    // Starts listening on an ephemeral port of 127.0.0.1; `handler` runs on the server's thread.
    LoopbackServer(Scheme scheme, Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool listening() const { return m_listener >= 0; }
    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    QString address() const;
    // The certificate a client must trust (PEM file; empty for plain HTTP).
    const QString& certificateFile() const { return m_certificateFile; }
    // The request targets ("/web_cep.php?cep=...") received so far.
    std::vector<QByteArray> targets() const;

private:
    struct Tls;
    void run();
    void serve(int socket);

    Scheme m_scheme;
    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    QString m_certificateFile;
    std::unique_ptr<Tls> m_tls;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<QByteArray> m_targets;
    std::vector<std::thread> m_workers;
    std::thread m_thread;
};

} // namespace registers_test
