// Stop requests, the message window and the halt hook, installed by the switches.
#include "startup/program/program_hooks.h"

#include "startup/message_sink.h"
#include "startup/program_halt.h"

namespace startup {

void StopHookHandler(MessageSink& messages, ProgramHalt& halt, const QString& text)
{
    // The box returns the pressed button as an int. An empty request text is replaced by the
    // default question.
    const int answer = messages.show({text.isEmpty() ? QStringLiteral("Sair?") : text,
                                      QStringLiteral("Parar"), MessageIcon::Stop,
                                      {MessageButton::Abortar, MessageButton::Ignorar},
                                      MessageButton::Ignorar});
    // Any answer other than Abortar, including closing the box, falls through and returns. halt()
    // does not return.
    if (answer == static_cast<int>(MessageButton::Abortar))
        halt.halt(0, {});
}

std::function<void(const QString& text)> plainStop(MessageSink& plain, ProgramHalt& halt)
{
    // The lambda holds references, so `plain` and `halt` must outlive the returned function.
    return [&plain, &halt](const QString& text) { StopHookHandler(plain, halt, text); };
}

void applyHookSwitches(shell::AppState& app, const shell::HookSwitches& switches,
                       MessageSink& plain, MessageSink* program)
{
    // With 1 and no program window, the plain sink is used. Any value from 2 to 255 leaves
    // app.messages as it was.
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

} // namespace startup
