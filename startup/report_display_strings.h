#pragma once
// The texts the report machinery shows while a report runs (progress window, preview question,
// cancel questions, printer warnings, file masks, button captions), which the shop may change in
// section "DISPLAY STRINGS 2.0" of an INI file.

#include <QString>

namespace startup {

// One member per INI key, named after it. In the texts "|" starts a new line and "||" leaves an
// empty one; in the button keys "|" separates the captions.
struct ReportDisplayStrings {
    QString progWinTitlePrvw;
    QString progWinTitlePrnt;
    QString progWinPctText;
    QString progWinRecText;
    QString progWinUsrText;
    QString printerDlgTitle;
    QString askPrvwDialogTitle;
    QString askPrvwDialogText;
    QString cancelAreYouSureTitle;
    QString cancelAreYouSureText;
    QString cancelPrvwPartialTitle;
    QString cancelPrvwPartialText;
    QString noDfltPrtrTitle;
    QString noDfltPrtrText;
    QString nothingToPrvwTitle;
    QString nothingToPrvwText;
    QString nothingToPrntTitle;
    QString nothingToPrntText;
    QString asciiOutTitle;
    QString asciiOutMasks;
    QString dynLblErrTitle;
    QString dynLblErrText1;
    QString dynLblErrText2;
    QString buttonYesNoCancel;
    QString buttonYesNo;
    QString buttonYes;
    QString buttonYesNoIgnore;
    QString buttonOk;
};

// The section every key is read from.
inline constexpr char ReportDisplayStringsSection[] = "DISPLAY STRINGS 2.0";

// Reads every key from section "DISPLAY STRINGS 2.0" of `iniFile`, each with its default, and
// cuts each value to its capacity: 63 characters, 127 for "CancelPrvwPartialText" and 254 for
// "NoDfltPrtrText". The caller's texts are the defaults of "AskPrvwDialogText",
// "AskPrvwDialogTitle" and "ProgWinUsrText".
// `iniFile` blank means "WIN.INI" in `userConfigFolder`; a bare file name is looked for in
// `userConfigFolder` too; a name with folders is used as it stands. A missing or unreadable
// file gives every default. Changes nothing.
ReportDisplayStrings LoadReportDisplayStrings(const QString& previewText,
                                              const QString& previewTitle,
                                              const QString& userText, const QString& iniFile,
                                              const QString& userConfigFolder);

} // namespace startup
