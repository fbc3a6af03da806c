// The stock messages: texts, buttons and halts, the error part, and the saved file error.
#include "startup/stock_messages.h"

#include "startup/exit_status.h"

#include "tests/startup/access_fixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace access_test;
using startup::MessageButton;
using startup::MessageIcon;
using startup::ProgramHalted;

namespace {

// Builds a failed Status from the runtime code and its text; the engine code and engine text
// default to zero and empty, and only some codes make the error part use them.
Status failure(int code, QString text, int engineCode = 0, QString engineText = {})
{
    return Status{code, std::move(text), engineCode, std::move(engineText)};
}

// Error 89 is the saved error in several tests because message 15 answers it with a short fixed
// sentence in place of the general error part.
Status changedByAnotherStation()
{
    return failure(89, QStringLiteral("Registro alterado por outra estação"));
}

} // namespace

// Each case notes an error as current, shows stock message n with text1 and text2, then checks the
// one message the sink received. Messages that end the program throw ProgramHalted after the
// message is shown; the others return the pressed button, which is the default here because the
// sink is given no answers.
TEST(StockMessages, showTheTableTextsButtonsAndHalts)
{
    using B = MessageButton;
    // The halt field is the text ProgramHalted must carry, or nullopt when the message must return
    // normally.
    struct Case {
        int n;
        QString text1;
        QString text2;
        Status error;
        QString text;
        QString caption;
        std::vector<B> buttons;
        B byDefault;
        MessageIcon icon;
        std::optional<QString> halt;
    };
    const Status notFound = failure(2, QStringLiteral("Arquivo não encontrado"));
    const Status changed = failure(89, QStringLiteral("Registro alterado por outra estação"));
    const Status duplicate = failure(40, QStringLiteral("Chave duplicada"));
    // The cases show how text1 picks the wording. Message 1 drops the trailing spaces of the file
    // name. Message 15 ignores text1 when the error is 89, and otherwise quotes it as the likely
    // cause. Message 29 tells "Down" from "down", so the match is case-sensitive. Message 31 takes
    // its verb and its caption from "Put" or "Delete". Messages 18, 25 and 33 ignore both texts
    // and differ in their default button.
    const Case cases[] = {
        {1, QStringLiteral("/dados/SERVICO.TPS   "), {}, notFound,
         QStringLiteral("Erro: (Arquivo não encontrado (2)) acessando /dados/SERVICO.TPS.  Press "
                        "OK p/ terminar esta aplicação."),
         QStringLiteral("Arquivo Inválido"), {B::Ok}, B::Ok, MessageIcon::Exclamation,
         QStringLiteral("Arquivo Inválido!")},
        {15, QStringLiteral("outra causa"), {}, changed,
         QStringLiteral("Este registro foi alterado por outra estação."),
         QStringLiteral("Erro de Operação de Atualização"), {B::Ok}, B::Ok,
         MessageIcon::Exclamation, std::nullopt},
        {15, QStringLiteral("chave repetida"), {}, duplicate,
         QStringLiteral("Um erro (Chave duplicada (40)) aconteceu quando tentava atualizar um "
                        "registro do arquivo.  Causa provável: chave repetida."),
         QStringLiteral("Erro de Operação de Atualização"), {B::Ok}, B::Ok,
         MessageIcon::Exclamation, std::nullopt},
        {29, QStringLiteral("Down"), {}, {},
         QStringLiteral("O final do arquivo visto foi encontrado.  Você deseja começar outra vez "
                        "desde o início do arquivo?"),
         QStringLiteral("Erro de Fim de Arquivo"), {B::Sim, B::Nao}, B::Sim, MessageIcon::Question,
         std::nullopt},
        {29, QStringLiteral("down"), {}, {},
         QStringLiteral("O início do arquivo visto foi encontrado.  Você deseja começar outra vez "
                        "desde o final do arquivo?"),
         QStringLiteral("Erro de Iníco de Arquivo"), {B::Sim, B::Nao}, B::Sim,
         MessageIcon::Question, std::nullopt},
        {31, QStringLiteral("Put"), QStringLiteral("PRECO"), duplicate,
         QStringLiteral("Um erro aconteceu quando alterava um registro no arquivo PRECO.  Erro: "
                        "Chave duplicada (40)"),
         QStringLiteral("Erro no Processo de 'PUT'"), {B::Ok}, B::Ok, MessageIcon::Exclamation,
         std::nullopt},
        {31, QStringLiteral("Delete"), QStringLiteral("SERVICO"), duplicate,
         QStringLiteral("Um erro aconteceu quando excluia um registro do arquivo SERVICO.  Erro: "
                        "Chave duplicada (40)"),
         QStringLiteral("Erro no Processo de 'DELETE'"), {B::Ok}, B::Ok, MessageIcon::Exclamation,
         std::nullopt},
        {34, QStringLiteral("Commit"), QStringLiteral("SERVICO"), notFound,
         QStringLiteral("Erro: (Arquivo não encontrado (2)) tentando compor commit transação em "
                        "SERVICO.  Commit transação cancelada."),
         QStringLiteral("Erro de Composição de Transação"), {B::Ok}, B::Ok,
         MessageIcon::Exclamation, std::nullopt},
        {22, QStringLiteral("ROL"), {}, {},
         QStringLiteral("O Arquivo ROL não foi localizado, e a criação do arquivo não é "
                        "permitida.  Press OK p/ terminar esta aplicação."),
         QStringLiteral("Criação de Arquivo Não Permitida"), {B::Ok}, B::Ok,
         MessageIcon::Exclamation, QStringLiteral("Erro de Criação de Arquivo!")},
        {18, {}, {}, {},
         QStringLiteral("Um erro aconteceu excluindo este registro.  Você deseja tentar gravar "
                        "outra vez?"),
         QStringLiteral("Erro de Atualização de Registro"), {B::Sim, B::Nao, B::Cancelar},
         B::Cancelar, MessageIcon::Exclamation, std::nullopt},
        {25, {}, {}, duplicate,
         QStringLiteral("A tentativa de numerar automaticamente este registro falhou.  Erro: "
                        "Chave duplicada (40)."),
         QStringLiteral("Erro de Auto Incremento"), {B::Tentar, B::Cancelar}, B::Cancelar,
         MessageIcon::Exclamation, std::nullopt},
        {33, {}, {}, {},
         QStringLiteral("Você deseja gravar as alteraçãoes deste registro?"),
         QStringLiteral("Alteração Cancelada"), {B::Sim, B::Nao, B::Cancelar}, B::Nao,
         MessageIcon::Question, std::nullopt},
    };
    for (const auto& c : cases) {
        // Each case starts a fresh Access, so no shown message, noted error or saved error carries
        // over from the case before.
        Access a;
        // Cases with {} as the error note a default Status; their texts must not depend on it.
        a.ctx.note(c.error);
        std::optional<QString> halted;
        int pressed = -1;
        try {
            // Returns the pressed button as an int, unless the message ends the program, in which
            // case the assignment never happens and pressed stays -1.
            pressed = startup::ShowStockMessage(a.ctx, c.n, c.text1, c.text2);
        } catch (const ProgramHalted& h) {
            halted = h.text();
        }
        SCOPED_TRACE(testing::Message() << "message " << c.n << " " << c.text1.toStdString());
        // Exactly one message even for the halting cases, so the message is shown before the
        // throw.
        ASSERT_EQ(a.sink.shown.size(), 1u);
        const auto& m = a.sink.shown.front();
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.caption, c.caption);
        EXPECT_EQ(m.buttons, c.buttons);
        EXPECT_EQ(m.defaultButton, c.byDefault);
        EXPECT_EQ(m.icon, c.icon);
        EXPECT_EQ(halted, c.halt);
        if (!c.halt) {
            // Only checked when there is no halt, since pressed was never set on a throw.
            EXPECT_EQ(pressed, static_cast<int>(c.byDefault));
        }
    }
}

// Message 2 asks whether to rebuild the key of the named file, and the answer decides whether the
// program goes on.
TEST(StockMessages, keyRebuildQuestionHaltsOnlyWhenRefused)
{
    Access yes;
    yes.sink.answers = {MessageButton::Sim};
    // With Sim queued the call returns (here 2), and the file name passed as text1 opens the
    // sentence.
    EXPECT_EQ(startup::ShowStockMessageFor(yes.ctx, 2, QStringLiteral("CLIENTES")), 2);
    EXPECT_EQ(yes.sink.shown.at(0).text,
              QStringLiteral("CLIENTES chave do arquivo é inválida.  Você deseja reconstruir a "
                             "chave?"));

    Access no;
    no.sink.answers = {MessageButton::Nao};
    // With Não the call must throw; FAIL is reached only if it returns.
    try {
        startup::ShowStockMessageFor(no.ctx, 2, QStringLiteral("CLIENTES"));
        FAIL() << "\"Não\" must end the program";
    } catch (const ProgramHalted& h) {
        EXPECT_EQ(h.text(), QStringLiteral("Chave Inválida!"));
        // The halt carries the error exit code, not the pressed button.
        EXPECT_EQ(h.code(), startup::ErrorExitCode);
    }
}

// The error part is the trimmed error text followed by the code in parentheses. For codes 90 and
// 100 it uses the engine's text and code instead of the runtime ones. The text is cut so that the
// whole part stays within 150 characters.
TEST(StockMessages, errorPartUsesTheEngineForItsOwnCodesAndKeepsTheCodeWithin150)
{
    struct Case {
        Status error;
        QString part;
    };
    // 200 characters is long enough to force the cut: 145 kept plus " (47)", 5 characters, gives
    // exactly 150.
    const QString longText(200, QLatin1Char('x'));
    // The first case's trailing spaces vanish before " (35)". Codes 90 and 100 show "disk I/O
    // error (10)" and "out of memory (7)", the engine's code and text. Status::ok() has empty text
    // and code 0, so the part is just " (0)".
    const Case cases[] = {
        {failure(35, QStringLiteral("Registro não encontrado   ")),
         QStringLiteral("Registro não encontrado (35)")},
        {failure(90, QStringLiteral("Erro do sistema de arquivos"), 10,
                 QStringLiteral("disk I/O error")),
         QStringLiteral("disk I/O error (10)")},
        {failure(100, QStringLiteral("Erro do driver"), 7, QStringLiteral("out of memory")),
         QStringLiteral("out of memory (7)")},
        {failure(47, longText), longText.left(145) + QStringLiteral(" (47)")},
        {Status::ok(), QStringLiteral(" (0)")},
    };
    for (const auto& c : cases) {
        const QString part = startup::stockErrorPart(c.error);
        EXPECT_EQ(part, c.part);
        EXPECT_LE(part.size(), 150);
    }
}

// A saved error takes the place of the current one for a single message and is then cleared, so a
// second identical call falls back to the noted current error.
TEST(StockMessages, savedErrorIsShownOnceThenTheCurrentOne)
{
    Access a;
    // SaveFileError stores the error in the tables, where savedError() reads it back in other
    // tests.
    startup::SaveFileError(a.ctx, changedByAnotherStation());
    a.ctx.note(failure(35, QStringLiteral("Registro não encontrado")));

    // The first show uses saved 89; the second finds nothing saved and uses current 35.
    startup::ShowStockMessageOnly(a.ctx, 14);
    startup::ShowStockMessageOnly(a.ctx, 14);
    ASSERT_EQ(a.sink.shown.size(), 2u);
    EXPECT_EQ(a.sink.shown[0].text,
              QStringLiteral("Um erro aconteceu durante a atualização do registro.  Erro: Registro "
                             "alterado por outra estação (89)."));
    EXPECT_EQ(a.sink.shown[1].text,
              QStringLiteral("Um erro aconteceu durante a atualização do registro.  Erro: Registro "
                             "não encontrado (35)."));
}

// A saved 89 wins over the current 40 for message 15, which gives its short sentence and ignores
// text1.
TEST(StockMessages, savedChangeByAnotherStationGivesTheShortTextWhateverTheCurrentError)
{
    Access a;
    startup::SaveFileError(a.ctx, changedByAnotherStation());
    a.ctx.note(failure(40, QStringLiteral("Chave duplicada")));
    startup::ShowStockMessageFor(a.ctx, 15, QStringLiteral("qualquer texto"));
    EXPECT_EQ(a.sink.shown.at(0).text,
              QStringLiteral("Este registro foi alterado por outra estação."));
}

// A write refused for characters its field's file cannot store, told by whatever window wrote
// it: every message that would show the error part names the field (by the label the window
// gave, else by its declared name) and the characters, under the message's own caption; a
// question that shows no error, and a 401 for a text too long, keep the stock text.
TEST(StockMessages, aTextTheFileCannotStoreIsToldByItsFieldWhereverTheErrorIsShown)
{
    // A real table write produces the 401 errors, so the test uses the same Status the table gives
    // rather than a hand-built one.
    Access a;
    auto& t = a.tables.table(pecaTable());
    ASSERT_TRUE(t.create());
    ASSERT_TRUE(t.open());
    t.rec = {1, QStringLiteral("Camisa → gola ✓")};
    // The arrow and check mark cannot be stored, so add refuses with 401.
    const Status refused = t.add();
    ASSERT_EQ(refused.runtimeCode, 401);
    // The copy differs only in fieldLabel, which makes the message name "Roupa" instead of the
    // declared field name NOME.
    Status labelled = refused;
    labelled.fieldLabel = QStringLiteral("Roupa");
    // Thirty-one characters exceed the field, another 401 but with no unstorable characters, so
    // the stock text with the error part is kept.
    t.rec = {1, QString(31, QLatin1Char('x'))};
    const Status tooLong = t.add();
    ASSERT_EQ(tooLong.runtimeCode, 401);
    // Neither refused add left a record.
    EXPECT_EQ(t.records(), 0);

    const QString byName = QStringLiteral("O campo \"NOME\" tem caracteres que o arquivo não "
                                          "guarda: → ✓. Troque-os e grave de novo.");
    const QString byLabel = QStringLiteral("O campo \"Roupa\" tem caracteres que o arquivo não "
                                           "guarda: → ✓. Troque-os e grave de novo.");
    struct Case {
        int n;
        QString text1;
        QString text2;
        Status error;
        QString text;
        QString caption;
    };
    // Messages 14, 15, 31 and 34 would show the error part and so give the field sentence under
    // their own captions. Message 16 is a question with no error part and keeps its text; the
    // too-long 401 keeps the general wording.
    const Case cases[] = {
        {14, {}, {}, refused, byName, QStringLiteral("Erro de Inclusão de Registro")},
        {14, {}, {}, labelled, byLabel, QStringLiteral("Erro de Inclusão de Registro")},
        {15, QStringLiteral("ITENS"), {}, labelled, byLabel,
         QStringLiteral("Erro de Operação de Atualização")},
        {31, QStringLiteral("Put"), QStringLiteral("L_HLP"), refused, byName,
         QStringLiteral("Erro no Processo de 'PUT'")},
        {34, QStringLiteral("Update"), QStringLiteral("PRECO"), refused, byName,
         QStringLiteral("Erro de Composição de Transação")},
        {16, {}, {}, refused,
         QStringLiteral("Um erro aconteceu alterando este registro.  Você deseja tentar gravar "
                        "outra vez?"),
         QStringLiteral("Erro de Atualização de Registro")},
        {14, {}, {}, tooLong,
         QStringLiteral("Um erro aconteceu durante a atualização do registro.  Erro: Valor não "
                        "cabe no campo (401)."),
         QStringLiteral("Erro de Inclusão de Registro")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.n << " " << c.text.toStdString());
        a.sink.shown.clear();
        // Saved anew each case because showing a message consumes the saved error.
        startup::SaveFileError(a.ctx, c.error);
        startup::ShowStockMessage(a.ctx, c.n, c.text1, c.text2);
        ASSERT_EQ(a.sink.shown.size(), 1u);
        EXPECT_EQ(a.sink.shown[0].text, c.text);
        EXPECT_EQ(a.sink.shown[0].caption, c.caption);
    }
    // The current error, when none was saved, is told the same way.
    a.sink.shown.clear();
    // Nothing is saved after the loop's last show, so the noted current error is the one told.
    a.ctx.note(refused);
    startup::ShowStockMessageOnly(a.ctx, 14);
    ASSERT_EQ(a.sink.shown.size(), 1u);
    EXPECT_EQ(a.sink.shown[0].text, byName);
}

// One character gives singular wording ("um caractere", "Troque-o") and several give plural
// wording. Characters are separated by spaces, and invisible ones appear as U+ codes. At most ten
// are listed: twelve Cyrillic letters show ten followed by "e mais 2".
TEST(StockMessages, theUnstorableTextMessageNamesTheFieldAndEachCharacter)
{
    struct Case {
        QString characters;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("→"),
         QStringLiteral("O campo \"Obs.\" tem um caractere que o arquivo não guarda: →. "
                        "Troque-o e grave de novo.")},
        {QStringLiteral("→✓😀"),
         QStringLiteral("O campo \"Obs.\" tem caracteres que o arquivo não guarda: → ✓ 😀. "
                        "Troque-os e grave de novo.")},
        // What shows nothing on its own is named by its code: a zero-width space, an accent
        // typed apart from its letter, a narrow no-break space.
        {QString::fromUtf16(u"\u200B\u0301\u202F"),
         QStringLiteral("O campo \"Obs.\" tem caracteres que o arquivo não guarda: U+200B "
                        "U+0301 U+202F. Troque-os e grave de novo.")},
        {QStringLiteral("абвгдежзийкл"),
         QStringLiteral("O campo \"Obs.\" tem caracteres que o arquivo não guarda: а б в г д е "
                        "ж з и й e mais 2. Troque-os e grave de novo.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startup::unstorableTextMessage(QStringLiteral("Obs."), c.characters), c.text);
}

// Numbers 0 and 39 fall outside the message table: the call returns 0, shows nothing and, having
// shown nothing, leaves saved error 89 in place.
TEST(StockMessages, numberOutsideTheTableShowsNothingAndKeepsTheSavedError)
{
    Access a;
    startup::SaveFileError(a.ctx, changedByAnotherStation());
    EXPECT_EQ(startup::ShowStockMessageOnly(a.ctx, 0), 0);
    EXPECT_EQ(startup::ShowStockMessageOnly(a.ctx, 39), 0);
    EXPECT_TRUE(a.sink.shown.empty());
    EXPECT_EQ(a.tables.savedError().runtimeCode, 89);
}

// Both adds use key 1, so the second fails with duplicate 40 inside the transaction opened by
// begin.
TEST(StockMessages, saveFileErrorRollsBackTheOpenTransaction)
{
    Access a;
    auto& t = a.tables.table(pecaTable());
    ASSERT_TRUE(t.create());
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(a.tables.begin({&t}, 1000));
    t.rec = {1, QStringLiteral("CAMISA")};
    ASSERT_TRUE(t.add());
    t.rec = {1, QStringLiteral("CALÇA")};
    const Status failed = t.add();
    ASSERT_EQ(failed.runtimeCode, 40);

    // Saving the error also rolls back: the transaction ends and the first add, CAMISA, is undone,
    // leaving no records, while the saved error keeps code 40.
    startup::SaveFileError(a.ctx, failed);
    EXPECT_FALSE(a.tables.inTransaction());
    EXPECT_EQ(t.records(), 0);
    EXPECT_EQ(a.tables.savedError().runtimeCode, 40);
}
