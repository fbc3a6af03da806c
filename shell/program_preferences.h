#pragma once
// What the three programs (vestrina, menu_vesk, apagalote) share of the program folder: where it
// is, the hook switches of its "preferences.ini", and the stop, message and halt handlers those
// switches install.

#include "shell/app_state.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace startup {
class MessageSink;
class ProgramHalt;
}

namespace shell {

// The environment variable that names the program folder when it is not the executable's
// (tests, read-only installs).
inline constexpr const char* ProgramFolderVariable = "VESTRINA_PASTA_PROGRAMA";

// The program folder: the variable's value when set, else the executable's folder.
QString programFolder();

// Whether the programs can work in the program folder `folder`, asking when needed: a folder
// that does not exist (a menu entry installed before its folder was made) is offered to be
// created; one this user cannot write (an installed bin/ folder) is told, with the folder and
// how to name another. False, after the message, when the program cannot start.
bool ProgramFolderUsable(const QString& folder, startup::MessageSink& messages);

// "preferences.ini" in the program folder.
QString preferencesFilePath(const QString& programFolder);

// The leading whole number of an INI value (optional sign, then digits; 0 without digits) as a
// byte, as a number assigned to a byte wraps; `missing` when there is no such key.
std::uint8_t iniByte(const std::optional<QString>& text, std::uint8_t missing);

// The switches "MessageHook", "StopHook" and "HaltHook" of section [0]. A missing key (or file)
// reads as 1; a value is read as its leading whole number (0 when it has no digits) and kept
// as a byte, so 256 reads as 0 and -1 as 255.
HookSwitches readHookSwitches(const QString& programFolder);
// Writes the three switches into section [0] in one rewrite, every other line of the file as
// it was; creates the file when missing. Returns false when the file could not be written, and
// leaves it unchanged then.
bool writeHookSwitches(const QString& programFolder, const HookSwitches& switches);
// Writes only the switches the file lacks now, with the values read at start; a switch another
// program has set meanwhile keeps its value, and one that still holds the value read needs no
// writing. Returns false when the file could not be written, and leaves it unchanged then.
bool addMissingHookSwitches(const QString& programFolder, const HookSwitches& switches);

// The stop request with the program's own box: caption "Parar", the stop icon, the buttons
// "Abortar" and "Ignorar" with "Ignorar" as default, the text "Sair?" when the request has none.
// "Abortar" halts the program at once with ErrorExitCode and a text that repeats what was asked
// ("O programa foi encerrado em "Abortar": " and the stop's text); "Ignorar", like closing the
// box, returns to the caller, which carries on.
void StopHookHandler(startup::MessageSink& messages, startup::ProgramHalt& halt,
                     const QString& text);

// A stop request as the plain runtime handles it: the same question through the plain box.
std::function<void(const QString& text)> plainStop(startup::MessageSink& plain,
                                                   startup::ProgramHalt& halt);

// Installs or removes the program's handlers as the switches say. For each switch 1 installs
// the handler, 0 puts back the plain one, any other value leaves the current choice alone:
// - messageHook: app.messages becomes `program` (the program's message window; the plain box
//   stands in while there is none) or `plain`;
// - stopHook: app.stop becomes StopHookHandler over app.messages, or plainStop;
// - haltHook: the halt hook HaltHookHandler, which ProgramHalt carries (a halt with a text shows
//   it under "Suspender" with the stop icon and OK, then uninstalls itself and halts with the
//   same code), is switched on or off.
// Needs app.halt set.
void applyHookSwitches(AppState& app, const HookSwitches& switches, startup::MessageSink& plain,
                       startup::MessageSink* program);

} // namespace shell
