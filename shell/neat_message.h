#pragma once
// NeatMessage, the program's own message box, without widgets: the arguments of one call, the
// look a procedure asks for it, the text and button rules, the window arithmetic in dialog
// units, and the per-user statistics kept in Messages and MesControls.

#include "platform/tables/status.h"
#include "startup/message_sink.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace startup {
class DataContext;
}

namespace shell {

// The icon names a call may give; any other name is taken as a picture file or resource.
namespace NeatIcon {
inline const QString Stop = QStringLiteral("Stop");
inline const QString Question = QStringLiteral("Question");
inline const QString Exclamation = QStringLiteral("Exclamation");
inline const QString Information = QStringLiteral("Information");
} // namespace NeatIcon

// The values of the standard buttons, as the button mask has them.
namespace NeatButtonValue {
inline constexpr int Ok = 1;
inline constexpr int Sim = 2;
inline constexpr int Nao = 4;
inline constexpr int Aborta = 8;
inline constexpr int Insiste = 16;
inline constexpr int Ignora = 32;
inline constexpr int Cancela = 64;
inline constexpr int Ajuda = 128;
} // namespace NeatButtonValue

// What a procedure may ask of the look of one message; it travels with the message (in its
// call, or in the data access's request), so the next message starts plain.
using NeatMessageOptions = startup::MessageOptions;

// The arguments of one call of the message box.
struct NeatMessageCall {
    QString text;                 // "@C@", "@R@" or "@B@" first formats it; "|" breaks the line
    QString caption;              // "Mensagem" when empty
    QString icon;                 // a NeatIcon name, a picture; empty for none
    QString buttons;              // a decimal mask, "Um|Dois|Tres", "Continua:n", "Messagem"
    int defaultButton = 0;        // the value of the default button
    bool captionOmitted = false;
    bool buttonsOmitted = false;
    bool literalText = false;     // no format code (its "|" still break the lines)
    NeatMessageOptions options = {};   // this message's look (alignment, weight, background …)
};

// The longest a message waits before it closes or answers by itself: one day. Longer waits are
// taken as this one, so that the milliseconds the window's timers count never overflow.
inline constexpr int MaxMessageSeconds = 24 * 60 * 60;
// Seconds as the message's timers take them: 0 for none or fewer, at most MaxMessageSeconds.
int clampMessageSeconds(qint64 seconds);

enum class NeatAlignment { Left, Center, Right };

// The text as the window shows it.
struct NeatText {
    QString text;                 // line breaks as CR LF, format code removed
    QStringList lines;
    NeatAlignment alignment = NeatAlignment::Left;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    double widthFactor = 1.0;     // 1.2 for bold text
};

NeatText neatText(const NeatMessageCall& call);
// The window title: the caption clipped of trailing blanks, "Mensagem" when empty or omitted.
QString neatCaption(const NeatMessageCall& call);

// One button: BUTTON:EQUATE (the value it returns; empty: its position) and BUTTON:TEXT.
struct NeatButton {
    QString equate;
    QString text;
};

struct NeatButtons {
    std::vector<NeatButton> buttons;
    bool counted = true;          // false for "Messagem": the answer is not counted
    int autoCloseSeconds = 0;     // "Continua:n": the window closes by itself after n seconds
                                  // (at most MaxMessageSeconds)
};

NeatButtons neatButtons(const QString& buttons, bool omitted);
// What pressing the button at `index` returns: its value, or its position from 1.
int neatButtonResult(const NeatButtons& buttons, std::size_t index);
// The first button whose value equals `defaultButton` (an empty value counts as 0).
std::optional<std::size_t> neatDefaultButton(const NeatButtons& buttons, int defaultButton);
// The button Esc presses: the one of value 64 ("&Cancela"), if any.
std::optional<std::size_t> neatEscapeButton(const NeatButtons& buttons);
// What a window closed without a button returns: the value of "&Cancela", else "&Não", else
// "&Ok"; the only button's result when there is one button; otherwise 0.
int neatClosedResult(const NeatButtons& buttons);

// Everything one message needs before its window is built.
struct NeatMessagePlan {
    NeatText text;
    QString caption;
    QString icon;
    NeatButtons buttons;
    std::optional<std::size_t> defaultIndex;
    std::optional<std::size_t> escapeIndex;
    bool focusCheckBox = false;   // default-button argument 0 with the check box shown
    NeatMessageOptions options;   // the call's, its countdown kept within a day
};

NeatMessagePlan planNeatMessage(const NeatMessageCall& call);

// A stock message of data access as a call: its buttons as a mask, its text as it stands.
NeatMessageCall neatCallFor(const startup::MessageRequest& request);

// Sizes the window takes from its font, in dialog units.
struct NeatMetrics {
    int lineHeight = 8;
    int iconWidth = 0;            // 0: no icon
    int iconHeight = 0;
    bool checkBox = false;
};

// Where everything goes, in dialog units.
struct NeatLayout {
    int textX = 0;
    int textY = 0;
    int textWidth = 0;
    int textHeight = 0;
    int iconX = 0;
    int iconY = 0;
    int checkBoxY = 0;
    int buttonsX = 0;
    int buttonsTop = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    static constexpr int MinTextWidth = 50;
    static constexpr int ButtonWidth = 60;
    static constexpr int ButtonHeight = 20;
    static constexpr int ButtonGap = 5;
};

NeatLayout layoutNeatMessage(const NeatText& text, std::size_t buttonCount,
                             const NeatMetrics& metrics);

// The interface windows use to show a message with format codes and button lists; the
// program's message window implements it, tests answer with a scripted one.
class NeatMessageHook {
public:
    virtual ~NeatMessageHook() = default;
    // Returns the value of the pressed button (neatButtonResult), or neatClosedResult when the
    // window was closed without one.
    virtual int message(const NeatMessageCall& call) = 0;
};

// The per-user statistics of the message box: Messages holds each text under a number,
// MesControls how often each user answered it. The tables are opened through the context's
// use counters while the object lives.
class NeatMessageStatistics {
public:
    NeatMessageStatistics(startup::DataContext& context, std::int32_t userId = 0);
    ~NeatMessageStatistics();
    NeatMessageStatistics(const NeatMessageStatistics&) = delete;
    NeatMessageStatistics& operator=(const NeatMessageStatistics&) = delete;

    // Counts one answer of the text shown (or of messageNumber when not 0): a text never seen
    // gets the next number in Messages, and the user's row in MesControls gets ranking 1 or one
    // more. Both rows are written in one transaction; on failure nothing is changed and the
    // failure is returned.
    platform::tables::Status countAnswer(const QString& shownText,
                                         std::int32_t messageNumber = 0);

    // The answer the user asked to be given in place of asking: the preset answer when not 0,
    // else the answer remembered; nothing when the user never ticked "Não pergunte novamente"
    // for this message. Only meaningful when a procedure switched the ask-again option on.
    std::optional<int> rememberedAnswer(const QString& shownText, std::int32_t messageNumber,
                                        int presetAnswer);
    // Records that the user ticked "Não pergunte novamente" and answered `answer`. On failure
    // nothing is changed and the failure is returned.
    platform::tables::Status rememberAnswer(const QString& shownText,
                                            std::int32_t messageNumber, int answer);

    // The text as Messages keeps it: the first 200 characters, each character the file cannot
    // hold replaced by "?", so that a message with any text can be counted.
    static QString storedText(const QString& shownText);

private:
    struct Found {
        platform::tables::Status status;
        std::int32_t messageId = 0;
        bool exists = false;
    };
    Found findMessage(const QString& text, std::int32_t messageNumber);
    platform::tables::Status addMessage(const QString& text, std::int32_t messageNumber,
                                        std::int32_t& messageId);
    platform::tables::Status writeControl(std::int32_t messageId, bool fresh, bool count,
                                          std::optional<int> answer);
    platform::tables::Status update(const QString& shownText, std::int32_t messageNumber,
                                    bool count, std::optional<int> answer);

    startup::DataContext& m_context;
    std::int32_t m_userId;
};

// The text of the stop request raised when a statistics row cannot be written.
QString neatStatisticsErrorText(const platform::tables::Status& status);

} // namespace shell
