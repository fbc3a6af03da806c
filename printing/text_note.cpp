// The text order note, line by line.

#include "printing/text_note.h"

#include "platform/picture/picture.h"
#include "platform/textout/text_encoding.h"
#include "startup/tables/usuario.h"

#include <algorithm>

namespace printing {

namespace {

using platform::textout::TextEncoding;

// ESC/P.
const QByteArray CondensedOn("\x1b\x0f", 2);
const QByteArray BoldOn("\x1b\x45", 2);
const QByteArray BoldOff("\x1b\x46", 2);
const QByteArray WideOn("\x1b\x57\x01", 3);
const QByteArray WideOff("\x1b\x57\x00", 3);

// Windows-1252 bytes; a character the code page lacks becomes "?".
QByteArray encode(const QString& text)
{
    // Each pass swaps the character the encoder reports as unencodable for '?' and tries again. A
    // high surrogate takes its low partner with it, so a pair becomes one '?'. Each pass removes
    // one failure, so the loop ends.
    QString rest = text;
    for (;;) {
        qsizetype bad = -1;
        if (auto bytes = platform::textout::encodeText(rest, TextEncoding::Windows1252, &bad))
            return *bytes;
        // A failure with no usable position would repeat forever, so the whole text is given up as
        // '?' marks, one per UTF-16 unit.
        if (bad < 0 || bad >= rest.size())
            return QByteArray(rest.size(), '?');
        const qsizetype width = rest.at(bad).isHighSurrogate() ? 2 : 1;
        rest.replace(bad, width, u'?');
    }
}

// Only spaces are trimmed, and only at the end. Leading blanks stay, so values padded on the left
// keep their alignment.
QString trimmedEnd(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return text.left(n);
}

QString dateText(platform::DayNumber day)
{
    // The picture is compiled once, on first use, and reused for every later note.
    static const auto picture = platform::Picture::compile(u"@D06");
    return picture->formatDate(day);
}

QString timeText(platform::ClockTime time)
{
    static const auto picture = platform::Picture::compile(u"@T01");
    return picture->formatTime(time);
}

// "2 blanks + 7 positions": a wider value takes the blanks before it.
QString slot(const QString& value, int blanks, int width)
{
    // The value plus its blanks always take blanks+width columns while the value fits them. For
    // example, slot("12,50", 2, 7) gives "    12,50" (9 columns) and slot("1.234,56", 2, 7) gives
    // " 1.234,56" (still 9). A value longer than blanks+width is not cut, so the line grows.
    if (value.size() <= width)
        return QString(blanks, u' ') + value.rightJustified(width, u' ');
    return value.rightJustified(blanks + width, u' ');
}

// How far a value passes its field.
int overflow(const QString& value, int width)
{
    // For example, overflow("1.234,56", 7) is 1 and overflow("12,50", 7) is 0. The callers
    // subtract this from neighbouring widths so the columns after it keep their place.
    return std::max<int>(0, int(value.size()) - width);
}

// Collects the note's writes in the order they are made. Printer codes go in without a line end
// and text lines with one. The port layout uses a 5-column margin and a 50-column width, the other
// layout 3 and 42.
class NoteWriter {
public:
    explicit NoteWriter(NoteLayout layout) : m_layout(layout) {}

    bool port() const { return m_layout == NoteLayout::Port; }
    int margin() const { return port() ? 5 : 3; }

    void codes(const QByteArray& bytes) { m_writes.push_back({bytes, false}); }
    // Codes that only the port layout sends.
    void portCodes(const QByteArray& bytes)
    {
        if (port())
            codes(bytes);
    }
    // A line as it stands (fixed texts), cut at the line width, after a margin.
    void fixed(const QString& content, int margin = -1)
    {
        const int m = margin < 0 ? this->margin() : margin;
        // The content is cut to the layout's width before the margin is added, so a port line can
        // reach 55 characters and the other 45. The cut counts characters, and the Windows-1252
        // encoding keeps one byte per character.
        m_writes.push_back({encode(QString(m, u' ') + content.left(noteWidth(m_layout))), true});
    }
    // A line that carries data: its accents folded.
    void data(const QString& content, int margin = -1) { fixed(foldAccents(content), margin); }
    void blank() { m_writes.push_back({QByteArray(" "), true}); }
    // With the margins added, a rule spans 52 columns on the port layout and 45 on the other.
    void rule() { fixed(QString(port() ? 47 : 42, u'-')); }
    void lines(const QStringList& texts)
    {
        // An empty entry becomes a blank line of one space rather than a line of margin blanks.
        // This is how the gap before the 30-day line in the terms is written.
        for (const QString& t : texts) {
            if (t.isEmpty())
                blank();
            else
                fixed(t);
        }
    }

    std::vector<NoteWrite> take() { return std::move(m_writes); }

private:
    NoteLayout m_layout;
    std::vector<NoteWrite> m_writes;
};

// Pieces of a long text, each written when not blank.
void pieces(NoteWriter& w, const QString& text, std::initializer_list<std::pair<int, int>> parts)
{
    // Parts are (start, length) windows. A window past the end of the text yields an empty piece,
    // which is skipped. For example, a 55-character remark cut at {0,40},{40,40},{80,20} writes
    // characters 0–39 and 40–54, and nothing for 80. Text past the last window is dropped.
    for (const auto& [from, length] : parts) {
        const QString piece = text.mid(from, length);
        if (!piece.trimmed().isEmpty())
            w.data(piece);
    }
}

} // namespace

int noteWidth(NoteLayout layout)
{
    // This is the text width, without the margin that fixed() adds in front.
    return layout == NoteLayout::Port ? 50 : 42;
}

QString foldAccents(const QString& text)
{
    // Characters are replaced one for one, so the length never changes and widths fitted before
    // folding still hold. Code points not listed pass unchanged.
    QString out = text;
    for (QChar& ch : out) {
        switch (ch.unicode()) {
        case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC4: ch = u'A'; break;
        case 0xC7: ch = u'C'; break;
        case 0xC8: case 0xC9: case 0xCA: case 0xCB: ch = u'E'; break;
        case 0xCC: case 0xCD: case 0xCE: case 0xCF: ch = u'I'; break;
        case 0xD1: ch = u'N'; break;
        case 0xD2: case 0xD3: case 0xD4: case 0xD5: case 0xD6: ch = u'O'; break;
        case 0xD9: case 0xDA: case 0xDB: case 0xDC: ch = u'U'; break;
        case 0xDD: ch = u'Y'; break;
        case 0xBA: ch = u'o'; break;
        case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE4: ch = u'a'; break;
        case 0xE7: ch = u'c'; break;
        case 0xE8: case 0xE9: case 0xEA: case 0xEB: ch = u'e'; break;
        case 0xEC: case 0xED: case 0xEE: case 0xEF: ch = u'i'; break;
        case 0xF1: ch = u'n'; break;
        case 0xF2: case 0xF3: case 0xF4: case 0xF5: case 0xF6: ch = u'o'; break;
        case 0xF9: case 0xFA: case 0xFB: case 0xFC: ch = u'u'; break;
        case 0xFD: case 0xFF: ch = u'y'; break;
        case 0xAA: ch = u'a'; break;
        default: break;
        }
    }
    return out;
}

QStringList leatherNotice(NoteLayout layout)
{
    // The port variant has no accents and is hyphenated for the 50-column line. The other variant
    // keeps its accents, because lines() writes through fixed(), which does not fold them;
    // encode() turns them into Windows-1252 bytes. Its lines are broken for 42 columns.
    if (layout == NoteLayout::Port)
        return {QStringLiteral("ATENCAO"),
                QStringLiteral("As pecas de couro e camurca recebem tratamentos"),
                QStringLiteral("diversificados nos curtumes; por isso, com a"),
                QStringLiteral("lavagem, podem descorar, ressecar ou encolher."),
                QStringLiteral("Manchas antigas podem reaparecer e manchas"),
                QStringLiteral("ocultas pelo acabamento podem se revelar."),
                QStringLiteral("As resinas aplicadas em cortes e furos podem"),
                QStringLiteral("se soltar durante o processo."),
                QStringLiteral("Pecas que ja foram lavadas anteriormente sem"),
                QStringLiteral("o devido cuidado podem apresentar somente"),
                QStringLiteral("agora os efeitos daquela lavagem."),
                QStringLiteral("Pecas gastas ou ressecadas pelo uso podem"),
                QStringLiteral("rasgar durante a limpeza."),
                QStringLiteral("Pecas guardadas em sacos plasticos ou em"),
                QStringLiteral("armarios fechados estao sujeitas a mofo e"),
                QStringLiteral("manchas.")};
    return {QStringLiteral("ATENÇÃO"),
            QStringLiteral("As peças de couro e camurça recebem tratam"),
            QStringLiteral("entos diversificados nos curtumes; por"),
            QStringLiteral("isso, com a lavagem, podem descorar,"),
            QStringLiteral("ressecar ou encolher."),
            QStringLiteral("Manchas antigas podem reaparecer e"),
            QStringLiteral("manchas ocultas pelo acabamento podem"),
            QStringLiteral("se revelar."),
            QStringLiteral("As resinas aplicadas em cortes e furos"),
            QStringLiteral("podem se soltar durante o processo."),
            QStringLiteral("Peças que já foram lavadas antes sem o"),
            QStringLiteral("devido cuidado podem apresentar somente"),
            QStringLiteral("agora os efeitos daquela lavagem."),
            QStringLiteral("Peças gastas ou ressecadas pelo uso"),
            QStringLiteral("podem rasgar durante a limpeza."),
            QStringLiteral("Peças guardadas em sacos plásticos ou"),
            QStringLiteral("em armários fechados estão sujeitas a"),
            QStringLiteral("mofo e manchas, que podem não sair na"),
            QStringLiteral("limpeza.")};
}

QStringList dyeingNotice(NoteLayout layout)
{
    if (layout == NoteLayout::Port)
        return {QStringLiteral("ATENCAO"),
                QStringLiteral("Apos o Tingimento podera ocorrer diferenca de  to-"),
                QStringLiteral("nalidade em funcao da cor original e do tipo de"),
                QStringLiteral("tecido da peca."),
                QStringLiteral("Tecidos claros podem esconder manchas de sabao,"),
                QStringLiteral("alvejante, cloro, amaciante ou marcas de ferro,"),
                QStringLiteral("que podem aparecer ou danificar a peca apos o"),
                QStringLiteral("tingimento."),
                QStringLiteral("Tecidos com elastano podem perder a elasticida-"),
                QStringLiteral("de."),
                QStringLiteral("Aviamentos (botoes, ziperes, linhas, bordados)"),
                QStringLiteral("podem nao absorver o corante ou nao resistir a"),
                QStringLiteral("alta temperatura do processo de tingimen-"),
                QStringLiteral("to.")};
    return {QStringLiteral("ATENÇÃO"),
            QStringLiteral("Após o tingimento poderá ocorrer diferença"),
            QStringLiteral("de tonalidade em função da cor original"),
            QStringLiteral("e do tipo de tecido da peça."),
            QStringLiteral("Tecidos claros podem esconder manchas de"),
            QStringLiteral("sabão, alvejante, cloro, amaciante ou"),
            QStringLiteral("marcas de ferro, que podem aparecer ou"),
            QStringLiteral("danificar a peça após o tingimento."),
            QStringLiteral("Tecidos com elastano podem perder a"),
            QStringLiteral("elasticidade."),
            QStringLiteral("Aviamentos (botões, zíperes, linhas e"),
            QStringLiteral("bordados) podem não absorver o corante"),
            QStringLiteral("ou não resistir à alta temperatura do"),
            QStringLiteral("processo de tingimento, e se soltar ou"),
            QStringLiteral("mudar de cor."),
            QStringLiteral("Consulte-nos em caso de dúvida.")};
}

QStringList stainedAcknowledgement(NoteLayout layout)
{
    if (layout == NoteLayout::Port)
        return {QStringLiteral("ESTOU CIENTE QUE SERA FEITO O MELHOR POSSIVEL PELA"),
                QStringLiteral("MINHA ROUPA, QUE FOI ENTREGUE COM MANCHAS, SEM A"),
                QStringLiteral("GARANTIA DE QUE ESTAS MANCHAS SAIAM NA LAVAGEM."),
                QStringLiteral("CIENTE: ______________________________")};
    return {QStringLiteral("ESTOU CIENTE QUE SERA FEITO O MELHOR POSSÍ"),
            QStringLiteral("VEL PELA MINHA ROUPA, QUE TEM MANCHAS, SEM"),
            QStringLiteral("A GARANTIA DE QUE ESTAS MANCHAS SAIAM."),
            QStringLiteral("CIENTE: ________________________")};
}

QStringList termsOfService(NoteLayout layout)
{
    if (layout == NoteLayout::Port)
        return {QStringLiteral("Observacoes: So entregamos roupa mediante apresen-"),
                QStringLiteral("tacao desta via da nota. Nao nos responsabiliza-"),
                QStringLiteral("mos por roupas que se rasguem na lavagem por esta-"),
                QStringLiteral("rem gastas pelo uso, nem por objetos, documentos"),
                QStringLiteral("ou dinheiro esquecidos nas roupas. Indenizacao de"),
                QStringLiteral("qualquer peca: cinco vezes o valor da lavagem."),
                QStringLiteral("A perda desta nota deve ser comunicada imediata-"),
                QStringLiteral("mente. Nao nos responsabilizamos por roupas en-"),
                QStringLiteral("tregues a terceiros. Reclamacoes serao aceitas em"),
                QStringLiteral("ate 24 horas, com a etiqueta de controle presa a"),
                QStringLiteral("peca."),
                QString(),
                QStringLiteral("AS ROUPAS DEVERAO SER RETIRADAS EM ATE 30 DIAS.")};
    // The empty entry becomes a blank line through lines(), setting the 30-day warning apart from
    // the terms.
    return {QStringLiteral("Observações: Só entregamos roupa mediante"),
            QStringLiteral("apresentação desta via da nota. Não nos"),
            QStringLiteral("responsabilizamos por roupas que se"),
            QStringLiteral("rasguem na lavagem por estarem gastas pelo"),
            QStringLiteral("uso, nem por objetos, documentos ou"),
            QStringLiteral("dinheiro esquecidos nas roupas."),
            QStringLiteral("Indenização de qualquer peça: cinco vezes"),
            QStringLiteral("o valor da lavagem."),
            QStringLiteral("A perda desta nota deve ser comunicada"),
            QStringLiteral("imediatamente. Não nos responsabilizamos"),
            QStringLiteral("por roupas entregues a terceiros."),
            QStringLiteral("Reclamações em até 24 horas, com a"),
            QStringLiteral("etiqueta de controle presa à peça."),
            QString(),
            QStringLiteral("AS ROUPAS DEVERÃO SER RETIRADAS"),
            QStringLiteral("EM ATÉ 30 DIAS.")};
}

std::vector<NoteWrite> textNote(const OrderNote& note, const startup::UsuarioRecord& shop,
                                int state, NoteLayout layout, platform::DayNumber today,
                                platform::ClockTime now)
{
    // The sections are written in a fixed order. The state heading comes first, then the shop and
    // client heading, the items with their total, the fabric notices, the inspection remarks, the
    // date stamp, the terms, the shop's messages and the paper feed. Every code goes through
    // portCodes() or sits in the port branch, so the other layout's writes are all text lines.
    NoteWriter w(layout);
    const bool port = w.port();

    // The state heading; the note of a cancelled order says so under it, whatever its state.
    const bool stated = state == SecondCopy || state == DepositNote || state == PaidNote;
    // A cancelled order gets this block even in a plain state, and then only the cancelled text
    // prints between the rule and the closing codes.
    if (stated || note.cancelled) {
        QString line;
        int margin = w.margin();
        if (state == SecondCopy) {
            line = QStringLiteral("2a. VIA");
        } else if (stated) {
            line = (state == DepositNote ? QStringLiteral("SINAL") : QStringLiteral("PAGO"))
                   + moneyText(*stateAmount(note, state), 11, true);
            // The deposit and paid line sits at column 5 in both layouts, two columns further
            // right than the other layout's usual margin.
            margin = 5;
        }
        w.portCodes(CondensedOn);
        w.rule();
        w.portCodes(BoldOn);
        w.portCodes(WideOn);
        if (stated)
            w.fixed(line, margin);
        if (note.cancelled)
            w.fixed(cancelledNoteText());
        w.portCodes(WideOff);
        w.portCodes(BoldOff);
        w.portCodes(CondensedOn);
    }

    // The heading block.
    w.portCodes(CondensedOn);
    w.rule();
    w.portCodes(CondensedOn);
    w.data(trimmedEnd(shop.usuarioEndereco));
    w.data(QStringLiteral("Tels.: ") + trimmedEnd(shop.usuarioTels));
    w.data(QStringLiteral("CNPJ.: ") + fixedText(shop.usuarioCgc, 25));
    w.data(QStringLiteral("Insc.: ") + fixedText(shop.usuarioInscrMun, 20));
    w.rule();
    w.portCodes(WideOn);
    w.data(QStringLiteral("Nota Nr.: ") + fitRight(QString::number(note.number), 6));
    w.portCodes(WideOff);
    w.portCodes(CondensedOn);
    // The own number is printed only when it holds something other than blanks.
    if (!note.ownNumber.trimmed().isEmpty()) {
        w.portCodes(WideOn);
        w.data(QStringLiteral("Nosso Nr.: ") + trimmedEnd(note.ownNumber));
        w.portCodes(WideOff);
        w.portCodes(CondensedOn);
    }
    w.data(QStringLiteral("Cliente: ") + trimmedEnd(note.clientName));
    w.data(QStringLiteral("Endereço: ") + trimmedEnd(note.clientAddress));
    w.data(QStringLiteral("No.: ") + fixedText(note.clientNumber, 5)
           + QStringLiteral("Complemento: ") + trimmedEnd(note.clientComplement));
    w.data(QStringLiteral("Telefone: ") + trimmedEnd(note.clientPhones));
    w.blank();
    w.data(QStringLiteral("Previsão Entrega: ") + dateText(note.forecast));
    w.data(weekdayHours(shop.horario));
    w.data(saturdayHours(shop.horario1));
    w.blank();
    w.portCodes(WideOn);
    // The title is given margin 3 in both layouts, so on the port layout it starts two columns
    // left of the other lines.
    w.data(QStringLiteral("ROL DE ROUPAS-")
               + fixedText(note.homeDelivery ? QStringLiteral("DOMICÍLIO") : QString(), 10),
           3);
    w.portCodes(WideOff);
    w.portCodes(CondensedOn);
    if (!port)
        w.blank();

    // The items.
    std::int64_t total = 0;
    if (port)
        w.fixed(QStringLiteral("Qtde     Item/Tecido/Cor      Unitario       Valor"));
    for (const NoteItem& item : note.items) {
        if (item.quantity == 0)
            continue;
        total += item.totalPrice;
        const QString quantity = quantityDigits(item.quantity);
        const QString unit = moneyText(item.unitPrice, 0);
        const QString itemTotal = moneyText(item.totalPrice, 0);
        if (port) {
            const QString description = trimmedEnd(item.roupa) + u' ' + trimmedEnd(item.tecido)
                                        + u' ' + trimmedEnd(item.cor);
            // A quantity past 999 pieces takes room from the description, not from a price.
            w.data(quantity + u' ' + fixedText(description, 25 - overflow(quantity, 3))
                   + slot(unit, 2, 7) + slot(itemTotal, 4, 8));
        } else {
            // The cut is made at 42, the other layout's width, before the margin is added.
            w.data((quantity + u' ' + trimmedEnd(item.roupa) + QStringLiteral(" Tecido: ")
                    + trimmedEnd(item.tecido))
                       .left(42));
            w.data(QStringLiteral("Cor: ") + fixedText(item.cor, 15));
            // The widths are "Unitário: " 10 + 7 + gap + "Total: " 7 + 8, which is 41 with the
            // normal gap of 9. A unit price of 8 characters and a total of 9 shrink the gap to 7,
            // keeping 41. The gap never falls below 1, so the labels never touch.
            const int gap = std::max(1, 9 - overflow(unit, 7) - overflow(itemTotal, 8));
            w.data(QStringLiteral("Unitário: ") + fitRight(unit, 7) + QString(gap, u' ')
                   + QStringLiteral("Total: ") + fitRight(itemTotal, 8));
        }
        if (!item.brands.trimmed().isEmpty())
            w.data(fixedText(item.brands, 30), 5);
        if (!port)
            w.fixed(QString(30, u'.'));
    }
    const QString totalText = moneyText(total, 11);
    if (port) {
        w.codes(BoldOn);
        // The spacing is 32 + "TOTAL: " 7 + 11 = 50 columns. A total longer than 11 takes its
        // extra characters from the leading spaces.
        w.data(QString(32 - overflow(totalText, 11), u' ') + QStringLiteral("TOTAL: ")
               + totalText);
        w.codes(BoldOff);
        w.codes(CondensedOn);
    } else {
        // The other layout's line is 21 + 7 + 11 = 39 columns, with no allowance for a longer
        // total.
        w.data(QString(21, u' ') + QStringLiteral("TOTAL: ") + totalText);
    }
    w.rule();

    // Notices and remarks.
    const FabricNotices notices = fabricNotices(note, shop.imprimeObsCouro == 1, true);
    if (notices.leather) {
        w.lines(leatherNotice(layout));
        w.rule();
    }
    if (notices.dyeing) {
        w.lines(dyeingNotice(layout));
        w.rule();
    }
    // This scan covers every item, including those with quantity 0 that the item list skipped. A
    // remark on such an item still brings up the heading and the acknowledgement.
    bool remarksSeen = false;
    for (const NoteItem& item : note.items)
        remarksSeen = remarksSeen || !item.remarks.trimmed().isEmpty();
    if (remarksSeen)
        w.fixed(QStringLiteral("VISTORIA DOS ITENS"));
    for (const NoteItem& item : note.items) {
        if (!item.remarks.trimmed().isEmpty()) {
            // Only the first 100 characters of a remark or care text print, in lines of 40, 40 and
            // 20.
            pieces(w, item.remarks, {{0, 40}, {40, 40}, {80, 20}});
            w.blank();
        }
        if (!item.care.trimmed().isEmpty()) {
            pieces(w, item.care, {{0, 40}, {40, 40}, {80, 20}});
            w.blank();
        }
    }
    // The acknowledgement needs both at least one remark and the shop's flag set to exactly 1.
    if (remarksSeen && shop.imprimeVistoria == 1)
        w.lines(stainedAcknowledgement(layout));
    w.blank();
    w.blank();
    w.rule();
    w.fixed(QStringLiteral("SEM VALOR FISCAL"));
    w.rule();
    w.portCodes(BoldOn);
    // The stamp uses the date and time passed in, not the clock, so the same arguments always give
    // the same note.
    w.data(dateText(today) + u' ' + timeText(now));
    w.portCodes(BoldOff);
    w.portCodes(CondensedOn);
    w.rule();
    w.lines(termsOfService(layout));
    w.rule();

    // The shop's messages and the paper feed.
    const int first = port ? 48 : 42;
    for (const QString& message : {shop.mensagem1, shop.mensagem2, shop.mensagem3})
        pieces(w, message, {{0, first}, {first, 70 - first}});
    // The ten blank lines close the note and make up the paper feed.
    for (int i = 0; i < 10; ++i)
        w.blank();
    return w.take();
}

QByteArray noteBytes(const std::vector<NoteWrite>& writes)
{
    QByteArray out;
    for (const NoteWrite& write : writes) {
        // Text lines end in CR LF. Codes are sent with no line end, so the printer stays on the
        // same line.
        if (write.lineEnd) {
            out += write.bytes;
            out += "\r\n";
        } else {
            // Codes go out up to their last non-blank byte, as the write service sends them.
            qsizetype n = write.bytes.size();
            // Only trailing bytes equal to a space are trimmed from a code; codes ending in any
            // other byte go out whole.
            while (n > 0 && write.bytes.at(n - 1) == ' ')
                --n;
            out += write.bytes.left(n);
        }
    }
    return out;
}

} // namespace printing
