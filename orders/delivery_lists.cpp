// The delivery lists and the cash-withdrawal report: their selections, group levels, bands
// and totals over the report frame's table job.

#include "orders/delivery_lists.h"

#include "orders/followup_rules.h"
#include "platform/codepage/text_clip.h"
#include "platform/report/band_printer.h"
#include "shell/app_state.h"
#include "shell/reporting/common_heading.h"
#include "shell/reporting/report_range.h"
#include "startup/order_items.h"
#include "startup/order_marks.h"
#include "shell/procedure_context.h"
#include "startup/stock_messages.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"

#include <algorithm>

namespace orders {

using namespace shell::reporting;
using namespace platform::report;
namespace tables = platform::tables;
using tables::CompareOp;
using tables::Condition;
using tables::Value;

namespace {

// ---- Layout helpers ---------------------------------------------------------------------------

constexpr std::uint32_t Teal = 0x008080;
constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t Green = 0x008000;
// Where the column headings stand between the two rules of the heading.
constexpr int HeadingY = 1271;
// The right edge the amounts of the money lists line up on (inside the page's margin).
constexpr int MoneyRight = 7396;
// The right edge of the withdrawal amounts.
constexpr int WithdrawalRight = 7765;
// The rule that closes an order: the width of the heading's rules.
constexpr int RuleWidth = 7700;

// Only size, weight and colour are set; every other FontSpec field keeps its default.
FontSpec font(double size, bool bold = false, std::uint32_t color = Black)
{
    FontSpec f;
    f.pointSize = size;
    f.bold = bold;
    f.color = color;
    return f;
}

ReportElement text(int x, int y, const QString& t, const FontSpec& f)
{
    return textElement(x, y, t, f);
}

ReportElement field(int x, int y, int width, const QString& name, const QString& picture,
                    const FontSpec& f, Align align = Align::Left)
{
    return fieldElement(x, y, width, name, picture, f, align);
}

// An amount whose right edge stands at `right`.
ReportElement amount(int x, int y, int right, const QString& name, const QString& picture,
                     const FontSpec& f)
{
    // The width is derived from the right edge, so amounts that start at different x still end
    // together: amount(6396, 0, MoneyRight, …) gives a right-aligned field 1000 wide ending at
    // 7396.
    return fieldElement(x, y, right - x, name, picture, f, Align::Right);
}

Band band(const char* name, BandKind kind, int height, std::vector<ReportElement> elements)
{
    // The band name is converted from Latin-1; the elements are moved into the band.
    return Band{QString::fromLatin1(name), kind, height, std::move(elements)};
}

// A range day as the title line shows it ("d06"; blank for 0).
QString dayText(std::int32_t day)
{
    // The day goes through the same date picture the fields use; trimmed() drops the padding the
    // picture leaves around it.
    return FieldValue::date(platform::DayNumber{day}).format(u"@d06").trimmed();
}

using platform::trimmedEnd;

// An item's quantity with the decimals it has: 2 pieces, 1,5 kilos.
QString quantity(const startup::ItensRecord& item)
{
    // The stored raw value is handed to quantityText together with 2, which does all of the
    // formatting.
    return startup::quantityText(item.quantidade.raw(), 2);
}

// ---- The grouped list -------------------------------------------------------------------------

// What the lists share: the tables (the first one read), the range taken at the start of the
// run, the heading with a title line of its own, and the group levels.
class GroupedList : public TableReportJob {
public:
    // The range is read once, here, and kept for the whole run. The groups object gets two
    // callbacks that call virtual members through `this`; they run only while printing, once
    // construction has finished, so they reach the list's own overrides.
    GroupedList(shell::ProcedureContext& context,
                std::vector<tables::TableInstance*> tables, ReportSource source,
                std::vector<ReportGroups::Level> levels)
        : TableReportJob(context, std::move(tables), std::move(source)),
          m_range(shell::reportRange(context.app())),
          m_groups(
              std::move(levels), [this](int level) { return headerValues(level); },
              [this](int level, const Value&, const std::optional<ReportGroups::Total>& total,
                     bool complete) {
                  // The footer starts from the list's own values (MoneyList gives the order's item
                  // sum and payments) and then gets the level's total under totalName(level).
                  BandValues values = footerValues(level);
                  // A total the run did not finish is no total of the report: left blank.
                  if (complete && total)
                      values.setAmount(totalName(level), *total);
                  return values;
              })
    {
    }

    // Builds the common heading (shop, operator, logo, column headings), swaps its title element
    // for the list's title line, lets the list move heading elements, then appends the list's
    // bands.
    ReportLayout layout() override
    {
        CommonHeading heading;
        heading.shopName = app().nomeUsuario;
        heading.operatorName = app().operatorSession.name;
        heading.logoFile = reportLogoFile(app());
        heading.columnHeadings = headings();
        ReportLayout layout = layoutWithCommonHeading(heading);
        // Without a CABECALHO band the title line is simply not added.
        if (Band* header = layout.band(u"CABECALHO")) {
            // The title line of each list replaces the common title.
            std::erase_if(header->elements,
                          [](const ReportElement& e) { return e.name == u"?Titulo"; });
            for (ReportElement& e : titleLine())
                header->elements.push_back(std::move(e));
        }
        // Runs after the title line is in place, so a list can move any element of the finished
        // heading.
        adjustHeading(layout);
        // bands() builds a fresh set on each call, so moving its elements out leaves nothing
        // shared behind.
        for (Band& b : bands())
            layout.bands.push_back(std::move(b));
        return layout;
    }

    void finish(BandPrinter& printer, bool complete) override
    {
        // Closes the levels still open; `complete` is passed on so the footer callback can leave
        // an unfinished run's totals blank.
        m_groups.finish(printer, complete);
    }

protected:
    const shell::ReportRange& range() const { return m_range; }
    ReportGroups& groups() { return m_groups; }

    // Each list supplies its title line, column headings, bands and the values its group headers
    // show; footer values and total names default to none.
    virtual std::vector<ReportElement> titleLine() = 0;
    virtual std::vector<ReportElement> headings() = 0;
    virtual void adjustHeading(ReportLayout&) {}
    virtual std::vector<Band> bands() = 0;
    virtual BandValues headerValues(int level) = 0;
    virtual BandValues footerValues(int /*level*/) { return {}; }
    virtual QString totalName(int /*level*/) const { return {}; }

    // A title-line element: size 11, navy, bold unless said.
    static ReportElement titleText(int x, int y, const QString& t, bool bold = true)
    {
        return text(x, y, t, font(11, bold, Navy));
    }

    // The deliverer's name, ENTREGADOR read by its code (blank when there is none).
    QString delivererName(std::int32_t code)
    {
        // Uses the shared ENTREGADOR buffer: cleared, keyed by code and fetched. On a miss it is
        // cleared again, so a name left by an earlier read is never returned.
        auto& entregador = context().tables().table(startup::entregadorTable());
        entregador.rec = {};
        entregador.rec.codigo = code;
        if (!entregador.get(QStringLiteral("CHAVE_01")))
            entregador.rec = {};
        return entregador.rec.nome;
    }

    // The client read by its code (blank when there is none).
    startup::ClientesRecord client(std::int32_t code)
    {
        // The client key field is unsigned, so the order's code is cast; on a miss the cleared
        // record comes back, and the caller gets a copy of it.
        auto& clientes = context().tables().table(startup::clientesTable());
        clientes.rec = {};
        clientes.rec.codigo = static_cast<std::uint32_t>(code);
        if (!clientes.get(QStringLiteral("CHAVE_01")))
            clientes.rec = {};
        return clientes.rec;
    }

private:
    shell::ReportRange m_range;
    ReportGroups m_groups;
};

// The lists of orders: SERVICO read in a run-time order, each order's items as lines.
class OrderList : public GroupedList {
public:
    // SERVICO drives the read, with the other tables opened beside it. m_servico and m_itens refer
    // to the same instances the job reads, so order() always shows the record just read.
    OrderList(shell::ProcedureContext& context, ReportSource source,
              std::vector<ReportGroups::Level> levels)
        : GroupedList(context,
                      {&context.tables().table(startup::servicoTable()),
                       &context.tables().table(startup::clientesTable()),
                       &context.tables().table(startup::entregadorTable()),
                       &context.tables().table(startup::itensTable()),
                       &context.tables().table(startup::usuarioTable())},
                      std::move(source), std::move(levels)),
          m_servico(context.tables().table(startup::servicoTable())),
          m_itens(context.tables().table(startup::itensTable()))
    {
    }

    void printRecord(BandPrinter& printer) override
    {
        // The group keys go first, so the footers and headers of changed levels print before this
        // order's lines; beforeLines then resets the per-order state.
        groups().start(printer, groupKeys());
        beforeLines();
        startup::OrderItems items(m_itens);
        items.start(order());
        // One ITENS band per item; any step other than Item ends this order's lines.
        for (;;) {
            const startup::OrderItems::Step step = items.next();
            if (step == startup::OrderItems::Step::Item) {
                printer.printBand(u"ITENS", lineValues(m_itens.rec));
                continue;
            }
            if (step == startup::OrderItems::Step::Failed) {
                // A failed read of ITENS reports the file error and a stock message naming ITENS;
                // the order's header, already printed, stays.
                startup::SaveFileError(context().data(), items.status());
                startup::ShowStockMessageFor(context().data(), 35, QStringLiteral("ITENS"));
            }
            break;
        }
    }

protected:
    const startup::ServicoRecord& order() const { return m_servico.rec; }
    virtual std::vector<Value> groupKeys() = 0;
    virtual void beforeLines() {}
    virtual BandValues lineValues(const startup::ItensRecord& item) = 0;

    // The order fields every order band can show; the order number goes in through setAmount.
    BandValues orderValues() const
    {
        const auto& o = order();
        return BandValues()
            .setNumber(QStringLiteral("SER:CODIGOENTREGADOR"), o.codigoEntregador)
            .setAmount(QStringLiteral("SER:NUMEROSERVICO"), o.numeroServico)
            .setDate(QStringLiteral("SER:DATALANCAMENTO"), o.dataLancamento)
            .setDate(QStringLiteral("SER:DATAPREVISTAENTREGA"), o.dataPrevistaEntrega);
    }

private:
    tables::Table<startup::ServicoRecord>& m_servico;
    tables::Table<startup::ItensRecord>& m_itens;
};

// The days of the range on `dayField`, both bounds inclusive.
std::vector<Condition> rangeDays(const shell::ReportRange& r, const char* dayField)
{
    const QString day = QString::fromLatin1(dayField);
    // Both bounds compare raw day numbers: with data1 equal to data2 exactly one day is selected.
    return {{day, CompareOp::GreaterEqual, std::int64_t{r.data1}},
            {day, CompareOp::LessEqual, std::int64_t{r.data2}}};
}

// The orders of the deliverers Numero1..Numero2 whose `dayField` lies in the range's days
// (only the open ones when `openOnly`), in the run-time order `order`.
ReportSource orderSource(std::initializer_list<const char*> order, const shell::ReportRange& r,
                         const char* dayField, bool openOnly)
{
    ReportSource source;
    // Names in the order a reader expects: accents and case keep a name under its letter.
    for (const char* f : order)
        source.order.push_back({QString::fromLatin1(f), false, false,
                                qstrcmp(f, "NOMECLIENTE") == 0 ? platform::tables::Collation::Name
                                                               : platform::tables::Collation::Upper});
    // Deliverer bounds are inclusive: Numero1 = Numero2 = 3 reads only deliverer 3's orders.
    source.conditions = {{QStringLiteral("CODIGOENTREGADOR"), CompareOp::GreaterEqual,
                          std::int64_t{r.numero1}},
                         {QStringLiteral("CODIGOENTREGADOR"), CompareOp::LessEqual,
                          std::int64_t{r.numero2}}};
    for (Condition& c : rangeDays(r, dayField))
        source.conditions.push_back(std::move(c));
    // A BAIXASERVICO other than 0 marks a settled order, the same test MoneyList::checkRecord
    // makes.
    if (openOnly)
        source.conditions.push_back({QStringLiteral("BAIXASERVICO"), CompareOp::Equal,
                                     std::int64_t{0}});
    return source;
}

// ---- Items to be delivered --------------------------------------------------------------------

class ItensASeremEntreguesList final : public OrderList {
public:
    // Four levels in the order the source sorts by: deliverer, collection type, forecast date,
    // order. The keys in groupKeys follow the same order, so each level's records arrive together.
    // Only the order level has a footer, a rule under each order.
    explicit ItensASeremEntreguesList(shell::ProcedureContext& context)
        : OrderList(context, source(shell::reportRange(context.app())),
                    {{QStringLiteral("GRUPOENTREGADOR"), {}},
                     {QStringLiteral("GRUPOTIPOCOLETA"), {}},
                     {QStringLiteral("GRUPODATACOLETA"), {}},
                     {QStringLiteral("GRUPORECIBO"), QStringLiteral("TOTALRECIBO")}})
    {
    }

private:
    static ReportSource source(const shell::ReportRange& r)
    {
        // Open orders only, selected and sorted by their forecast delivery date.
        return orderSource({"CODIGOENTREGADOR", "TIPOCOLETA", "DATAPREVISTAENTREGA",
                            "NUMEROSERVICO"},
                           r, "DATAPREVISTAENTREGA", true);
    }

    std::vector<ReportElement> titleLine() override
    {
        // Captions are bold and the two days plain.
        return {titleText(1125, 833, QStringLiteral("Itens a Serem Entregues, de:")),
                titleText(3354, 833, dayText(range().data1), false),
                titleText(4219, 833, QStringLiteral("Ate:")),
                titleText(4604, 833, dayText(range().data2), false)};
    }

    std::vector<ReportElement> headings() override
    {
        return {textElement(500, HeadingY, QStringLiteral("Cliente")),
                textElement(3844, HeadingY, QStringLiteral("Qtd")),
                textElement(4896, HeadingY, QStringLiteral("Item / Tecido / Cor")),
                textElement(6823, HeadingY, QStringLiteral("Status"))};
    }

    std::vector<Band> bands() override
    {
        const FontSpec teal = font(9, true, Teal);
        const FontSpec kind = font(10, true, Blue);
        const FontSpec date = font(10, true, Green);
        const FontSpec bold = font(9, true);
        const FontSpec plain = font(9);
        // TOTALRECIBO has no total name (totalName keeps its default), so the order's footer draws
        // only the rule.
        return {
            band("GRUPOENTREGADOR", BandKind::GroupHeader, 219,
                 {field(177, 0, 600, QStringLiteral("SER:CODIGOENTREGADOR"),
                        QStringLiteral("n06"), teal),
                  field(802, 0, 3010, QStringLiteral("ENT:NOME"), QStringLiteral("s40"), teal)}),
            band("GRUPOTIPOCOLETA", BandKind::GroupHeader, 219,
                 {field(156, 0, 1600, QStringLiteral("LOC:TIPOCOLETA"), QStringLiteral("s20"),
                        kind)}),
            band("GRUPODATACOLETA", BandKind::GroupHeader, 229,
                 {text(177, 0, QStringLiteral("Entregar em:"), date),
                  field(1125, 0, 1000, QStringLiteral("SER:DATAPREVISTAENTREGA"),
                        QStringLiteral("D06"), date)}),
            band("GRUPORECIBO", BandKind::GroupHeader, 198,
                 {text(208, 0, QStringLiteral("Nr Nota:"), bold),
                  field(729, 0, 635, QStringLiteral("SER:NUMEROSERVICO"), QStringLiteral("N8."),
                        bold),
                  field(1427, 0, 3667, QStringLiteral("CLI:NOME"), QStringLiteral("s50"), plain)}),
            band("ITENS", BandKind::Detail, 125,
                 {amount(3656, 10, 4146, QStringLiteral("ITE:QUANTIDADE"), {}, plain),
                  field(4219, 10, 2250, QStringLiteral("LOC:NOMEITEM"), QStringLiteral("s30"),
                        plain),
                  field(6729, 10, 1000, QStringLiteral("LOC:STATUS"), {}, plain)}),
            band("TOTALRECIBO", BandKind::GroupFooter, 52, {lineElement(10, 10, RuleWidth, 0)})};
    }

    std::vector<Value> groupKeys() override
    {
        const auto& o = order();
        // The forecast date is keyed by its day number and the order number by its raw value.
        return {std::int64_t{o.codigoEntregador}, o.tipoColeta,
                std::int64_t{o.dataPrevistaEntrega.value}, o.numeroServico.raw()};
    }

    BandValues headerValues(int level) override
    {
        BandValues v = orderValues();
        // Level 0 names the deliverer, level 1 spells out the collection type and level 3 the
        // client; level 2 needs only the forecast date orderValues already holds.
        switch (level) {
        case 0:
            v.setText(QStringLiteral("ENT:NOME"), delivererName(order().codigoEntregador));
            break;
        case 1:
            v.setText(QStringLiteral("LOC:TIPOCOLETA"),
                      trimmedEnd(order().tipoColeta) == u"B" ? QStringLiteral("Balcão")
                                                             : QStringLiteral("Domicílio"));
            break;
        case 3:
            v.setText(QStringLiteral("CLI:NOME"), client(order().codigoCliente).nome);
            break;
        default:
            break;
        }
        return v;
    }

    // LOC:STATUS: received when paid in full and the order is worth something.
    void beforeLines() override
    {
        // Worked out once per order; each of its item lines repeats it.
        m_status = startup::isPaidInFull(order())
            ? QStringLiteral("Recebido")
            : QStringLiteral("* ABERTO *");
    }

    BandValues lineValues(const startup::ItensRecord& item) override
    {
        return BandValues()
            .setText(QStringLiteral("ITE:QUANTIDADE"), quantity(item))
            .setText(QStringLiteral("LOC:NOMEITEM"), startup::itemText(item))
            .setText(QStringLiteral("LOC:STATUS"), m_status);
    }

    QString m_status;
};

// ---- The two money lists ----------------------------------------------------------------------

// Unpaid by client and unsettled by date: deliverer, a middle level, the order; each item's
// price adds to the three totals.
class MoneyList : public OrderList {
public:
    using OrderList::OrderList;

protected:
    std::vector<ReportElement> headings() override
    {
        return {textElement(3115, HeadingY, QStringLiteral("Qtd")),
                textElement(4104, HeadingY, QStringLiteral("Item / Tecido / Cor")),
                textElement(6760, HeadingY, QStringLiteral("Valor"))};
    }

    // The deliverer's bands, the order's footer and the lines; the middle level and the
    // order's header are the list's own.
    std::vector<Band> commonBands() const
    {
        // Shared by both money lists; each list adds its middle level's header and footer and its
        // order header. All three footer amounts end at MoneyRight.
        const FontSpec navy = font(9, false, Navy);
        const FontSpec plain = font(9);
        const auto money = QStringLiteral("n-14.`2");
        return {
            band("GRUPOENTREGADOR", BandKind::GroupHeader, 167,
                 {text(21, 0, QStringLiteral("Entregador:"), navy),
                  field(802, 0, 560, QStringLiteral("SER:CODIGOENTREGADOR"),
                        QStringLiteral("n06"), navy),
                  field(1396, 0, 3229, QStringLiteral("ENT:NOME"), QStringLiteral("s40"), navy)}),
            band("ITENS", BandKind::Detail, 125,
                 {amount(2969, 0, 3459, QStringLiteral("ITE:QUANTIDADE"), {}, plain),
                  field(3677, 0, 2250, QStringLiteral("LOC:NOMEITEM"), QStringLiteral("s30"),
                        plain),
                  amount(6396, 0, MoneyRight, QStringLiteral("ITE:PRECOTOTAL"),
                         QStringLiteral("N-13.`2"), plain)}),
            // The order's items, what was paid on it and what it still owes; the totals
            // below sum what is owed.
            band("TOTALNOTA", BandKind::GroupFooter, 375,
                 {text(5583, 21, QStringLiteral("Total Nota>"), plain),
                  amount(6281, 21, MoneyRight, QStringLiteral("LOC:TOTALNOTA"), money, plain),
                  text(3800, 198, QStringLiteral("Pago>"), plain),
                  amount(4250, 198, 5000, QStringLiteral("SER:VALORPAGO"), money, plain),
                  text(5583, 198, QStringLiteral("A Pagar>"), font(9, true)),
                  amount(6281, 198, MoneyRight, QStringLiteral("LOC:SALDONOTA"), money,
                         font(9, true))}),
            band("TOTALENTREGADOR", BandKind::GroupFooter, 177,
                 {text(4792, 0, QStringLiteral("Total Entregador>"), navy),
                  amount(5854, 0, MoneyRight, QStringLiteral("LOC:TOTALENTREGADOR"), money,
                         navy)})};
    }

    // The order's header: "Nota:" and its number in size 10 bold, the forecast date; `entry`
    // adds the entry date.
    static Band orderHeader(bool entry)
    {
        const FontSpec big = font(10, true);
        const FontSpec plain = font(9);
        // The by-client list passes true; the by-date list passes false, because its middle level
        // already shows the entry date.
        Band b = band("GRUPONOTA", BandKind::GroupHeader, 188,
                      {text(63, 0, QStringLiteral("Nota:"), big),
                       field(448, 0, 700, QStringLiteral("SER:NUMEROSERVICO"),
                             QStringLiteral("N8."), big),
                       text(2625, 10, QStringLiteral("Previsão Entrega:"), plain),
                       field(3656, 10, 900, QStringLiteral("SER:DATAPREVISTAENTREGA"),
                             QStringLiteral("D06"), plain)});
        if (entry) {
            b.elements.push_back(text(1229, 10, QStringLiteral("Entrada:"), plain));
            b.elements.push_back(field(1781, 10, 800, QStringLiteral("SER:DATALANCAMENTO"),
                                       QStringLiteral("d06"), plain));
        }
        return b;
    }

    // The middle level's footer: its caption at `x`, the total at 6115.
    static Band middleFooter(const char* name, const QString& caption, int x)
    {
        const FontSpec blue = font(9, false, Blue);
        // The total field is LOC:TOTALNOME whatever the band's name, matching totalName(1); the
        // by-date list's TOTALDATA uses it too.
        return band(name, BandKind::GroupFooter, 177,
                    {text(x, 0, caption, blue),
                     amount(6115, 0, MoneyRight, QStringLiteral("LOC:TOTALNOME"),
                            QStringLiteral("n-14.`2"), blue)});
    }

    BandValues headerValues(int level) override
    {
        // Only the deliverer header needs a lookup; every other level uses orderValues.
        BandValues v = orderValues();
        if (level == 0)
            v.setText(QStringLiteral("ENT:NOME"), delivererName(order().codigoEntregador));
        return v;
    }

    QString totalName(int level) const override
    {
        static const QString names[] = {QStringLiteral("LOC:TOTALENTREGADOR"),
                                        QStringLiteral("LOC:TOTALNOME"),
                                        QStringLiteral("LOC:SALDONOTA")};
        // The order's own total is its debt, so it prints in "A Pagar>"; any level outside 0 to 2
        // gets no name.
        return level >= 0 && level < 3 ? names[level] : QString();
    }

    // Listed: the orders still open that owe something. A settled order that owes something
    // was cancelled (an order is settled at hand-over only when paid in full), and an order paid
    // in full, or beyond, owes nothing.
    RecordCheck checkRecord() override
    {
        const auto& o = order();
        // Example: an order of 150 paid 150 is filtered; paid 60 it is listed and owes 90.
        if (o.baixaServico != 0 || !(o.valorPago < o.valorServico))
            return RecordCheck::Filtered;
        return RecordCheck::InRange;
    }

    // The order's debt (its amount less its payments) is what the totals add up.
    void beforeLines() override
    {
        const auto& o = order();
        // Engaged with a default Total; it becomes empty only if an addition in lineValues fails.
        m_itemsTotal = ReportGroups::Total{};
        m_paid = o.valorPago;
        // Only the debt reaches the groups, once per order and after groups().start, so the
        // previous order's footers have already printed without it. Example: 150 less 50 adds 100
        // to the order, middle and deliverer totals. An amount that does not fit a Total, or a
        // failed subtraction, adds a default Total instead.
        groups().add(platform::checkedSubtract(ReportGroups::Total::from(o.valorServico)
                                                   .value_or(ReportGroups::Total{}),
                                               o.valorPago)
                         .value_or(ReportGroups::Total{}));
    }

    BandValues footerValues(int level) override
    {
        BandValues v;
        // Only the order footer has values of its own: the sum of the printed item prices (not the
        // order's stored amount) and what was paid; its debt comes from the group total.
        if (level == 2) {
            if (m_itemsTotal)
                v.setAmount(QStringLiteral("LOC:TOTALNOTA"), *m_itemsTotal);
            v.setAmount(QStringLiteral("SER:VALORPAGO"), m_paid);
        }
        return v;
    }

    BandValues lineValues(const startup::ItensRecord& item) override
    {
        // Once a sum fails it stays empty for the rest of the order, and the footer leaves
        // LOC:TOTALNOTA blank.
        if (m_itemsTotal)
            m_itemsTotal = platform::checkedAdd(*m_itemsTotal, item.precoTotal);
        return BandValues()
            .setText(QStringLiteral("ITE:QUANTIDADE"), quantity(item))
            .setText(QStringLiteral("LOC:NOMEITEM"), startup::itemText(item))
            .setAmount(QStringLiteral("ITE:PRECOTOTAL"), item.precoTotal);
    }

    static std::vector<ReportGroups::Level> levels(const char* middleHeader,
                                                   const char* middleFooter)
    {
        // Deliverer, then the list's middle level, then the order, each with a footer; the index
        // of each level is the one totalName answers for.
        return {{QStringLiteral("GRUPOENTREGADOR"), QStringLiteral("TOTALENTREGADOR")},
                {QString::fromLatin1(middleHeader), QString::fromLatin1(middleFooter)},
                {QStringLiteral("GRUPONOTA"), QStringLiteral("TOTALNOTA")}};
    }

private:
    // The order in print: its items' sum (none once too large to hold) and its payments.
    std::optional<ReportGroups::Total> m_itemsTotal;
    decltype(startup::ServicoRecord::valorPago) m_paid;
};

// ---- Unpaid orders by client ------------------------------------------------------------------

class ItensNaoEntreguesList final : public MoneyList {
public:
    // The client filter is prepared once, trimmed and in upper case; empty means every client.
    explicit ItensNaoEntreguesList(shell::ProcedureContext& context)
        : MoneyList(context, source(shell::reportRange(context.app())),
                    levels("GRUPONOME", "TOTALNOME")),
          m_client(trimmedEnd(range().cliente1).toUpper())
    {
    }

private:
    static ReportSource source(const shell::ReportRange& r)
    {
        // Names in alphabetical order without regard to case, and each spelling of one name
        // together: the client level tells spellings apart, so they must not interleave.
        ReportSource source = orderSource({"CODIGOENTREGADOR", "NOMECLIENTE", "NOMECLIENTE",
                                           "DATALANCAMENTO", "NUMEROSERVICO"},
                                          r, "DATALANCAMENTO", false);
        // Index 2 is the second NOMECLIENTE. Names equal under the first key are sorted again with
        // case, so orders of "Silva", "SILVA", "Silva" come as Silva, Silva, SILVA rather than
        // alternating.
        source.order[2].caseSensitive = true;
        return source;
    }

    // The orders that owe something, of one client's name when one was given (compared
    // without regard to case or trailing blanks).
    RecordCheck checkRecord() override
    {
        // The debt filter comes first; only owing orders reach the name test.
        if (MoneyList::checkRecord() != RecordCheck::InRange)
            return RecordCheck::Filtered;
        // Example: a filter of "silva" matches a stored "Silva   " but not "Silvana".
        if (!m_client.isEmpty() && trimmedEnd(order().nomeCliente).toUpper() != m_client)
            return RecordCheck::Filtered;
        return RecordCheck::InRange;
    }

    std::vector<ReportElement> titleLine() override
    {
        return {titleText(2177, 740, QStringLiteral("Notas Não Pagas por Cliente"))};
    }

    std::vector<Band> bands() override
    {
        const FontSpec blue = font(9, false, Blue);
        std::vector<Band> b = commonBands();
        // The middle level is the client's name, shown with the phone numbers.
        b.push_back(band("GRUPONOME", BandKind::GroupHeader, 167,
                         {text(135, 0, QStringLiteral("Nome:"), blue),
                          field(583, 0, 4500, QStringLiteral("LOC:NOMEETELEFONE"),
                                QStringLiteral("s60"), blue)}));
        b.push_back(middleFooter("TOTALNOME", QStringLiteral("Total Nome>"), 5323));
        b.push_back(orderHeader(true));
        return b;
    }

    std::vector<Value> groupKeys() override
    {
        const auto& o = order();
        return {std::int64_t{o.codigoEntregador}, o.nomeCliente, o.numeroServico.raw()};
    }

    BandValues headerValues(int level) override
    {
        BandValues v = MoneyList::headerValues(level);
        if (level == 1) {
            const auto& o = order();
            // The numbers the client has, "/" only between two of them.
            QStringList numbers = {trimmedEnd(o.telefone),
                                   trimmedEnd(client(o.codigoCliente).celular)};
            // Blank numbers are dropped; with both blank the line ends in " - Tel/Cel: " and
            // nothing after it.
            numbers.removeAll(QString());
            // The line holds 60 characters: a long name gives way, the numbers stay whole.
            const QString phones = QStringLiteral(" - Tel/Cel: ") + numbers.join(u'/');
            // Example: phones " - Tel/Cel: 3333-4444/99999-0000" take 32 characters, so the name
            // keeps at most 28. When the phones alone pass 60, max gives 0 and the final left(60)
            // cuts the phones.
            const QString name =
                trimmedEnd(o.nomeCliente).left(std::max<qsizetype>(0, 60 - phones.size()));
            v.setText(QStringLiteral("LOC:NOMEETELEFONE"), (name + phones).left(60));
        }
        return v;
    }

    QString m_client;
};

// ---- Unsettled orders by date -----------------------------------------------------------------

class ItensNaoEntreguesDataList final : public MoneyList {
public:
    explicit ItensNaoEntreguesDataList(shell::ProcedureContext& context)
        : MoneyList(context, source(shell::reportRange(context.app())),
                    levels("GRUPODATA", "TOTALDATA"))
    {
    }

private:
    static ReportSource source(const shell::ReportRange& r)
    {
        // Open orders only, by entry date; MoneyList::checkRecord still drops those that owe
        // nothing.
        return orderSource({"CODIGOENTREGADOR", "DATALANCAMENTO", "NUMEROSERVICO"}, r,
                           "DATALANCAMENTO", true);
    }

    std::vector<ReportElement> titleLine() override
    {
        return {titleText(1125, 927, QStringLiteral("Notas Não Pagas por Data, de:")),
                titleText(3552, 927, dayText(range().data1)),
                titleText(4354, 927, QStringLiteral("Até:")),
                // Clear of "Até:" in its bold face.
                titleText(4760, 927, dayText(range().data2))};
    }

    void adjustHeading(ReportLayout& layout) override
    {
        // Moves the operator's name; if the heading has no such element nothing changes.
        if (ReportElement* op = layout.element(u"?USUARIOATUAL")) {
            op->x = 5750;
            op->y = 521;
        }
    }

    std::vector<Band> bands() override
    {
        const FontSpec blue = font(9, false, Blue);
        std::vector<Band> b = commonBands();
        // The middle level is the entry day; the order header that follows leaves the entry date
        // out.
        b.push_back(band("GRUPODATA", BandKind::GroupHeader, 177,
                         {text(83, 0, QStringLiteral("Entrada:"), blue),
                          field(635, 10, 900, QStringLiteral("SER:DATALANCAMENTO"),
                                QStringLiteral("d06"), blue)}));
        b.push_back(middleFooter("TOTALDATA", QStringLiteral("Total Data>"), 5438));
        b.push_back(orderHeader(false));
        return b;
    }

    std::vector<Value> groupKeys() override
    {
        const auto& o = order();
        // The entry date is keyed by its day number, matching the middle level of the sort.
        return {std::int64_t{o.codigoEntregador}, std::int64_t{o.dataLancamento.value},
                o.numeroServico.raw()};
    }
};

// ---- The withdrawals --------------------------------------------------------------------------

class RelatorioDeSangriaList final : public GroupedList {
public:
    // PAGAMENTO drives this report; two levels, deliverer and payment day, each with a total.
    explicit RelatorioDeSangriaList(shell::ProcedureContext& context)
        : GroupedList(context,
                      {&context.tables().table(startup::pagamentoTable()),
                       &context.tables().table(startup::entregadorTable()),
                       &context.tables().table(startup::usuarioTable())},
                      source(shell::reportRange(context.app())),
                      {{QStringLiteral("GRUPOENTREGADOR"), QStringLiteral("TOTALENTREGADOR")},
                       {QStringLiteral("GRUPODATA"), QStringLiteral("TOTALDATA")}}),
          m_pagamento(context.tables().table(startup::pagamentoTable()))
    {
    }

    void printRecord(BandPrinter& printer) override
    {
        const auto& p = m_pagamento.rec;
        // The sort puts FORMAPAGAMENTO between deliverer and date, but every row that gets here
        // has the same form, so within a deliverer the rows still come in date order, as the date
        // level needs.
        groups().start(printer, {std::int64_t{p.codigoEntregador},
                                 std::int64_t{p.dataPagamento.value}});
        // Each withdrawal is one line and adds its amount to both totals; an amount that does not
        // fit a Total adds a default Total.
        groups().add(ReportGroups::Total::from(p.valorParcela).value_or(ReportGroups::Total{}));
        printer.printBand(u"ITENS",
                          BandValues()
                              .setAmount(QStringLiteral("PAG:NUMEROSERVICO"), p.numeroServico)
                              .setAmount(QStringLiteral("PAG:VALORPARCELA"), p.valorParcela));
    }

private:
    static ReportSource source(const shell::ReportRange& r)
    {
        // All four order fields use the two false flags and the default collation.
        ReportSource s;
        for (const char* f : {"CODIGOENTREGADOR", "FORMAPAGAMENTO", "DATAPAGAMENTO",
                              "NUMEROSERVICO"})
            s.order.push_back({QString::fromLatin1(f), false, false});
        // Every deliverer's: besides the till's withdrawals (deliverer 1), the money handed
        // back at a hand-over is a withdrawal under its order's deliverer.
        s.conditions = rangeDays(r, "DATAPAGAMENTO");
        s.conditions.push_back(
            {QStringLiteral("FORMAPAGAMENTO"), CompareOp::Equal, withdrawalForm()});
        return s;
    }

    // The form compares exactly: "Sangria" is an order's payment, not a withdrawal.
    RecordCheck checkRecord() override
    {
        // Rows the condition lets through with another form are dropped here.
        return isWithdrawal(m_pagamento.rec) ? RecordCheck::InRange : RecordCheck::Filtered;
    }

    std::vector<ReportElement> titleLine() override
    {
        return {titleText(2052, 958, QStringLiteral("Relatório de Sangria, de:")),
                titleText(4073, 958, dayText(range().data1)),
                titleText(4875, 958, QStringLiteral("Até:")),
                // Clear of "Até:" in its bold face.
                titleText(5290, 958, dayText(range().data2))};
    }

    std::vector<ReportElement> headings() override
    {
        return {textElement(229, HeadingY, QStringLiteral("Nota:")),
                textElement(1073, HeadingY, QStringLiteral("Cliente:")),
                textElement(7300, HeadingY, QStringLiteral("Valor:"))};
    }

    void adjustHeading(ReportLayout& layout) override
    {
        // Only x changes; y stays where the common heading put it.
        if (ReportElement* op = layout.element(u"?USUARIOATUAL"))
            op->x = 5490;
    }

    std::vector<Band> bands() override
    {
        const FontSpec navy = font(9, false, Navy);
        const FontSpec blue = font(9, false, Blue);
        const FontSpec small = font(8);
        const auto money = QStringLiteral("n-14.`2");
        // TOTALDATA's amount is LOC:TOTALNOME, the name totalName gives level 1.
        return {
            band("GRUPOENTREGADOR", BandKind::GroupHeader, 167,
                 {text(21, 0, QStringLiteral("Entregador:"), navy),
                  field(729, 0, 560, QStringLiteral("PAG:CODIGOENTREGADOR"),
                        QStringLiteral("n06"), navy),
                  field(1396, 0, 3229, QStringLiteral("ENT:NOME"), QStringLiteral("s40"), navy)}),
            band("GRUPODATA", BandKind::GroupHeader, 167,
                 {text(83, 0, QStringLiteral("Data Pgto:"), blue),
                  field(750, 0, 800, QStringLiteral("PAG:DATAPAGAMENTO"), QStringLiteral("d06"),
                        blue),
                  field(1562, 0, 1600, QStringLiteral("PAG:FORMAPAGAMENTO"),
                        QStringLiteral("s20"), blue)}),
            band("ITENS", BandKind::Detail, 125,
                 {field(229, 0, 800, QStringLiteral("PAG:NUMEROSERVICO"), QStringLiteral("N08"),
                        small),
                  amount(6900, 0, WithdrawalRight, QStringLiteral("PAG:VALORPARCELA"),
                         QStringLiteral("N-11.`2"), small)}),
            band("TOTALDATA", BandKind::GroupFooter, 177,
                 {text(6052, 0, QStringLiteral("Total Data>"), blue),
                  amount(6729, 0, WithdrawalRight, QStringLiteral("LOC:TOTALNOME"), money,
                         blue)}),
            band("TOTALENTREGADOR", BandKind::GroupFooter, 177,
                 {text(5406, 0, QStringLiteral("Total Entregador>"), navy),
                  amount(6469, 0, WithdrawalRight, QStringLiteral("LOC:TOTALENTREGADOR"), money,
                         navy)})};
    }

    BandValues headerValues(int level) override
    {
        const auto& p = m_pagamento.rec;
        BandValues v;
        // Every header gets all three payment fields; the form is shown beside the payment day.
        v.setNumber(QStringLiteral("PAG:CODIGOENTREGADOR"), p.codigoEntregador)
            .setDate(QStringLiteral("PAG:DATAPAGAMENTO"), p.dataPagamento)
            .setText(QStringLiteral("PAG:FORMAPAGAMENTO"), p.formaPagamento);
        if (level == 0)
            v.setText(QStringLiteral("ENT:NOME"), delivererName(p.codigoEntregador));
        return v;
    }

    QString totalName(int level) const override
    {
        // Any level other than 0 gets LOC:TOTALNOME, the date level's total.
        return level == 0 ? QStringLiteral("LOC:TOTALENTREGADOR") : QStringLiteral("LOC:TOTALNOME");
    }

    tables::Table<startup::PagamentoRecord>& m_pagamento;
};

ReportProcedureSettings listSettings(const char* procedure, const char* pdf)
{
    // Only the procedure and PDF names are set; every other setting keeps its default.
    ReportProcedureSettings s;
    s.procedureName = QString::fromLatin1(procedure);
    s.pdfFileName = QString::fromLatin1(pdf);
    return s;
}

std::vector<RangeEntry> deliverersAndDays(const QString& daysPrompt)
{
    // Four entries in a fixed order: the range setups reach the day entries by index, 2 and 3.
    return {{RangeField::Numero1, QStringLiteral("Entregador, de:"), {}},
            {RangeField::Numero2, QStringLiteral("Até:"), {}},
            {RangeField::Data1, daysPrompt, {}},
            {RangeField::Data2, QStringLiteral("Até:"), {}}};
}

} // namespace

// ---- Settings, ranges and jobs ----------------------------------------------------------------

ReportProcedureSettings itensASeremEntreguesSettings()
{
    return listSettings("ItensASeremEntregues_1", "ItensASeremEntregues.PDF");
}

ReportRangeSetup itensASeremEntreguesRange()
{
    ReportRangeSetup s{QStringLiteral("ItensASeremEntregues"),
                       QStringLiteral("Itens a Serem Entregues"),
                       QStringLiteral("Selecione o período"),
                       deliverersAndDays(QStringLiteral("Período,  de:"))};
    // The tips go on the two day entries; the deliverer entries keep none.
    s.entries[2].tip = QStringLiteral("Data Inicial do Período");
    s.entries[3].tip = QStringLiteral("Data Final do Período");
    return s;
}

std::unique_ptr<ReportJob> makeItensASeremEntregues(shell::ProcedureContext& context)
{
    return std::make_unique<ItensASeremEntreguesList>(context);
}

ReportProcedureSettings itensNaoEntreguesSettings()
{
    return listSettings("ItensNaoEntregues_1", "ItensNaoEntregues.PDF");
}

ReportRangeSetup itensNaoEntreguesRange()
{
    ReportRangeSetup s{QStringLiteral("ItensNaoEntregues"),
                       QStringLiteral("Itens Não Entregues por Cliente"),
                       QStringLiteral("Selecione:"),
                       deliverersAndDays(QStringLiteral("Data, de:"))};
    // A fifth entry; its value comes back as range().cliente1, which ItensNaoEntreguesList
    // compares whole against each order's client name.
    s.entries.push_back({RangeField::Cliente1, QStringLiteral("Cliente:"),
                         QStringLiteral("Primeiro limite para seleção de clientes")});
    return s;
}

std::unique_ptr<ReportJob> makeItensNaoEntregues(shell::ProcedureContext& context)
{
    return std::make_unique<ItensNaoEntreguesList>(context);
}

ReportProcedureSettings itensNaoEntreguesDataSettings()
{
    return listSettings("ItensNaoEntreguesData_1", "ItensNaoEntreguesData.PDF");
}

ReportRangeSetup itensNaoEntreguesDataRange()
{
    // The same four entries as the by-client list, without the client entry or tips.
    return {QStringLiteral("ItensNaoEntreguesData"), QStringLiteral("Itens Não Entregues por Nota"),
            QStringLiteral("Selecione:"), deliverersAndDays(QStringLiteral("Data, de:"))};
}

std::unique_ptr<ReportJob> makeItensNaoEntreguesData(shell::ProcedureContext& context)
{
    return std::make_unique<ItensNaoEntreguesDataList>(context);
}

ReportProcedureSettings relatorioDeSangriaSettings()
{
    ReportProcedureSettings s = listSettings("RelatorioDeSangria_1", "RelatorioDeSangria.PDF");
    return s;
}

ReportRangeSetup relatorioDeSangriaRange()
{
    // Only days are asked: the withdrawal list takes every deliverer.
    return {QStringLiteral("RelatorioDeSangria"), QStringLiteral("Relatório de Sangria"),
            QStringLiteral("Selecione o período"),
            {{RangeField::Data1, QStringLiteral("Período,  de:"),
              QStringLiteral("Data Inicial do Período")},
             {RangeField::Data2, QStringLiteral("Até:"), QStringLiteral("Data Final do Período")}}};
}

std::unique_ptr<ReportJob> makeRelatorioDeSangria(shell::ProcedureContext& context)
{
    return std::make_unique<RelatorioDeSangriaList>(context);
}

} // namespace orders
