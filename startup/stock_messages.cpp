// The stock message table: texts, captions, buttons, icons and the halts that follow.
#include "startup/stock_messages.h"

#include "startup/data_context.h"
#include "startup/exit_status.h"
#include "startup/program_halt.h"
#include "startup/table_opening.h"

#include "platform/codepage/text_clip.h"
#include "platform/files/shown_name.h"
#include "platform/tables/restore_mark.h"
#include "platform/tables/table.h"

#include <QStringList>

namespace startup {

using platform::clipped;

namespace {

using platform::tables::Status;
using B = MessageButton;

// This is the maximum length of the whole "text (code)" part, code included.
constexpr int ErrorPartLimit = 150;

// This suffix ends the texts of the messages that halt the program once OK is pressed.
const QString PressOkToEnd = QStringLiteral(".  Press OK p/ terminar esta aplicação.");
// This suffix ends the texts of the three refused-request messages (19 to 21), which return to the
// caller.
const QString ReturnToCaller = QStringLiteral(".  Press OK p/ retornar a procedure chamadora");

// This builds a box with one OK button. A non-empty `haltText` makes ShowStockMessage halt the
// program with that text after the box closes.
StockMessage exclamation(QString text, QString caption, QString haltText = {})
{
    return {{std::move(text), std::move(caption), MessageIcon::Exclamation, {B::Ok}, B::Ok},
            std::move(haltText)};
}

// A question carries no halt text, so it never halts unless the caller sets one afterwards, as
// case 2 does.
StockMessage question(QString text, QString caption, std::vector<B> buttons, B byDefault)
{
    return {{std::move(text), std::move(caption), MessageIcon::Question, std::move(buttons),
             byDefault},
            {}};
}

// This builds the refusal text for messages 19 to 21. For example, "incluir" and "inclusões"
// produce the text for 19.
StockMessage refusedRequest(const QString& verb, const QString& noun)
{
    return exclamation("Esta procedure foi chamada para " + verb + " um registro, entretanto "
                           + noun + " não são permitidas para esta procedure" + ReturnToCaller,
                       QStringLiteral("Requisição Inválida"));
}

} // namespace

QString stockErrorPart(const Status& error)
{
    // For runtime codes 90 and 100, the engine's own text and code replace the runtime ones in the
    // shown part.
    const bool engine = error.runtimeCode == 90 || error.runtimeCode == 100;
    const QString text = clipped(engine ? error.engineText : error.runtimeText);
    const QString code = QStringLiteral(" (%1)").arg(engine ? error.engineCode : error.runtimeCode);
    // The text is cut so that text plus code fits the limit. A code of 35 gives " (35)" (5
    // characters), so at most 145 characters of text are kept. max() guards against a code string
    // longer than the limit.
    return text.left(std::max<qsizetype>(0, ErrorPartLimit - code.size())) + code;
}

std::optional<StockMessage> composeStockMessage(int n, const QString& t1, const QString& t2,
                                                const QString& e, int errorCode)
{
    // `n` picks the template. `e` is the prepared error part, and `errorCode` matters only for 15.
    switch (n) {
    case 1:
        return exclamation("Erro: (" + e + ") acessando " + t1 + PressOkToEnd,
                           QStringLiteral("Arquivo Inválido"), QStringLiteral("Arquivo Inválido!"));
    case 2: {
        // This is the only question that can halt: the halt text and flag are set after building
        // it.
        StockMessage m = question(t1 + " chave do arquivo é inválida.  Você deseja reconstruir a "
                                       "chave?",
                                  QStringLiteral("Chave Inválida"), {B::Sim, B::Nao}, B::Sim);
        m.haltText = QStringLiteral("Chave Inválida!");
        // This flag makes ShowStockMessage halt on any answer except Sim, so Nao, or closing the
        // box, ends the program.
        m.haltsOnlyOnNao = true;
        return m;
    }
    case 3:
        return exclamation("Erro: (" + e + ") reparando chave para " + t1 + PressOkToEnd,
                           QStringLiteral("Erro de reconstrução de chave"),
                           QStringLiteral("Erro reconstruindo chave!"));
    case 4:
        return exclamation("Erro: (" + e + ") criando " + t1 + PressOkToEnd,
                           QStringLiteral("Erro de criação de Arquivo"),
                           QStringLiteral("Erro de criação de Arquivo!"));
    case 5:
        return exclamation("Erro: (" + e + ") abrindo arquivo criado:" + t1 + PressOkToEnd,
                           QStringLiteral("Erro de Criação de Arquivo"),
                           QStringLiteral("Erro de Criação de Arquivo!"));
    case 6:
        return exclamation("A Procedure " + t1 + " não foi definida.",
                           QStringLiteral("Procedure não definida"));
    case 7:
        return exclamation("Incapaz de ler registro chaveado.  Erro: " + e + ".  Inclusão Abortada",
                           QStringLiteral("Erro de Leitura de Registro"));
    case 8:
        return exclamation("O valor de " + t1 + " deve ser menor do que " + t2 + ".",
                           QStringLiteral("Erro de Limite"));
    case 9:
        return exclamation("O valor de " + t1 + " deve ser maior do que " + t2 + ".",
                           QStringLiteral("Erro de Limite"));
    case 10:
        return exclamation("O valor de " + t1 + " deve estar entre " + t2 + ".",
                           QStringLiteral("Erro de Limite"));
    case 11:
        return exclamation("O valor de " + t1 + " deve estar localizado no arquivo de " + t2 + ".",
                           QStringLiteral("Registro contém erro"));
    case 12:
        return exclamation("Este registro está referenciado do arquivo " + t1
                               + ".  registro(s) linkado(s) não deve(em) sofrer alteração e "
                                 "deve(em) ser reiniciado(s) com o(s) valore(s) originl(ais).",
                           QStringLiteral("Erro de alteração de Integridade Referencial"));
    case 13:
        return exclamation("Este registro é referenciado no arquivo " + t1
                               + ".  Este registro não pode ser excluído enquanto essas "
                                 "referencias existirem.",
                           QStringLiteral("Erro de exclusão de Integridade Referencial"));
    case 14:
        return exclamation("Um erro aconteceu durante a atualização do registro.  Erro: " + e + ".",
                           QStringLiteral("Erro de Inclusão de Registro"));
    case 15: {
        // A record changed by another station gets the short text whatever the caller passed.
        const QString text = errorCode == 0 || errorCode == 89
            ? QStringLiteral("Este registro foi alterado por outra estação.")
            : "Um erro (" + e + ") aconteceu quando tentava atualizar um registro do arquivo.  "
                  "Causa provável: " + t1 + ".";
        return exclamation(text, QStringLiteral("Erro de Operação de Atualização"));
    }
    case 16: {
        // This is built as a question for its three buttons, then given the exclamation icon. It
        // differs from 18 only in its default button (Sim here, Cancelar there).
        StockMessage m = question(QStringLiteral("Um erro aconteceu alterando este registro.  Você "
                                                 "deseja tentar gravar outra vez?"),
                                  QStringLiteral("Erro de Atualização de Registro"),
                                  {B::Sim, B::Nao, B::Cancelar}, B::Sim);
        m.request.icon = MessageIcon::Exclamation;
        return m;
    }
    case 17:
        return exclamation("Um erro (" + e + ") aconteceu quando tentava excluir um registro do "
                                              "arquivo " + t1 + ".",
                           QStringLiteral("Erro de Operação de Exclusão"));
    case 18: {
        StockMessage m = question(QStringLiteral("Um erro aconteceu excluindo este registro.  Você "
                                                 "deseja tentar gravar outra vez?"),
                                  QStringLiteral("Erro de Atualização de Registro"),
                                  {B::Sim, B::Nao, B::Cancelar}, B::Cancelar);
        m.request.icon = MessageIcon::Exclamation;
        return m;
    }
    case 19: return refusedRequest(QStringLiteral("incluir"), QStringLiteral("inclusões"));
    case 20: return refusedRequest(QStringLiteral("alterar"), QStringLiteral("alterações"));
    case 21: return refusedRequest(QStringLiteral("excluir"), QStringLiteral("exclusões"));
    case 22:
        return exclamation("O Arquivo " + t1 + " não foi localizado, e a criação do arquivo não é "
                                               "permitida.  Press OK p/ terminar esta aplicação.",
                           QStringLiteral("Criação de Arquivo Não Permitida"),
                           QStringLiteral("Erro de Criação de Arquivo!"));
    case 23:
        return question(QStringLiteral("Tem certeza que deseja abandonar?"),
                        QStringLiteral("Alteração Cancelada"), {B::Sim, B::Nao}, B::Nao);
    case 24:
        return exclamation("A inclusão deste registro cria uma entrada duplicada para a chave:"
                               + t1,
                           QStringLiteral("Erro de Chave Duplicada"));
    // This is built as an exclamation, then its lone OK button is swapped for Tentar and Cancelar,
    // with Cancelar as the default.
    case 25: {
        StockMessage m = exclamation("A tentativa de numerar automaticamente este registro "
                                     "falhou.  Erro: " + e + ".",
                                     QStringLiteral("Erro de Auto Incremento"));
        m.request.buttons = {B::Tentar, B::Cancelar};
        m.request.defaultButton = B::Cancelar;
        return m;
    }
    case 26:
        return exclamation(t1 + " Erro de Carga de Arquivo.  Erro: " + e + ".",
                           QStringLiteral("Erro de Carga de Arquivo"));
    case 27:
        return question("Tem certeza que deseja parar a carga " + t1 + "?",
                        QStringLiteral("Requisição de Cancelamento"), {B::Ok, B::Cancelar},
                        B::Cancelar);
    case 28:
        return exclamation(t1 + " Erro de Carga de Arquivo.  O Arquivo que você requisitou não "
                                "contém texto.",
                           QStringLiteral("Erro de Carga de Arquivo"));
    case 29:
        // Only "Down" exactly means the end of the file was reached.
        if (t1 == QLatin1String("Down"))
            return question(QStringLiteral("O final do arquivo visto foi encontrado.  Você deseja "
                                           "começar outra vez desde o início do arquivo?"),
                            QStringLiteral("Erro de Fim de Arquivo"), {B::Sim, B::Nao}, B::Sim);
        return question(QStringLiteral("O início do arquivo visto foi encontrado.  Você deseja "
                                       "começar outra vez desde o final do arquivo?"),
                        QStringLiteral("Erro de Iníco de Arquivo"), {B::Sim, B::Nao}, B::Sim);
    case 30:
        return exclamation("Arquivo (" + t1 + ") não pode ser aberto.  Erro: " + e + ".",
                           QStringLiteral("Erro de Acesso de Arquivo"));
    case 31:
        // Only the exact text "Put" picks the alteration wording; any other `t1` gives the
        // deletion wording. Here `t2` names the file.
        if (t1 == QLatin1String("Put"))
            return exclamation("Um erro aconteceu quando alterava um registro no arquivo " + t2
                                   + ".  Erro: " + e,
                               QStringLiteral("Erro no Processo de 'PUT'"));
        return exclamation("Um erro aconteceu quando excluia um registro do arquivo " + t2
                               + ".  Erro: " + e,
                           QStringLiteral("Erro no Processo de 'DELETE'"));
    case 32:
        return question(QStringLiteral("Você selecionou excluir o registro iluminado.  Press OK p/ "
                                       "confirmar a exclusão deste registro."),
                        QStringLiteral("Confirmação de Exclusão"), {B::Ok, B::Cancelar},
                        B::Cancelar);
    case 33:
        return question(QStringLiteral("Você deseja gravar as alteraçãoes deste registro?"),
                        QStringLiteral("Alteração Cancelada"), {B::Sim, B::Nao, B::Cancelar},
                        B::Nao);
    case 34:
        // `t1` appears lower-cased inside the first sentence and as passed at the start of the
        // second.
        return exclamation("Erro: (" + e + ") tentando compor " + t1.toLower() + " transação em "
                               + t2 + ".  " + t1 + " transação cancelada.",
                           QStringLiteral("Erro de Composição de Transação"));
    case 35:
        return exclamation("Erro: (" + e + ") tentando acessar um registro do arquivo " + t1
                               + ".  Retornando para janela anterior.",
                           QStringLiteral("Erro de Acesso ao Registro"));
    case 36:
        return exclamation("Erro: (" + e + ") tentando abrir a 'VIEW' corrente . Filtro e Limites "
                                           "ignorados.",
                           QStringLiteral("Erro de Abertura de 'View'"));
    case 37:
        return question(QStringLiteral("Este registro foi incluído no arquivo. Você deseja incluir "
                                       "outro registro?"),
                        QStringLiteral("Registro Incluído"), {B::Sim, B::Nao}, B::Sim);
    case 38:
        return exclamation(QStringLiteral("Este registro foi alterado por outra estação. Essas "
                                          "mudanças serão agora mostradas. Use o botão 'Ditto' ou "
                                          "'Ctrl+' p/ recuperar suas alterações."),
                           QStringLiteral("Registro Não Foi Atualizado"));
    // Numbers outside 1 to 38 give no message. ShowStockMessage rejects them before composing, so
    // the optional it dereferences is always set.
    default:
        return std::nullopt;
    }
}

// At most ten code points are listed, each in the order they appear. Duplicates are listed each
// time, and the singular wording is used only when the whole string is one code point.
QString unstorableTextMessage(const QString& label, const QString& characters)
{
    constexpr int Shown = 10;
    // toUcs4 turns a surrogate pair into one code point, so a character outside the basic plane is
    // named and counted once.
    const QList<uint> codes = characters.toUcs4();
    QStringList named;
    for (const uint code : codes) {
        if (named.size() == Shown)
            break;
        switch (QChar::category(char32_t(code))) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
            // Invisible or unprintable characters are named by code. The number is padded to four
            // hex digits and upper-cased, so 0xad becomes "U+00AD" and a tab becomes "U+0009".
            named << QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
            break;
        default:
            // A visible character is shown as itself.
            named << QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        }
    }
    QString list = named.join(QLatin1Char(' '));
    // For 12 code points, ten are listed and " e mais 2" is appended.
    if (codes.size() > Shown)
        list += QStringLiteral(" e mais %1").arg(codes.size() - Shown);
    return codes.size() == 1
        ? QStringLiteral("O campo \"%1\" tem um caractere que o arquivo não guarda: %2. "
                         "Troque-o e grave de novo.")
              .arg(label, list)
        : QStringLiteral("O campo \"%1\" tem caracteres que o arquivo não guarda: %2. "
                         "Troque-os e grave de novo.")
              .arg(label, list);
}

void SaveFileError(DataContext& ctx, const Status& failed)
{
    // The error is kept in the tables, so the next ShowStockMessage reports this failure rather
    // than whatever error comes last.
    ctx.tables().saveError(failed);
    // The rollback comes before the restore check, so the open transaction is undone even when
    // that check ends the program.
    if (ctx.tables().inTransaction())
        ctx.tables().rollback();
    // A restore began in the folder while this program worked in it: told as such, and the
    // program ends, with nothing of the refused change written.
    if (platform::tables::refusedForUnfinishedRestore(failed))
        RefuseUnfinishedRestore(ctx.messages(), ctx.halt(), failed);
}

void SaveFileError(DataContext& ctx)
{
    // This overload saves the context's latest error.
    SaveFileError(ctx, Status(ctx.lastError()));
}

int ShowStockMessage(DataContext& ctx, int n, const QString& text1, const QString& text2)
{
    // An out-of-range number shows nothing and returns 0, with the saved error left in place.
    if (n < 1 || n > 38)
        return 0;
    const Status& saved = ctx.tables().savedError();
    // A saved error with a non-zero runtime code wins over the latest one. It is cleared at once,
    // so it is reported only once.
    const Status error = saved.runtimeCode != 0 ? saved : ctx.lastError();
    ctx.tables().clearSavedError();
    // The restore check runs before any box is built, so a refused change never reaches the stock
    // text.
    if (platform::tables::refusedForUnfinishedRestore(error))
        RefuseUnfinishedRestore(ctx.messages(), ctx.halt(), error);

    const QString part = stockErrorPart(error);
    // Both caller texts are clipped before they are put into the template.
    auto message = composeStockMessage(n, clipped(text1), clipped(text2), part, error.runtimeCode);
    // A text its file cannot store is told by its field and characters wherever the message
    // would show the bare "Valor não cabe no campo (401)".
    if (!error.unstorable.isEmpty() && message->request.text.contains(part))
        message->request.text = unstorableTextMessage(
            error.fieldLabel.isEmpty() ? error.field : error.fieldLabel, error.unstorable);
    const int pressed = ctx.messages().show(message->request);
    // A message with a halt text ends the program with ErrorExitCode once the box closes. For case
    // 2 this happens only when the answer was not Sim.
    if (!message->haltText.isEmpty()
        && (!message->haltsOnlyOnNao || pressed != static_cast<int>(MessageButton::Sim)))
        ctx.halt().halt(ErrorExitCode, message->haltText);
    // The pressed button comes back as the int that MessageSink::show returned.
    return pressed;
}

int ShowStockMessageFor(DataContext& ctx, int n, const QString& text)
{
    // The text is passed through shownPath and used as the first text; the second text stays
    // empty.
    return ShowStockMessage(ctx, n, platform::files::shownPath(text), {});
}

int ShowStockMessageOnly(DataContext& ctx, int n)
{
    // Both texts are empty, for messages whose wording needs neither.
    return ShowStockMessage(ctx, n, {}, {});
}

} // namespace startup
