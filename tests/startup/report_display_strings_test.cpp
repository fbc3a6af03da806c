// Report display texts: defaults, values from the INI file and their capacities.
#include "startup/report_display_strings.h"

#include "platform/ini/ini_file.h"
#include "tests/support/data_folder.h"

#include <gtest/gtest.h>

namespace {

// The section name as a QString, built once for all the tests below.
const QString Section = QString::fromLatin1(startup::ReportDisplayStringsSection);

// Fixed defaults are passed for the ask-preview text, its title and the progress window's user
// text, so the tests can see these three come through when the file gives none.
startup::ReportDisplayStrings load(const QString& iniFile, const QString& configFolder)
{
    return startup::LoadReportDisplayStrings(
        QString::fromUtf8("Deseja PREVISÃO deste relatório ?"), QString::fromUtf8("Previsão"),
        "Aguarde", iniFile, configFolder);
}

} // namespace

TEST(ReportDisplayStrings, withoutTheSectionEveryTextTakesItsDefault)
{
    test_support::DataFolder folder;
    // WIN.INI exists but has other sections only.
    ASSERT_TRUE(platform::ini::IniFile(folder.file("WIN.INI")).setValue("windows", "x", "1"));
    // An empty name and a blank one both fall back to WIN.INI in the configuration folder. That
    // file has no report section here, so every text takes its default.
    for (const auto& strings : {load("", folder.path()), load("   ", folder.path())}) {
        EXPECT_EQ(strings.progWinTitlePrvw, QString::fromUtf8("Gerando Relatório"));
        EXPECT_EQ(strings.progWinPctText, "% Completados");
        EXPECT_EQ(strings.progWinUsrText, "Aguarde");
        EXPECT_EQ(strings.askPrvwDialogTitle, QString::fromUtf8("Previsão"));
        EXPECT_EQ(strings.askPrvwDialogText,
                  QString::fromUtf8("Deseja PREVISÃO deste relatório ?"));
        EXPECT_EQ(strings.cancelAreYouSureTitle, QString::fromUtf8("Questão"));
        EXPECT_EQ(strings.cancelPrvwPartialText,
                  QString::fromUtf8("Cancelamento do Relatório Solicitado !||Deseja a Previsão "
                                    "do Relatório até aqui ?"));
        // The long printer warning is kept to its capacity.
        EXPECT_EQ(strings.noDfltPrtrText.size(), 254);
        // The default warning is longer than its 254-character capacity, so it is cut
        // mid-sentence, as the end check shows.
        EXPECT_TRUE(strings.noDfltPrtrText.startsWith(
            QString::fromUtf8("Alerta:  Nenhum driver PADRÃO de impressora localizado !||")));
        EXPECT_TRUE(strings.noDfltPrtrText.endsWith("||Continua com o "));
        EXPECT_EQ(strings.nothingToPrntText, "Nada a Imprimir.");
        EXPECT_EQ(strings.asciiOutMasks, "Texto|*.TXT|Todos|*.*");
        EXPECT_EQ(strings.dynLblErrText2, QString::fromUtf8("||Não suporta tipo de papel:"));
        EXPECT_EQ(strings.buttonYesNoCancel, QString::fromUtf8("&Sim|&Não|&Cancela"));
        EXPECT_EQ(strings.buttonOk, "&Ok");
    }
    // No file at all gives the same.
    EXPECT_EQ(load("", folder.file("vazio")).buttonYesNoIgnore,
              QString::fromUtf8("&Sim|&Não|&Ignora"));
}

TEST(ReportDisplayStrings, valuesFromTheFileAreCutToTheirCapacity)
{
    test_support::DataFolder folder;
    const QString ini = folder.file("relatorios.ini");
    platform::ini::IniFile file(ini);
    struct Case {
        const char* key;
        int length;      // of the value written
        int capacity;
        QString startup::ReportDisplayStrings::*member;
    };
    using S = startup::ReportDisplayStrings;
    const Case cases[] = {
        {"ProgWinTitlePrnt", 100, 63, &S::progWinTitlePrnt},
        {"ButtonYes", 63, 63, &S::buttonYes},
        {"CancelPrvwPartialText", 300, 127, &S::cancelPrvwPartialText},
        {"NoDfltPrtrText", 300, 254, &S::noDfltPrtrText},
        {"AskPrvwDialogText", 70, 63, &S::askPrvwDialogText},
        {"ProgWinUsrText", 5, 63, &S::progWinUsrText},
    };
    // Each value is `length` copies of é, so a cut shows as a shorter run of the same character,
    // with lengths below, at and above capacity.
    for (const auto& c : cases)
        ASSERT_TRUE(file.setValue(Section, c.key, QString(c.length, u'é')));
    // Key names are read without regard to case.
    ASSERT_TRUE(file.setValue(Section, "nothingtoprvwtext", "Nada para ver."));

    const auto strings = load(ini, folder.path());
    for (const auto& c : cases)
        EXPECT_EQ(strings.*c.member, QString(std::min(c.length, c.capacity), u'é')) << c.key;
    EXPECT_EQ(strings.nothingToPrvwText, "Nada para ver.");
    // A key the file does not hold keeps its default even when other keys in the section are set.
    EXPECT_EQ(strings.nothingToPrvwTitle, "NOTA...");
}

TEST(ReportDisplayStrings, aBareFileNameIsLookedForInTheUserConfigurationFolder)
{
    test_support::DataFolder folder;
    using platform::ini::IniFile;
    ASSERT_TRUE(IniFile(folder.file("WIN.INI")).setValue(Section, "ButtonOk", "&Certo"));
    ASSERT_TRUE(IniFile(folder.file("outro.ini")).setValue(Section, "ButtonOk", "O&K"));
    // An empty name reads WIN.INI in the configuration folder.
    EXPECT_EQ(load("", folder.path()).buttonOk, "&Certo");
    // The trailing blanks are trimmed, and the bare name is looked for in the configuration
    // folder.
    EXPECT_EQ(load("outro.ini  ", folder.path()).buttonOk, "O&K");
    // A full path written with backslashes is still found, and then the configuration folder, here
    // one that does not exist, plays no part.
    EXPECT_EQ(load(QString(folder.file("outro.ini")).replace('/', '\\'), "/naoha").buttonOk, "O&K");
}
