#pragma once
// The folders of a start of vestrina inside a test: a program folder whose vestrina.INI names a
// data folder, both under a temporary root, and the per-user folders of the program's session
// (XDG_RUNTIME_DIR, XDG_DATA_HOME, XDG_CONFIG_HOME) made folders of the same root.

#include "program/preferences.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace program_test {

// vestrina.INI of `program`: [Preserved] with `data` as the data folder, opened without asking
// when `setDefaultPath` is 1; `more` (other sections) follows.
inline void writeProgramIni(const QString& program, const QString& data, int setDefaultPath = 1,
                            const QString& more = {})
{
    test_support::writeAll(
        program::programIniFilePath(program),
        (QStringLiteral("[Preserved]\r\nGLO:DefaultPath=%1\r\nGLO:SetDefaultPath=%2\r\n")
             .arg(data)
             .arg(setDefaultPath)
         + more)
            .toUtf8());
}

struct ProgramFolders {
    // `moreIni`: sections of vestrina.INI after [Preserved].
    explicit ProgramFolders(const QString& moreIni = {})
    {
        const QString runtime = root.file(QStringLiteral("xdg-runtime"));
        for (const QString& folder : {program, data, runtime})
            QDir().mkpath(folder);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.file(QStringLiteral("xdg-data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.file(QStringLiteral("xdg-config"))));
        writeProgramIni(program, data, 1, moreIni);
    }

    test_support::DataFolder root;
    QString program = root.file(QStringLiteral("programa"));
    QString data = root.file(QStringLiteral("dados"));
};

} // namespace program_test
