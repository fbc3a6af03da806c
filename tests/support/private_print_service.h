#pragma once
// A print service (CUPS's cupsd) of the test's own: started on a socket in a folder of its own
// with its own settings, spool and queues, and the one every print of the test process talks to
// (CUPS_SERVER) for as long as it lives. Its queues print to /dev/null; the service keeps each
// job's document, so a test sees what a queue took. Needs cupsd and the CUPS admin commands
// (packages cups-daemon and cups-client).

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace test_support {

class ScopedEnvironment;

class PrivatePrintService {
public:
    PrivatePrintService();
    ~PrivatePrintService();   // the service stopped, CUPS_SERVER as it was
    PrivatePrintService(const PrivatePrintService&) = delete;
    PrivatePrintService& operator=(const PrivatePrintService&) = delete;

    // Empty once the service answers; otherwise why it could not be started.
    const QString& error() const { return m_error; }
    // The socket the service answers on (CUPS_SERVER).
    const QString& socket() const { return m_socket; }

    // Adds a queue `name` that accepts jobs and prints them to nowhere. Returns the command's
    // complaint; empty once added.
    QString addQueue(const QString& name);
    // Runs the CUPS admin command `command` (cupsreject, cupsaccept, cupsdisable, lpadmin …)
    // with `arguments` on this service. Returns its complaint; empty once it succeeded.
    QString admin(const QString& command, const QStringList& arguments);

    // The documents of the jobs the service took for `queue`, oldest first, as they were sent.
    QList<QByteArray> jobDocuments(const QString& queue) const;

    // The service's access log: a line for each request that did something or was refused
    // ("Create-Job", with its answer), as the service wrote it.
    QString accessLog() const;

    // Stops the service, as a shop's computer with its print service not running: its socket
    // goes with it. Its queues, and whether each accepts jobs, are kept for start().
    void stop();
    // Starts the stopped service again. Returns why it could not; empty once it answers.
    QString start();

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_daemon;
    std::unique_ptr<ScopedEnvironment> m_server;
    QString m_error;
};

} // namespace test_support
