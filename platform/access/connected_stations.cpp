// Connected stations as locked files in the data folder's "CONECTADOS" folder.
//
// A mark is one file per station, "<station>.lck", holding "key=value" lines (estacao, login,
// nome, desde) and an exclusive open-file-description lock for as long as the operator is
// logged in. States of a file:
// - held: a live process owns the lock; the list shows it.
// - stale: nobody holds it (the process died); the list skips it, takes the lock itself and
//   removes the file. A station connecting again simply takes its own stale file over.
// - gone: removed by the logout (StationMark's destructor) or by a list that found it stale.
// Removal always happens under the lock, and connect() checks after locking that the path still
// names the file it locked, so a file removed in between is never taken for a live mark.
//
// Anyone who runs the program can write in CONECTADOS, so nothing there is trusted: the folder
// is used only when it is a real folder (held open, names taken inside it), a file only when it
// is a regular file, never through a link, and a new one is created with O_EXCL.
#include "platform/access/connected_stations.h"

#include "platform/access/access_store.h"
#include "platform/files/file_lock.h"
#include "platform/files/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace platform::access {

namespace {

const QString FolderName = QStringLiteral("CONECTADOS");
const QString Suffix = QStringLiteral(".lck");
constexpr int MaxNumberedMarks = 20;

// The names of the marks in the open folder.
QStringList markNames(int folderFd)
{
    QStringList names;
    const int listed = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (listed < 0)
        return names;
    DIR* dir = fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.endsWith(Suffix) && name.size() > Suffix.size())
            names << name;
    }
    closedir(dir);
    return names;
}

// A station name as a file name: letters, digits, "-", "_" and "." only.
QString fileNameOf(const QString& station)
{
    QString out;
    for (const QChar c : station.trimmed().left(60))
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-')
                || c == QLatin1Char('_') || c == QLatin1Char('.')
            ? c
            : QLatin1Char('_');
    if (out.isEmpty() || out.startsWith(QLatin1Char('.')))
        out.prepend(QStringLiteral("ESTACAO"));
    return out;
}

QString oneLine(QString text)
{
    for (auto& c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return text;
}

QByteArray readAll(int fd)
{
    QByteArray out;
    char buf[1024];
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread(fd, buf, sizeof buf, at);
        if (n <= 0 || out.size() > 16 * 1024)
            break;
        out.append(buf, n);
        at += n;
    }
    return out;
}

ConnectedOperator parse(const QByteArray& bytes)
{
    ConnectedOperator op;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("estacao"))
            op.station = value;
        else if (key == QLatin1String("login"))
            op.login = value;
        else if (key == QLatin1String("nome"))
            op.name = value;
        else if (key == QLatin1String("desde"))
            op.since = QDateTime::fromString(value, Qt::ISODate);
    }
    return op;
}

} // namespace

QString connectedFolder(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(FolderName);
}

StationMark::StationMark(int folderFd, int fd, QString path, QString station)
    : m_folderFd(folderFd), m_fd(fd), m_path(std::move(path)), m_station(std::move(station))
{
}

StationMark::~StationMark()
{
    const QString name = QFileInfo(m_path).fileName();
    if (files::stillNamed(m_folderFd, name, m_fd))
        ::unlinkat(m_folderFd, QFile::encodeName(name).constData(), 0);
    ::close(m_fd);
    ::close(m_folderFd);
}

std::unique_ptr<StationMark> StationMark::connect(const QString& dataFolder,
                                                  const QString& station, const Session& session,
                                                  QString* error)
{
    const QString folder = connectedFolder(dataFolder);
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Não foi possível registrar a estação como conectada: %1")
                         .arg(why);
        return std::unique_ptr<StationMark>();
    };
    files::OpenedFile opened = files::openFolder(folder, true);
    if (!opened)
        return fail(opened.error);
    files::FileDescriptor folderFd = std::move(opened.fd);
    const QString base = fileNameOf(station);
    for (int n = 1; n <= MaxNumberedMarks; ++n) {
        const QString name = (n == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(n)) + Suffix;
        const QString path = QDir(folder).filePath(name);
        // A few tries: a list clearing a stale file holds its lock for a moment only.
        for (int attempt = 0; attempt < 4; ++attempt) {
            files::OpenedFile file = files::openRegularFileAt(folderFd.get(), name, path,
                                                              files::OpenMode::ReadWriteCreate);
            if (!file)
                return fail(file.error);
            if (files::tryLock(file.fd.get(), files::LockType::Exclusive)) {
                if (files::stillNamed(folderFd.get(), name, file.fd.get())) {
                    std::unique_ptr<StationMark> mark(
                        new StationMark(folderFd.release(), file.fd.release(), path, station));
                    if (!mark->write(session))
                        return fail(QString::fromLocal8Bit(std::strerror(errno)));
                    return mark;
                }
                continue;   // removed meanwhile by a list: open the new one
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return fail(QStringLiteral("estações demais com o nome %1").arg(station));
}

bool StationMark::update(const Session& session)
{
    return write(session);
}

bool StationMark::write(const Session& session)
{
    const QByteArray text =
        QStringLiteral("estacao=%1\nlogin=%2\nnome=%3\ndesde=%4\n")
            .arg(oneLine(m_station), oneLine(session.login), oneLine(session.name),
                 QDateTime::currentDateTime().toString(Qt::ISODate))
            .toUtf8();
    if (ftruncate(m_fd, 0) != 0)
        return false;
    return pwrite(m_fd, text.constData(), static_cast<std::size_t>(text.size()), 0) == text.size();
}

std::vector<ConnectedOperator> connectedOperators(const QString& dataFolder)
{
    std::vector<ConnectedOperator> out;
    const QString folder = connectedFolder(dataFolder);
    const files::OpenedFile folderFd = files::openFolder(folder, false);
    if (!folderFd)
        return out;
    for (const QString& name : markNames(folderFd.fd.get())) {
        const files::OpenedFile file = files::openRegularFileAt(
            folderFd.fd.get(), name, QDir(folder).filePath(name), files::OpenMode::ReadWrite);
        if (!file)
            continue;
        const int fd = file.fd.get();
        // When the lock cannot be told, the mark is left as it is: neither listed nor removed.
        const std::optional<bool> held = files::lockedByOthers(fd);
        if (!held)
            continue;
        if (*held) {
            ConnectedOperator op = parse(readAll(fd));
            if (op.station.isEmpty())
                op.station = name.chopped(Suffix.size());
            out.push_back(std::move(op));
        } else if (files::tryLock(fd, files::LockType::Exclusive)
                   && files::stillNamed(folderFd.fd.get(), name, fd)) {
            // stale: its process is gone
            ::unlinkat(folderFd.fd.get(), QFile::encodeName(name).constData(), 0);
        }
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.station.compare(b.station, Qt::CaseInsensitive) < 0;
    });
    return out;
}

} // namespace platform::access
