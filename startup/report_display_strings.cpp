// Report display texts from "DISPLAY STRINGS 2.0", with the shop's Portuguese defaults.
#include "startup/report_display_strings.h"

#include "platform/ini/ini_document.h"
#include "platform/ini/ini_file.h"

#include <QDir>

namespace startup {

namespace {

// This is the cut length for every key whose table entry gives no capacity of its own.
constexpr qsizetype ShortText = 63;

// Each entry ties an INI key to the member it fills, its default, and its cut length, so one loop
// can fill the whole struct.
struct KeyDef {
    const char* key;
    // This is a pointer to a member of ReportDisplayStrings, applied with `strings.*def.member` in
    // the load loop.
    QString ReportDisplayStrings::*member;
    QString defaultValue;
    qsizetype capacity = ShortText;
};

// Whether a name has a folder is judged by '/' in its normalized form. A blank name gives
// "WIN.INI" in the user folder, "shop.ini" gives the user folder's "shop.ini", and "data/shop.ini"
// is used as it stands.
QString iniPath(const QString& iniFile, const QString& userConfigFolder)
{
    // The name is trimmed first, so a name made only of blanks counts as blank and leads to
    // "WIN.INI".
    const QString name = iniFile.trimmed();
    if (name.isEmpty())
        return QDir(userConfigFolder).filePath(QStringLiteral("WIN.INI"));
    const QString path = platform::ini::normalizePath(name);
    // A profile name without a folder is a file of the user's configuration folder.
    if (!path.contains(u'/'))
        return QDir(userConfigFolder).filePath(path);
    return path;
}

} // namespace

ReportDisplayStrings LoadReportDisplayStrings(const QString& previewText,
                                              const QString& previewTitle,
                                              const QString& userText, const QString& iniFile,
                                              const QString& userConfigFolder)
{
    using S = ReportDisplayStrings;
    // The title keys CancelAreYouSureTitle and CancelPrvwPartialTitle share this default.
    const QString question = QStringLiteral("Questão");
    // Both "nothing to" titles share this default.
    const QString note = QStringLiteral("NOTA...");
    // The order of the entries does not matter, because each entry writes only its own member.
    // Only CancelPrvwPartialText (127) and NoDfltPrtrText (254) override the 63-character cut.
    const KeyDef keys[] = {
        {"ProgWinTitlePrvw", &S::progWinTitlePrvw, QStringLiteral("Gerando Relatório")},
        {"ProgWinTitlePrnt", &S::progWinTitlePrnt, QStringLiteral("Imprimindo Relatório")},
        {"ProgWinPctText", &S::progWinPctText, QStringLiteral("% Completados")},
        {"ProgWinRecText", &S::progWinRecText, QStringLiteral("Registros Lidos")},
        {"ProgWinUsrText", &S::progWinUsrText, userText},
        {"PrinterDlgTitle", &S::printerDlgTitle, QStringLiteral("Destino do Relatório")},
        {"AskPrvwDialogTitle", &S::askPrvwDialogTitle, previewTitle},
        {"AskPrvwDialogText", &S::askPrvwDialogText, previewText},
        {"CancelAreYouSureTitle", &S::cancelAreYouSureTitle, question},
        {"CancelAreYouSureText", &S::cancelAreYouSureText,
         QStringLiteral("Tem Certeza que deseja CANCELAR este Relatório ?")},
        {"CancelPrvwPartialTitle", &S::cancelPrvwPartialTitle, question},
        {"CancelPrvwPartialText", &S::cancelPrvwPartialText,
         QStringLiteral("Cancelamento do Relatório Solicitado !||"
                        "Deseja a Previsão do Relatório até aqui ?"),
         127},
        {"NoDfltPrtrTitle", &S::noDfltPrtrTitle, QStringLiteral("ALERTA!")},
        {"NoDfltPrtrText", &S::noDfltPrtrText,
         QStringLiteral("Alerta:  Nenhum driver PADRÃO de impressora localizado !||"
                        "A Impressão pode não ocorrer corretamente (ou nada a imprimir)|"
                        "sem uma impressora padrão definida.||"
                        "Use o PAINEL DE CONTROLE (IMPRESSORAS) para definir uma|"
                        "impressora como Padrão.||Continua com o relaório mesmo assim ?"),
         254},
        {"NothingToPrvwTitle", &S::nothingToPrvwTitle, note},
        {"NothingToPrvwText", &S::nothingToPrvwText, QStringLiteral("Sem Previsão.")},
        {"NothingToPrntTitle", &S::nothingToPrntTitle, note},
        {"NothingToPrntText", &S::nothingToPrntText, QStringLiteral("Nada a Imprimir.")},
        {"AsciiOutTitle", &S::asciiOutTitle, QStringLiteral("Salva em qual arquivo ?")},
        {"AsciiOutMasks", &S::asciiOutMasks, QStringLiteral("Texto|*.TXT|Todos|*.*")},
        {"DynLblErrTitle", &S::dynLblErrTitle, QStringLiteral("Problema !")},
        {"DynLblErrText1", &S::dynLblErrText1, QStringLiteral("Desculpe !||")},
        {"DynLblErrText2", &S::dynLblErrText2, QStringLiteral("||Não suporta tipo de papel:")},
        {"ButtonYesNoCancel", &S::buttonYesNoCancel, QStringLiteral("&Sim|&Não|&Cancela")},
        {"ButtonYesNo", &S::buttonYesNo, QStringLiteral("&Sim|&Não")},
        {"ButtonYes", &S::buttonYes, QStringLiteral("&Sim")},
        {"ButtonYesNoIgnore", &S::buttonYesNoIgnore, QStringLiteral("&Sim|&Não|&Ignora")},
        {"ButtonOk", &S::buttonOk, QStringLiteral("&Ok")},
    };

    // The section name comes from the header constant, so the reader and any code naming the
    // section use the same text.
    const QString section = QString::fromLatin1(ReportDisplayStringsSection);
    const platform::ini::IniDocument ini =
        platform::ini::IniFile(iniPath(iniFile, userConfigFolder)).read();
    ReportDisplayStrings strings;
    for (const KeyDef& def : keys) {
        // A missing key, or a missing file, yields the entry's default. The default then goes
        // through the same cut below as a value read from the file.
        const QString value = ini.value(section, QString::fromLatin1(def.key), def.defaultValue);
        // left() leaves shorter texts as they are and cuts longer ones. A caller's preview title
        // of 70 characters becomes its first 63.
        strings.*def.member = value.left(def.capacity);
    }
    return strings;
}

} // namespace startup
