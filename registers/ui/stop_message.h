#pragma once
// The message the register windows give for a refusal or a failure: "Aviso", the stop icon
// and OK.

#include "startup/message_sink.h"

#include <QString>

namespace registers {

inline void showStop(startup::MessageSink& messages, const QString& text)
{
    messages.show({text, QStringLiteral("Aviso"), startup::MessageIcon::Stop,
                   {startup::MessageButton::Ok}, startup::MessageButton::Ok});
}

} // namespace registers
