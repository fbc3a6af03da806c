// A private print service: a cupsd of the test's own, its settings and spool in a scratch folder.
#include "tests/support/private_print_service.h"

#include "tests/support/scoped_environment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>
#include <sys/prctl.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace test_support {

namespace {

// Returns true only when the file could be opened, truncated and every UTF-8 byte of `text`
// written, so a short write counts as a failure.
bool writeText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

// QTemporaryDir replaces the XXXXXX with a unique name and removes the folder, spool and logs
// included, when the object goes.
PrivatePrintService::PrivatePrintService()
    : m_dir(QDir::tempPath() + QStringLiteral("/cups-XXXXXX"))
{
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                                         {QStringLiteral("/usr/sbin"),
                                                          QStringLiteral("/sbin")});
    if (cupsd.isEmpty()) {
        m_error = QStringLiteral("cupsd is not installed (bash scripts/install-deps.sh)");
        return;
    }
    const QDir dir(m_dir.path());
    // Run as root, the service's jobs run as lp, who must reach the spool.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther);
    // These subfolders are the ones cups-files.conf names below; cupsd is pointed at them instead
    // of the system's folders.
    for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "log"})
        dir.mkpath(QString::fromLatin1(sub));
    // One path serves as cupsd's Listen address, as CUPS_SERVER for this process and as
    // CUPS_SERVER for the admin commands.
    m_socket = dir.filePath(QStringLiteral("cups.sock"));
    // Anyone may do anything: the service answers only on its own socket. Every job's document
    // is kept.
    const QString conf = QStringLiteral(
                             "Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                             "PreserveJobFiles Yes\nMaxJobs 0\nDirtyCleanInterval 0\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                             "</Policy>\nDefaultPolicy default\n")
                             .arg(m_socket);
    // Run as root the service hands its jobs to the user lp, as a system's does.
    QString files = QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                   "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                                   "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n")
                        .arg(dir.path());
    // Only a root run needs the lp user; otherwise cupsd runs as the test's own user.
    if (::getuid() == 0)
        files += QStringLiteral("User lp\nGroup lp\n");
    // Both files must exist before start(), because cupsd reads them when it starts, through -c
    // and -s.
    if (!writeText(dir.filePath(QStringLiteral("conf/cupsd.conf")), conf)
        || !writeText(dir.filePath(QStringLiteral("conf/cups-files.conf")), files)) {
        m_error = QStringLiteral("the service's settings could not be written in %1")
                      .arg(dir.path());
        return;
    }
    // CUPS_SERVER reaches the admin commands and any CUPS client that starts later; the old value
    // comes back when m_server is reset.
    m_server = std::make_unique<ScopedEnvironment>("CUPS_SERVER", m_socket.toUtf8());
    // This thread may have asked another service already.
    cupsSetServer(m_socket.toUtf8().constData());
    m_error = start();
}

// Looks cupsd up again because start() can be called again after stop(), not only from the
// constructor.
QString PrivatePrintService::start()
{
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                                         {QStringLiteral("/usr/sbin"),
                                                          QStringLiteral("/sbin")});
    const QDir dir(m_dir.path());
    // With both channels merged, the readAll() in the failure message carries what cupsd wrote on
    // standard output and on standard error.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // A test stopped before its end (killed, crashed) takes its service with it.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -f keeps cupsd in the foreground, so it stays the process that QProcess watches and
    // terminates.
    m_daemon.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"),
                           dir.filePath(QStringLiteral("conf/cupsd.conf")), QStringLiteral("-s"),
                           dir.filePath(QStringLiteral("conf/cups-files.conf"))});
    if (!m_daemon.waitForStarted(30000))
        return QStringLiteral("cupsd did not start: %1").arg(m_daemon.errorString());
    // Up once it answers a request on its socket (it knows of no queue yet).
    const QDeadlineTimer deadline(60000);
    // Polls every 10 ms. It stops on the first answer, on the daemon's exit or after 60 s,
    // whichever comes first.
    for (;;) {
        // cupsDoRequest frees the request it is given; a null answer means no reply yet, so the
        // loop goes round again.
        if (ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT,
                                          ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/")) {
            ippDelete(answer);
            return {};
        }
        if (m_daemon.state() != QProcess::Running || deadline.hasExpired())
            return QStringLiteral("cupsd does not answer: %1 %2")
                .arg(QString::fromUtf8(cupsLastErrorString()),
                     QString::fromLocal8Bit(m_daemon.readAll()));
        QThread::msleep(10);
    }
}

// Asks cupsd to end (SIGTERM) and waits up to 30 s; only when that fails is it killed.
void PrivatePrintService::stop()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(30000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(30000);
        }
    }
    // Gone with the service, as the system's socket goes with its service.
    QFile::remove(m_socket);
}

// Empty when the log cannot be opened, for example before cupsd has written anything to it.
QString PrivatePrintService::accessLog() const
{
    QFile log(QDir(m_dir.path()).filePath(QStringLiteral("log/access_log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

PrivatePrintService::~PrivatePrintService()
{
    // The service is stopped before CUPS_SERVER is put back, so nothing can reach another server
    // while this one is still up.
    stop();
    // The next request of this thread goes where CUPS_SERVER says again.
    m_server.reset();
    // Clears this thread's own server setting, so CUPS falls back to the restored CUPS_SERVER.
    cupsSetServer(nullptr);
}

QString PrivatePrintService::addQueue(const QString& name)
{
    // -E both enables the queue and makes it accept jobs; the file:/dev/null device throws the
    // printed output away.
    return admin(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("file:/dev/null"),
                  QStringLiteral("-E")});
}

QString PrivatePrintService::admin(const QString& command, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(
        command, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
                  QStringLiteral("/bin")});
    if (program.isEmpty())
        return QStringLiteral("%1 is not installed (bash scripts/install-deps.sh)").arg(command);
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set explicitly on the child as well, so the command reaches this socket.
    environment.insert(QStringLiteral("CUPS_SERVER"), m_socket);
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(program, arguments);
    // A timeout, a crash or a nonzero exit all count as failure. The message gives the command's
    // own output, or QProcess's error string when the command said nothing.
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit
        || run.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(run.readAll()).trimmed();
        return QStringLiteral("%1 %2 failed: %3")
            .arg(command, arguments.join(u' '), said.isEmpty() ? run.errorString() : said);
    }
    return {};
}

QList<QByteArray> PrivatePrintService::jobDocuments(const QString& queue) const
{
    cups_job_t* jobs = nullptr;
    const QByteArray name = queue.toUtf8();
    // Passing 0 for myjobs asks for every user's jobs, and CUPS_WHICHJOBS_ALL includes finished
    // jobs as well as active ones.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0,
                                   CUPS_WHICHJOBS_ALL);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(jobs[i].id);
    cupsFreeJobs(count, jobs);
    // Sorting the ids ascending gives oldest first, since the service numbers jobs upward.
    std::sort(ids.begin(), ids.end());
    QList<QByteArray> documents;
    for (const int id : ids) {
        QFile document(QDir(m_dir.path())
                           .filePath(QStringLiteral("spool/d%1-001").arg(id, 5, 10, QLatin1Char('0'))));
        // A document that cannot be read yields an empty entry, so the list still holds one entry
        // for each job.
        documents << (document.open(QIODevice::ReadOnly) ? document.readAll() : QByteArray());
    }
    return documents;
}

} // namespace test_support
