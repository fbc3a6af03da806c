#pragma once
// Temporary folders that every system user can reach, for the tests whose children act as another
// user (nobody, daemon, the shop's user): what that user must reach is made in one, whatever
// TMPDIR is (a per-user temporary folder, or one of mode 700, lets no other user in).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace test_support {

// The first of the temporary folder, /tmp and /var/tmp that every user can pass through (each
// folder from it up to / lets others search it), by its path without links; the temporary
// folder when none can.
inline QString reachableTempFolder()
{
    for (const QString& candidate :
         {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
        const QString path = QDir(candidate).canonicalPath();
        bool open = !path.isEmpty();
        for (QString at = path; open; at = QFileInfo(at).path()) {
            struct stat st {};
            open = ::stat(QFile::encodeName(at).constData(), &st) == 0 && (st.st_mode & S_IXOTH);
            if (at == QLatin1String("/"))
                break;
        }
        if (open)
            return path;
    }
    return QDir::tempPath();
}

// A temporary folder in reachableTempFolder(), of mode 755 (every user may enter it, its owner
// alone writes in it), removed at the end.
class SharedFolder {
public:
    SharedFolder() : m_dir(reachableTempFolder() + QStringLiteral("/vestrina-test-XXXXXX"))
    {
        if (m_dir.isValid())
            ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

} // namespace test_support
