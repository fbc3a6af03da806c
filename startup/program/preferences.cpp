// The hook switches of "preferences.ini" and the [Preserved] data folder of "vestrina.INI".
#include "startup/program/preferences.h"

#include "platform/ini/ini_file.h"

#include <QDir>

#include <optional>

namespace startup {

namespace {

// All three switches are read from and written to this one section name, so a value written by
// writeHookSwitches is the one readHookSwitches finds.
const QString SwitchSection = QStringLiteral("0");   // the user number, never set
const QString MessageHookKey = QStringLiteral("MessageHook");
const QString StopHookKey = QStringLiteral("StopHook");
const QString HaltHookKey = QStringLiteral("HaltHook");
const QString PreservedSection = QStringLiteral("Preserved");

// The leading whole number of an INI value (optional sign, then digits; 0 without digits) as a
// byte, as a number assigned to a byte wraps; `missing` when there is no such key.
std::uint8_t leadingByte(const std::optional<QString>& text, std::uint8_t missing)
{
    // A key that is absent gives the caller's default. The switches pass 1 and GLO:SetDefaultPath
    // passes 0, so a missing key and a present "0" can read differently.
    if (!text)
        return missing;
    const QString t = text->trimmed();
    qsizetype i = 0;
    // The sign is tested only at the first character after trimming, so "-5" counts as negative
    // but " 5-" does not.
    const bool negative = i < t.size() && t.at(i) == u'-';
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    unsigned number = 0;
    for (; i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9'; ++i)
        number = (number * 10 + (t.at(i).unicode() - u'0')) % 256;
    // A negative number wraps from the top. "-3" gives 253, while "-" alone or "-0" gives (256 -
    // 0) % 256 = 0.
    return static_cast<std::uint8_t>(negative ? (256 - number) % 256 : number);
}

} // namespace

QString preferencesFilePath(const QString& programFolder)
{
    // QDir::filePath joins the folder and the fixed file name with a separator.
    return QDir(programFolder).filePath(QStringLiteral("preferences.ini"));
}

QString programIniFilePath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("vestrina.INI"));
}

shell::HookSwitches readHookSwitches(const QString& programFolder)
{
    // The whole file is read once. A missing file gives no keys, so every switch takes its
    // default.
    const platform::ini::IniDocument doc =
        platform::ini::IniFile(preferencesFilePath(programFolder)).read();
    shell::HookSwitches switches;
    switches.messageHook = leadingByte(doc.value(SwitchSection, MessageHookKey), 1);
    switches.stopHook = leadingByte(doc.value(SwitchSection, StopHookKey), 1);
    switches.haltHook = leadingByte(doc.value(SwitchSection, HaltHookKey), 1);
    return switches;
}

bool writeHookSwitches(const QString& programFolder, const shell::HookSwitches& switches)
{
    platform::ini::IniFile file(preferencesFilePath(programFolder));
    return file.edit([&](platform::ini::IniDocument& doc) {
        // QString::number writes the byte as plain decimal, so 255 is stored as "255" and
        // leadingByte reads it back unchanged. The && chain stops at the first setValue that
        // returns false, and that false is handed to edit.
        return doc.setValue(SwitchSection, MessageHookKey, QString::number(switches.messageHook))
            && doc.setValue(SwitchSection, StopHookKey, QString::number(switches.stopHook))
            && doc.setValue(SwitchSection, HaltHookKey, QString::number(switches.haltHook));
    });
}

void readPreservedPaths(const QString& programFolder, shell::AppState& app)
{
    const platform::ini::IniDocument doc =
        platform::ini::IniFile(programIniFilePath(programFolder)).read();
    // When the key is absent, the third argument makes the program folder the default path.
    app.defaultPath = doc.value(PreservedSection, QStringLiteral("GLO:DefaultPath"), programFolder);
    // This value is read the same way as the switches: "1" gives 1, "257" gives 1, and a missing
    // key gives 0.
    app.setDefaultPath =
        leadingByte(doc.value(PreservedSection, QStringLiteral("GLO:SetDefaultPath")), 0);
}

} // namespace startup
