// RelatorioRecebimentos_resumido: the summary intake report.

#include "reports/relatorio_recebimentos_resumido.h"

#include "reports/order_collection.h"
#include "reports/report_support.h"

#include "platform/report/band_printer.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/tables/entregador.h"
#include "startup/tables/servico.h"

namespace reports {

using namespace platform::report;
using namespace shell::frames;
namespace tables = platform::tables;

namespace {

const QString OrderHeader = QStringLiteral("GRUPO_NOTA");
const QString OrderFooter = QStringLiteral("TOTAL_NOTA");

class RelatorioRecebimentosResumido final : public DelivererRowsReport {
public:
    RelatorioRecebimentosResumido(shell::ProcedureContext& context,
                                  const shell::ReportRange& range, SelectedItemsQueue rows)
        : DelivererRowsReport(
              context, range, std::move(rows), {{1}, {3}},
              {{DelivererHeader, DelivererFooter}, {OrderHeader, OrderFooter}},
              [this](int level) { return header(level); },
              [](int level, const tables::Value&, const std::optional<ReportGroups::Total>& total,
                 bool complete) {
                  return totalValues(level == 0 ? QStringLiteral(" Entregador>")
                                                : QStringLiteral(" da Nota>"),
                                     QStringLiteral("TOTAL"), total, complete);
              },
              {&context.tables().table(startup::servicoTable())}),
          m_servico(context.tables().table(startup::servicoTable()))
    {
    }

    ReportLayout layout() override;
    void printRecord(BandPrinter& printer) override
    {
        const SelectedItem& r = row();
        groups().start(printer, {std::int64_t(r.num[0]), std::int64_t(r.num[2])});
        groups().add(r.valor[0]);
    }

private:
    BandValues header(int level)
    {
        const SelectedItem& r = row();
        if (level == 0)
            return delivererHeaderValues(QStringLiteral("NUM_1:Q"), entregador(), r.num[0]);
        return BandValues()
            .setNumber(QStringLiteral("NUM_3:Q"), r.num[2])
            .setNumber(QStringLiteral("NUM_2:Q"), r.num[1])
            .setText(QStringLiteral("TEXTO_4:Q"), r.texto[3])
            .setDate(QStringLiteral("NUM_5:Q"), platform::DayNumber{r.num[4]})
            .setText(QStringLiteral("LOC:SITUACAO"), state(r.num[0], r.num[2]));
    }

    // The order's state as it stands now; blank when the order is gone.
    QString state(std::int32_t deliverer, std::int32_t number)
    {
        m_servico.rec = startup::ServicoRecord{};
        m_servico.rec.codigoEntregador = deliverer;
        m_servico.rec.numeroServico = *platform::Decimal<9, 0>::fromInteger(number);
        if (!m_servico.get(QStringLiteral("CHAVE_06")))
            return {};
        if (m_servico.rec.baixaServico == 0)
            return QStringLiteral("* EM ABERTO *");
        return trimmedName(m_servico.rec.obs).isEmpty() ? QStringLiteral("* BAIXADA *")
                                                        : QStringLiteral("* CANCELADA *");
    }

    tables::Table<startup::ServicoRecord>& m_servico;
};

ReportLayout RelatorioRecebimentosResumido::layout()
{
    const QString title = orderNumbersTitle(
        QStringLiteral("Relatório de Entradas (RESUMIDO), de: %1 Até: %2"), range());
    ReportLayout layout = shopLayout(app(), title, {});
    const FontSpec navy = arial(9, Navy);
    const FontSpec plain = arial(9);
    FontSpec bold = plain;
    bold.bold = true;
    auto& b = layout.bands;
    b.push_back(delivererHeaderBand(QStringLiteral("NUM_1:Q"), 83, 802, 250, 40));
    b.push_back({OrderHeader, BandKind::GroupHeader, 200,
                 {textElement(83, 20, QStringLiteral("Nota:"), plain),
                  fieldElement(450, 20, 700, QStringLiteral("NUM_3:Q"),
                               QString::fromLatin1(OrderPicture), bold, Align::Right),
                  textElement(1250, 20, QStringLiteral("Cliente:"), plain),
                  fieldElement(1800, 20, 560, QStringLiteral("NUM_2:Q"),
                               QString::fromLatin1(CodePicture), plain),
                  fieldElement(2400, 20, 2900, QStringLiteral("TEXTO_4:Q"), QStringLiteral("s40"),
                               plain),
                  textElement(5000, 20, QStringLiteral("Entrada:"), plain),
                  fieldElement(5600, 20, 750, QStringLiteral("NUM_5:Q"),
                               QString::fromLatin1(DatePicture), plain),
                  fieldElement(6400, 20, 1400, QStringLiteral("LOC:SITUACAO"),
                               QStringLiteral("s20"), plain, Align::Center)}});
    b.push_back({OrderFooter, BandKind::GroupFooter, 300,
                 {lineElement(4700, 10, 3000, 0), lineElement(4700, 40, 3000, 0),
                  fieldElement(3800, 70, 2100, QStringLiteral("ROTULO"), {}, plain, Align::Right),
                  fieldElement(6000, 70, 1470, QStringLiteral("TOTAL"),
                               QString::fromLatin1(TotalPicture), plain, Align::Right)}});
    b.push_back({DelivererFooter, BandKind::GroupFooter, 300,
                 {lineElement(4700, 20, 3000, 0),
                  fieldElement(3800, 60, 2100, QStringLiteral("ROTULO"), {}, navy, Align::Right),
                  fieldElement(6000, 60, 1470, QStringLiteral("TOTAL"),
                               QString::fromLatin1(TotalPicture), navy, Align::Right)}});
    return layout;
}

} // namespace

ReportProcedureSettings relatorioRecebimentosResumidoSettings()
{
    return reportSettings(QStringLiteral("RelatorioRecebimentos_resumido_2"),
                          QStringLiteral("RelatorioRecebimentos_resumido.PDF"));
}

std::unique_ptr<ItemCollector> makeIntakeSummaryCollector(shell::ProcedureContext& context,
                                                          const shell::ReportRange& range)
{
    OrderItemsSelection s = ordersNumbered(range);
    return std::make_unique<OrderItemsCollector>(context, std::move(s));
}

std::unique_ptr<ReportJob> makeRelatorioRecebimentosResumido(shell::ProcedureContext& context,
                                                             const shell::ReportRange& range,
                                                             SelectedItemsQueue rows)
{
    return std::make_unique<RelatorioRecebimentosResumido>(context, range, std::move(rows));
}

} // namespace reports
