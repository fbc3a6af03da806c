#pragma once
// The message sink: where data access asks or tells the user something, without knowing widgets.

#include <QChar>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace startup {

enum class MessageIcon { Exclamation, Question, Stop, Information };

// The buttons a message can offer, by the value the message returns when one is pressed.
enum class MessageButton : int {
    Ok = 1, Sim = 2, Nao = 4, Abortar = 8, Tentar = 16, Ignorar = 32, Cancelar = 64
};

// How the message window dresses one message, as the procedure that shows it asks. The
// defaults are the plain message: left-aligned normal text on the window's own background.
struct MessageOptions {
    QChar alignment;                          // 'C' centred, 'R' right; 'L' or none: left
    int fontStyle = 0;                        // weight (700 bold) plus 0x1000 italic, 0x2000
                                              // underline, 0x4000 strike-out
    std::optional<std::uint32_t> background;  // colour (blue-green-red); no wallpaper then
    bool countdownText = false;               // show the seconds left on the default button
    bool countdown = false;                   // press the default button after countdownSeconds
    int countdownSeconds = 0;
    bool askAgain = false;                    // offer "Não pergunte novamente"
    std::int32_t messageNumber = 0;           // count the message under this number, not its text
    int presetAnswer = 0;                     // the answer of a message the user asked not to see
};

struct MessageRequest {
    QString text;                            // plain text, shown as it stands
    QString caption;
    MessageIcon icon = MessageIcon::Exclamation;
    std::vector<MessageButton> buttons;      // in the order shown
    MessageButton defaultButton = MessageButton::Ok;
    MessageOptions options = {};             // this message's look; the next one starts plain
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

// The button a box closed without a button stands for (Esc, the title bar's close): its
// Cancelar, else its Não, else its OK button, else its last one.
inline MessageButton closedAnswer(const std::vector<MessageButton>& buttons)
{
    for (MessageButton b : {MessageButton::Cancelar, MessageButton::Nao, MessageButton::Ok})
        if (std::find(buttons.begin(), buttons.end(), b) != buttons.end())
            return b;
    return buttons.empty() ? MessageButton::Ok : buttons.back();
}

} // namespace startup
