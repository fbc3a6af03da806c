// The frame's title and version texts, its background texts, and the settings files it reads
// at opening and writes at closing, on real files.
#include "shell/main_frame_rules.h"

#include "shell/app_state.h"

#include "platform/ini/ini_file.h"
#include "tests/support/data_folder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace shell;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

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

TEST(MainFrameRules, versionTextIsTwelveCharactersWithLeadingZeros)
{
    VersionInfo version;
    EXPECT_EQ(versionText(version), QStringLiteral("048.0030.01 "));
    version.major = 1;
    version.minor = 2;
    version.patch = 3;
    EXPECT_EQ(versionText(version), QStringLiteral("001.0002.03 "));
}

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
    readScreenFont(program.path(), font);
    EXPECT_EQ(font.name, QStringLiteral("Arial"));
    EXPECT_TRUE(font.disabled);

    writeFile(program.file(QStringLiteral("vestrina.INI")),
              "[]\r\nFontName=Tahoma\r\nFontSize=10\r\nFontColor=x\r\nDisable=0\r\n"
              "[Lembrete]\r\nLembrete=1\r\n");
    writeFile(user.file(QStringLiteral("vestrina.INI")), "[Temas]\r\nEstilo=2\r\n");
    writeFile(user.file(QStringLiteral("WALLPAPER.INI")),
              "[WallPaper]\r\nVesk=/fotos/loja.jpg  \r\n");
    readScreenFont(program.path(), font);
    EXPECT_EQ(font.name, QStringLiteral("Tahoma"));
    EXPECT_EQ(font.size, 10);
    EXPECT_EQ(font.color, -1);   // not a number: kept
    EXPECT_FALSE(font.disabled);
    EXPECT_EQ(reminderSetting(program.path()), 1);
    EXPECT_TRUE(windowStylesEnabled(user.path()));
    const Wallpaper chosen = frameWallpaper(user.path(), program.path());
    EXPECT_EQ(chosen.path, QStringLiteral("/fotos/loja.jpg"));
    EXPECT_FALSE(chosen.tiled);
}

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
        EXPECT_TRUE(p.error.contains(QString::fromUtf8(c.inMessage))) << c.key;
        if (!c.usable) {
            EXPECT_TRUE(p.error.contains(QLatin1String(c.key))) << c.key;
        }
    }
    EXPECT_EQ(configuredProgram(program.path(), QStringLiteral("Backup"), {}).path, backup);
}
