// The program folder, the hook switches of "preferences.ini" and the handlers they install.
#include "shell/program_preferences.h"

#include "startup/exit_status.h"
#include "startup/message_sink.h"
#include "startup/program_halt.h"

#include "platform/files/broken_link.h"
#include "platform/files/shown_name.h"
#include "platform/files/folder_creation.h"
#include "platform/ini/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace shell {

namespace {

// All three switches live in this one section, and the read, write and add functions below must
// agree on it and on the key names.
const QString SwitchSection = QStringLiteral("0");   // the user number, never set
const QString MessageHookKey = QStringLiteral("MessageHook");
const QString StopHookKey = QStringLiteral("StopHook");
const QString HaltHookKey = QStringLiteral("HaltHook");

} // namespace

QString programFolder()
{
    // An empty value counts as unset, so a variable set to nothing falls back to the executable's
    // folder.
    const QString chosen = qEnvironmentVariable(ProgramFolderVariable);
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() : chosen;
}

bool ProgramFolderUsable(const QString& folder, startup::MessageSink& messages)
{
    using startup::MessageButton;
    using startup::MessageIcon;
    const QString caption = QStringLiteral("Pasta do Programa");
    const QString shown = platform::files::shownPath(folder);
    const QFileInfo info(folder);
    // Creating it would fail, or make it somewhere nobody named.
    if (const auto link = platform::files::brokenLink(folder)) {
        const QString then = QStringLiteral("abra o programa de novo");
        messages.show({platform::files::brokenLinkText(*link, then), caption, MessageIcon::Stop,
                       {MessageButton::Ok}, MessageButton::Ok});
        return false;
    }
    if (!info.exists()) {
        const int answer = messages.show(
            {QStringLiteral("Pasta do programa não encontrada: %1\n\nCriar a pasta?").arg(shown),
             caption, MessageIcon::Question, {MessageButton::Sim, MessageButton::Nao},
             MessageButton::Sim});
        // Any answer other than Sim leaves the folder unmade, and the program does not start.
        if (answer != static_cast<int>(MessageButton::Sim))
            return false;
        // makeFolders returns a failure only when it could not make the folder; its text, with the
        // same advice to reopen, goes into the message.
        if (const auto failure = platform::files::makeFolders(folder)) {
            const QString why = platform::files::folderNotMadeText(
                *failure, QStringLiteral("abra o programa de novo"));
            messages.show({QStringLiteral("Erro criando a pasta do programa %1.\n\n%2")
                               .arg(shown, why),
                           caption, MessageIcon::Stop, {MessageButton::Ok}, MessageButton::Ok});
            return false;
        }
        // A folder just made is taken as usable without the write check below.
        return true;
    }
    // access() checks the real user's ids. X_OK is needed as well as W_OK because files can only
    // be created in a directory that can also be searched. A path that exists but is not a
    // directory falls through to the message.
    if (info.isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return true;
    messages.show(
        {QStringLiteral("A pasta do programa %1 não pode ser gravada por este usuário, e é nela "
                        "que os programas guardam vestrina.INI, preferences.ini e PATHS.TPS.\n\n"
                        "Indique outra pasta, que os usuários da loja possam gravar, na "
                        "variável de ambiente %2 (por exemplo %2=/srv/vestrina/programa, no "
                        "comando ou na entrada do menu), ou dê a este usuário a permissão de "
                        "gravar nessa pasta.")
             .arg(shown, QString::fromLatin1(ProgramFolderVariable)),
         caption, MessageIcon::Stop, {MessageButton::Ok}, MessageButton::Ok});
    return false;
}

QString preferencesFilePath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("preferences.ini"));
}

std::uint8_t iniByte(const std::optional<QString>& text, std::uint8_t missing)
{
    if (!text)
        return missing;
    const QString t = text->trimmed();
    qsizetype i = 0;
    // The sign is noted before it is skipped, so "-1" reads number 1 and ends as 255, while "+7"
    // gives 7.
    const bool negative = i < t.size() && t.at(i) == u'-';
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    unsigned number = 0;
    for (; i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9'; ++i)
        number = (number * 10 + (t.at(i).unicode() - u'0')) % 256;
    // A negative value becomes its wrapped byte: "-1" gives 255 and "-256" gives 0. Text with no
    // leading digits, such as "abc" or "", gives 0.
    return static_cast<std::uint8_t>(negative ? (256 - number) % 256 : number);
}

HookSwitches readHookSwitches(const QString& programFolder)
{
    const platform::ini::IniDocument doc =
        platform::ini::IniFile(preferencesFilePath(programFolder)).read();
    HookSwitches switches;
    // A missing key reads as 1, which applyHookSwitches takes as "install the program's handler".
    switches.messageHook = iniByte(doc.value(SwitchSection, MessageHookKey), 1);
    switches.stopHook = iniByte(doc.value(SwitchSection, StopHookKey), 1);
    switches.haltHook = iniByte(doc.value(SwitchSection, HaltHookKey), 1);
    return switches;
}

bool writeHookSwitches(const QString& programFolder, const HookSwitches& switches)
{
    platform::ini::IniFile file(preferencesFilePath(programFolder));
    return file.edit([&](platform::ini::IniDocument& doc) {
        // The && chain stops at the first setValue that fails and hands false to edit.
        return doc.setValue(SwitchSection, MessageHookKey, QString::number(switches.messageHook))
            && doc.setValue(SwitchSection, StopHookKey, QString::number(switches.stopHook))
            && doc.setValue(SwitchSection, HaltHookKey, QString::number(switches.haltHook));
    });
}

bool addMissingHookSwitches(const QString& programFolder, const HookSwitches& switches)
{
    platform::ini::IniFile file(preferencesFilePath(programFolder));
    return file.edit([&](platform::ini::IniDocument& doc) {
        // The pairs hold references to the file-level key constants, and the values are the
        // switches as read at start.
        const std::pair<const QString&, std::uint8_t> keys[] = {
            {MessageHookKey, switches.messageHook},
            {StopHookKey, switches.stopHook},
            {HaltHookKey, switches.haltHook}};
        for (const auto& [key, value] : keys) {
            // A key already present is left alone whatever its value; only a setValue that fails
            // aborts the edit.
            if (!doc.value(SwitchSection, key)
                && !doc.setValue(SwitchSection, key, QString::number(value)))
                return false;
        }
        return true;
    });
}

void StopHookHandler(startup::MessageSink& messages, startup::ProgramHalt& halt,
                     const QString& text)
{
    using startup::MessageButton;
    const QString shown = text.isEmpty() ? QStringLiteral("Sair?") : text;
    // Only Abortar is acted on; Ignorar or any other returned answer simply returns to the caller.
    const int answer = messages.show({shown, QStringLiteral("Parar"), startup::MessageIcon::Stop,
                                      {MessageButton::Abortar, MessageButton::Ignorar},
                                      MessageButton::Ignorar});
    // The halt says why the program ended: the stop's own text (a full disk, a failed write).
    if (answer == static_cast<int>(MessageButton::Abortar))
        halt.halt(startup::ErrorExitCode,
                  QStringLiteral("O programa foi encerrado em \"Abortar\": ") + shown);
}

std::function<void(const QString& text)> plainStop(startup::MessageSink& plain,
                                                   startup::ProgramHalt& halt)
{
    // Both references are captured, so `plain` and `halt` must outlive the returned function.
    return [&plain, &halt](const QString& text) { StopHookHandler(plain, halt, text); };
}

void applyHookSwitches(AppState& app, const HookSwitches& switches, startup::MessageSink& plain,
                       startup::MessageSink* program)
{
    // Values other than 0 and 1 leave the current choice as it was, so a switch set to 2 keeps
    // whatever an earlier call installed.
    if (switches.messageHook == 1)
        app.messages = program ? program : &plain;
    else if (switches.messageHook == 0)
        app.messages = &plain;

    if (switches.stopHook == 1)
        app.stop = [&app](const QString& text) { StopHookHandler(*app.messages, *app.halt, text); };
    else if (switches.stopHook == 0)
        app.stop = plainStop(plain, *app.halt);

    if (switches.haltHook == 1)
        app.halt->setHookInstalled(true);
    else if (switches.haltHook == 0)
        app.halt->setHookInstalled(false);
}

} // namespace shell
