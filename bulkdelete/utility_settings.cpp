// The utility's remembered data folder and the check of a folder typed.
#include "bulkdelete/utility_settings.h"

#include "platform/files/broken_link.h"
#include "platform/files/shown_name.h"
#include "platform/ini/ini_file.h"
#include "platform/tables/restore_mark.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace bulkdelete {

namespace {

// The folder is kept under this section and key; readDataFolder reads the same pair back that
// writeDataFolder writes.
const QString Section = QStringLiteral("PathExclui");
const QString Key = QStringLiteral("Pasta");

} // namespace

QString settingsFilePath(const QString& userConfigFolder)
{
    return QDir(userConfigFolder).filePath(QStringLiteral("PATHEXCLUI.INI"));
}

QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

// The utility's own setting wins; only when it has no value is the main program's ini in the
// program folder asked, and that lookup passes an empty QString as its default, so a missing entry
// there gives an empty folder.
QString readDataFolder(const QString& settingsFile, const QString& programFolder)
{
    if (const auto folder = platform::ini::IniFile(settingsFile).value(Section, Key))
        return *folder;
    return platform::ini::IniFile(QDir(programFolder).filePath(QStringLiteral("vestrina.INI")))
        .value(QStringLiteral("Preserved"), QStringLiteral("GLO:DefaultPath"), QString());
}

bool writeDataFolder(const QString& settingsFile, const QString& folder)
{
    // The per-user configuration folder may not exist on a first run, so it is made first;
    // mkpath's result is not checked, and a failure shows as setValue returning false.
    QDir().mkpath(QFileInfo(settingsFile).path());
    return platform::ini::IniFile(settingsFile).setValue(Section, Key, folder);
}

QString trimmedFolder(const QString& typed)
{
    QString folder = platform::ini::normalizePath(typed.trimmed());
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

std::optional<QString> folderProblem(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("Informe o caminho da base de dados.");
    // The link check comes before isDir, which is false for a broken link and would otherwise
    // report only that the folder does not exist.
    if (const auto link = platform::files::brokenLink(folder))
        return platform::files::brokenLinkText(*link, QStringLiteral("informe a pasta de novo"));
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("A pasta \"%1\" não existe.").arg(platform::files::shownPath(folder));
    // In the middle of a restore, whatever tables it holds are part of a copy.
    if (const auto mark = platform::tables::unfinishedRestore(folder)) {
        // The message names the real folder when it can be resolved; an empty canonical path falls
        // back to the folder as typed.
        const QString real = QFileInfo(folder).canonicalFilePath();
        return platform::tables::unfinishedRestoreText(real.isEmpty() ? folder : real, *mark);
    }
    // Every missing table is listed, not just the first: with ITENS.TPS and PAGAMENT.TPS absent
    // the text ends "falta ITENS.TPS, PAGAMENT.TPS".
    QStringList missing;
    for (const char* file : {"SERVICO.TPS", "ITENS.TPS", "PAGAMENT.TPS"})
        if (!QFileInfo(QDir(folder).filePath(QString::fromLatin1(file))).isFile())
            missing << QString::fromLatin1(file);
    if (!missing.isEmpty()) {
        return QStringLiteral("A pasta \"%1\" não tem as tabelas de notas: falta %2.")
            .arg(platform::files::shownPath(folder), missing.join(QStringLiteral(", ")));
    }
    return std::nullopt;
}

} // namespace bulkdelete
