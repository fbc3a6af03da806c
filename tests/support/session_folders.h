#pragma once
// The folders of a user's session that a program started by a test or a benchmark keeps under a
// home of its own: the XDG data, configuration, cache and runtime folders and the temporary
// folder, the runtime folder its owner's alone as a session's is.

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace test_support {

// Makes the runtime and temporary folders under `home` (the others are made as they are used).
inline void makeSessionFolders(const QString& home)
{
    const QString runtime = home + QStringLiteral("/runtime");
    for (const QString& folder : {runtime, home + QStringLiteral("/tmp")})
        QDir().mkpath(folder);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Names the session's folders under `home` in `env`, HOME included.
inline void putSessionFolders(QProcessEnvironment& env, const QString& home)
{
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
}

} // namespace test_support
