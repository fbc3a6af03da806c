// RelatorioRecebimentos: the intake report.

#include "reports/relatorio_recebimentos.h"

#include "reports/order_collection.h"
#include "reports/report_support.h"
#include "startup/order_items.h"

#include "platform/report/band_printer.h"
#include "platform/tables/collation.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"

namespace reports {

using namespace platform::report;
using namespace shell::reporting;
namespace tables = platform::tables;

namespace {

// Band names; each header is paired with its footer in the constructor's group list.
const QString GarmentHeader = QStringLiteral("GRUPOROUPA");
const QString DateHeader = QStringLiteral("GRUPODATA");
const QString ItemLine = QStringLiteral("DETALHE");
const QString DateFooter = QStringLiteral("TOTALDATA");
const QString GarmentFooter = QStringLiteral("TOTALROUPA");
// Quantity picture with two decimals, so fractional quantities such as kilos print whole.
const QString QuantityPicture = QStringLiteral("n-9.2");

using Quantity = platform::Decimal<11, 2>;

// Three group levels: deliverer (0), garment (1) and entry date (2). They follow the order of
// intakeKey and of the keys passed to groups().start. header and footer dispatch on the level; the
// piece sums are kept here, apart from the money total that the groups hold.
class RelatorioRecebimentos final : public DelivererRowsReport {
public:
    RelatorioRecebimentos(shell::ProcedureContext& context, const shell::ReportRange& range,
                          SelectedItemsQueue rows)
        : DelivererRowsReport(context, range, std::move(rows), intakeKey(),
                              {{DelivererHeader, DelivererFooter},
                               {GarmentHeader, GarmentFooter},
                               {DateHeader, DateFooter}},
                              [this](int level) { return header(level); },
                              [this](int level, const tables::Value&,
                                     const std::optional<ReportGroups::Total>& total,
                                     bool complete) { return footer(level, total, complete); })
    {
    }

    ReportLayout layout() override;
    void printRecord(BandPrinter& printer) override;

private:
    BandValues header(int level)
    {
        // The row whose group is opening.
        const ItemRow r = rowAs<ItemRow>();
        switch (level) {
        case 0:
            return delivererHeaderValues(bandField<&ItemRow::entregador>(), entregador(),
                                         r.entregador);
        case 1:
            // Garment header: the garment name of the row.
            return rowValues<&ItemRow::roupa>(r);
        default:
            // Entry-date header, level 2.
            return rowValues<&ItemRow::entrada>(r);
        }
    }

    // The date and deliverer footers show the money; the garment and deliverer footers the
    // pieces, summed exactly and shown with the decimals they have (kilos).
    BandValues footer(int level, const std::optional<ReportGroups::Total>& total, bool complete)
    {
        // Date footer: the money total for the day goes to LOC:TOTALNOME.
        if (level == 2) {
            return totalValues(QStringLiteral(" Data>"), QStringLiteral("LOC:TOTALNOME"), total,
                               complete);
        }
        if (level == 1) {
            // Garment footer: a label with no money total. The pieces are shown only while the
            // garment sum is present; otherwise LOC:TOTALROUPA is left unset.
            BandValues v = totalValues(QStringLiteral(" Roupa>"), {}, std::nullopt, complete);
            if (m_garmentPieces)
                v.setText(QStringLiteral("LOC:TOTALROUPA"), pieces(*m_garmentPieces));
            // Reset after each garment footer, so the next garment starts from zero even if the
            // previous sum was emptied.
            m_garmentPieces = Quantity{};
            return v;
        }
        // Deliverer footer: two labels, one for pieces and one for money.
        BandValues v;
        v.setText(QStringLiteral("ROTULO"), totalLabel(QStringLiteral(" Itens>"), complete));
        v.setText(QStringLiteral("ROTULO2"), totalLabel(QStringLiteral(" Entregador>"), complete));
        if (m_delivererPieces)
            v.setText(QStringLiteral("LOC:TOTAL_PECAS"), pieces(*m_delivererPieces));
        if (total)
            v.setAmount(QStringLiteral("LOC:TOTALENTREGADOR"), *total);
        // Reset so the next deliverer's pieces start from zero.
        m_delivererPieces = Quantity{};
        return v;
    }

    // Raw quantity turned into text with two decimals.
    static QString pieces(const Quantity& sum) { return startup::quantityText(sum.raw(), 2); }

    // Adds only while the sum is present; once empty, it stays empty until the footer resets it.
    static void addTo(std::optional<Quantity>& sum, const Quantity& amount)
    {
        if (sum)
            sum = platform::checkedAdd(*sum, amount);
    }

    // Both piece sums start at zero.
    std::optional<Quantity> m_garmentPieces = Quantity{};
    std::optional<Quantity> m_delivererPieces = Quantity{};
};

ReportLayout RelatorioRecebimentos::layout()
{
    // The title shows the entry-date period of the range.
    const QString title =
        periodTitle(QStringLiteral("Relatório de Entradas, de: %1 Até: %2"), range());
    ReportLayout layout = shopLayout(
        app(), title,
        {columnHeading(708, QStringLiteral("Cliente:")),
         columnHeading(2667, QStringLiteral("Nota:")),
         columnHeading(3281, QStringLiteral("Qtde:")),
         columnHeading(3906, QStringLiteral("Tecido:")),
         columnHeading(4958, QStringLiteral("Cor:")),
         columnHeading(5698, QStringLiteral("Data da Saída:")),
         columnHeading(7010, QStringLiteral("Valor:"))});
    const FontSpec navy = arial(9, Navy);
    const FontSpec purple = arial(9, Purple);
    const FontSpec blue = arial(9, Blue);
    const FontSpec line = arial(8);
    auto& b = layout.bands;
    b.push_back(delivererHeaderBand(bandField<&ItemRow::entregador>(), 83, 802));
    b.push_back({GarmentHeader, BandKind::GroupHeader, 229,
                 {textElement(83, 0, QStringLiteral("Roupa:"), purple),
                  fieldElement(583, 0, 1500, bandField<&ItemRow::roupa>(), QStringLiteral("s15"),
                               purple)}});
    b.push_back({DateHeader, BandKind::GroupHeader, 177,
                 {textElement(83, 0, QStringLiteral("Entrada:"), blue),
                  fieldElement(635, 0, 1000, bandField<&ItemRow::entrada>(),
                               QString::fromLatin1(DatePicture), blue)}});
    b.push_back({ItemLine, BandKind::Detail, 167,
                 {fieldElement(73, 0, 480, bandField<&ItemRow::cliente>(),
                               QString::fromLatin1(CodePicture), line),
                  fieldElement(583, 0, 1960, bandField<&ItemRow::nomeCliente>(),
                               QStringLiteral("s30"), line),
                  fieldElement(2573, 0, 560, bandField<&ItemRow::pedido>(),
                               QString::fromLatin1(OrderPicture), line, Align::Right),
                  fieldElement(3150, 0, 480, bandField<&ItemRow::quantidade>(), QuantityPicture,
                               line, Align::Right),
                  fieldElement(3688, 0, 990, bandField<&ItemRow::tecido>(), QStringLiteral("s15"),
                               line),
                  fieldElement(4698, 0, 990, bandField<&ItemRow::cor>(), QStringLiteral("s15"),
                               line),
                  fieldElement(5800, 0, 700, bandField<&ItemRow::entrega>(),
                               QString::fromLatin1(DatePicture), line, Align::Right),
                  fieldElement(6650, 0, 820, bandField<&ItemRow::total>(),
                               QString::fromLatin1(AmountPicture), line, Align::Right)}});
    // Right-aligned label at x 3800, width 2100, shared by the three footers.
    const auto label = [](int y, const QString& name, const FontSpec& font) {
        return fieldElement(3800, y, 2100, name, {}, font, Align::Right);
    };
    // Date footer fields, matching what footer sets at level 2.
    b.push_back({DateFooter, BandKind::GroupFooter, 177,
                 {label(0, QStringLiteral("ROTULO"), blue),
                  fieldElement(6000, 0, 1470, QStringLiteral("LOC:TOTALNOME"),
                               QString::fromLatin1(TotalPicture), blue, Align::Right)}});
    // Garment footer; the pieces arrive as ready text, so no picture is given.
    b.push_back({GarmentFooter, BandKind::GroupFooter, 177,
                 {label(0, QStringLiteral("ROTULO"), purple),
                  fieldElement(6000, 0, 1470, QStringLiteral("LOC:TOTALROUPA"), {},
                               purple, Align::Right)}});
    b.push_back({DelivererFooter, BandKind::GroupFooter, 573,
                 {label(0, QStringLiteral("ROTULO"), navy),
                  fieldElement(6000, 0, 1470, QStringLiteral("LOC:TOTAL_PECAS"), {},
                               navy, Align::Right),
                  label(219, QStringLiteral("ROTULO2"), navy),
                  fieldElement(6000, 219, 1470, QStringLiteral("LOC:TOTALENTREGADOR"),
                               QString::fromLatin1(TotalPicture), navy, Align::Right)}});
    return layout;
}

void RelatorioRecebimentos::printRecord(BandPrinter& printer)
{
    const ItemRow r = rowAs<ItemRow>();
    // Garments compare as the 50 characters of the row: case and inner blanks make groups.
    groups().start(printer, {std::int64_t(r.entregador), trimmedName(r.roupa),
                             std::int64_t(r.entrada.value)});
    // Money summed into the group totals.
    groups().add(r.total);
    // The quantity is added to both piece sums, which footer shows and resets.
    addTo(m_garmentPieces, r.quantidade);
    addTo(m_delivererPieces, r.quantidade);
    printer.printBand(ItemLine,
                      rowValues<&ItemRow::cliente, &ItemRow::nomeCliente, &ItemRow::pedido,
                                &ItemRow::quantidade, &ItemRow::tecido, &ItemRow::cor,
                                &ItemRow::entrega, &ItemRow::total>(r));
}

} // namespace

// Deliverer, then garment, then entry date. printRecord starts the groups in the same order, and
// the group boundaries depend on the rows arriving sorted this way.
RowKey intakeKey()
{
    return {keyOn<&ItemRow::entregador>(), keyOn<&ItemRow::roupa>(), keyOn<&ItemRow::entrada>()};
}

// Limits are compared folded. A blank upper limit accepts every name, so `from` "CALCA" with a
// blank `to` accepts "CAMISA" but not "BLUSA".
bool nameInRange(const QString& name, const QString& from, const QString& to)
{
    using platform::tables::compareFolded;
    // Every name comes at or after a blank lower limit.
    if (!trimmedName(from).isEmpty() && compareFolded(name, from) < 0)
        return false;
    // The upper limit is inclusive: a name equal to `to` passes.
    return trimmedName(to).isEmpty() || compareFolded(name, to) <= 0;
}

ReportProcedureSettings relatorioRecebimentosSettings()
{
    return reportSettings(QStringLiteral("RelatorioRecebimentos_2"),
                          QStringLiteral("RelatorioRecebimentos.PDF"));
}

std::unique_ptr<ItemCollector> makeIntakeCollector(shell::ProcedureContext& context,
                                                   const shell::ReportRange& range)
{
    // Deliverer limits, entry days and client all come from the range.
    OrderItemsSelection s;
    s.firstDeliverer = range.numero1;
    s.lastDeliverer = range.numero2;
    s.entryDays = OrderItemsSelection::EntryDays{range.data1, range.data2};
    s.client = range.cliente1;
    // Without garment and fabric limits every item passes: no item is tested at all.
    const bool anyLimit = !trimmedName(range.produto1).isEmpty()
                          || !trimmedName(range.produto2).isEmpty()
                          || !trimmedName(range.nome1).isEmpty()
                          || !trimmedName(range.nome2).isEmpty();
    if (anyLimit) {
        // The range is captured by value, so the test does not depend on the caller's copy.
        // Garments are checked against produto1 and produto2, fabrics against nome1 and nome2.
        s.acceptItem = [range](const startup::ItensRecord& i) {
            return nameInRange(i.nomeRoupa, range.produto1, range.produto2)
                && nameInRange(i.nomeTecido, range.nome1, range.nome2);
        };
    }
    // A first date after the last date selects nothing.
    s.selectsNothing = range.data1 > range.data2;
    s.testsReadRowFields = true;
    return std::make_unique<OrderItemsCollector>(context, std::move(s));
}

std::unique_ptr<ReportJob> makeRelatorioRecebimentos(shell::ProcedureContext& context,
                                                     const shell::ReportRange& range,
                                                     SelectedItemsQueue rows)
{
    // The job takes ownership of the collected rows.
    return std::make_unique<RelatorioRecebimentos>(context, range, std::move(rows));
}

} // namespace reports
