#pragma once
// What the main frame shows and keeps, without widgets: its title, the version text, the
// background texts, the status-bar texts, the settings it reads at opening and writes at
// closing, and where the window menu's arrangements put the windows.

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace platform::tables {
template <class R> class Table;
}
namespace startup {
struct UsuarioRecord;
}

namespace shell {

struct AppState;
struct ScreenFont;
struct VersionInfo;

// The frame's title before the version is put in.
inline constexpr const char* DesignTitle = "Controle De Vestrinaia";
// The tip of the frame's taskbar icon.
inline constexpr const char* TrayTip = "Controle de vetsrinaias-KTW";

// The title: the clipped title text, "  Versão ", the first number right-aligned in three
// places, ".", the second in four digits and the third in two (leading zeros), " Compilação ",
// the build number, two blanks and the build date; the design title when the version is not
// shown in the title.
QString frameTitle(const VersionInfo& version);

// VersionText: the three numbers in three, four and two digits with leading zeros, joined by
// ".", blank-padded to 12 characters ("048.0030.01 ").
QString versionText(const VersionInfo& version);

// The build date as the title shows it ("23/11/2023"); empty for a day number out of range.
QString buildDateText(const VersionInfo& version);

// The version values, as the main frame sets them when it opens.
void SetGlobalDefaults(AppState& app);

// One text the frame draws on its background. Colours are blue-green-red values.
struct FrameBackgroundText {
    QString name;                  // "String1", "String2"
    QString text;
    QString font = QStringLiteral("Verdana");
    int charset = 1;
    int points = 0;
    bool bold = false;
    int placementKind = 6;
    int xOffset = 1;
    int yOffset = 1;
    int position = 0;              // vertical place, percent of the area
    std::vector<std::int32_t> colors{0, 12632256, 16777215};
    bool clickable = false;        // a click on it posts the title-click event
};

// "String1" (the shop system's name) and "String2" (version, build number and date).
std::vector<FrameBackgroundText> frameBackgroundTexts(const VersionInfo& version);

// The two status-bar sections.
QString statusHelpText();
QString statusDataFolderText(const QString& dataFolderText);

// Enter moves to the next field when the shop settings say so: USU:ENTERTAB of the last USUARIO
// record in the file's order (the table is meant to hold one). False when there is none.
bool enterAsTabSetting(platform::tables::Table<startup::UsuarioRecord>& usuario);

// ---- The window menu's arrangements ------------------------------------------------------------

// "Lado a Lado": places for `count` windows filling `area`, in as many columns as the square
// root of `count` rounded up, filled row by row from the top; the windows of a last row that is
// not full share its width. Every place lies inside the area.
std::vector<QRect> tiledPlaces(int count, const QSize& area);

// "Cascata": each window `step` pixels lower and to the right of the one before, at its own size
// (`sizes`) but never reaching past the area; the stair starts again at the top, one step to the
// right, once a window would be left less than half the area's height.
std::vector<QRect> cascadedPlaces(const std::vector<QSize>& sizes, const QSize& area, int step);

// ---- Files of the program folder -------------------------------------------------------------

// The program's settings file ".\vestrina.INI" and its siblings in the program folder.
QString programIniPath(const QString& programFolder);

// [Lembrete] "Lembrete" of vestrina.INI: 1 when the help reminder is not to be shown (0 when
// missing).
int reminderSetting(const QString& programFolder);

// The screen-font keys of vestrina.INI (section with an empty name), each kept at its current
// value when missing: "FontName", "FontSize", "FontColor", "FontStyle", "FontCharset",
// "Disable".
void readScreenFont(const QString& programFolder, ScreenFont& font);
// The program's screen font, read from its program folder's vestrina.INI once a run, by
// whichever window needs it first (a message at start comes before the frame).
const ScreenFont& screenFontOf(AppState& app);

// [Temas] "Estilo" of the program folder's vestrina.INI: 0 or missing switches the window styles off.
bool windowStylesEnabled(const QString& programFolder);

// [MenuTheme] "Theme" of "MENUTHEME.INI" in the program folder (empty when missing).
QString readMenuTheme(const QString& programFolder);
// Replaces "MENUTHEME.INI" by one holding only the style name. False when it could not be
// written (the previous file is then left as it was).
bool writeMenuTheme(const QString& programFolder, const QString& themeName);

// The frame's wallpaper: [WallPaper] "Vesk" of the per-user "WALLPAPER.INI" when set, else
// "TelaDeFundo.jpg" in the program folder, tiled.
struct Wallpaper {
    QString path;
    bool tiled = false;
};
Wallpaper frameWallpaper(const QString& userConfigFolder, const QString& programFolder);

// Settings of the backup program, "GUARDIX.INI" in the program folder: the archive name, the
// system's name and the data folder to copy. False when a key could not be written.
bool writeBackupSettings(const QString& programFolder, const QString& dataFolderText);

// [Preserved] "GLO:DefaultPath" and "GLO:SetDefaultPath" of vestrina.INI, read at the next start.
bool writePreserved(const QString& programFolder, const QString& defaultPath,
                    std::uint8_t setDefaultPath);

// [Sistema] "Versao" of "SETUP_" in the program folder: the running version.
bool writeSetupVersion(const QString& programFolder, const QString& versionText);

// An outside program named in [Programas] of vestrina.INI by its absolute path.
struct ConfiguredProgram {
    QString path;     // the absolute path, when usable
    QString error;    // the Portuguese message when unset, not absolute or missing
    explicit operator bool() const { return error.isEmpty(); }
};
// `key`: "Backup", "Calculadora", "Agenda", "Tutorial"; `description` names the program in
// the message ("o programa de cópia de segurança"). A path that is not absolute is refused,
// never looked for.
ConfiguredProgram configuredProgram(const QString& programFolder, const QString& key,
                                    const QString& description);

// The documents shipped with the programs, as `cmake --install` puts them in the installed
// documents folder: the manual (the README as a web page), "Opiniao.txt" and "Info.txt".
inline constexpr char ManualFile[] = "VESTRINA_TUTORIAL.html";
inline constexpr char OpinionFile[] = "Opiniao.txt";
inline constexpr char InfoFile[] = "Info.txt";

// The installed documents folder as seen from the folder of the running programs
// (`<prefix>/share/doc/vestrina` for `<prefix>/bin`).
QString installedDocumentsFolder(const QString& executableFolder);

// A document the programs open, by its [Programas] `key` of vestrina.INI: the absolute path
// set there (never looked for elsewhere); unset, `file` in the program folder (where a shop
// puts its own), else the one installed with the programs. A missing document is an error
// naming the file and where it goes.
ConfiguredProgram shippedDocument(const QString& programFolder, const QString& executableFolder,
                                  const QString& key, const QString& file,
                                  const QString& description);
// The backup program: [Programas] "Backup" when set, else "backup.py" as the install puts it
// beside the programs (`programsFolder`: the folder of the running executable).
ConfiguredProgram backupProgram(const QString& programFolder, const QString& programsFolder);
// What the backup program is given: the data folder in use, to copy; `atClosing` when the
// station that asks is closing (the copy then waits for it to let its tables go, and says so
// when another station still has the folder open).
QStringList backupArguments(const QString& dataFolder, bool atClosing);
// The environment variable by which a closing station gives the backup program its process id:
// the copy waits for that process to end, as every table it held is let go by then.
inline constexpr const char* ClosingStationVariable = "VESTRINA_ESTACAO_FECHANDO";

} // namespace shell
