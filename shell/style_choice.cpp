// The style sheet named by ESTILOS.INI, read within limits.
#include "shell/style_choice.h"

#include "platform/files/regular_file.h"
#include "platform/ini/ini_file.h"

#include <QDir>

namespace shell {

QString stylesFolderPath(const QString& programFolder)
{
    return QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral("../ESTILOS")));
}

QString stylesIniPath(const QString& programFolder)
{
    return QDir(stylesFolderPath(programFolder)).filePath(QStringLiteral("ESTILOS.INI"));
}

StyleSheetChoice readChosenStyleSheet(const QString& programFolder)
{
    const platform::ini::IniFile ini(stylesIniPath(programFolder));
    if (ini.intValue(StylesKitSection, QStringLiteral("Enabled"), 0) != 1)
        return {};
    const QString theme = platform::ini::normalizePath(
        ini.value(StylesKitSection, QStringLiteral("Theme"), QString()));
    if (theme.isEmpty())
        return {};
    // The user chose the file: a link to a style file is followed, to a regular file only.
    QString error;
    const auto bytes =
        platform::files::readRegularFile(QDir(stylesFolderPath(programFolder)).filePath(theme),
                                         MaxStyleSheetBytes, platform::files::LastLink::Follow,
                                         &error);
    if (!bytes)
        return {{}, QStringLiteral("O arquivo de estilo escolhido não pôde ser usado; as telas "
                                   "ficam com a aparência padrão.\n%1")
                        .arg(error)};
    return {QString::fromUtf8(*bytes), {}};
}

} // namespace shell
