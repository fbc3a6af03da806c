#pragma once
// The program's handlers of stop requests, messages and halts, and the switches that install
// them at start.

#include "shell/app_state.h"

#include <QString>

#include <functional>

namespace startup {

class MessageSink;
class ProgramHalt;

// The stop request with the program's own box: caption "Parar", the stop icon, the buttons
// "Abortar" and "Ignorar" with "Ignorar" as default, the text "Sair?" when the request has none.
// "Abortar" halts the program at once (code 0, no text); "Ignorar", like closing the box,
// returns to the caller, which carries on.
void StopHookHandler(MessageSink& messages, ProgramHalt& halt, const QString& text);

// A stop request as the plain runtime handles it: the same question through the plain box.
std::function<void(const QString& text)> plainStop(MessageSink& plain, ProgramHalt& halt);

// Installs or removes the program's handlers as the switches say. For each switch 1 installs
// the handler, 0 puts back the plain one, any other value leaves the current choice alone:
// - messageHook: app.messages becomes `program` (the program's message window; the plain box
//   stands in while there is none) or `plain`;
// - stopHook: app.stop becomes StopHookHandler over app.messages, or plainStop;
// - haltHook: the halt hook HaltHookHandler, which ProgramHalt carries (a halt with a text shows
//   it under "Suspender" with the stop icon and OK, then uninstalls itself and halts with the
//   same code), is switched on or off.
// Needs app.halt set.
void applyHookSwitches(shell::AppState& app, const shell::HookSwitches& switches,
                       MessageSink& plain, MessageSink* program);

} // namespace startup
