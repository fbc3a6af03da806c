// The graphic note, the receipt-roll note and the washable tag as report jobs.

#include "printing/order_reports.h"

#include "platform/report/band_printer.h"
#include "printing/note_output.h"
#include "shell/reporting/common_heading.h"
#include "platform/textout/text_encoding.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/order_tags.h"
#include "startup/stock_messages.h"
#include "startup/tables/itens.h"
#include "startup/tables/roupa.h"
#include "startup/tables/servico.h"

#include <QStringList>

#include <algorithm>

namespace printing {

namespace tables = platform::tables;
namespace report = platform::report;
using report::Align;
using report::BandKind;
using report::BandValues;
using report::FontSpec;
using report::ReportElement;
using shell::reporting::ReadOutcome;

namespace {

// Builds a font from size, weight, slant and colour only; the family is left at whatever FontSpec
// holds by default.
FontSpec arial(double size, bool bold = false, bool italic = false, std::uint32_t color = 0)
{
    FontSpec f;
    f.pointSize = size;
    f.bold = bold;
    f.italic = italic;
    f.color = color;
    return f;
}

// The two faces most fixed texts and fields of these layouts use. Both are eight point, and only
// the weight differs.
const FontSpec Small = arial(8);
const FontSpec SmallBold = arial(8, true);
// Colour values for the graphic note: blue for the state text in the heading, red for the
// cancelled-order line.
constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t Red = 0xFF0000;

// A fixed string placed at (x, y). A width of 0 with left alignment is the default for every
// caller that passes neither.
ReportElement text(report::Mils x, report::Mils y, const QString& t, const FontSpec& font = Small,
                   report::Mils width = 0, Align align = Align::Left)
{
    return report::textElement(x, y, t, font, width, align);
}

// An element that prints the band value stored under `name`, with no picture; the name must match
// the key a job sets in its BandValues.
ReportElement field(report::Mils x, report::Mils y, report::Mils width, const char* name,
                    const FontSpec& font = Small, Align align = Align::Left)
{
    return report::fieldElement(x, y, width, QString::fromLatin1(name), {}, font, align);
}

// Wraps the elements into a named band of the given height, a detail band unless a kind is given;
// jobs print bands by these names.
report::Band band(const char* name, report::Mils height, std::vector<ReportElement> elements,
                  BandKind kind = BandKind::Detail)
{
    return {QString::fromLatin1(name), kind, height, std::move(elements)};
}

// Fixed lines printed one under the other.
void addLines(std::vector<ReportElement>& elements, const QStringList& lines, report::Mils x,
              std::initializer_list<report::Mils> ys, const FontSpec& font = Small)
{
    // Pairs the i-th line with the i-th y. QStringList::value yields an empty string past the end,
    // so extra ys print blank texts, and lines beyond the last y are never placed.
    int i = 0;
    for (const report::Mils y : ys)
        elements.push_back(text(x, y, lines.value(i++), font));
}

// "1.234"; a number of any width in full.
QString groupedNumber(std::int64_t number)
{
    // Inserts a dot every three digits counting from the right. For 1234567 the loop inserts at 4
    // ("1234.567") and then at 1 ("1.234.567"). Three or fewer digits get no dot, and a negative
    // number has its sign put back in front.
    QString digits = QString::number(number < 0 ? -number : number);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    return number < 0 ? u'-' + digits : digits;
}

// One order: the shop's settings and the order, read when the source opens.
class OrderReportJob : public shell::reporting::ReportJob {
public:
    // The context is held by reference and must outlive the job; the print request is kept as its
    // own copy.
    OrderReportJob(shell::ProcedureContext& context, OrderPrint print)
        : m_context(context), m_print(print)
    {
    }

    bool openTables() override
    {
        // The settings are read before the source opens, so both the header values and the notice
        // decisions can use them; opening never fails here.
        m_shop = readShopSettings(m_context);
        return true;
    }
    // The job always counts a single record: the order itself.
    std::int64_t recordsToProcess() override { return 1; }
    void openSource() override
    {
        // Any failing status counts as a failed read. A missing order leaves the status Ok, so it
        // only leaves m_note empty and the job ends with nothing printed.
        platform::tables::Status status;
        m_note = readOrderNote(m_context, m_print.deliverer, m_print.number, &status,
                               m_print.record);
        m_readFailed = !status;
        if (m_readFailed) {
            // The failing status is saved, and stock message 35 is shown for SERVICO whatever the
            // status code was.
            startup::SaveFileError(m_context.data(), status);
            startup::ShowStockMessageFor(m_context.data(), 35, QStringLiteral("SERVICO"));
        }
        // The caller's flag is raised only when it gave one, asked for a stored record (record not
        // 0), and the read reported RecordNotFound, meaning that record is gone or now holds
        // another order.
        if (m_print.orderGone && m_print.record != 0 && status.is(tables::Code::RecordNotFound))
            *m_print.orderGone = true;
    }
    ReadOutcome readNext() override
    {
        // A failed read wins over everything else. After that, the order is handed out once: the
        // first call yields Record, and every later call, or any call with no order, yields End.
        if (m_readFailed)
            return ReadOutcome::Failed;
        if (!m_note || m_read)
            return ReadOutcome::End;
        m_read = true;
        return ReadOutcome::Record;
    }

protected:
    shell::ProcedureContext& m_context;
    OrderPrint m_print;
    startup::UsuarioRecord m_shop;
    std::optional<OrderNote> m_note;
    // Set once the single record has been handed out; finish() checks it so the closing band
    // prints only after the order did.
    bool m_read = false;
    bool m_readFailed = false;
};

// ---- the graphic note ---------------------------------------------------------------------------

class GraphicNoteJob final : public OrderReportJob {
public:
    // `paidTotal` is written while the heading values are built for a deposit or paid note, so the
    // caller's object must outlive the job.
    GraphicNoteJob(shell::ProcedureContext& context, OrderPrint print, PaidTotal& paidTotal)
        : OrderReportJob(context, print), m_paidTotal(paidTotal)
    {
    }

    report::ReportLayout layout() override
    {
        // The logo file comes from the application state and goes into the page header's image
        // element.
        return graphicNoteLayout(shell::reporting::reportLogoFile(m_context.app()));
    }

    void printRecord(report::BandPrinter& printer) override
    {
        // Safe to dereference because readNext returns Record only when m_note holds an order.
        const OrderNote& note = *m_note;
        // The heading values are built once and kept, because finish() prints the closing band
        // from them after the record is done. Every band below starts from a copy of them, so
        // heading fields resolve in any band.
        m_header = headerValues(note);
        bool remarks = false;
        // Running totals over every item, zero quantities included: quantity in hundredths, total
        // in cents.
        std::int64_t quantity = 0;
        std::int64_t total = 0;
        for (const NoteItem& item : note.items) {
            quantity += item.quantity;
            total += item.totalPrice;
            BandValues v = m_header;
            // Each garment row carries the catalogue names, the brand text and both prices
            // right-aligned in 10 characters.
            v.setText(QStringLiteral("ITE:QUANTIDADE"), quantityDigits(item.quantity))
                .setText(QStringLiteral("ROU:ROUPA"), item.roupa)
                .setText(QStringLiteral("TEC:TECIDO"), item.tecido)
                .setText(QStringLiteral("COR:COR"), item.cor)
                .setText(QStringLiteral("ITE:MARCADESCRICAO"), item.brands)
                .setText(QStringLiteral("ITE:PRECOUNITARIO"), moneyText(item.unitPrice, 10))
                .setText(QStringLiteral("ITE:PRECOTOTAL"), moneyText(item.totalPrice, 10));
            printer.printBand(u"DETALHE_ITENS", v);
            // A blank-only remark prints no band. Any real remark also marks the note, so the
            // stained-garment acknowledgement can follow later.
            if (!item.remarks.trimmed().isEmpty()) {
                remarks = true;
                BandValues r = m_header;
                r.setText(QStringLiteral("ITE:VISTORIA"), item.remarks);
                printer.printBand(u"DETALHE_VISTORIA", r);
            }
            // Care notes print a band of their own under the row but do not mark the note the way
            // remarks do.
            if (!item.care.trimmed().isEmpty()) {
                BandValues c = m_header;
                c.setText(QStringLiteral("ITE:CUIDADOS"), item.care);
                printer.printBand(u"DETALHE_CUIDADOS", c);
            }
        }
        // The quantity total goes through the same formatting as the rows. For example, items of
        // 200 and 150 hundredths sum to 350, so a fractional piece count still shows as the sum of
        // the lines above.
        BandValues totals = m_header;
        totals.setText(QStringLiteral("LOC:TOTALQTE"), quantityDigits(quantity))
            .setText(QStringLiteral("VALORGERAL"), moneyText(total, 12));
        printer.printBand(u"GRUPO_NOTA", totals);
        // The cancelled line follows the totals, and only for an order flagged as cancelled.
        if (note.cancelled)
            printer.printBand(u"DETALHE_CANCELADA", m_header);
        // The shop's three message lines print on every note, right after the totals.
        printer.printBand(u"DETALHE_OBSERVACAO", m_header);
        // Zero-quantity items are not skipped here, so they can still raise a notice. Both notices
        // stay off unless the setting imprimeObsCouro is 1.
        const FabricNotices notices = fabricNotices(note, m_shop.imprimeObsCouro == 1, false);
        if (notices.leather)
            printer.printBand(u"DETALHE_CAMURCA", m_header);
        if (notices.dyeing)
            printer.printBand(u"DETALHE_TINGIMENTO", m_header);
        // The stained-garment acknowledgement needs both an item with a non-blank remark and
        // imprimeVistoria set to 1.
        if (remarks && m_shop.imprimeVistoria == 1)
            printer.printBand(u"DETALHE_RECADO", m_header);
    }

    // Closing the order: the signature, the print stamp and the legal terms. The shop's
    // messages were printed once, after the totals.
    void finish(report::BandPrinter& printer, bool complete) override
    {
        (void)complete;
        // `complete` is ignored. The closing band prints only when an order was read and handed
        // out, so a failed or missing order gets no closing band.
        if (m_note && m_read)
            printer.printBand(u"DETAIL1", m_header);
    }

private:
    // Builds every value the heading and shared bands use; for deposit and paid notes it also
    // updates the caller's paid total.
    BandValues headerValues(const OrderNote& note)
    {
        BandValues v;
        QString stateText;
        switch (m_print.state) {
        case SecondCopy:
            stateText = QStringLiteral("2a. VIA");
            break;
        case DepositNote:
        case PaidNote: {
            // stateAmount always yields a value for states 2 and 3, so the dereference holds.
            // m_paidTotal changes only when the amount fits Decimal<9,2>; otherwise it keeps its
            // previous value.
            const std::int64_t amount = *stateAmount(note, m_print.state);
            if (auto paid = platform::Decimal<9, 2>::fromRaw(amount))
                m_paidTotal = *paid;
            // Deposit payments of 1000 and 2550 cents give "SINAL" followed by "35,50"
            // right-aligned in 11. A zero amount is blanked because blankZero is true, so after
            // trimming only "SINAL" or "PAGO" remains.
            stateText = (m_print.state == DepositNote ? QStringLiteral("SINAL")
                                                      : QStringLiteral("PAGO"))
                        + moneyText(amount, 11, true);
            break;
        }
        // Open notes, and any state outside 1 to 3, print no state text.
        default:
            break;
        }
        // The note number shows with thousands dots, while the barcode gets the ten-digit
        // zero-padded form. Home delivery adds "DOMICÍLIO" to the title line, and blank hour
        // settings fall back to the shop's default lines.
        v.setText(QStringLiteral("SER:NUMEROSERVICO"), groupedNumber(note.number))
            .setText(QStringLiteral("TRANSLATEDDATA"), barcodeDigits(note.number))
            .setText(QStringLiteral("EMPRESA"),
                     shell::reporting::shopNameForHeading(m_shop.usuarioEmpresa))
            .setText(QStringLiteral("USU:USUARIOENDERECO"), m_shop.usuarioEndereco)
            .setText(QStringLiteral("SER:NOSSONUMERO"), note.ownNumber)
            .setText(QStringLiteral("USU:USUARIOTELS"), m_shop.usuarioTels)
            .setText(QStringLiteral("USU:USUARIOCGC"), m_shop.usuarioCgc)
            .setText(QStringLiteral("USU:USUARIOINSCREST"), m_shop.usuarioInscrEst)
            .setText(QStringLiteral("LOC:TEXTO"), stateText.trimmed())
            .setText(QStringLiteral("LOC:CANCELADA"),
                     note.cancelled ? cancelledNoteText() : QString())
            .setText(QStringLiteral("CLI:NOME"), note.clientName)
            .setText(QStringLiteral("CLI:TELEFONES"), note.clientPhones)
            .setText(QStringLiteral("CLI:ENDERECO"), note.clientAddress)
            .setText(QStringLiteral("CLI:NUMERO"), note.clientNumber)
            .setText(QStringLiteral("CLI:COMPLEMENTO"), note.clientComplement)
            .setText(QStringLiteral("LOC:HORARIO"), weekdayHours(m_shop.horario))
            .setText(QStringLiteral("LOC:HORARIO1"), saturdayHours(m_shop.horario1))
            .setText(QStringLiteral("LOC:COMPLEMENTO"),
                     note.homeDelivery ? QStringLiteral("DOMICÍLIO") : QString())
            .setDate(QStringLiteral("SER:DATAPREVISTAENTREGA"), note.forecast)
            .setText(QStringLiteral("USUARIOATUAL"), m_context.app().operatorSession.name)
            .setText(QStringLiteral("USU:MENSAGEM_1"), m_shop.mensagem1)
            .setText(QStringLiteral("USU:MENSAGEM_2"), m_shop.mensagem2)
            .setText(QStringLiteral("USU:MENSAGEM_3"), m_shop.mensagem3);
        return v;
    }

    // A reference to the caller's total; it is written only for deposit and paid notes.
    PaidTotal& m_paidTotal;
    // The values of the last printed order, reused by finish() for the closing band.
    BandValues m_header;
};

// ---- the washable tag ---------------------------------------------------------------------------

class WashableTagJob final : public OrderReportJob {
public:
    using OrderReportJob::OrderReportJob;

    // A fixed tag layout with no logo and no shop data.
    report::ReportLayout layout() override { return washableTagLayout(); }

    // The tags due are read before the order's note: the note's read of the record asked for
    // then finds it stored still, so the garments read under its key were its own.
    void openSource() override
    {
        // ITENS and ROUPA are used and released inside readDueTags, before the base class reads
        // the note.
        readDueTags();
        OrderReportJob::openSource();
    }

    void printRecord(report::BandPrinter& printer) override
    {
        // One set of values serves all three bands of every tag page.
        BandValues v;
        // Eight digits with leading zeros; a wider number in full.
        v.setText(QStringLiteral("TRANSLATEDDATA"), barcodeDigits(m_note->number))
            .setText(QStringLiteral("SER:NUMEROSERVICO"),
                     QStringLiteral("%1").arg(m_note->number, 8, 10, QLatin1Char('0')));
        // Every tag of the order in the one job, a page each.
        for (std::int64_t tag = 0; tag < m_tags; ++tag) {
            // Pages break between tags only, never before the first, so N tags give exactly N
            // pages.
            if (tag > 0)
                printer.endPage();
            printer.printBand(u"DETALHE_CABECALHO", v);
            printer.printBand(u"DETALHE_ITENS", v);
            printer.printBand(u"DETAIL1", v);
        }
    }

private:
    // Builds a SERVICO key from the deliverer and the number. A number that does not fit
    // Decimal<9,0> becomes a default-constructed decimal, so the lookup uses that key instead.
    void readDueTags()
    {
        auto& itens = m_context.useTable(startup::itensTable());
        auto& roupa = m_context.useTable(startup::roupaTable());
        startup::ServicoRecord order;
        order.codigoEntregador = m_print.deliverer;
        order.numeroServico = platform::Decimal<9, 0>::fromRaw(m_print.number).value_or(
            platform::Decimal<9, 0>{});
        std::vector<startup::DueTags> due;
        // Sums the tags of every due row. A successful read with a total of 0 still prints one
        // tag, and a failed read leaves the default of 1.
        if (startup::readDueTags(itens, roupa, order, due)) {
            std::int64_t tags = 0;
            for (const startup::DueTags& d : due)
                tags += d.tags;
            m_tags = std::max<std::int64_t>(1, tags);
        }
        // The tables are released in the reverse order of their use.
        m_context.releaseTable(roupa);
        m_context.releaseTable(itens);
    }

    // One tag unless readDueTags finds more.
    std::int64_t m_tags = 1;
};

// ---- the receipt roll ---------------------------------------------------------------------------

class ReceiptRollJob final : public shell::reporting::ReportJob {
public:
    // Prints the lines of a spool file on the roll layout; `number` feeds only the barcode in the
    // roll's heading.
    ReceiptRollJob(shell::ProcedureContext& context, QString spoolFile, std::int64_t number)
        : m_context(context), m_spool(std::move(spoolFile)), m_number(number)
    {
    }

    bool openTables() override
    {
        // The settings supply modemVelocidade, which shifts the roll's text horizontally in
        // layout().
        m_shop = readShopSettings(m_context);
        return true;
    }
    // Reports at least one record, even when the spool yields no lines.
    std::int64_t recordsToProcess() override { return std::max<qsizetype>(1, m_lines.size()); }
    void openSource() override
    {
        // A spool that cannot be read leaves m_lines empty, so readNext ends at once and no band
        // prints.
        const auto bytes = readSpoolFile(m_spool);
        if (!bytes)
            return;
        // The bytes are decoded as Windows-1252. A failed decode gives an empty string, which
        // splits into one empty line that the check below removes.
        const QString content = platform::textout::decodeText(
                                    *bytes, platform::textout::TextEncoding::Windows1252)
                                    .value_or(QString());
        // "A\r\nB\r\n" splits into "A", "B" and a final empty string; only the first two are
        // lines.
        m_lines = content.split(QStringLiteral("\r\n"));
        // The last line ends with CR LF: what follows it is no line.
        if (!m_lines.isEmpty() && m_lines.constLast().isEmpty())
            m_lines.removeLast();
    }
    ReadOutcome readNext() override
    {
        // m_next is advanced before printRecord runs, so during printing it is the 1-based number
        // of the current line.
        if (m_next >= m_lines.size())
            return ReadOutcome::End;
        ++m_next;
        return ReadOutcome::Record;
    }
    report::ReportLayout layout() override
    {
        // The paper height is derived from m_lines, so it matches the spool only once openSource
        // has run. It adds the body top, the heading band, one line band per line and 200 more.
        auto l = receiptRollLayout(shell::reporting::reportLogoFile(m_context.app()),
                                   m_shop.modemVelocidade);
        // A roll is as long as its note: one page.
        const auto* line = l.band(u"DETALHE_ITENS");
        l.paper.height = l.bodyTop + report::bandHeight(*l.band(u"DETALHE_CABEC"))
                         + int(m_lines.size()) * report::bandHeight(*line) + 200;
        // Body and footer both run to the sheet's foot, so the whole roll is body and prints as
        // one page.
        l.bodyBottom = l.paper.height;
        l.footerTop = l.paper.height;
        return l;
    }
    void printRecord(report::BandPrinter& printer) override
    {
        // The heading band, with the barcode of `number`, prints only before the first line.
        if (m_next == 1)
            printer.printBand(u"DETALHE_CABEC",
                              BandValues().setText(QStringLiteral("TRANSLATEDDATA"),
                                                   barcodeDigits(m_number)));
        const QString line = m_lines.at(m_next - 1);
        printer.printBand(receiptRollBold(int(m_next), line) ? u"DETALHE_ITENS_NEGRITO"
                                                             : u"DETALHE_ITENS",
                          BandValues().setText(QStringLiteral("ROL:LINHA"), line));
    }

private:
    shell::ProcedureContext& m_context;
    QString m_spool;
    std::int64_t m_number;
    startup::UsuarioRecord m_shop;
    QStringList m_lines;
    // Counts the lines handed out so far; it is also the index after the current line.
    qsizetype m_next = 0;
};

} // namespace

// Only the two known procedures get a PDF file name; any other procedure keeps the settings'
// default.
shell::reporting::ReportProcedureSettings orderReportSettings(const QString& procedure)
{
    shell::reporting::ReportProcedureSettings s;
    s.procedureName = procedure;
    if (procedure == QLatin1String(GraphicNoteProcedure))
        s.pdfFileName = QStringLiteral("RelatorioServico.PDF");
    else if (procedure == QLatin1String(ReceiptRollProcedure))
        s.pdfFileName = QStringLiteral("RelatorioServicoLP1_USB_BK.PDF");
    return s;
}

// Four lines, placed at y 958 to 1333 inside the closing band DETAIL1.
QStringList graphicLegalTerms()
{
    return {QStringLiteral("Observações:  Só entregamos roupa mediante apresentação desta via de "
                           "nota. Não nos responsabilizamos por roupas que se rasguem na lavagem"),
            QStringLiteral("por estarem gastas pelo uso, nem por objetos, documentos ou valores "
                           "esquecidos nas roupas. A indenização de qualquer peça, nacional ou"),
            QStringLiteral("importada, nova ou usada, é de cinco vezes o valor da lavagem. A perda "
                           "desta nota deve ser comunicada imediatamente. Não nos"),
            QStringLiteral("responsabilizamos por roupas entregues a terceiros. Reclamações em até "
                           "24 horas, com a etiqueta de controle presa à peça.")};
}

// Six lines under "ATENÇÃO:" in DETALHE_CAMURCA, printed when a fabric raises the leather notice.
QStringList graphicLeatherNotice()
{
    return {QStringLiteral("As peças de couro e camurça recebem tratamentos diversificados nos "
                           "curtumes, por isso com a lavagem podem descorar, ressecar, encolher,"),
            QStringLiteral("e manchas antigas ou ocultas pelo acabamento podem aparecer. As "
                           "resinas "
                           "aplicadas em cortes e furos podem se soltar."),
            QStringLiteral("Peças já lavadas anteriormente sem o devido cuidado podem apresentar "
                           "somente agora os efeitos daquela lavagem."),
            QStringLiteral("Peças gastas ou ressecadas pelo uso podem rasgar durante a limpeza."),
            QStringLiteral("Peças guardadas em sacos plásticos ou em armários fechados estão "
                           "sujeitas a mofo e manchas,"),
            QStringLiteral("que nem sempre saem na limpeza.")};
}

// Five lines under "ATENÇÃO:" in DETALHE_TINGIMENTO, printed when a fabric raises the dyeing
// notice.
QStringList graphicDyeingNotice()
{
    return {QStringLiteral("Após o Tingimento poderá ocorrer diferença de tonalidade em função da "
                           "cor original e do tipo do tecido da peça.  Tecidos claros podem "
                           "esconder"),
            QStringLiteral("manchas de sabão, alvejante, cloro, amaciante ou marcas de ferro, que "
                           "podem aparecer ou danificar a peça após o tingimento."),
            QStringLiteral("Tecidos com elastano podem perder a elasticidade."),
            QStringLiteral("Aviamentos (botões, zíperes, linhas e bordados) podem não absorver o "
                           "corante nem resistir à alta temperatura do processo."),
            QStringLiteral("Em caso de dúvida, consulte-nos antes de autorizar o tingimento.")};
}

// Two lines of DETALHE_RECADO, printed when an item carries remarks and the setting allows it.
QStringList graphicStainedAcknowledgement()
{
    return {QStringLiteral("ESTOU CIENTE QUE SERÁ FEITO O MELHOR POSSÍVEL PELA MINHA ROUPA, QUE "
                           "FOI ENTREGUE COM MANCHAS,"),
            QStringLiteral("SEM A GARANTIA DE QUE ESTAS MANCHAS SAIAM NA LAVAGEM.")};
}

// The body runs from 1698 to 10698 below the 1469-high page header, and the footer starts at
// 11323.
report::ReportLayout graphicNoteLayout(const QString& logoFile)
{
    report::ReportLayout l;
    l.title = QStringLiteral("Rol de Roupas");
    l.left = 100;
    l.headerTop = 198;
    l.bodyTop = 1698;
    l.bodyBottom = 1698 + 9000;
    l.footerTop = 11323;
    const FontSpec title = arial(12, true, true);

    std::vector<ReportElement> h;
    // The logo and the number sit at the top of the page header, with the shop's data to the right
    // of the logo.
    h.push_back(report::imageElement(42, 21, 938, 938, logoFile));
    h.push_back(text(4687, 21, QStringLiteral("Nota Nr.:"), title));
    h.push_back(field(5396, 21, 844, "SER:NUMEROSERVICO", arial(12, true), Align::Right));
    // The bars end inside the printable part of an A4 sheet, with their quiet zone.
    h.push_back(report::barcodeElement(6490, 52, 1400, 380, QStringLiteral("TRANSLATEDDATA")));
    h.push_back(field(1073, 83, 3042, "EMPRESA", SmallBold));
    h.push_back(field(1073, 208, 3292, "USU:USUARIOENDERECO"));
    h.push_back(text(4583, 250, QStringLiteral("Nosso Nº:"), title));
    h.push_back(field(5500, 250, 0, "SER:NOSSONUMERO", arial(11, true)));
    h.push_back(text(1073, 313, QStringLiteral("Tels.:")));
    h.push_back(field(1427, 333, 2354, "USU:USUARIOTELS"));
    h.push_back(text(1073, 448, QStringLiteral("CNPJ:")));
    h.push_back(field(1427, 458, 1677, "USU:USUARIOCGC"));
    h.push_back(text(3406, 458, QStringLiteral("Insc.:")));
    h.push_back(field(3750, 458, 1552, "USU:USUARIOINSCREST"));
    // The state text ("2a. VIA", "SINAL …", "PAGO …") prints right-aligned in blue.
    h.push_back(field(5188, 458, 2250, "LOC:TEXTO", arial(10, true, false, Blue), Align::Right));
    h.push_back(report::lineElement(1042, 625, 6500, 0));
    h.push_back(text(1104, 667, QStringLiteral("Cliente:"), Small, 458, Align::Right));
    h.push_back(field(1615, 667, 3448, "CLI:NOME"));
    h.push_back(text(5646, 656, QStringLiteral("Telefone:")));
    h.push_back(field(6167, 656, 0, "CLI:TELEFONES", SmallBold));
    h.push_back(text(1031, 792, QStringLiteral("Endereço:"), Small, 531, Align::Right));
    h.push_back(field(1615, 792, 3219, "CLI:ENDERECO"));
    h.push_back(text(4833, 792, QStringLiteral("Nr:")));
    h.push_back(field(5042, 792, 396, "CLI:NUMERO"));
    h.push_back(text(5365, 792, QStringLiteral("Complemento:"), Small, 750, Align::Right));
    h.push_back(field(6167, 792, 969, "CLI:COMPLEMENTO"));
    h.push_back(field(4823, 958, 2750, "LOC:HORARIO"));
    h.push_back(text(52, 1042, QStringLiteral("ROL  DE  ROUPAS- "), arial(10, true, true)));
    // Clear of the title's last letters, which a bold italic sans draws wider than Arial.
    h.push_back(field(1400, 1042, 1454, "LOC:COMPLEMENTO"));
    h.push_back(text(2865, 1042, QStringLiteral("Previsão de Entrega: ")));
    // The forecast date uses the same date picture as the run date in the closing band.
    h.push_back(report::fieldElement(4021, 1042, 656, QStringLiteral("SER:DATAPREVISTAENTREGA"),
                                     QStringLiteral("@D06"), Small));
    h.push_back(field(4823, 1073, 2750, "LOC:HORARIO1"));
    h.push_back(report::lineElement(10, 1240, 7500, 0));
    h.push_back(text(125, 1260, QStringLiteral("Qtde:")));
    h.push_back(text(1063, 1260, QStringLiteral("Item/Tecido/Cor:")));
    h.push_back(text(3625, 1260, QStringLiteral("Marca:")));
    h.push_back(text(5573, 1260, QStringLiteral("Unitário:"), Small, 448, Align::Right));
    h.push_back(text(6656, 1260, QStringLiteral("Preço:"), Small, 365, Align::Right));
    h.push_back(report::lineElement(10, 1437, 7500, 0));
    // The page header is the only band of kind PageHeader; every other band of this layout is a
    // detail band.
    l.bands.push_back(band("HEADER1", 1469, std::move(h), BandKind::PageHeader));

    // The negative y lifts the row's fields 21 above the band's top inside a 135-high band.
    l.bands.push_back(band("DETALHE_ITENS", 135,
                           {field(94, -21, 0, "ITE:QUANTIDADE"), field(427, -21, 990, "ROU:ROUPA"),
                            field(1396, -21, 990, "TEC:TECIDO"), field(2375, -21, 990, "COR:COR"),
                            field(3375, -21, 0, "ITE:MARCADESCRICAO"),
                            field(5385, -21, 636, "ITE:PRECOUNITARIO", Small, Align::Right),
                            field(6396, -21, 640, "ITE:PRECOTOTAL", Small, Align::Right)}));
    l.bands.push_back(band("GRUPO_NOTA", 240,
                           {report::lineElement(94, 31, 300, 0),
                            field(94, 52, 0, "LOC:TOTALQTE", SmallBold),
                            text(5729, 52, QStringLiteral("TOTAL:"), SmallBold, 521),
                            report::lineElement(6260, 31, 771, 0),
                            field(6292, 52, 744, "VALORGERAL", SmallBold, Align::Right)}));

    // Under the totals of a cancelled order's note, across the page.
    l.bands.push_back(band("DETALHE_CANCELADA", 300,
                           {field(94, 40, 6942, "LOC:CANCELADA", arial(16, true, false, Red),
                                  Align::Center)}));

    // The closing band printed by finish(): the signature line, "SEM VALOR FISCAL", the run date
    // and time, the operator, and the legal terms.
    std::vector<ReportElement> closing = {
        report::lineElement(2635, 292, 3000, 0),
        text(3844, 313, QStringLiteral("assinatura")),
        text(125, 490, QStringLiteral("SEM VALOR FISCAL"), SmallBold, 1219),
        report::lineElement(10, 667, 7500, 0),
        report::lineElement(10, 927, 7500, 0)};
    // The run date is built by hand because the helpers make only text and field elements. The run
    // time copies it and then changes its kind, position, width, alignment and picture.
    ReportElement runDate;
    runDate.kind = report::ElementKind::RunDate;
    runDate.x = 125;
    runDate.y = 729;
    runDate.picture = QStringLiteral("@D06");
    runDate.font = SmallBold;
    closing.push_back(runDate);
    ReportElement runTime = runDate;
    runTime.kind = report::ElementKind::RunTime;
    runTime.x = 1000;
    runTime.width = 490;
    runTime.align = Align::Center;
    runTime.picture = QStringLiteral("@T01");
    closing.push_back(runTime);
    closing.push_back(field(1563, 729, 3042, "USUARIOATUAL", SmallBold));
    addLines(closing, graphicLegalTerms(), 83, {958, 1083, 1208, 1333});
    closing.push_back(report::lineElement(10, 1521, 7500, 0));
    l.bands.push_back(band("DETAIL1", 1573, std::move(closing)));

    std::vector<ReportElement> leather = {text(83, 10, QStringLiteral("ATENÇÃO:"), SmallBold)};
    addLines(leather, graphicLeatherNotice(), 83, {135, 260, 385, 510, 635, 760});
    l.bands.push_back(band("DETALHE_CAMURCA", 938, std::move(leather)));
    std::vector<ReportElement> dyeing = {text(83, 31, QStringLiteral("ATENÇÃO:"), SmallBold)};
    addLines(dyeing, graphicDyeingNotice(), 83, {156, 292, 427, 563, 698});
    l.bands.push_back(band("DETALHE_TINGIMENTO", 854, std::move(dyeing)));
    // Remark and care rows are 83 high, with their text raised by 31.
    l.bands.push_back(band("DETALHE_VISTORIA", 83, {field(83, -31, 6333, "ITE:VISTORIA")}));
    l.bands.push_back(band("DETALHE_CUIDADOS", 83, {field(83, -31, 6438, "ITE:CUIDADOS")}));
    std::vector<ReportElement> stained;
    addLines(stained, graphicStainedAcknowledgement(), 83, {31, 156});
    l.bands.push_back(band("DETALHE_RECADO", 313, std::move(stained)));
    // The three shop messages print 156 apart in a 479-high band.
    l.bands.push_back(band("DETALHE_OBSERVACAO", 479,
                           {field(83, 0, 5229, "USU:MENSAGEM_1"),
                            field(83, 156, 5229, "USU:MENSAGEM_2"),
                            field(83, 313, 5229, "USU:MENSAGEM_3")}));
    return l;
}

namespace {

// A page without margins for a tag or a roll: the bands start at its left edge and the body
// runs from `bodyTop` to its foot.
report::ReportLayout borderlessPage(report::PaperSize paper, report::Mils bodyTop)
{
    // All four margins and the header top are zero, and body and footer reach the sheet's foot.
    report::ReportLayout l;
    l.paper = paper;
    l.margins = {0, 0, 0, 0};
    l.left = 0;
    l.headerTop = 0;
    l.bodyTop = bodyTop;
    l.bodyBottom = paper.height;
    l.footerTop = paper.height;
    return l;
}

} // namespace

report::ReportLayout washableTagLayout()
{
    // The tag bands add up to 104 + 896 + 104 = 1104 from the body top at 200. The two empty bands
    // only space the barcode band on the tag.
    report::ReportLayout l = borderlessPage({3280, 1304}, 200);
    l.title = QStringLiteral("Etiqueta Lavável");
    const FontSpec number = arial(15, true);
    l.bands.push_back(band("DETALHE_CABECALHO", 104, {}));
    // The bars keep a quiet zone of fifteen of their narrow bars on either side.
    l.bands.push_back(band("DETALHE_ITENS", 896,
                           {report::barcodeElement(250, 62, 1600, 420,
                                                   QStringLiteral("TRANSLATEDDATA")),
                            text(198, 531, QStringLiteral("Rol #"), number),
                            field(708, 531, 1083, "SER:NUMEROSERVICO", number, Align::Center)}));
    l.bands.push_back(band("DETAIL1", 104, {}));
    return l;
}

report::ReportLayout receiptRollLayout(const QString& logoFile, int leftAdjust)
{
    // The 11693 height is replaced by ReceiptRollJob::layout with one derived from the line count.
    report::ReportLayout l = borderlessPage({3400, 11693}, 100);
    l.title = QStringLiteral("Rol de Roupas (bobina)");
    ReportElement logo = report::imageElement(42, 21, 938, 938, logoFile);
    l.bands.push_back(band("DETALHE_CABEC", 1146,
                           {logo, report::barcodeElement(1281, 219, 1698, 380,
                                                         QStringLiteral("TRANSLATEDDATA")),
                            report::lineElement(1010, 625, 1510, 0),
                            report::lineElement(0, 1031, 2521, 0)}));
    FontSpec mono;
    mono.family = QStringLiteral("DejaVu Sans Mono");
    mono.pointSize = 8;
    // The band moves by the roll's adjustment; its field never starts left of the sheet.
    const int x = std::max(0, 31 + leftAdjust);
    ReportElement line = report::fieldElement(x, 0, 0, QStringLiteral("ROL:LINHA"), {}, mono);
    l.bands.push_back(band("DETALHE_ITENS", 156, {line}));
    // The bold band gets a copy of the element, since the first band's initializer list has
    // already copied it, so DETALHE_ITENS stays regular.
    line.font.bold = true;
    l.bands.push_back(band("DETALHE_ITENS_NEGRITO", 156, {line}));
    return l;
}

bool receiptRollBold(int lineNumber, const QString& line)
{
    // Line numbers are 1-based, as ReceiptRollJob passes them.
    return lineNumber == 4 || line.contains(QStringLiteral("TOTAL:"));
}

// The print request is copied into the job, and the paid total is held by reference until the job
// is gone.
std::unique_ptr<shell::reporting::ReportJob> makeGraphicNote(shell::ProcedureContext& context,
                                                          const OrderPrint& print,
                                                          PaidTotal& paidTotal)
{
    return std::make_unique<GraphicNoteJob>(context, print, paidTotal);
}

// Builds a tag job for the same kind of print request as the graphic note.
std::unique_ptr<shell::reporting::ReportJob> makeWashableTag(shell::ProcedureContext& context,
                                                          const OrderPrint& print)
{
    return std::make_unique<WashableTagJob>(context, print);
}

// The spool file name is copied into the job and read only when its source opens.
std::unique_ptr<shell::reporting::ReportJob> makeReceiptRoll(shell::ProcedureContext& context,
                                                          const QString& spoolFile,
                                                          std::int64_t number)
{
    return std::make_unique<ReceiptRollJob>(context, spoolFile, number);
}

} // namespace printing
