// The loopback web server of the transfer tests.
#include "tests/support/loopback_server.h"

#include "tests/support/wait_bound.h"

#include <QFile>
#include <QTemporaryDir>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

namespace test_support {

// The run's certificate for 127.0.0.1 and the TLS context that serves with it.
struct LoopbackServer::Tls {
    // Holds the PEM file the client trusts; the directory and the file go when the server does.
    QTemporaryDir folder;
    SSL_CTX* context = nullptr;
    ~Tls()
    {
        if (context)
            SSL_CTX_free(context);
    }
};

namespace {

// A self-signed certificate naming 127.0.0.1, valid for a day.
bool makeCertificate(SSL_CTX* context, const QString& pemFile)
{
    // A P-256 key; version 2 means X.509 v3, which the extensions need. notBefore a minute back
    // lets a client clock a little behind accept it.
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                                   0);
        // Issuer equals subject: the certificate signs itself.
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        // Clients match an IP address against subjectAltName, not the common name; CA:TRUE lets
        // the certificate be its own trust root when a client loads certificateFile.
        for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                         std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
            ok = ok && ext && X509_add_ext(cert, ext, -1) == 1;
            // X509_add_ext keeps a copy, so each extension is freed here; freeing null does
            // nothing.
            X509_EXTENSION_free(ext);
        }
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0
            && SSL_CTX_use_certificate(context, cert) == 1
            && SSL_CTX_use_PrivateKey(context, key) == 1;
    }
    if (ok) {
        // Only the certificate is written; the key stays in the context alone.
        FILE* out = fopen(QFile::encodeName(pemFile).constData(), "w");
        ok = out && PEM_write_X509(out, cert) == 1;
        if (out)
            fclose(out);
    }
    // The context holds its own references from the use_ calls, so these are released.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

LoopbackServer::LoopbackServer(Scheme scheme, Handler handler)
    : m_scheme(scheme), m_handler(std::move(handler))
{
    // A client that gives up (a time-out case) leaves the server writing to a closed socket;
    // TLS writes cannot say MSG_NOSIGNAL, so the test process ignores SIGPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
    if (scheme == Scheme::Https) {
        m_tls = std::make_unique<Tls>();
        m_tls->context = SSL_CTX_new(TLS_server_method());
        m_certificateFile = m_tls->folder.filePath(QStringLiteral("loopback.pem"));
        // On failure m_listener stays -1: listening() is false and no thread starts.
        if (!m_tls->context || !makeCertificate(m_tls->context, m_certificateFile))
            return;
    }
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, read back by getsockname.
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(addr.sin_port);
    // Started last, once m_port and the listener are ready for run().
    m_thread = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer()
{
    // The accept loop is joined before the workers, since it alone adds to m_workers; workers
    // waiting on a delay or hold see m_stop and skip their answer, though a handler already
    // running is not cut short.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (auto& worker : m_workers)
        worker.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QString LoopbackServer::address() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port);
}

std::vector<QByteArray> LoopbackServer::targets() const
{
    const std::lock_guard lock(m_mutex);
    return m_targets;
}

void LoopbackServer::run()
{
    while (!m_stop) {
        pollfd wait{m_listener, POLLIN, 0};
        // A 20 ms poll lets the loop notice m_stop.
        if (::poll(&wait, 1, 20) <= 0)
            continue;
        const int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        ++m_accepted;
        if (m_scheme == Scheme::Silent)
            m_workers.emplace_back([this, socket] { holdSilently(socket); });
        else
            m_workers.emplace_back([this, socket] { serve(socket); });
    }
}

// One connection: the request's head, the handler's answer after its delay, and the close.
void LoopbackServer::serve(int socket)
{
    SSL* tls = nullptr;
    if (m_tls) {
        // A failed handshake closes the connection without recording a target.
        tls = SSL_new(m_tls->context);
        SSL_set_fd(tls, socket);
        if (SSL_accept(tls) != 1) {
            SSL_free(tls);
            ::close(socket);
            return;
        }
    }
    const auto receive = [&](char* buffer, int size) {
        return tls ? SSL_read(tls, buffer, size)
                   : static_cast<int>(::recv(socket, buffer, static_cast<size_t>(size), 0));
    };
    const auto send = [&](const QByteArray& bytes) {
        if (tls)
            SSL_write(tls, bytes.constData(), static_cast<int>(bytes.size()));
        else
            (void)::send(socket, bytes.constData(), static_cast<size_t>(bytes.size()),
                         MSG_NOSIGNAL);
    };
    QByteArray head;
    char buffer[2048];
    // Reads until the blank line ending the head, 64 KiB, or the client stops; any body is
    // ignored.
    while (!head.contains("\r\n\r\n") && head.size() < 65536) {
        const int got = receive(buffer, sizeof buffer);
        if (got <= 0)
            break;
        head.append(buffer, got);
    }
    const QByteArray requestLine = head.left(head.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    // "GET /a?b=1 HTTP/1.1" gives "/a?b=1"; a line without a space gives an empty target, which is
    // still recorded.
    const QByteArray target = parts.size() >= 2 ? parts[1] : QByteArray();
    {
        const std::lock_guard lock(m_mutex);
        m_targets.push_back(target);
    }
    // The handler runs on this connection's worker thread.
    const Answer answer = m_handler(target);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(answer.delayMs);
    // Sleeps in 10 ms steps until the delay ends and no hold is on; a stop ends the wait and no
    // answer is sent.
    while (!m_stop && (std::chrono::steady_clock::now() < until || m_held))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!m_stop) {
        // A raw answer is the body alone; otherwise a 200 status with the body's length and
        // Connection: close goes first.
        if (answer.raw)
            send(answer.body);
        else
            send("HTTP/1.1 200 OK\r\nContent-Type: " + answer.contentType
                 + "\r\nContent-Length: " + QByteArray::number(answer.body.size())
                 + "\r\nConnection: close\r\n\r\n" + answer.body);
    }
    if (tls) {
        SSL_shutdown(tls);
        SSL_free(tls);
    }
    ::close(socket);
}

// A silent connection: what the client sends is read and dropped, nothing is ever sent back.
// It is held at most the wait bound, so that a client nobody cancelled ends all the same.
void LoopbackServer::holdSilently(int socket)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitBoundMs);
    // hangUp, stop and the bound each end the hold after at most one 10 ms poll.
    while (!m_stop && !m_hungUp && std::chrono::steady_clock::now() < until) {
        pollfd wait{socket, POLLIN, 0};
        if (::poll(&wait, 1, 10) <= 0)
            continue;
        char buffer[2048];
        // recv returning 0 (the client closed) or an error counts as ended by the client; the
        // bound or hangUp does not.
        if (::recv(socket, buffer, sizeof buffer, 0) <= 0) {
            ++m_endedByClient;
            break;
        }
    }
    ::close(socket);
}

} // namespace test_support
