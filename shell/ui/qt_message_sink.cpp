// A plain message box as the message sink.
#include "shell/ui/qt_message_sink.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/control_font_manager.h"
#include "shell/unattended_closing.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <optional>

namespace shell {

using startup::MessageButton;
using startup::MessageIcon;
using startup::MessageRequest;

namespace {

QString buttonText(MessageButton button)
{
    switch (button) {
    case MessageButton::Ok: return QStringLiteral("OK");
    case MessageButton::Sim: return QStringLiteral("Sim");
    case MessageButton::Nao: return QStringLiteral("Não");
    case MessageButton::Abortar: return QStringLiteral("Abortar");
    case MessageButton::Tentar: return QStringLiteral("Insiste");   // as the message window
    case MessageButton::Ignorar: return QStringLiteral("Ignorar");
    case MessageButton::Cancelar: return QStringLiteral("Cancelar");
    }
    return {};
}

// The role lets QMessageBox place each button by the platform's convention and know which one
// accepts and which one rejects.
QMessageBox::ButtonRole buttonRole(MessageButton button)
{
    switch (button) {
    case MessageButton::Ok:
    case MessageButton::Sim: return QMessageBox::AcceptRole;
    case MessageButton::Nao: return QMessageBox::NoRole;
    case MessageButton::Abortar: return QMessageBox::DestructiveRole;
    case MessageButton::Tentar:
    case MessageButton::Ignorar: return QMessageBox::ActionRole;
    case MessageButton::Cancelar: return QMessageBox::RejectRole;
    }
    return QMessageBox::ActionRole;
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::Information: return QMessageBox::Information;
    }
    // An icon value outside the enum shows no icon.
    return QMessageBox::NoIcon;
}

} // namespace

int QtMessageSink::show(const MessageRequest& request)
{
    // When nobody can answer, the text is only logged, and the call returns the answer
    // startup::closedAnswer picks for these buttons without showing a box.
    if (m_app && nobodyAnswers(*m_app)) {
        logUnanswered(request.text);
        return static_cast<int>(startup::closedAnswer(request.buttons));
    }
    QMessageBox box(m_parent);
    box.setWindowTitle(request.caption);
    box.setTextFormat(Qt::PlainText); // file names and error texts are never markup
    box.setText(request.text);
    box.setIcon(boxIcon(request.icon));

    std::vector<MessageButton> buttons = request.buttons;
    // A request with no buttons still gets an OK, so the box can always be answered.
    if (buttons.empty())
        buttons.push_back(MessageButton::Ok);
    std::map<QAbstractButton*, MessageButton> values;
    // The same closedAnswer value serves as the Escape button and as the result when the box
    // closes without a recognised click.
    const MessageButton escape = startup::closedAnswer(buttons);
    for (MessageButton b : buttons) {
        QPushButton* push = box.addButton(buttonText(b), buttonRole(b));
        // The map ties each created button back to its value, since clickedButton returns only the
        // pointer.
        values[push] = b;
        if (b == request.defaultButton)
            box.setDefaultButton(push);
        if (b == escape)
            box.setEscapeButton(push);
    }
    std::optional<ControlFontManager> fonts;
    // The screen font is read from the program folder each time a box opens, so a change to its
    // INI shows in the next box. With no folder set, the box keeps Qt's font.
    if (!m_programFolder.isEmpty()) {
        ScreenFont font;
        readScreenFont(m_programFolder, font);
        fonts.emplace(&box);
        (void)fonts->applyScreenFont(font);
    }
    box.exec();
    const auto it = values.find(box.clickedButton());
    // A click on a button the box was given returns its value; anything else returns the escape
    // answer.
    return static_cast<int>(it != values.end() ? it->second : escape);
}

} // namespace shell
