#pragma once
// The message sink: where data access asks or tells the user something, without knowing widgets.

#include <QString>

#include <vector>

namespace startup {

enum class MessageIcon { Exclamation, Question, Stop, Information };

// The buttons a message can offer, by the value the message returns when one is pressed.
enum class MessageButton : int {
    Ok = 1, Sim = 2, Nao = 4, Abortar = 8, Tentar = 16, Ignorar = 32, Cancelar = 64
};

struct MessageRequest {
    QString text;                            // plain text, shown as it stands
    QString caption;
    MessageIcon icon = MessageIcon::Exclamation;
    std::vector<MessageButton> buttons;      // in the order shown
    MessageButton defaultButton = MessageButton::Ok;
};

// Shows one message and waits for the answer. The program's message window implements it; tests
// answer with a scripted sink.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns the value of the pressed button (a MessageButton value). A box closed without a
    // button answers as its Cancelar, else its Não, else its OK button.
    virtual int show(const MessageRequest& request) = 0;
};

} // namespace startup
