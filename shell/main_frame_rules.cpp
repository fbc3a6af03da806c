// The main frame's texts, the settings it reads and writes, and its window arrangements.
#include "shell/main_frame_rules.h"

#include "shell/app_state.h"
#include "startup/tables/usuario.h"

#include "platform/codepage/text_clip.h"
#include "platform/dates/dates.h"
#include "platform/files/shown_name.h"
#include "platform/ini/ini_document.h"
#include "platform/ini/ini_file.h"
#include "platform/tables/restore_mark.h"
#include "platform/tables/typed.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace shell {

namespace {

using platform::clipped;

// The folder goes through platform::ini::normalizePath before QDir joins the name, the same step
// that every settings file and the wallpaper fallback here take.
QString inFolder(const QString& folder, const QString& name)
{
    return QDir(platform::ini::normalizePath(folder)).filePath(name);
}

// Only the first field's fill is left to the caller: with '0', major 48, minor 30 and patch 1 give
// "048.0030.01"; with a blank they give " 48.0030.01". The other two fields are always
// zero-filled.
QString numbers(const VersionInfo& version, QChar firstFill)
{
    return QStringLiteral("%1.%2.%3")
        .arg(version.major, 3, 10, firstFill)
        .arg(version.minor, 4, 10, QLatin1Char('0'))
        .arg(version.patch, 2, 10, QLatin1Char('0'));
}

} // namespace

QString frameTitle(const VersionInfo& version)
{
    // With the version hidden, the design title is all there is: no number, build or date.
    if (!version.showInTitle)
        return QString::fromUtf8(DesignTitle);
    // The blank fill makes the version read "  Versão  48.0030.01 Compilação 1252  " before the
    // date, two blanks after "Versão" when major has two digits.
    return clipped(version.titleText) + QStringLiteral("  Versão ")
        + numbers(version, QLatin1Char(' ')) + QStringLiteral(" Compilação ")
        + QString::number(version.build) + QStringLiteral("  ") + buildDateText(version);
}

QString versionText(const VersionInfo& version)
{
    // The truncate flag caps the text at 12 characters: fields wider than their widths (major 1000
    // and patch 100 make 13) lose the excess on the right, while the usual 11 characters gain one
    // blank.
    return numbers(version, QLatin1Char('0')).leftJustified(12, QLatin1Char(' '), true);
}

QString buildDateText(const VersionInfo& version)
{
    return QString::fromStdString(platform::formatDate(platform::DayNumber{version.buildDay}));
}

void SetGlobalDefaults(AppState& app)
{
    // Every version field is overwritten, so a second call resets whatever was changed since.
    VersionInfo& v = app.version;
    v.titleText = QStringLiteral("Controle de Vestrinaia-KTW");
    v.major = 48;
    v.minor = 30;
    v.patch = 1;
    v.build = 1252;
    v.buildDay = 81414;   // 23/11/2023
    v.showInTitle = true;
}

// Only the name, text, size, weight, place and clickability are set; font, charset, offsets and
// colours keep the struct's defaults for both texts.
std::vector<FrameBackgroundText> frameBackgroundTexts(const VersionInfo& version)
{
    FrameBackgroundText name;
    name.name = QStringLiteral("String1");
    name.text = QStringLiteral("Controle de Vestrinaias");
    name.points = 30;
    name.bold = true;
    name.position = 20;
    name.clickable = true;

    FrameBackgroundText release;
    release.name = QStringLiteral("String2");
    // Zero-filled like versionText but not padded, and unlike the title it has no title text
    // before "Versão".
    release.text = QStringLiteral("  Versão ") + numbers(version, QLatin1Char('0'))
        + QStringLiteral(" Compilação ") + QString::number(version.build) + QStringLiteral("  ")
        + buildDateText(version);
    release.points = 20;
    release.position = 80;
    return {name, release};
}

QString statusHelpText()
{
    return QStringLiteral("Clique no ícone ? para Ajuda");
}

QString statusDataFolderText(const QString& dataFolderText)
{
    return QStringLiteral("Usando base de dados em: ")
        + clipped(platform::files::shownPath(dataFolderText));
}

bool enterAsTabSetting(platform::tables::Table<startup::UsuarioRecord>& usuario)
{
    // Each record read overwrites the flag, so the last one in the scan wins; an empty table
    // leaves it false, and any nonzero ENTERTAB counts as true.
    bool enterTab = false;
    usuario.setPhysical();
    while (usuario.next())
        enterTab = usuario.rec.enterTab != 0;
    return enterTab;
}

std::vector<QRect> tiledPlaces(int count, const QSize& area)
{
    std::vector<QRect> places;
    if (count <= 0 || area.isEmpty())
        return places;
    // The smallest column count whose square reaches the count: 5 windows give 3 columns, 4 give
    // 2, 1 gives 1.
    int columns = 1;
    while (columns * columns < count)
        ++columns;
    const int rows = (count + columns - 1) / columns;
    for (int row = 0; row < rows; ++row) {
        // Only the last row can hold fewer: 5 windows in 3 columns give a second row of 2, each
        // half the width.
        const int inRow = std::min(columns, count - row * columns);
        const int top = area.height() * row / rows;
        const int bottom = area.height() * (row + 1) / rows;
        for (int column = 0; column < inRow; ++column) {
            // Edges are taken as a share of the whole size per index rather than by adding widths,
            // so rounding never piles up and the last edge lands exactly on the area's width; 300
            // wide in 3 columns gives 0, 100, 200, 300.
            const int left = area.width() * column / inRow;
            const int right = area.width() * (column + 1) / inRow;
            places.emplace_back(left, top, right - left, bottom - top);
        }
    }
    return places;
}

std::vector<QRect> cascadedPlaces(const std::vector<QSize>& sizes, const QSize& area, int step)
{
    std::vector<QRect> places;
    if (area.isEmpty())
        return places;
    // A step below one would divide by zero in perColumn and stack every window at the origin.
    step = std::max(step, 1);
    // Steps down before the stair starts again: half the area's height.
    const int perColumn = std::max(1, area.height() / 2 / step);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int n = static_cast<int>(i);
        // Each new stair starts one step further right: with 600 high and a step of 30, perColumn
        // is 10, so window 12 sits at x 90, y 60. x is capped one pixel inside the width so the
        // clamp below always has room for a width of at least one.
        const int x = std::min((n % perColumn + n / perColumn) * step, area.width() - 1);
        const int y = (n % perColumn) * step;
        const int width = std::clamp(sizes[i].width(), 1, area.width() - x);
        // y stays at most half the height, so the clamp's upper bound is never below one.
        const int height = std::clamp(sizes[i].height(), 1, area.height() - y);
        places.emplace_back(x, y, width, height);
    }
    return places;
}

QString programIniPath(const QString& programFolder)
{
    return inFolder(programFolder, QStringLiteral("vestrina.INI"));
}

int reminderSetting(const QString& programFolder)
{
    // A missing key gives 0, the third argument.
    return platform::ini::IniFile(programIniPath(programFolder))
        .intValue(QStringLiteral("Lembrete"), QStringLiteral("Lembrete"), 0);
}

void readScreenFont(const QString& programFolder, ScreenFont& font)
{
    const platform::ini::IniFile ini(programIniPath(programFolder));
    const platform::ini::IniDocument doc = ini.read();
    const QString section;
    // A key that is missing or not an integer after trimming keeps the font's current value:
    // "FontSize= 12 " reads as 12, "FontSize=big" leaves the size alone.
    const auto number = [&](const char* key, int current) {
        const auto value = doc.value(section, QString::fromLatin1(key));
        if (!value)
            return current;
        bool ok = false;
        const int n = value->trimmed().toInt(&ok);
        return ok ? n : current;
    };
    font.name = doc.value(section, QStringLiteral("FontName"), font.name);
    font.size = number("FontSize", font.size);
    font.color = number("FontColor", font.color);
    font.style = number("FontStyle", font.style);
    font.charset = number("FontCharset", font.charset);
    // The current flag goes in as 1 or 0 so a missing key keeps it; any nonzero number in the file
    // disables.
    font.disabled = number("Disable", font.disabled ? 1 : 0) != 0;
}

const ScreenFont& screenFontOf(AppState& app)
{
    // With no program folder known yet the flag stays unset, so a later call, once the folder is
    // set, still reads the file.
    if (!app.screenFontRead && !app.folders.program.isEmpty()) {
        readScreenFont(app.folders.program, app.screenFont);
        app.screenFontRead = true;
    }
    return app.screenFont;
}

bool windowStylesEnabled(const QString& programFolder)
{
    // Any nonzero value switches the styles on.
    return platform::ini::IniFile(programIniPath(programFolder))
               .intValue(QStringLiteral("Temas"), QStringLiteral("Estilo"), 0)
        != 0;
}

QString readMenuTheme(const QString& programFolder)
{
    return platform::ini::IniFile(inFolder(programFolder, QStringLiteral("MENUTHEME.INI")))
        .value(QStringLiteral("MenuTheme"), QStringLiteral("Theme"), QString());
}

bool writeMenuTheme(const QString& programFolder, const QString& themeName)
{
    // The new file holds this one key only; whatever else the old file had is dropped.
    platform::ini::IniDocument doc;
    if (!doc.setValue(QStringLiteral("MenuTheme"), QStringLiteral("Theme"), themeName))
        return false;
    // QSaveFile writes beside the target and renames only at commit, which also fails when a write
    // failed, so an unwritten file leaves the old one whole.
    QSaveFile file(inFolder(programFolder, QStringLiteral("MENUTHEME.INI")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(doc.toBytes());
    return file.commit();
}

Wallpaper frameWallpaper(const QString& userConfigFolder, const QString& programFolder)
{
    const QString chosen = clipped(
        platform::ini::IniFile(inFolder(userConfigFolder, QStringLiteral("WALLPAPER.INI")))
            .value(QStringLiteral("WallPaper"), QStringLiteral("Vesk"), QString()));
    // A chosen wallpaper is shown untiled; the fallback is tiled and returned without checking
    // that the image exists.
    if (!chosen.isEmpty())
        return {platform::ini::normalizePath(chosen), false};
    return {inFolder(programFolder, QStringLiteral("TelaDeFundo.jpg")), true};
}

bool writeBackupSettings(const QString& programFolder, const QString& dataFolderText)
{
    platform::ini::IniFile ini(inFolder(programFolder, QStringLiteral("GUARDIX.INI")));
    return ini.edit([&](platform::ini::IniDocument& doc) {
        // Joined by &&: the first key that cannot be set stops the rest, and the lambda returns
        // false.
        return doc.setValue(QStringLiteral("Arquivo Zip"), QStringLiteral("ZipName"),
                            QStringLiteral("VESTRINA.ZIP"))
            && doc.setValue(QStringLiteral("Sistema"), QStringLiteral("NomeSistema"),
                            QStringLiteral("CONTROLE DE VESTRINAIAS"))
            && doc.setValue(QStringLiteral("Diretório Cópia"), QStringLiteral("DiretórioPath"),
                            clipped(dataFolderText));
    });
}

bool writePreserved(const QString& programFolder, const QString& defaultPath,
                    std::uint8_t setDefaultPath)
{
    platform::ini::IniFile ini(programIniPath(programFolder));
    return ini.edit([&](platform::ini::IniDocument& doc) {
        // The byte is promoted to int, so it is written as decimal digits ("1"), not as a
        // character.
        return doc.setValue(QStringLiteral("Preserved"), QStringLiteral("GLO:DefaultPath"),
                            defaultPath)
            && doc.setValue(QStringLiteral("Preserved"), QStringLiteral("GLO:SetDefaultPath"),
                            QString::number(setDefaultPath));
    });
}

bool writeSetupVersion(const QString& programFolder, const QString& versionText)
{
    return platform::ini::IniFile(inFolder(programFolder, QStringLiteral("SETUP_")))
        .setValue(QStringLiteral("Sistema"), QStringLiteral("Versao"), versionText);
}

ConfiguredProgram configuredProgram(const QString& programFolder, const QString& key,
                                    const QString& description)
{
    const QString where = QStringLiteral("vestrina.INI, seção [Programas], chave \"%1\"").arg(key);
    const QString path = platform::ini::normalizePath(
        platform::ini::IniFile(programIniPath(programFolder))
            .value(QStringLiteral("Programas"), key, QString())
            .trimmed());
    // The checks run in order: unset, not absolute, not a regular file (missing, or a folder);
    // each message ends by naming where the path is set.
    if (path.isEmpty()) {
        return {{}, QStringLiteral("%1: caminho não configurado.\n"
                                   "Informe o caminho completo em %2.")
                        .arg(description, where)};
    }
    if (!QFileInfo(path).isAbsolute()) {
        return {{}, QStringLiteral("%1: o caminho \"%2\" não é completo.\n"
                                   "Informe o caminho completo em %3.")
                        .arg(description, path, where)};
    }
    if (!QFileInfo(path).isFile()) {
        return {{}, QStringLiteral("%1: programa não encontrado em \"%2\".\nVerifique %3.")
                        .arg(description, path, where)};
    }
    return {path, {}};
}

QString installedDocumentsFolder(const QString& executableFolder)
{
    // The relative path in VESTRINA_DOCS_FROM_BIN is joined to the executable folder, and
    // cleanPath folds away any "." and ".." parts it brings.
    return QDir::cleanPath(QDir(executableFolder).filePath(QStringLiteral(VESTRINA_DOCS_FROM_BIN)));
}

ConfiguredProgram shippedDocument(const QString& programFolder, const QString& executableFolder,
                                  const QString& key, const QString& file,
                                  const QString& description)
{
    // Set means anything but blanks; a set key is then the only place looked at, and a bad path
    // there is an error even when the file sits in a fallback folder.
    const bool configured = !platform::ini::IniFile(programIniPath(programFolder))
                                 .value(QStringLiteral("Programas"), key, QString())
                                 .trimmed()
                                 .isEmpty();
    if (configured)
        return configuredProgram(programFolder, key, description);
    // The program folder comes before the installed one, so a shop's own copy wins.
    const QString own = QDir(programFolder).filePath(file);
    if (QFileInfo(own).isFile())
        return {own, {}};
    const QString installed = QDir(installedDocumentsFolder(executableFolder)).filePath(file);
    if (QFileInfo(installed).isFile())
        return {installed, {}};
    return {{}, QStringLiteral("%1: arquivo não encontrado em\n%2\nnem em\n%3\n\n"
                               "Copie o arquivo \"%4\" para a pasta do programa (%5) ou "
                               "informe o caminho completo em vestrina.INI, seção [Programas], "
                               "chave \"%6\".")
                    .arg(description, QDir::toNativeSeparators(own),
                         QDir::toNativeSeparators(installed), file,
                         QDir::toNativeSeparators(programFolder), key)};
}

ConfiguredProgram backupProgram(const QString& programFolder, const QString& programsFolder)
{
    const auto found = platform::tables::backupScriptOf(programFolder, programsFolder);
    if (!found.path.isEmpty())
        return {found.path, {}};
    // Why none: the configured path's fault, or neither place holding one.
    ConfiguredProgram configured = configuredProgram(
        programFolder, QStringLiteral("Backup"), QStringLiteral("Programa de cópia de segurança"));
    // The error from configuredProgram explains the setting; this adds the place beside the
    // programs that was also looked at.
    if (!found.beside.isEmpty())
        configured.error += QStringLiteral("\n(Nem \"%1\" foi encontrado ao lado dos programas.)")
                                .arg(QDir::toNativeSeparators(found.beside));
    return configured;
}

QStringList backupArguments(const QString& dataFolder, bool atClosing)
{
    QStringList arguments;
    // The flag goes first, so the data folder is always the last argument.
    if (atClosing)
        arguments << QStringLiteral("--ao-fechar");
    arguments << QDir::cleanPath(platform::ini::normalizePath(dataFolder));
    return arguments;
}

} // namespace shell
