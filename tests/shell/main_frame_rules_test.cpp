// The frame's title and version texts, its background texts, the settings files it reads at
// opening and writes at closing, on real files, and the window menu's arrangements.
#include "shell/main_frame_rules.h"

#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/tables/usuario.h"
#include "tests/shell/frame_fixture.h"

#include "platform/ini/ini_file.h"
#include "platform/tables/typed.h"
#include "tests/support/data_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace shell;

namespace {

// Opening with WriteOnly truncates a file that is already there, which the loops below rely on
// when they rewrite vestrina.INI for each case. A failed ASSERT_TRUE here returns from this helper
// only, so the calling test goes on. The file is closed when the QFile leaves scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The wide case's major of 123 fills the three places that 48 pads with a blank. Its title text
// carries three trailing blanks, yet the expected title matches the standard one up to the
// version. With showInTitle false, the title is a fixed text with no version, build or date.
TEST(MainFrameRules, titleShowsVersionBuildAndDate)
{
    struct Case { VersionInfo version; const char* title; };
    VersionInfo standard;
    VersionInfo wide = standard;
    wide.major = 123;
    wide.minor = 4;
    wide.patch = 12;
    wide.titleText = QStringLiteral("Controle de Vestrinaia-KTW   ");
    VersionInfo hidden = standard;
    hidden.showInTitle = false;
    const Case cases[] = {
        {standard, "Controle de Vestrinaia-KTW  Versão  48.0030.01 Compilação 1252  23/11/2023"},
        {wide, "Controle de Vestrinaia-KTW  Versão 123.0004.12 Compilação 1252  23/11/2023"},
        {hidden, "Controle De Vestrinaia"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameTitle(c.version).toStdString(), c.title);
}

// Major takes three digits, minor four and patch two, all zero-padded, with one trailing blank to
// make twelve characters. For example, 1, 2 and 3 give "001.0002.03 ". The title pads the major
// with a blank instead, as in " 48.0030.01".
TEST(MainFrameRules, versionTextIsTwelveCharactersWithLeadingZeros)
{
    VersionInfo version;
    EXPECT_EQ(versionText(version), QStringLiteral("048.0030.01 "));
    version.major = 1;
    version.minor = 2;
    version.patch = 3;
    EXPECT_EQ(versionText(version), QStringLiteral("001.0002.03 "));
}

// There are exactly two texts. The first is the bold, clickable system name at position 20. The
// second is the release line at position 80 with its three colours, and it uses the zero-padded
// version text, not the title's blank-padded one. The last check shows statusDataFolderText
// dropping the folder's trailing blanks.
TEST(MainFrameRules, backgroundNamesTheSystemAndItsRelease)
{
    const auto texts = frameBackgroundTexts(VersionInfo{});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].name, QStringLiteral("String1"));
    EXPECT_EQ(texts[0].text, QStringLiteral("Controle de Vestrinaias"));
    EXPECT_EQ(texts[0].points, 30);
    EXPECT_TRUE(texts[0].bold);
    EXPECT_TRUE(texts[0].clickable);
    EXPECT_EQ(texts[0].position, 20);
    EXPECT_EQ(texts[1].text, QStringLiteral("  Versão 048.0030.01 Compilação 1252  23/11/2023"));
    EXPECT_EQ(texts[1].points, 20);
    EXPECT_FALSE(texts[1].bold);
    EXPECT_EQ(texts[1].position, 80);
    EXPECT_EQ(texts[1].font, QStringLiteral("Verdana"));
    EXPECT_EQ(texts[1].colors, (std::vector<std::int32_t>{0, 12632256, 16777215}));
    EXPECT_EQ(statusDataFolderText(QStringLiteral("/dados/loja/   ")),
              QStringLiteral("Usando base de dados em: /dados/loja/"));
}

// The status bar names the data folder as the messages name a path: a control or a line
// separator in it is escaped, never drawn (an escape sequence, a line broken in two).
TEST(MainFrameRules, theStatusBarShowsTheDataFolderEscaped)
{
    // what only labels the case for SCOPED_TRACE. folder is the raw path, and shown is the text
    // expected after the fixed prefix.
    struct Case {
        const char* what;
        QString folder;
        QString shown;
    };
    const Case cases[] = {
        {"separador de linha", QStringLiteral("/dados/lo") + QChar(0x2028) + QStringLiteral("ja/"),
         QStringLiteral("/dados/lo\\u2028ja/")},
        {"sequência de escape", QStringLiteral("/dados/\x1b[31mloja/"),
         QStringLiteral("/dados/\\x1b[31mloja/")},
        {"nova linha", QStringLiteral("/dados/a\nb/"), QStringLiteral("/dados/a\\x0ab/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(statusDataFolderText(c.folder),
                  QStringLiteral("Usando base de dados em: ") + c.shown);
    }
}

// Each of the three writers changes only its own keys. Maximize=No, which none of them writes,
// survives in vestrina.INI, which programIniPath must therefore name. Agenda/Hora survives in
// GUARDIX.INI. GLO:DefaultPath is replaced by the new folder, and the flag 1 comes back as "1".
TEST(MainFrameRules, closingFilesKeepWhatOtherProgramsWrote)
{
    test_support::DataFolder folder;
    writeFile(folder.file(QStringLiteral("vestrina.INI")),
              "[Main]\r\nMaximize=No\r\n[Preserved]\r\nGLO:DefaultPath=C:\\velho\r\n");
    writeFile(folder.file(QStringLiteral("GUARDIX.INI")), "[Agenda]\r\nHora=22:00\r\n");

    ASSERT_TRUE(writePreserved(folder.path(), QStringLiteral("/dados/loja"), 1));
    ASSERT_TRUE(writeBackupSettings(folder.path(), QStringLiteral("/dados/loja/")));
    ASSERT_TRUE(writeSetupVersion(folder.path(), versionText(VersionInfo{})));

    const platform::ini::IniFile ini(programIniPath(folder.path()));
    EXPECT_EQ(ini.value(QStringLiteral("Main"), QStringLiteral("Maximize"), {}),
              QStringLiteral("No"));
    EXPECT_EQ(ini.value(QStringLiteral("Preserved"), QStringLiteral("GLO:DefaultPath"), {}),
              QStringLiteral("/dados/loja"));
    EXPECT_EQ(ini.value(QStringLiteral("Preserved"), QStringLiteral("GLO:SetDefaultPath"), {}),
              QStringLiteral("1"));

    const platform::ini::IniFile guardix(folder.file(QStringLiteral("GUARDIX.INI")));
    EXPECT_EQ(guardix.value(QStringLiteral("Agenda"), QStringLiteral("Hora"), {}),
              QStringLiteral("22:00"));
    // These GUARDIX.INI sections were not in the file before and are added beside the kept
    // [Agenda]. The copy folder keeps its trailing slash.
    EXPECT_EQ(guardix.value(QStringLiteral("Arquivo Zip"), QStringLiteral("ZipName"), {}),
              QStringLiteral("VESTRINA.ZIP"));
    EXPECT_EQ(guardix.value(QStringLiteral("Sistema"), QStringLiteral("NomeSistema"), {}),
              QStringLiteral("CONTROLE DE VESTRINAIAS"));
    EXPECT_EQ(guardix.value(QStringLiteral("Diretório Cópia"), QStringLiteral("DiretórioPath"), {}),
              QStringLiteral("/dados/loja/"));

    // The trailing blank of the version survives the round trip.
    const platform::ini::IniFile setup(folder.file(QStringLiteral("SETUP_")));
    EXPECT_EQ(setup.value(QStringLiteral("Sistema"), QStringLiteral("Versao"), {}),
              QStringLiteral("048.0030.01 "));
}

// The first block runs before any settings file exists, so every reader falls back. The reminder
// is 0, styles are off, there is no theme, and the wallpaper is the program folder's
// TelaDeFundo.jpg, tiled.
TEST(MainFrameRules, openingSettingsReadTheirDefaults)
{
    test_support::DataFolder program;
    test_support::DataFolder user;
    EXPECT_EQ(reminderSetting(program.path()), 0);
    EXPECT_FALSE(windowStylesEnabled(user.path()));
    EXPECT_EQ(readMenuTheme(program.path()), QString());
    const Wallpaper standard = frameWallpaper(user.path(), program.path());
    EXPECT_EQ(standard.path, program.file(QStringLiteral("TelaDeFundo.jpg")));
    EXPECT_TRUE(standard.tiled);

    ScreenFont font;
    font.name = QStringLiteral("Arial");
    font.disabled = true;
    // With no vestrina.INI, readScreenFont leaves every field as the caller set it, including name
    // and disabled.
    readScreenFont(program.path(), font);
    EXPECT_EQ(font.name, QStringLiteral("Arial"));
    EXPECT_TRUE(font.disabled);

    // The font keys sit under a section with an empty name. The user folder's files turn on styles
    // and name a wallpaper under the key Vesk with trailing blanks.
    writeFile(program.file(QStringLiteral("vestrina.INI")),
              "[]\r\nFontName=Tahoma\r\nFontSize=10\r\nFontColor=x\r\nDisable=0\r\n"
              "[Lembrete]\r\nLembrete=1\r\n");
    writeFile(user.file(QStringLiteral("vestrina.INI")), "[Temas]\r\nEstilo=2\r\n");
    writeFile(user.file(QStringLiteral("WALLPAPER.INI")),
              "[WallPaper]\r\nVesk=/fotos/loja.jpg  \r\n");
    readScreenFont(program.path(), font);
    EXPECT_EQ(font.name, QStringLiteral("Tahoma"));
    EXPECT_EQ(font.size, 10);
    // FontColor=x does not parse as a number, so the earlier value of -1 stays.
    EXPECT_EQ(font.color, -1);   // not a number: kept
    EXPECT_FALSE(font.disabled);
    EXPECT_EQ(reminderSetting(program.path()), 1);
    EXPECT_TRUE(windowStylesEnabled(user.path()));
    const Wallpaper chosen = frameWallpaper(user.path(), program.path());
    EXPECT_EQ(chosen.path, QStringLiteral("/fotos/loja.jpg"));
    // The wallpaper path comes back without its trailing blanks. A chosen wallpaper is not tiled,
    // unlike the default.
    EXPECT_FALSE(chosen.tiled);
}

// The file starts with a stale [Velho] section. After writeMenuTheme, the new theme reads back and
// [MenuTheme] is the only section left.
TEST(MainFrameRules, menuThemeFileHoldsOnlyTheChosenStyle)
{
    test_support::DataFolder program;
    writeFile(program.file(QStringLiteral("MENUTHEME.INI")),
              "[MenuTheme]\r\nTheme=VistaBlack\r\n[Velho]\r\nX=1\r\n");
    EXPECT_EQ(readMenuTheme(program.path()), QStringLiteral("VistaBlack"));
    ASSERT_TRUE(writeMenuTheme(program.path(), QStringLiteral("XPLunaBlue")));
    const platform::ini::IniFile ini(program.file(QStringLiteral("MENUTHEME.INI")));
    EXPECT_EQ(readMenuTheme(program.path()), QStringLiteral("XPLunaBlue"));
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("MenuTheme")});
}

// Backup names an existing absolute script. Tutorial has no key, Agenda is relative and
// Calculadora is absolute but missing. Each failure names its key and its reason.
TEST(MainFrameRules, outsideProgramsNeedAnAbsoluteConfiguredPath)
{
    test_support::DataFolder program;
    const QString backup = program.file(QStringLiteral("guardix"));
    writeFile(backup, "#!/bin/sh\n");
    writeFile(program.file(QStringLiteral("vestrina.INI")),
              QStringLiteral("[Programas]\r\nBackup=%1\r\nAgenda=AGENDA.EXE\r\n"
                             "Calculadora=/nao/existe/calc\r\n")
                  .arg(backup)
                  .toUtf8());
    struct Case { const char* key; bool usable; const char* inMessage; };
    const Case cases[] = {
        {"Backup", true, ""},
        {"Tutorial", false, "caminho não configurado"},
        {"Agenda", false, "não é completo"},
        {"Calculadora", false, "programa não encontrado"},
    };
    for (const auto& c : cases) {
        const ConfiguredProgram p = configuredProgram(program.path(), QString::fromLatin1(c.key),
                                                      QStringLiteral("Programa"));
        EXPECT_EQ(static_cast<bool>(p), c.usable) << c.key;
        // For the usable case, inMessage is empty, and contains of an empty string holds for any
        // error text.
        EXPECT_TRUE(p.error.contains(QString::fromUtf8(c.inMessage))) << c.key;
        if (!c.usable) {
            EXPECT_TRUE(p.error.contains(QLatin1String(c.key))) << c.key;
        }
    }
    // A usable path comes back exactly as configured, even when the label is empty.
    EXPECT_EQ(configuredProgram(program.path(), QStringLiteral("Backup"), {}).path, backup);
}

// The manual, Opiniao.txt and Info.txt: a path configured in [Programas]; else the program
// folder's own file; else the one installed beside the programs (<bin>/../share/doc/vestrina);
// missing, the message names the file and where it goes.
TEST(MainFrameRules, shippedDocumentsComeFromTheProgramFolderOrTheInstall)
{
    // The install is modelled as prefix/bin with the documents under prefix/share/doc/vestrina.
    // Info.txt exists in both places, the tutorial only in the install, and Opiniao.txt nowhere.
    test_support::DataFolder program;
    test_support::DataFolder prefix;
    const QString bin = prefix.file(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString installed = prefix.file(QStringLiteral("share/doc/vestrina"));
    EXPECT_EQ(installedDocumentsFolder(bin), installed);
    ASSERT_TRUE(QDir().mkpath(installed));
    writeFile(installed + QStringLiteral("/VESTRINA_TUTORIAL.html"), "<html></html>");
    writeFile(installed + QStringLiteral("/Info.txt"), "instalado");
    writeFile(program.file(QStringLiteral("Info.txt")), "da loja");
    const QString own = program.file(QStringLiteral("manual-da-loja.html"));
    writeFile(own, "<html></html>");
    struct Case {
        const char* key;
        const char* file;
        const char* ini;       // [Programas] of vestrina.INI
        QString path;          // empty: missing
    };
    // Info finds the program folder's copy before the installed one. A configured Tutorial that
    // exists is used, and a configured one that does not exist yields no path even though the
    // installed copy is there.
    const Case cases[] = {
        {"Tutorial", ManualFile, "", installed + QStringLiteral("/VESTRINA_TUTORIAL.html")},
        {"Info", InfoFile, "", program.file(QStringLiteral("Info.txt"))},   // the shop's own
        {"Opiniao", OpinionFile, "", {}},
        {"Tutorial", ManualFile, "Tutorial=OWN", own},
        {"Tutorial", ManualFile, "Tutorial=/nao/existe.html", {}},   // never looked for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.ini);
        // The whole file is rewritten for each case, so no key from an earlier case stays. OWN is
        // replaced by the absolute path of own.
        writeFile(program.file(QStringLiteral("vestrina.INI")),
                  ("[Programas]\r\n" + QString::fromLatin1(c.ini).replace(QStringLiteral("OWN"), own)
                   + "\r\n").toUtf8());
        const ConfiguredProgram d = shippedDocument(program.path(), bin, QString::fromLatin1(c.key),
                                                    QString::fromLatin1(c.file),
                                                    QStringLiteral("Documento"));
        EXPECT_EQ(d.path, c.path);
        // The error is empty exactly when a path was found.
        EXPECT_EQ(d.error.isEmpty(), !c.path.isEmpty()) << d.error.toStdString();
    }
    writeFile(program.file(QStringLiteral("vestrina.INI")), "");
    // With an empty vestrina.INI, the message must hold the label and "arquivo não encontrado". It
    // must also name both places looked in, the program folder, and the [Programas] key that would
    // set a path.
    const ConfiguredProgram missing = shippedDocument(program.path(), bin, QStringLiteral("Opiniao"),
                                                      QString::fromLatin1(OpinionFile),
                                                      QStringLiteral("Arquivo de opinião"));
    for (const QString& part : {QStringLiteral("Arquivo de opinião: arquivo não encontrado"),
                                program.file(QStringLiteral("Opiniao.txt")),
                                installed + QStringLiteral("/Opiniao.txt"),
                                QStringLiteral("pasta do programa (%1)").arg(program.path()),
                                QStringLiteral("[Programas], chave \"Opiniao\"")})
        EXPECT_TRUE(missing.error.contains(part)) << missing.error.toStdString();
}

// The backup program without [Programas] "Backup": the script installed beside the programs;
// a configured one goes first, and with neither the message names both places.
TEST(MainFrameRules, theBackupProgramIsTheScriptBesideTheProgramsUnlessOneIsConfigured)
{
    // Here bin is the folder of the programs itself, and the script looked for beside them is
    // backup.py. At first neither it nor a configured key exists, so the message names the
    // unconfigured path and the script's full path.
    test_support::DataFolder program;
    test_support::DataFolder bin;
    const QString installed = bin.file(QStringLiteral("backup.py"));
    const ConfiguredProgram missing = backupProgram(program.path(), bin.path());
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("caminho não configurado")));
    EXPECT_TRUE(missing.error.contains(installed)) << missing.error.toStdString();

    writeFile(installed, "#!/usr/bin/env python3\n");
    EXPECT_EQ(backupProgram(program.path(), bin.path()).path, installed);

    const QString configured = program.file(QStringLiteral("guardix"));
    writeFile(configured, "#!/bin/sh\n");
    writeFile(program.file(QStringLiteral("vestrina.INI")),
              QStringLiteral("[Programas]\r\nBackup=%1\r\n").arg(configured).toUtf8());
    // Once configured, the [Programas] path wins over the installed script, which now exists too.
    EXPECT_EQ(backupProgram(program.path(), bin.path()).path, configured);
    // A configured path that is wrong is told, never replaced by the installed script.
    writeFile(program.file(QStringLiteral("vestrina.INI")),
              "[Programas]\r\nBackup=/nao/existe/copia\r\n");
    EXPECT_TRUE(backupProgram(program.path(), bin.path())
                    .error.contains(QStringLiteral("programa não encontrado")));

    // A trailing backslash is dropped from the folder. true puts "--ao-fechar" before it, and
    // false passes the folder alone.
    EXPECT_EQ(backupArguments(QStringLiteral("/dados/loja\\"), true),
              (QStringList{QStringLiteral("--ao-fechar"), QStringLiteral("/dados/loja")}));
    EXPECT_EQ(backupArguments(QStringLiteral("/dados/loja"), false),
              QStringList{QStringLiteral("/dados/loja")});
}

TEST(MainFrameRules, enterAsTabComesFromTheLastSettingsRecord)
{
    frame_test::Program program;
    ProcedureContext context(program.app);
    // On an empty table, the setting is off.
    auto& usuario = context.useTable(startup::usuarioTable());
    EXPECT_FALSE(enterAsTabSetting(usuario));   // no settings yet
    // Each pass clears the buffer, adds one more record and expects the setting to follow that
    // newest record. For 1, 0, 1 the result goes on, off, on, so a read of the first record would
    // fail on the second pass.
    for (const std::uint8_t enterTab : {1, 0, 1}) {
        usuario.clear();
        usuario.rec.usuarioEmprResu = QStringLiteral("Loja %1").arg(enterTab);
        usuario.rec.enterTab = enterTab;
        ASSERT_TRUE(usuario.add());
        EXPECT_EQ(enterAsTabSetting(usuario), enterTab == 1);
    }
    context.releaseTable(usuario);
}

TEST(MainFrameRules, tiledPlacesFillTheAreaWithoutOverlap)
{
    const QSize area(1000, 600);
    struct Case { int count; int rows; int firstRowWidth; std::size_t lastRow; int lastRowWidth; };
    // For 3 windows there are 2 rows: two of 500 on top, and place 2 spans the full 1000 below.
    // For 5 there are 2 rows: three starting at 333 wide, then places 3 and 4 at 500 each. For 9
    // there are three rows of three.
    const Case cases[] = {{1, 1, 1000, 0, 1000}, {2, 1, 500, 0, 500}, {3, 2, 500, 2, 1000},
                          {5, 2, 333, 3, 500},   {9, 3, 333, 6, 333}};
    for (const auto& c : cases) {
        const auto places = tiledPlaces(c.count, area);
        ASSERT_EQ(places.size(), std::size_t(c.count)) << c.count;
        // The areas summed here must equal the whole area while no two places intersect, so the
        // places cut the area exactly. With 5, the first row's widths must therefore sum to 1000,
        // not 999.
        std::int64_t covered = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_TRUE(QRect(QPoint(), area).contains(places[i])) << c.count;
            covered += std::int64_t(places[i].width()) * places[i].height();
            for (std::size_t j = i + 1; j < places.size(); ++j)
                EXPECT_FALSE(places[i].intersects(places[j])) << c.count;
        }
        EXPECT_EQ(covered, std::int64_t(area.width()) * area.height()) << c.count;
        // A QRect's bottom is its top plus height minus one, so the last row reaching 599 means it
        // touches the area's lower edge.
        EXPECT_EQ(places.back().bottom(), area.height() - 1) << c.count;
        EXPECT_EQ(places.front().width(), c.firstRowWidth) << c.count;
        EXPECT_EQ(places[c.lastRow].width(), c.lastRowWidth) << c.count;
        EXPECT_EQ(places[c.lastRow].left(), 0) << c.count;
        EXPECT_EQ(places.front().height(), area.height() / c.rows) << c.count;
    }
    // A zero count or an empty area gives no places.
    EXPECT_TRUE(tiledPlaces(0, area).empty());
    EXPECT_TRUE(tiledPlaces(3, QSize()).empty());
}

TEST(MainFrameRules, cascadedPlacesStepDownAndStayInsideTheArea)
{
    const QSize area(800, 200);
    // Large windows are cut to the room left; a fifth window starts the stair again.
    const std::vector<QSize> sizes(5, QSize(900, 150));
    const auto places = cascadedPlaces(sizes, area, 25);
    ASSERT_EQ(places.size(), sizes.size());
    // The fifth window does not go on to (100, 100). It starts a new stair at (25, 0), one step
    // right of the first.
    const QPoint corners[] = {{0, 0}, {25, 25}, {50, 50}, {75, 75}, {25, 0}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].topLeft(), corners[i]) << i;
        EXPECT_TRUE(QRect(QPoint(), area).contains(places[i])) << i;
    }
    EXPECT_EQ(places[3].size(), QSize(725, 125));
    // A window that fits keeps its own size at the origin.
    EXPECT_EQ(cascadedPlaces({QSize(300, 100)}, area, 25).front(), QRect(0, 0, 300, 100));
}
