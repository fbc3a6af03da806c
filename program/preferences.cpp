// The [Preserved] data folder of "vestrina.INI"; the hook switches are shell/program_preferences.
#include "program/preferences.h"

#include "platform/ini/ini_file.h"

#include <QDir>

#include <optional>

namespace program {

namespace {

const QString PreservedSection = QStringLiteral("Preserved");

} // namespace

QString programIniFilePath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("vestrina.INI"));
}

void readPreservedPaths(const QString& programFolder, shell::AppState& app)
{
    const platform::ini::IniDocument doc =
        platform::ini::IniFile(programIniFilePath(programFolder)).read();
    // When the key is absent, the default path falls back to the program folder itself.
    app.defaultPath = doc.value(PreservedSection, QStringLiteral("GLO:DefaultPath"), programFolder);
    const std::optional<QString> useAtStart =
        doc.value(PreservedSection, QStringLiteral("GLO:SetDefaultPath"));
    // A missing value is read as 0.
    app.setDefaultPath = shell::iniByte(useAtStart, 0);
    // Counts as chosen only when the key exists and holds more than whitespace, so a blank entry
    // is treated the same as an absent one.
    app.setDefaultPathChosen = useAtStart && !useAtStart->trimmed().isEmpty();
}

} // namespace program
