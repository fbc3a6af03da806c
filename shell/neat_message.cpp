// NeatMessage without widgets: text, buttons and layout rules, and the answer statistics.
#include "shell/neat_message.h"

#include "startup/data_context.h"
#include "startup/message_sink.h"
#include "startup/table_opening.h"
#include "startup/tables/mes_controls.h"
#include "startup/tables/messages.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/text_clip.h"
#include "platform/tables/typed.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace shell {

namespace {

using platform::tables::Code;
using platform::tables::Status;
using platform::clipped;

// The mask bits in the order the window shows them.
struct MaskButton {
    // The button's result value and its bit in a numeric button mask.
    int value;
    const char16_t* caption;
};
// Buttons appear in this array's order whatever order the mask bits are given in: mask 66 shows
// Sim, then Cancela.
constexpr std::array<MaskButton, 8> MaskButtons{{{1, u"&Ok"},
                                                 {2, u"&Sim"},
                                                 {4, u"&Não"},
                                                 {8, u"A&borta"},
                                                 {16, u"&Insiste"},
                                                 {32, u"&Ignora"},
                                                 {64, u"&Cancela"},
                                                 {128, u"&Ajuda"}}};

// Captions of text-listed buttons are cut to this many characters.
constexpr int ButtonTextSize = 20;      // BUTTON:TEXT is STRING(20)
// A shown text is cut to this length before it is looked up or stored.
constexpr int StoredTextSize = 200;     // NMF:MESSAGE is STRING(200)
constexpr int DesignTextX = 5;
constexpr int DesignTextY = 5;
constexpr int MinTextHeight = 20;

// False for an empty text, so an empty string never counts as a mask or a seconds value.
bool isDigits(const QString& text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The fallback button whenever no usable button is asked for; its result is 1.
NeatButton okButton()
{
    return {QStringLiteral("1"), QStringLiteral("&Ok")};
}

// An icon value outside the four cases gives an empty name.
QString iconName(startup::MessageIcon icon)
{
    switch (icon) {
    case startup::MessageIcon::Exclamation: return NeatIcon::Exclamation;
    case startup::MessageIcon::Question: return NeatIcon::Question;
    case startup::MessageIcon::Stop: return NeatIcon::Stop;
    case startup::MessageIcon::Information: return NeatIcon::Information;
    }
    return {};
}

} // namespace

// Negative seconds become 0, and any value above MaxMessageSeconds becomes MaxMessageSeconds.
int clampMessageSeconds(qint64 seconds)
{
    return static_cast<int>(std::clamp<qint64>(seconds, 0, MaxMessageSeconds));
}

NeatText neatText(const NeatMessageCall& call)
{
    const NeatMessageOptions& options = call.options;
    NeatText out;
    const QChar align = options.alignment.toUpper();
    if (align == QLatin1Char('C'))
        out.alignment = NeatAlignment::Center;
    else if (align == QLatin1Char('R'))
        out.alignment = NeatAlignment::Right;
    // The low twelve bits carry the weight, and bits 0x1000, 0x2000 and 0x4000 carry italic,
    // underline and strike-out. For example, 4796 (0x1000 plus 700) gives weight 700, italic, and
    // a 1.2 width factor.
    if (options.fontStyle > 0) {
        if (const int weight = options.fontStyle & 0x0FFF; weight > 0)
            out.weight = weight;
        out.italic = options.fontStyle & 0x1000;
        out.underline = options.fontStyle & 0x2000;
        out.strikeOut = options.fontStyle & 0x4000;
        if ((options.fontStyle & 700) == 700)
            out.widthFactor = 1.2;
    }

    QString text = call.text;
    if (!call.literalText) {
        // "@C@Texto": the code between two at signs formats the whole text.
        if (text.size() > 3 && text.at(0) == QLatin1Char('@') && text.at(2) == QLatin1Char('@')) {
            const QChar code = text.at(1).toUpper();
            text.remove(0, 3);
            if (code == QLatin1Char('C')) {
                out.alignment = NeatAlignment::Center;
            } else if (code == QLatin1Char('R')) {
                out.alignment = NeatAlignment::Right;
            } else if (code == QLatin1Char('B')) {
                out.weight = 700;
                out.widthFactor = 1.2;
            }
        }
    }
    // Every "|" breaks the line, in texts from data too.
    text.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
    out.text = text;
    // The measuring copy treats both CRLF and a lone CR as breaks, so "A|B" and "A\rB" each give
    // two lines.
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.lines = plain.split(QLatin1Char('\n'));
    return out;
}

QString neatCaption(const NeatMessageCall& call)
{
    // An omitted caption, or one that is empty after clipping, shows as "Mensagem".
    const QString caption = call.captionOmitted ? QString() : clipped(call.caption);
    return caption.isEmpty() ? QStringLiteral("Mensagem") : caption;
}

NeatButtons neatButtons(const QString& buttons, bool omitted)
{
    NeatButtons out;
    const QString wanted = buttons.trimmed();
    // The checks run in a fixed order: no buttons asked for, a numeric mask, the "MESSAGEM"
    // prefix, "Continua" with seconds, and last a list of captions.
    if (omitted || wanted.isEmpty() || wanted == QLatin1String("0")) {
        out.buttons.push_back(okButton());
        return out;
    }
    if (isDigits(wanted)) {
        bool ok = false;
        // A number too large for qlonglong leaves ok false, so no bit is taken and the Ok fallback
        // applies.
        const qlonglong mask = wanted.toLongLong(&ok);
        for (const MaskButton& b : MaskButtons)
            if (ok && (mask & b.value))
                out.buttons.push_back({QString::number(b.value), QString::fromUtf16(b.caption)});
        // A mask without any known bit would leave a window no button can close.
        if (out.buttons.empty())
            out.buttons.push_back(okButton());
        return out;
    }
    const QString upper = wanted.toUpper();
    // A single Ok without a mnemonic. Its answer is marked as not counted in the statistics.
    if (upper.startsWith(QLatin1String("MESSAGEM"))) {
        out.buttons.push_back({QStringLiteral("1"), QStringLiteral("Ok")});
        out.counted = false;
        return out;
    }
    // "Continua", one separator, the seconds: "Continua:5".
    if (upper.startsWith(QLatin1String("CONTINUA")) && wanted.size() > 9
        && isDigits(wanted.mid(9))) {
        out.buttons.push_back({QString(), QStringLiteral("Continua")});
        bool fits = false;
        const qint64 seconds = wanted.mid(9).toLongLong(&fits);
        out.autoCloseSeconds = clampMessageSeconds(fits ? seconds : MaxMessageSeconds);
        return out;
    }
    // The list is split from the untrimmed argument. Each button has no value of its own, so
    // "Grava|Sai" answers 1 or 2 by position.
    for (const QString& part : buttons.split(QLatin1Char('|')))
        out.buttons.push_back({QString(), part.left(ButtonTextSize)});
    return out;
}

// An index past the last button answers 0.
int neatButtonResult(const NeatButtons& buttons, std::size_t index)
{
    if (index >= buttons.buttons.size())
        return 0;
    const QString& equate = buttons.buttons[index].equate;
    return equate.isEmpty() ? static_cast<int>(index) + 1 : equate.toInt();
}

std::optional<std::size_t> neatDefaultButton(const NeatButtons& buttons, int defaultButton)
{
    for (std::size_t i = 0; i < buttons.buttons.size(); ++i)
        if (buttons.buttons[i].equate.toInt() == defaultButton)
            return i;
    return std::nullopt;
}

// Escape goes to the Cancela button (value 64); with no such button, Escape has no target.
std::optional<std::size_t> neatEscapeButton(const NeatButtons& buttons)
{
    for (std::size_t i = 0; i < buttons.buttons.size(); ++i)
        if (buttons.buttons[i].equate == QLatin1String("64"))
            return i;
    return std::nullopt;
}

// The preference runs Cancela, then Não, then Ok: closing a Sim/Não window answers Não's value.
// Without any of them, a lone button gives its own result and several buttons give 0.
int neatClosedResult(const NeatButtons& buttons)
{
    for (int value : {NeatButtonValue::Cancela, NeatButtonValue::Nao, NeatButtonValue::Ok})
        for (const NeatButton& b : buttons.buttons)
            if (b.equate == QString::number(value))
                return value;
    return buttons.buttons.size() == 1 ? neatButtonResult(buttons, 0) : 0;
}

// The buttons are built before the default and Escape indexes, which point into them. The check
// box takes focus only when no default button is asked for.
NeatMessagePlan planNeatMessage(const NeatMessageCall& call)
{
    const NeatMessageOptions& options = call.options;
    NeatMessagePlan plan;
    plan.text = neatText(call);
    plan.caption = neatCaption(call);
    plan.icon = call.icon.trimmed();
    plan.buttons = neatButtons(call.buttons, call.buttonsOmitted);
    plan.defaultIndex = neatDefaultButton(plan.buttons, call.defaultButton);
    plan.escapeIndex = neatEscapeButton(plan.buttons);
    plan.focusCheckBox = call.defaultButton == 0 && options.askAgain;
    plan.options = options;
    plan.options.countdownSeconds = clampMessageSeconds(options.countdownSeconds);
    return plan;
}

NeatMessageCall neatCallFor(const startup::MessageRequest& request)
{
    NeatMessageCall call;
    call.text = request.text;
    // Requests from the engine skip the "@x@" codes, but "|" still breaks lines in them.
    call.literalText = true;   // file names and engine texts are never format codes
    call.caption = request.caption;
    call.icon = iconName(request.icon);
    int mask = 0;
    for (startup::MessageButton b : request.buttons)
        mask |= static_cast<int>(b);
    // With no buttons the call counts as omitted, so the window falls back to a single Ok.
    call.buttons = mask == 0 ? QString() : QString::number(mask);
    call.buttonsOmitted = mask == 0;
    call.defaultButton = static_cast<int>(request.defaultButton);
    call.options = request.options;
    return call;
}

NeatLayout layoutNeatMessage(const NeatText& text, std::size_t buttonCount,
                             const NeatMetrics& metrics)
{
    NeatLayout l;
    l.textX = DesignTextX;
    l.textY = DesignTextY;

    int width = 0;
    // The width estimate is 5.3 pixels per character, times the width factor. The 1e-9 keeps
    // products such as 10 × 5.3 from truncating to 52.
    for (const QString& line : text.lines)
        width = std::max(width, static_cast<int>(line.size() * 5.3 * text.widthFactor + 1e-9));
    // A single line that already reaches the minimum width is measured again at 4 pixels per
    // clipped character, and then raised to the minimum.
    if (width >= NeatLayout::MinTextWidth && text.lines.size() == 1)
        width = static_cast<int>(clipped(text.text).size()) * 4;
    l.textWidth = std::max(width, NeatLayout::MinTextWidth);

    // A text block under 20 pixels is set to 20, and the text is moved down to y 20. One extra
    // line height is always added below.
    int height = static_cast<int>(text.lines.size()) * metrics.lineHeight + 4;
    if (height < MinTextHeight) {
        height = MinTextHeight;
        l.textY = MinTextHeight;
    }
    l.textHeight = height + metrics.lineHeight;

    l.windowWidth = l.textX + l.textWidth + 5;
    if (metrics.iconWidth > 0) {
        l.iconX = DesignTextX;
        // An icon widens the window by its width plus a gap and pushes the text right by the same
        // amount.
        l.windowWidth += metrics.iconWidth + 5;
        l.textX += metrics.iconWidth + 5;
    }

    // At least one button slot is reserved. The window grows to fit the row plus 10 pixels, and
    // the row is centred.
    const int count = static_cast<int>(std::max<std::size_t>(buttonCount, 1));
    const int rowWidth = (NeatLayout::ButtonWidth + NeatLayout::ButtonGap) * count
        - NeatLayout::ButtonGap;
    if (l.windowWidth < rowWidth + 10)
        l.windowWidth = rowWidth + 10;
    l.buttonsX = (l.windowWidth - rowWidth) / 2;
    l.checkBoxY = l.textY + l.textHeight;
    // A check box puts 20 pixels between the text and the buttons and adds 20 to the height.
    l.buttonsTop = l.checkBoxY + (metrics.checkBox ? 20 : 0);
    l.windowHeight = l.buttonsTop + 25 + (metrics.checkBox ? 20 : 0);
    if (metrics.iconWidth > 0)
        l.iconY = std::max(0, (l.textY + l.textHeight - metrics.iconHeight) / 2);
    return l;
}

// Statistics ----------------------------------------------------------------------------------

NeatMessageStatistics::NeatMessageStatistics(startup::DataContext& context, std::int32_t userId)
    : m_context(context), m_userId(userId)
{
    // The two tables stay open for the object's whole life, and the destructor closes them in
    // reverse order.
    auto& tables = m_context.tables();
    startup::openTableCounted(m_context, tables.table(startup::messagesTable()));
    startup::openTableCounted(m_context, tables.table(startup::mesControlsTable()));
}

NeatMessageStatistics::~NeatMessageStatistics()
{
    auto& tables = m_context.tables();
    startup::closeTableCounted(m_context, tables.table(startup::mesControlsTable()));
    startup::closeTableCounted(m_context, tables.table(startup::messagesTable()));
}

// The text is cut to the stored length, and each character outside code page 1252 becomes "?", so
// later lookups use the same key that was stored.
QString NeatMessageStatistics::storedText(const QString& shownText)
{
    QString out = shownText.left(StoredTextSize);
    for (QChar& c : out)
        if (!platform::fitsCodePage(QStringView(&c, 1), platform::SingleByteCodePage::Cp1252))
            c = QLatin1Char('?');
    return out;
}

NeatMessageStatistics::Found NeatMessageStatistics::findMessage(const QString& text,
                                                                std::int32_t messageNumber)
{
    auto& messages = m_context.tables().table(startup::messagesTable());
    Found found;
    Status s;
    // A caller-given number is reported as the message's id even when no row holds it, so
    // addMessage can create the row under that number.
    if (messageNumber != 0) {
        messages.rec.messageId = messageNumber;
        s = messages.get(QStringLiteral("XMESSAGEID"));
        found.messageId = messageNumber;
    } else {
        messages.rec.message = text;
        s = messages.get(QStringLiteral("XMESSAGE"));
        if (s)
            found.messageId = messages.rec.messageId;
    }
    found.exists = static_cast<bool>(s);
    // A missing row is not an error, and only other failures set status.
    if (!s && !s.is(Code::RecordNotFound))
        found.status = s;
    return found;
}

Status NeatMessageStatistics::addMessage(const QString& text, std::int32_t messageNumber,
                                         std::int32_t& messageId)
{
    auto& messages = m_context.tables().table(startup::messagesTable());
    messageId = messageNumber;
    if (messageId == 0) {
        // The highest number plus one, read inside the transaction so that two stations never
        // take the same number.
        if (auto s = messages.setKey(QStringLiteral("XMESSAGEID")); !s)
            return s;
        const Status last = messages.previous();   // 33 past the end: the table is empty
        if (!last && !last.is(Code::RecordNotAvailable))
            return last;
        messageId = last ? messages.rec.messageId + 1 : 1;
    }
    messages.rec = startup::MessagesRecord{messageId, 0, text};
    return messages.add();
}

Status NeatMessageStatistics::writeControl(std::int32_t messageId, bool fresh, bool count,
                                           std::optional<int> answer)
{
    auto& controls = m_context.tables().table(startup::mesControlsTable());
    controls.rec = {};
    controls.rec.userId = m_userId;
    controls.rec.messageId = messageId;
    // Looks up the one row per user and message. A missing row is later added, and an existing one
    // is rewritten.
    const Status s = controls.get(QStringLiteral("XUSERID_MESSAGEID"));
    if (!s && !s.is(Code::RecordNotFound))
        return s;
    const bool exists = static_cast<bool>(s);
    if (!exists || fresh) {
        // A row left behind by a message no longer in Messages starts over with it.
        controls.rec.ranking = 0;
        controls.rec.dontAskAgain = 0;
        controls.rec.myAnswer = 0;
    }
    // Counting adds one to the ranking. A remembered answer sets the don't-ask-again flag and
    // keeps that answer.
    if (count)
        ++controls.rec.ranking;
    if (answer) {
        controls.rec.dontAskAgain = 1;
        controls.rec.myAnswer = *answer;
    }
    return exists ? controls.put() : controls.add();
}

// The lookup, any insert and the control row all happen in one transaction over both tables. Any
// failure returns before commit.
Status NeatMessageStatistics::update(const QString& shownText, std::int32_t messageNumber,
                                     bool count, std::optional<int> answer)
{
    const QString text = storedText(shownText);
    // An empty text cannot be looked up by its key; there is nothing to know it by.
    if (messageNumber == 0 && clipped(text).isEmpty())
        return Status::ok();
    auto& tables = m_context.tables();
    auto& messages = tables.table(startup::messagesTable());
    auto& controls = tables.table(startup::mesControlsTable());
    platform::tables::Transaction txn(tables, {&messages, &controls},
                                     m_context.transactionWaitMs());
    if (!txn.status())
        return txn.status();
    Found found = findMessage(text, messageNumber);
    if (!found.status)
        return found.status;
    if (!found.exists)
        if (auto s = addMessage(text, messageNumber, found.messageId); !s)
            return s;
    // A message that was just added has no history, so its control row starts at zero.
    if (auto s = writeControl(found.messageId, !found.exists, count, answer); !s)
        return s;
    return txn.commit();
}

// Counts one more showing of the message, without remembering an answer.
Status NeatMessageStatistics::countAnswer(const QString& shownText, std::int32_t messageNumber)
{
    return update(shownText, messageNumber, true, std::nullopt);
}

// Remembers the answer for later showings, without counting this showing.
Status NeatMessageStatistics::rememberAnswer(const QString& shownText,
                                             std::int32_t messageNumber, int answer)
{
    return update(shownText, messageNumber, false, answer);
}

// A read-only lookup with no transaction. Any failure, or a missing row, gives no answer, so the
// caller shows the message as usual.
std::optional<int> NeatMessageStatistics::rememberedAnswer(const QString& shownText,
                                                           std::int32_t messageNumber,
                                                           int presetAnswer)
{
    const QString text = storedText(shownText);
    if (messageNumber == 0 && clipped(text).isEmpty())
        return std::nullopt;
    const Found found = findMessage(text, messageNumber);
    if (!found.status || !found.exists)
        return std::nullopt;
    auto& controls = m_context.tables().table(startup::mesControlsTable());
    controls.rec = {};
    controls.rec.userId = m_userId;
    controls.rec.messageId = found.messageId;
    if (!controls.get(QStringLiteral("XUSERID_MESSAGEID")) || controls.rec.dontAskAgain != 1)
        return std::nullopt;
    // A non-zero preset answer takes the place of the stored one, but only once the user has
    // chosen not to be asked again.
    return presetAnswer != 0 ? presetAnswer : controls.rec.myAnswer;
}

QString neatStatisticsErrorText(const Status& status)
{
    // A file-system error that has engine text reports that text; every other error reports the
    // runtime text.
    const QString error = status.runtimeCode == static_cast<int>(Code::FileSystemError)
            && !status.engineText.isEmpty()
        ? status.engineText
        : status.runtimeText;
    return QStringLiteral("Erro durante o ADD() ao arquivo de Mensagens: ") + error;
}

} // namespace shell
