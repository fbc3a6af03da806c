// Relatorio_canceladas: the cancelled-orders report.

#include "reports/relatorio_canceladas.h"

#include "reports/order_collection.h"
#include "reports/report_support.h"

#include "platform/report/band_printer.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/order_marks.h"
#include "startup/tables/entregador.h"
#include "startup/tables/servico.h"

namespace reports {

using namespace platform::report;
using namespace shell::reporting;
namespace tables = platform::tables;

namespace {

// Band name used both by the layout and by printRecord.
const QString ItemLine = QStringLiteral("ITENS");

// Rows are sorted by deliverer, then by order number, with a single group level bound to the
// deliverer header and footer. The header lambda fills in the deliverer of the row that opens the
// group. The footer lambda labels the group and shows the sum of the item values added in
// printRecord.
class RelatorioCanceladas final : public DelivererRowsReport {
public:
    RelatorioCanceladas(shell::ProcedureContext& context, const shell::ReportRange& range,
                        SelectedItemsQueue rows)
        : DelivererRowsReport(
              context, range, std::move(rows),
              {keyOn<&ItemRow::entregador>(), keyOn<&ItemRow::pedido>()},
              {{DelivererHeader, DelivererFooter}},
              [this](int) {
                  // Reads the deliverer from the row being printed when its group opens.
                  return delivererHeaderValues(bandField<&ItemRow::entregador>(), entregador(),
                                               rowAs<ItemRow>().entregador);
              },
              [](int, const tables::Value&, const std::optional<ReportGroups::Total>& total,
                 bool complete) {
                  // The sum goes to LOC:TOTALENTREGADOR, the name of the field in the footer band
                  // laid out below; `complete` is passed on to totalValues.
                  return totalValues(QStringLiteral(" Entregador>"),
                                     QStringLiteral("LOC:TOTALENTREGADOR"), total, complete);
              })
    {
    }

    ReportLayout layout() override;
    void printRecord(BandPrinter& printer) override;
};

ReportLayout RelatorioCanceladas::layout()
{
    // The title shows the order-number limits of the range.
    const QString title = orderNumbersTitle(
        QStringLiteral("Relatório de Notas Canceladas, de: %1 Até: %2"), range());
    ReportLayout layout = shopLayout(
        app(), title,
        {columnHeading(167, QStringLiteral("Nota:")),
         columnHeading(1448, QStringLiteral("Cliente:")),
         columnHeading(3771, QStringLiteral("Entrada:")),
         columnHeading(4750, QStringLiteral("Valor:")),
         columnHeading(5510, QStringLiteral("OBS:"))});
    const FontSpec navy = arial(9, Navy);
    const FontSpec line = arial(8);
    auto& b = layout.bands;
    // Deliverer header band, with the same field name the header lambda fills.
    b.push_back(delivererHeaderBand(bandField<&ItemRow::entregador>(), 83, 802));
    b.push_back({ItemLine, BandKind::Detail, 177,
                 {fieldElement(10, 10, 560, bandField<&ItemRow::pedido>(),
                               QString::fromLatin1(OrderPicture), line, Align::Right),
                  fieldElement(680, 10, 480, bandField<&ItemRow::cliente>(),
                               QString::fromLatin1(CodePicture), line),
                  fieldElement(1115, 10, 2552, bandField<&ItemRow::nomeCliente>(),
                               QStringLiteral("s40"), line),
                  fieldElement(3688, 10, 640, bandField<&ItemRow::entrada>(),
                               QString::fromLatin1(DatePicture), line),
                  fieldElement(4354, 10, 780, bandField<&ItemRow::total>(),
                               QString::fromLatin1(AmountPicture), line, Align::Right),
                  fieldElement(5167, 10, 2700, bandField<&ItemRow::obs>(), QStringLiteral("s50"),
                               line)}});
    // Deliverer footer: a rule, then the ROTULO label and the total. These field names must match
    // the ones the footer lambda sets.
    b.push_back({DelivererFooter, BandKind::GroupFooter, 323,
                 {lineElement(3188, 73, 1938, 0),
                  fieldElement(2400, 135, 1700, QStringLiteral("ROTULO"), {}, navy, Align::Right),
                  fieldElement(4100, 135, 1034, QStringLiteral("LOC:TOTALENTREGADOR"),
                               QString::fromLatin1(TotalPicture), navy, Align::Right)}});
    return layout;
}

void RelatorioCanceladas::printRecord(BandPrinter& printer)
{
    // A copy of the current row, used for the group key, the sum and the detail band.
    const ItemRow r = rowAs<ItemRow>();
    // The group is started with this row's deliverer before its value is added, so the value
    // counts toward this row's deliverer group.
    groups().start(printer, {std::int64_t(r.entregador)});
    // Item values summed into the deliverer footer total.
    groups().add(r.total);
    printer.printBand(ItemLine,
                      rowValues<&ItemRow::pedido, &ItemRow::cliente, &ItemRow::nomeCliente,
                                &ItemRow::entrada, &ItemRow::total, &ItemRow::obs>(r));
}

} // namespace

ReportProcedureSettings relatorioCanceladasSettings()
{
    // The procedure name and the PDF file it writes.
    return reportSettings(QStringLiteral("Relatorio_canceladas_2"),
                          QStringLiteral("Relatorio_canceladas.PDF"));
}

std::unique_ptr<ItemCollector> makeCancelledOrdersCollector(shell::ProcedureContext& context,
                                                            const shell::ReportRange& range)
{
    // Deliverer and order-number limits taken from the range.
    OrderItemsSelection s = ordersNumbered(range);
    // Only orders whose BAIXASERVICO equals 1, that is settled orders, are read.
    s.orderConditions.push_back(
        {QStringLiteral("BAIXASERVICO"), tables::CompareOp::Equal, std::int64_t(1)});
    // Settled and paid in full (a total that is not zero): not cancelled.
    s.acceptOrder = [](const startup::ServicoRecord& o) {
        // A settled order that is paid in full is rejected, so only orders settled without full
        // payment remain.
        return !startup::isPaidInFull(o);
    };
    // Remarks are kept so the OBS column has text to print.
    s.keepRemarks = true;
    return std::make_unique<OrderItemsCollector>(context, std::move(s));
}

std::unique_ptr<ReportJob> makeRelatorioCanceladas(shell::ProcedureContext& context,
                                                   const shell::ReportRange& range,
                                                   SelectedItemsQueue rows)
{
    return std::make_unique<RelatorioCanceladas>(context, range, std::move(rows));
}

} // namespace reports
