#pragma once
// What the access-control windows share: showing a message through the program's message sink
// (a plain box when none is set) and asking a yes-or-no question.

#include "shell/app_state.h"
#include "startup/message_sink.h"
#include "shell/ui/qt_message_sink.h"

#include <QString>
#include <QWidget>

namespace shell::detail {

inline int showAccessMessage(
    AppState& app, QWidget* parent, const QString& text, const QString& caption,
    startup::MessageIcon icon,
    std::vector<startup::MessageButton> buttons = {startup::MessageButton::Ok},
    startup::MessageButton defaultButton = startup::MessageButton::Ok)
{
    const startup::MessageRequest request{text, caption, icon, std::move(buttons), defaultButton};
    if (app.messages)
        return app.messages->show(request);
    QtMessageSink plain(parent);
    return plain.show(request);
}

inline void warn(AppState& app, QWidget* parent, const QString& text)
{
    showAccessMessage(app, parent, text, QStringLiteral("Aviso"), startup::MessageIcon::Stop);
}

inline bool confirm(AppState& app, QWidget* parent, const QString& text)
{
    return showAccessMessage(app, parent, text, QStringLiteral("Confirmação"),
                             startup::MessageIcon::Question,
                             {startup::MessageButton::Sim, startup::MessageButton::Nao},
                             startup::MessageButton::Nao)
        == static_cast<int>(startup::MessageButton::Sim);
}

} // namespace shell::detail
