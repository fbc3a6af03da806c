// The message box without widgets: button lists, format codes, window arithmetic and the
// answer statistics in Messages and MesControls over a real data folder.
#include "shell/neat_message.h"

#include "startup/message_sink.h"
#include "startup/tables/mes_controls.h"
#include "startup/tables/messages.h"
#include "tests/startup/access_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

using namespace access_test;
using shell::NeatButtons;
using shell::NeatMessageCall;
using shell::NeatMessageOptions;
using shell::NeatMessageStatistics;

namespace {

// Collects the button captions in display order so a whole list can be compared in one step.
QStringList captions(const NeatButtons& b)
{
    QStringList out;
    for (const auto& button : b.buttons)
        out << button.text;
    return out;
}

// Asks neatButtonResult for each index in turn, giving the answer value each button returns when
// pressed.
std::vector<int> results(const NeatButtons& b)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < b.buttons.size(); ++i)
        out.push_back(shell::neatButtonResult(b, i));
    return out;
}

// Readable statuses in test failures.
void expectOk(const platform::tables::Status& s)
{
    // Status converts to bool. On failure, this prints its runtime code and both texts, so the
    // cause shows in the test output.
    EXPECT_TRUE(s) << s.runtimeCode << ' ' << s.runtimeText.toStdString() << ' '
                   << s.engineText.toStdString();
}

// Reads every Messages row through a fresh TableSet on the data folder, separate from the code
// under test. If the table cannot open, the vector comes back empty, so the failure shows as a
// size mismatch.
std::vector<startup::MessagesRecord> messageRows(const QString& folder)
{
    TableSet set(folder);
    auto& t = set.table(startup::messagesTable());
    std::vector<startup::MessagesRecord> out;
    if (!t.open())
        return out;
    (void)t.setKey(QStringLiteral("XMESSAGEID"));
    while (t.next())
        out.push_back(t.rec);
    return out;
}

std::vector<startup::MesControlsRecord> controlRows(const QString& folder)
{
    TableSet set(folder);
    auto& t = set.table(startup::mesControlsTable());
    std::vector<startup::MesControlsRecord> out;
    if (!t.open())
        return out;
    (void)t.setKey(QStringLiteral("XUSERID_MESSAGEID"));
    // Each row is copied out of the table's current record before next() overwrites it.
    while (t.next())
        out.push_back(t.rec);
    return out;
}

} // namespace

TEST(NeatMessageButtons, buildsEachKindOfButtonList)
{
    // The fields are: the button request, whether it was omitted, the expected captions and their
    // answer values, whether answers are counted, and the auto-close seconds.
    struct Case {
        const char* wanted;
        bool omitted;
        QStringList captions;
        std::vector<int> results;
        bool counted;
        int autoClose;
    };
    // A number is read as a bit mask of eight buttons with values 1 to 128. For example, "6" is
    // 2+4, giving Sim and Não, and "70" adds 64 for Cancela. A '|' list numbers its captions 1, 2,
    // 3 by position. "Continua" followed by ':' or a space and a number sets the auto-close
    // seconds. 2147484 seconds is 2147484000 ms, just past the int limit of 2147483647, so it is
    // clamped. Captions are cut to 20 characters, and "Messagem" gives an uncounted "Ok".
    const Case cases[] = {
        {"", true, {"&Ok"}, {1}, true, 0},
        {"", false, {"&Ok"}, {1}, true, 0},
        {"0", false, {"&Ok"}, {1}, true, 0},
        {"6", false, {"&Sim", "&Não"}, {2, 4}, true, 0},
        {"70", false, {"&Sim", "&Não", "&Cancela"}, {2, 4, 64}, true, 0},
        {"255", false, {"&Ok", "&Sim", "&Não", "A&borta", "&Insiste", "&Ignora", "&Cancela",
                        "&Ajuda"}, {1, 2, 4, 8, 16, 32, 64, 128}, true, 0},
        // No known bit: one "&Ok" rather than a window without a button.
        {"256", false, {"&Ok"}, {1}, true, 0},
        {"Um|Dois|Tres", false, {"Um", "Dois", "Tres"}, {1, 2, 3}, true, 0},
        {"Sozinho", false, {"Sozinho"}, {1}, true, 0},
        {"Continua:5", false, {"Continua"}, {1}, true, 5},
        {"CONTINUA 12", false, {"Continua"}, {1}, true, 12},
        // Waits past a day are a day, so that the timer's milliseconds never overflow.
        {"Continua:2147484", false, {"Continua"}, {1}, true, shell::MaxMessageSeconds},
        {"Continua:99999999999999999999999", false, {"Continua"}, {1}, true,
         shell::MaxMessageSeconds},
        {"Continua", false, {"Continua"}, {1}, true, 0},
        {"Messagem", false, {"Ok"}, {1}, false, 0},
        {"Um texto de botão longo demais|B", false, {"Um texto de botão lo", "B"}, {1, 2}, true,
         0},
    };
    for (const auto& c : cases) {
        // Both the omitted and the given empty request fall back to a single "&Ok".
        const NeatButtons b = shell::neatButtons(QString::fromUtf8(c.wanted), c.omitted);
        EXPECT_EQ(captions(b), c.captions) << c.wanted;
        EXPECT_EQ(results(b), c.results) << c.wanted;
        EXPECT_EQ(b.counted, c.counted) << c.wanted;
        EXPECT_EQ(b.autoCloseSeconds, c.autoClose) << c.wanted;
    }
}

TEST(NeatMessageButtons, defaultEscapeAndClosedAnswerFollowTheButtonValues)
{
    const NeatButtons yesNo = shell::neatButtons(QStringLiteral("6"), false);
    // The default is found by a button's answer value, not its position. Value 2 is index 0, value
    // 4 is index 1, and value 1 matches no button.
    EXPECT_EQ(shell::neatDefaultButton(yesNo, 2), std::optional<std::size_t>(0));
    EXPECT_EQ(shell::neatDefaultButton(yesNo, 4), std::optional<std::size_t>(1));
    EXPECT_EQ(shell::neatDefaultButton(yesNo, 1), std::nullopt);
    // No "&Cancela": Esc presses nothing; closing the window answers "&Não".
    EXPECT_EQ(shell::neatEscapeButton(yesNo), std::nullopt);
    EXPECT_EQ(shell::neatClosedResult(yesNo), 4);

    const NeatButtons withCancel = shell::neatButtons(QStringLiteral("70"), false);
    // Cancela sits at index 2. Closing the window returns its value, 64.
    EXPECT_EQ(shell::neatEscapeButton(withCancel), std::optional<std::size_t>(2));
    EXPECT_EQ(shell::neatClosedResult(withCancel), 64);

    // Captions have no value: a default argument of 0 marks them all, the first one wins.
    const NeatButtons three = shell::neatButtons(QStringLiteral("Um|Dois|Tres"), false);
    EXPECT_EQ(shell::neatDefaultButton(three, 0), std::optional<std::size_t>(0));
    // Caption buttons match only 0, so value 2 selects none of them. Closing such a window answers
    // 0, while a lone "Continua" answers 1.
    EXPECT_EQ(shell::neatDefaultButton(three, 2), std::nullopt);
    EXPECT_EQ(shell::neatClosedResult(three), 0);
    EXPECT_EQ(shell::neatClosedResult(shell::neatButtons(QStringLiteral("Continua:3"), false)), 1);
}

TEST(NeatMessageText, formatCodeAndLineBreaks)
{
    struct Case {
        const char* text;
        bool literal;
        const char* shown;
        int lines;
        shell::NeatAlignment alignment;
        int weight;
    };
    using A = shell::NeatAlignment;
    // "@C@" centres the text, "@B@" sets weight 700, and a lowercase "@r@" still aligns right. An
    // unknown code is removed without effect. A text of exactly three characters keeps its code.
    // Each '|' becomes "\r\n", so "a|b||c" has four lines, one of them empty. Literal text keeps
    // the '@' code but still turns '|' into a line break.
    const Case cases[] = {
        {"@C@Primeira linha|Segunda", false, "Primeira linha\r\nSegunda", 2, A::Center, 400},
        {"@B@Atenção", false, "Atenção", 1, A::Left, 700},
        {"@r@À direita", false, "À direita", 1, A::Right, 400},
        {"@X@Código desconhecido", false, "Código desconhecido", 1, A::Left, 400},
        {"@C@", false, "@C@", 1, A::Left, 400},              // not longer than 3 characters
        {"a|b||c", false, "a\r\nb\r\n\r\nc", 4, A::Left, 400},
        {"@C@C:\\pasta|arquivo", true, "@C@C:\\pasta\r\narquivo", 2, A::Left, 400},
        {"duas\nlinhas", true, "duas\nlinhas", 2, A::Left, 400},
    };
    for (const auto& c : cases) {
        NeatMessageCall call;
        call.text = QString::fromUtf8(c.text);
        call.literalText = c.literal;
        const auto t = shell::neatText(call);
        EXPECT_EQ(t.text, QString::fromUtf8(c.shown)) << c.text;
        EXPECT_EQ(t.lines.size(), c.lines) << c.text;
        EXPECT_EQ(t.alignment, c.alignment) << c.text;
        EXPECT_EQ(t.weight, c.weight) << c.text;
        // Only bold text is estimated 1.2 times wider.
        EXPECT_DOUBLE_EQ(t.widthFactor, c.weight == 700 ? 1.2 : 1.0) << c.text;
    }
}

TEST(NeatMessageText, optionsTravelWithTheMessageAndTheNextOneStartsPlain)
{
    NeatMessageOptions options;
    options.alignment = QLatin1Char('r');
    // The option is weight 700 with the 0x1000 bit added; the expectations below read it back as
    // weight 700 and italic.
    options.fontStyle = 700 | 0x1000;
    options.countdownText = true;
    options.countdown = true;
    options.countdownSeconds = 9;
    options.background = 16777215u;
    options.askAgain = true;
    options.messageNumber = 12;
    options.presetAnswer = 2;
    NeatMessageCall call;
    call.text = QStringLiteral("Texto");
    call.options = options;
    const auto t = shell::neatText(call);
    EXPECT_EQ(t.alignment, shell::NeatAlignment::Right);
    EXPECT_EQ(t.weight, 700);
    EXPECT_TRUE(t.italic);
    EXPECT_DOUBLE_EQ(t.widthFactor, 1.2);
    // The text's own code wins over the option.
    call.text = QStringLiteral("@C@Texto");
    EXPECT_EQ(shell::neatText(call).alignment, shell::NeatAlignment::Center);

    // A stock message's request carries its look into the call; a call made afresh is plain.
    startup::MessageRequest request;
    request.text = QStringLiteral("Texto");
    request.options = options;
    // neatCallFor copies the request's options into the call, and the plan keeps the background,
    // askAgain and message number.
    const auto plan = shell::planNeatMessage(shell::neatCallFor(request));
    EXPECT_EQ(plan.text.alignment, shell::NeatAlignment::Right);
    EXPECT_EQ(plan.options.background, std::optional<std::uint32_t>(16777215u));
    EXPECT_TRUE(plan.options.askAgain);
    EXPECT_EQ(plan.options.messageNumber, 12);
    // A default-constructed call has no options, so its plan comes out left-aligned at weight 400,
    // with no background and no countdown text.
    const auto plain = shell::planNeatMessage(NeatMessageCall{});
    EXPECT_EQ(plain.text.alignment, shell::NeatAlignment::Left);
    EXPECT_EQ(plain.text.weight, 400);
    EXPECT_FALSE(plain.options.background);
    EXPECT_FALSE(plain.options.countdownText);

    // The countdown's seconds reach the window within a day, never below 0.
    for (const auto& [set, planned] : {std::pair{9, 9}, std::pair{-5, 0},
                                       std::pair{std::numeric_limits<int>::max(),
                                                 shell::MaxMessageSeconds}}) {
        // The call still carries every option set above; only the countdown seconds change between
        // rounds.
        call.options.countdownSeconds = set;
        EXPECT_EQ(shell::planNeatMessage(call).options.countdownSeconds, planned) << set;
    }
}

TEST(NeatMessageText, captionDefaultsToMensagem)
{
    NeatMessageCall call;
    // An empty caption falls back to "Mensagem", and a given caption loses its trailing spaces.
    EXPECT_EQ(shell::neatCaption(call), QStringLiteral("Mensagem"));
    call.caption = QStringLiteral("Aviso   ");
    EXPECT_EQ(shell::neatCaption(call), QStringLiteral("Aviso"));
    call.captionOmitted = true;
    // captionOmitted wins over a caption that is present.
    EXPECT_EQ(shell::neatCaption(call), QStringLiteral("Mensagem"));
}

TEST(NeatMessageLayout, sizesTheWindowToTextIconAndButtons)
{
    // Metrics give the line height first. In {8, 21, 20, false} below, the 21 reappears in textX
    // and the window width, and the 20 in iconY; the last field turns the check box on.
    const shell::NeatMetrics plain{};
    auto text = [](const char* t) {
        NeatMessageCall call;
        call.text = QString::fromUtf8(t);
        return shell::neatText(call);
    };
    // One short line: the minimum text width, the text moved down to y 20.
    const auto shortLine = shell::layoutNeatMessage(text("Ok?"), 1, plain);
    EXPECT_EQ(shortLine.textWidth, 50);
    EXPECT_EQ(shortLine.textY, 20);
    EXPECT_EQ(shortLine.textHeight, 28);
    EXPECT_EQ(shortLine.windowWidth, 70);     // 5 + 50 + 5, widened for the 60-unit button
    EXPECT_EQ(shortLine.buttonsX, 5);
    // The buttons start under the text: 20 + 28 = 48.
    EXPECT_EQ(shortLine.buttonsTop, 48);
    // The window height is 48 + 25 = 73.
    EXPECT_EQ(shortLine.windowHeight, 73);

    // Four buttons: a row of 255, a window of at least 265, the row centred.
    const auto four = shell::layoutNeatMessage(text("Ok?"), 4, plain);
    // The row of 255 plus a margin of 5 on each side gives 265. Centring leaves (265 - 255) / 2 =
    // 5.
    EXPECT_EQ(four.windowWidth, 265);
    EXPECT_EQ(four.buttonsX, 5);

    // A long single line is estimated at 4 units a character.
    const QByteArray longLine(40, 'x');
    // 40 characters at 4 units each is 160.
    EXPECT_EQ(shell::layoutNeatMessage(text(longLine.constData()), 1, plain).textWidth, 160);

    // Several lines: the widest at 5.3 units a character (1.2 times that in bold).
    const auto lines = shell::layoutNeatMessage(text("abcdefghij|abcdefghijklmnopqrst|x"), 1,
                                                plain);
    // The widest line has 20 characters, and 20 × 5.3 = 106. With several lines the text stays at
    // y 5 instead of moving down to 20.
    EXPECT_EQ(lines.textWidth, 106);
    EXPECT_EQ(lines.textY, 5);
    EXPECT_EQ(lines.textHeight, 3 * 8 + 4 + 8);
    // In bold, 106 × 1.2 = 127.2, which is stored as 127.
    EXPECT_EQ(shell::layoutNeatMessage(text("@B@abcdefghij|abcdefghijklmnopqrst"), 1, plain)
                  .textWidth,
              127);

    // An icon at x 5 pushes the text right and widens the window; it is centred on the text.
    const auto withIcon = shell::layoutNeatMessage(text("abcdefghij|abcdefghijklmnopqrst|x"), 1,
                                                   {8, 21, 20, false});
    EXPECT_EQ(withIcon.iconX, 5);
    EXPECT_EQ(withIcon.textX, 5 + 21 + 5);
    EXPECT_EQ(withIcon.windowWidth, 5 + 106 + 5 + 21 + 5);
    // The text spans 5 to 41 (textY 5 plus height 36). The 20-high icon is centred on it: (5 + 36
    // - 20) / 2 = 10 in integer division.
    EXPECT_EQ(withIcon.iconY, (5 + 36 - 20) / 2);

    // The check box sits under the text and pushes the buttons down.
    const auto withBox = shell::layoutNeatMessage(text("Ok?"), 1, {8, 0, 0, true});
    EXPECT_EQ(withBox.checkBoxY, 48);
    EXPECT_EQ(withBox.buttonsTop, 68);
    // The window comes out 113 high.
    EXPECT_EQ(withBox.windowHeight, 68 + 25 + 20);
}

TEST(NeatMessagePlan, stockMessageBecomesAMaskCallWithItsTextAsItStandsButItsLineBreaks)
{
    // The request sets a text with a format code and a '|', a caption, a question icon, the
    // buttons Sim, Não and Cancelar, and Não as the default.
    startup::MessageRequest request{QStringLiteral("@C@Arquivo A|B não encontrado"),
                                    QStringLiteral("Erro"), startup::MessageIcon::Question,
                                    {startup::MessageButton::Sim, startup::MessageButton::Nao,
                                     startup::MessageButton::Cancelar},
                                    startup::MessageButton::Nao};
    const auto call = shell::neatCallFor(request);
    // The buttons become the mask 2 + 4 + 64 = 70. The default becomes Não's value, 4.
    EXPECT_EQ(call.buttons, QStringLiteral("70"));
    EXPECT_EQ(call.defaultButton, 4);
    EXPECT_EQ(call.icon, shell::NeatIcon::Question);
    const auto plan = shell::planNeatMessage(call);
    EXPECT_EQ(plan.text.text, QStringLiteral("@C@Arquivo A\r\nB não encontrado"));
    // Value 4 resolves to index 1, which is Não. Cancela at index 2 answers Esc.
    EXPECT_EQ(plan.defaultIndex, std::optional<std::size_t>(1));
    EXPECT_EQ(plan.escapeIndex, std::optional<std::size_t>(2));

    // With an empty button list, the plan falls back to one "&Ok".
    request.buttons.clear();
    EXPECT_EQ(captions(shell::planNeatMessage(shell::neatCallFor(request)).buttons),
              QStringList{"&Ok"});
}

// Statistics -----------------------------------------------------------------------------------

TEST(NeatMessageStatistics, firstAnswerAddsTheTextSecondRaisesTheRanking)
{
    // The fixture provides the context, the data folder and the table set used below.
    Access a;
    const QString text = QStringLiteral("Deseja gravar?");
    {
        NeatMessageStatistics stats(a.ctx);
        expectOk(stats.countAnswer(text));
    }
    auto messages = messageRows(a.folder.path());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].messageId, 1);
    EXPECT_EQ(messages[0].message, text);
    EXPECT_EQ(messages[0].dontAudit, 0);
    auto controls = controlRows(a.folder.path());
    ASSERT_EQ(controls.size(), 1u);
    // The one-argument constructor counts for user 0, and the first answer sets ranking 1 with
    // nothing remembered.
    EXPECT_EQ(controls[0].userId, 0);
    EXPECT_EQ(controls[0].messageId, 1);
    EXPECT_EQ(controls[0].ranking, 1);
    EXPECT_EQ(controls[0].dontAskAgain, 0);
    EXPECT_EQ(controls[0].myAnswer, 0);

    {
        NeatMessageStatistics stats(a.ctx);
        expectOk(stats.countAnswer(text));
        // Another text takes the next number.
        ASSERT_TRUE(stats.countAnswer(QStringLiteral("Outro texto")));
    }
    messages = messageRows(a.folder.path());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].messageId, 2);
    controls = controlRows(a.folder.path());
    ASSERT_EQ(controls.size(), 2u);
    // The same text counted again raises the existing row to ranking 2 instead of adding a second
    // row.
    EXPECT_EQ(controls[0].ranking, 2);
    EXPECT_EQ(controls[1].messageId, 2);
    EXPECT_EQ(controls[1].ranking, 1);
    // The tables were closed when the statistics ended.
    EXPECT_EQ(a.tables.useCounter(startup::messagesTable()), 0);
    EXPECT_FALSE(a.tables.table(startup::messagesTable()).isOpen());
}

TEST(NeatMessageStatistics, countsPerUserByNumberAndAnyText)
{
    Access a;
    NeatMessageStatistics first(a.ctx, 0);
    NeatMessageStatistics other(a.ctx, 7);
    // The text holds a non-Latin arrow and runs past 200 characters, so its stored form differs
    // from the text itself.
    const QString text = QStringLiteral("Texto com seta → e mais de duzentos caracteres ")
        + QString(200, QLatin1Char('x'));
    ASSERT_TRUE(first.countAnswer(text));
    ASSERT_TRUE(other.countAnswer(text));
    // User 7 gets a row of his own for the same message, and user 0's second count raises his row
    // to 2.
    ASSERT_TRUE(first.countAnswer(text));
    // A message counted by number is added under that number.
    ASSERT_TRUE(first.countAnswer(QStringLiteral("qualquer"), 50));
    ASSERT_TRUE(first.countAnswer(QStringLiteral("outro texto"), 50));
    // An empty text has nothing to be known by and is not counted.
    ASSERT_TRUE(first.countAnswer(QStringLiteral("   ")));

    const auto messages = messageRows(a.folder.path());
    // There are two messages: the long text and number 50. The blank text added no row.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, NeatMessageStatistics::storedText(text));
    // storedText cuts the message to 200 characters, and the arrow comes out as '?'.
    EXPECT_EQ(messages[0].message.size(), 200);
    EXPECT_TRUE(messages[0].message.contains(QStringLiteral("seta ? e")));
    EXPECT_EQ(messages[1].messageId, 50);
    EXPECT_EQ(messages[1].message, QStringLiteral("qualquer"));

    const auto controls = controlRows(a.folder.path());
    // The rows in key order are: user 0 with message 1 at ranking 2, user 0 with message 50 at
    // ranking 2, and user 7 with message 1 at ranking 1.
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0].userId, 0);
    EXPECT_EQ(controls[0].ranking, 2);
    EXPECT_EQ(controls[1].messageId, 50);
    EXPECT_EQ(controls[1].ranking, 2);
    EXPECT_EQ(controls[2].userId, 7);
    EXPECT_EQ(controls[2].ranking, 1);
}

TEST(NeatMessageStatistics, noAnswerIsRememberedUnlessTheUserTickedTheBox)
{
    Access a;
    NeatMessageStatistics stats(a.ctx);
    const QString text = QStringLiteral("Imprimir a nota?");
    expectOk(stats.countAnswer(text));
    expectOk(stats.countAnswer(text));
    // Answering often remembers nothing.
    EXPECT_EQ(stats.rememberedAnswer(text, 0, 0), std::nullopt);
    // A text never counted has no row to remember an answer from.
    EXPECT_EQ(stats.rememberedAnswer(QStringLiteral("nunca visto"), 0, 0), std::nullopt);

    // After this, the row holds dontAskAgain 1 and myAnswer 4, which are checked below.
    ASSERT_TRUE(stats.rememberAnswer(text, 0, 4));
    EXPECT_EQ(stats.rememberedAnswer(text, 0, 0), std::optional(4));
    EXPECT_EQ(stats.rememberedAnswer(text, 0, 2), std::optional(2));   // the preset answer wins
    const auto controls = controlRows(a.folder.path());
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].ranking, 2);                                  // not an answer counted
    EXPECT_EQ(controls[0].dontAskAgain, 1);
    EXPECT_EQ(controls[0].myAnswer, 4);
}

TEST(NeatMessageStatistics, lockedTablesReportTheFailureAndChangeNothing)
{
    Access a;
    NeatMessageStatistics stats(a.ctx);
    ASSERT_TRUE(stats.countAnswer(QStringLiteral("Primeiro")));
    a.ctx.setTransactionWaitMs(50);   // the other station holds on: no need to wait the full wait

    // Another station is in the middle of writing the message tables.
    TableSet station(a.folder.path());
    auto& messages = station.table(startup::messagesTable());
    auto& controls = station.table(startup::mesControlsTable());
    ASSERT_TRUE(messages.open());
    ASSERT_TRUE(controls.open());
    // The station's transaction holds both message tables with a wait of 1000. Its status confirms
    // the hold was taken before the count is attempted.
    Transaction held(station, {&messages, &controls}, 1000);
    ASSERT_TRUE(held.status());

    // The count gives up after the context's 50 ms wait and returns a false status.
    const auto s = stats.countAnswer(QStringLiteral("Primeiro"));
    EXPECT_FALSE(s);
    // The error text opens with the fixed Messages prefix, and the failure's own details follow
    // it.
    EXPECT_TRUE(shell::neatStatisticsErrorText(s).startsWith(
        QStringLiteral("Erro durante o ADD() ao arquivo de Mensagens: ")));
    // Rolling back releases the station's hold. The one control row still shows ranking 1, so the
    // failed count left nothing behind.
    held.rollback();
    const auto rows = controlRows(a.folder.path());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ranking, 1);
}
