// The lp stand-in: a shell script that copies each job into numbered files.
#include "tests/support/stand_in_lp.h"

#include "tests/support/files.h"

#include <QDir>
#include <QFile>

namespace test_support {

StandInLp::StandInLp(int exitCode) : m_path(qgetenv("PATH"))
{
    // The jobs folder must exist before any job, because the script counts its .prn files to
    // number the next job. A job with no file argument writes only n.args, so the next job takes
    // the same n. A refused job is still recorded, since the exit check comes after the copy.
    const QString jobs = m_dir.filePath(QStringLiteral("jobs"));
    QDir().mkpath(jobs);
    // Job n: jobs/n.args (one argument a line, the file as "<file>") and jobs/n.prn.
    const QString script = QStringLiteral(
        "#!/bin/sh\n"
        "n=$(ls '%1' | grep -c '\\.prn$')\n"
        "file=''\n"
        "for a in \"$@\"; do\n"
        "  if [ -f \"$a\" ]; then file=\"$a\"; echo '<file>'; else printf '%s\\n' \"$a\"; fi\n"
        "done > '%1'/$n.args\n"
        "[ -n \"$file\" ] && cat \"$file\" > '%1'/$n.prn\n"
        "if [ %2 -ne 0 ]; then echo 'lp: a fila recusou o trabalho' >&2; exit %2; fi\n"
        "echo \"request id is fila-$n (1 file(s))\"\n")
                               .arg(jobs)
                               .arg(exitCode);
    const QString lp = m_dir.filePath(QStringLiteral("lp"));
    writeAll(lp, script.toUtf8());
    QFile::setPermissions(lp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // With PATH "/usr/bin" this gives "<temporary folder>:/usr/bin", so a bare "lp" finds the
    // script first.
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
}

StandInLp::~StandInLp()
{
    qputenv("PATH", m_path);
}

// This is the same count the script uses for the next number, so recorded jobs run from 0 to
// jobCount() - 1.
int StandInLp::jobCount() const
{
    return int(QDir(m_dir.filePath(QStringLiteral("jobs")))
                   .entryList({QStringLiteral("*.prn")}, QDir::Files)
                   .size());
}

QByteArray StandInLp::job(int index) const
{
    return readAll(m_dir.filePath(QStringLiteral("jobs/%1.prn").arg(index)));
}

// Empty parts are dropped, so an empty argument leaves no entry, and an argument that contains a
// newline becomes two entries.
QStringList StandInLp::arguments(int index) const
{
    return QString::fromUtf8(readAll(m_dir.filePath(QStringLiteral("jobs/%1.args").arg(index))))
        .split(u'\n', Qt::SkipEmptyParts);
}

} // namespace test_support
