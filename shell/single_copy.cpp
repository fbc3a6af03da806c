// The single running copy: where its lock lives and how it is taken.
#include "shell/single_copy.h"

#include "shell/app_state.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <unistd.h>

namespace shell {

namespace {

// Category for the warnings logged when no lock can be used.
Q_LOGGING_CATEGORY(lcSingleCopy, "vestrina.access")

const QString SingleCopyName = QStringLiteral("VESTRINAIA");

} // namespace

bool isPrivateFolder(const QString& folder)
{
    // An empty path is never private, so an unknown standard location falls through to the next
    // choice.
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    // All four must hold: a real folder (not a link), owned by the effective user, with neither
    // the group-write nor the other-write bit set.
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid()
        && !(info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

QString singleCopyLockPath()
{
    // The runtime folder is preferred, and the cache folder is the fallback.
    return singleCopyLockPath(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

QString singleCopyLockPath(const QString& runtimeFolder, const QString& cacheFolder)
{
    if (isPrivateFolder(runtimeFolder))
        return QDir(runtimeFolder).filePath(SingleCopyName);
    if (!isPrivateFolder(cacheFolder))
        return {};
    // The result of mkpath is ignored; the check that follows decides. If "vestrina" already
    // exists but is owned by someone else or writable by others, the path is empty.
    const QString own = QDir(cacheFolder).filePath(QStringLiteral("vestrina"));
    QDir().mkpath(own);
    return isPrivateFolder(own) ? QDir(own).filePath(SingleCopyName) : QString();
}

SingleCopy takeSingleCopy(AppState& app)
{
    // A second call in the same process reuses the held lock instead of locking again.
    if (app.singleCopyLock && app.singleCopyLock->isLocked())
        return SingleCopy::Taken;
    const QString path = singleCopyLockPath();
    if (path.isEmpty()) {
        qCWarning(lcSingleCopy) << "nenhuma pasta do usuário para a trava de cópia única";
        return SingleCopy::Unavailable;
    }
    auto lock = std::make_shared<QLockFile>(path);
    // With stale time 0, the lock's age never makes it stale.
    lock->setStaleLockTime(0);
    // Timeout 0: tries once and does not wait.
    if (lock->tryLock(0)) {
        // Stored in app, so the lock stays held for as long as app keeps it.
        app.singleCopyLock = std::move(lock);
        return SingleCopy::Taken;
    }
    // Only LockFailedError means another holder; permission and unknown errors fall through to
    // Unavailable.
    if (lock->error() == QLockFile::LockFailedError)
        return SingleCopy::AlreadyRunning;
    // The folder cannot hold the lock: run rather than refuse, and say why in the log.
    qCWarning(lcSingleCopy) << "trava de cópia única indisponível em" << path;
    return SingleCopy::Unavailable;
}

QString alreadyRunningText()
{
    return QStringLiteral("Este programa já está ativo, provavelmente está minimizado. Portanto, "
                          "não é necessário processá-lo outra vez.\nVerifique.");
}

} // namespace shell
