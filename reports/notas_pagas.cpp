// RelatorioNotasPagas: the paid-orders report.

#include "reports/notas_pagas.h"

#include "reports/report_support.h"

#include "platform/report/band_printer.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"

namespace reports {

using namespace platform::report;
using namespace shell::frames;
namespace tables = platform::tables;

namespace {

const QString FormHeader = QStringLiteral("GRUPOFORMA");
const QString DateHeader = QStringLiteral("GRUPODATA");
const QString PaymentLine = QStringLiteral("DETALHE");
const QString DateFooter = QStringLiteral("TOTALDATA");
const QString FormFooter = QStringLiteral("TOTALFORMA");

class NotasPagas final : public TableReportJob {
public:
    NotasPagas(shell::ProcedureContext& context, const shell::ReportRange& range)
        : TableReportJob(context,
                         {&context.tables().table(startup::pagamentoTable()),
                          &context.tables().table(startup::clientesTable()),
                          &context.tables().table(startup::entregadorTable()),
                          &context.tables().table(startup::servicoTable()),
                          &context.tables().table(startup::usuarioTable())},
                         source(range)),
          m_range(range), m_pagamento(context.tables().table(startup::pagamentoTable())),
          m_clientes(context.tables().table(startup::clientesTable())),
          m_entregador(context.tables().table(startup::entregadorTable())),
          m_servico(context.tables().table(startup::servicoTable())),
          m_groups({{DelivererHeader, DelivererFooter},
                    {FormHeader, FormFooter},
                    {DateHeader, DateFooter}},
                   [this](int level) { return header(level); },
                   [](int level, const tables::Value&,
                      const std::optional<ReportGroups::Total>& total,
                      bool complete) { return footer(level, total, complete); })
    {
    }

    ReportLayout layout() override;
    void printRecord(BandPrinter& printer) override;
    void finish(BandPrinter& printer, bool complete) override
    {
        m_groups.finish(printer, complete);
    }

private:
    // Deliverer, form, day and order number, within the range; the bounds bound as values.
    static ReportSource source(const shell::ReportRange& range)
    {
        ReportSource s;
        s.order = {{QStringLiteral("CODIGOENTREGADOR")},
                   {QStringLiteral("FORMAPAGAMENTO"), false, true},
                   {QStringLiteral("DATAPAGAMENTO")},
                   {QStringLiteral("NUMEROSERVICO")}};
        s.conditions = {
            {QStringLiteral("CODIGOENTREGADOR"), tables::CompareOp::GreaterEqual,
             std::int64_t(range.numero1)},
            {QStringLiteral("CODIGOENTREGADOR"), tables::CompareOp::LessEqual,
             std::int64_t(range.numero2)},
            {QStringLiteral("DATAPAGAMENTO"), tables::CompareOp::GreaterEqual,
             std::int64_t(range.data1)},
            {QStringLiteral("DATAPAGAMENTO"), tables::CompareOp::LessEqual,
             std::int64_t(range.data2)}};
        return s;
    }

    BandValues header(int level)
    {
        const auto& p = m_pagamento.rec;
        switch (level) {
        case 0:
            return delivererHeaderValues(QStringLiteral("PAG:CODIGOENTREGADOR"), m_entregador,
                                         p.codigoEntregador);
        case 1:
            return BandValues().setText(QStringLiteral("PAG:FORMAPAGAMENTO"), p.formaPagamento);
        default:
            return BandValues().setDate(QStringLiteral("PAG:DATAPAGAMENTO"), p.dataPagamento);
        }
    }

    static BandValues footer(int level, const std::optional<ReportGroups::Total>& total,
                             bool complete)
    {
        static const QString what[] = {QStringLiteral(" Entregador>"),
                                       QStringLiteral(" Forma de Pgto.>"),
                                       QStringLiteral(" Data>")};
        return totalValues(what[level], QStringLiteral("TOTAL"), total, complete);
    }

    // The payment's order and client; a missing one leaves its record cleared.
    void lookUp()
    {
        m_servico.rec = startup::ServicoRecord{};
        m_servico.rec.codigoEntregador = m_pagamento.rec.codigoEntregador;
        m_servico.rec.numeroServico = m_pagamento.rec.numeroServico;
        if (!m_servico.get(QStringLiteral("CHAVE_06")))
            m_servico.rec = startup::ServicoRecord{};
        m_clientes.rec = startup::ClientesRecord{};
        m_clientes.rec.codigo = std::uint32_t(m_servico.rec.codigoCliente);
        if (m_servico.rec.codigoCliente == 0 || !m_clientes.get(QStringLiteral("CHAVE_01")))
            m_clientes.rec = startup::ClientesRecord{};
    }

    shell::ReportRange m_range;
    tables::Table<startup::PagamentoRecord>& m_pagamento;
    tables::Table<startup::ClientesRecord>& m_clientes;
    tables::Table<startup::EntregadorRecord>& m_entregador;
    tables::Table<startup::ServicoRecord>& m_servico;
    ReportGroups m_groups;
};

ReportLayout NotasPagas::layout()
{
    const QString title =
        periodTitle(QStringLiteral("Relatório de Notas Pagas, de: %1 Até: %2"), m_range);
    ReportLayout layout = shopLayout(
        app(), title,
        {columnHeading(229, QStringLiteral("Nota:")),
         columnHeading(1073, QStringLiteral("Cliente:")),
         columnHeading(3896, QStringLiteral("Banco:")),
         columnHeading(4396, QStringLiteral("Agência:")),
         columnHeading(5021, QStringLiteral("Conta Corrente:")),
         columnHeading(6375, QStringLiteral("Cheque:")),
         columnHeading(7279, QStringLiteral("Valor:"))});
    const FontSpec navy = arial(9, Navy);
    const FontSpec red = arial(9, DarkRed);
    const FontSpec blue = arial(9, Blue);
    const FontSpec line = arial(8);
    auto& b = layout.bands;
    b.push_back(delivererHeaderBand(QStringLiteral("PAG:CODIGOENTREGADOR"), 21, 729));
    b.push_back({FormHeader, BandKind::GroupHeader, 167,
                 {textElement(83, 0, QStringLiteral("Forma de Pgto:"), red),
                  fieldElement(1062, 0, 2000, QStringLiteral("PAG:FORMAPAGAMENTO"),
                               QStringLiteral("s20"), red)}});
    b.push_back({DateHeader, BandKind::GroupHeader, 167,
                 {textElement(83, 0, QStringLiteral("Data Pgto:"), blue),
                  fieldElement(750, 0, 1000, QStringLiteral("PAG:DATAPAGAMENTO"),
                               QString::fromLatin1(DatePicture), blue)}});
    b.push_back({PaymentLine, BandKind::Detail, 167,
                 {fieldElement(0, 0, 580, QStringLiteral("PAG:NUMEROSERVICO"),
                               QString::fromLatin1(OrderPicture), line, Align::Right),
                  fieldElement(615, 0, 3200, QStringLiteral("CLI:NOME"), QStringLiteral("s40"),
                               line),
                  fieldElement(3906, 0, 450, QStringLiteral("PAG:NRBANCO"), QStringLiteral("s6"),
                               line),
                  fieldElement(4385, 0, 580, QStringLiteral("PAG:NRAGENCIA"), QStringLiteral("s8"),
                               line),
                  fieldElement(4979, 0, 1000, QStringLiteral("PAG:NRCONTACORRENTE"),
                               QStringLiteral("s15"), line),
                  fieldElement(6000, 0, 1200, QStringLiteral("PAG:NRCHEQUE"), QStringLiteral("s20"),
                               line),
                  fieldElement(7031, 0, 800, QStringLiteral("PAG:VALORPARCELA"),
                               QString::fromLatin1(AmountPicture), line, Align::Right)}});
    const auto total = [](const QString& name, int labelX, const FontSpec& font) {
        return Band{name, BandKind::GroupFooter, 167,
                    {fieldElement(labelX, 0, 6631 - labelX, QStringLiteral("ROTULO"), {}, font,
                                  Align::Right),
                     fieldElement(6631, 0, 1200, QStringLiteral("TOTAL"),
                                  QString::fromLatin1(TotalPicture), font, Align::Right)}};
    };
    b.push_back(total(DateFooter, 5000, blue));
    b.push_back(total(FormFooter, 4600, red));
    b.push_back(total(DelivererFooter, 4600, navy));
    return layout;
}

void NotasPagas::printRecord(BandPrinter& printer)
{
    const auto& p = m_pagamento.rec;
    m_groups.start(printer, {std::int64_t(p.codigoEntregador), p.formaPagamento,
                             std::int64_t(p.dataPagamento.value)});
    lookUp();
    m_groups.add(*ReportGroups::Total::from(p.valorParcela));
    printer.printBand(PaymentLine,
                      BandValues()
                          .setAmount(QStringLiteral("PAG:NUMEROSERVICO"), p.numeroServico)
                          .setText(QStringLiteral("CLI:NOME"), m_clientes.rec.nome)
                          .setText(QStringLiteral("PAG:NRBANCO"), p.nrBanco)
                          .setText(QStringLiteral("PAG:NRAGENCIA"), p.nrAgencia)
                          .setText(QStringLiteral("PAG:NRCONTACORRENTE"), p.nrContaCorrente)
                          .setText(QStringLiteral("PAG:NRCHEQUE"), p.nrCheque)
                          .setAmount(QStringLiteral("PAG:VALORPARCELA"), p.valorParcela));
}

} // namespace

ReportProcedureSettings notasPagasSettings()
{
    return reportSettings(QStringLiteral("RelatorioNotasPagas_1"),
                          QStringLiteral("RelatorioNotasPagas.PDF"), true);
}

std::unique_ptr<ReportJob> makeNotasPagas(shell::ProcedureContext& context,
                                          const shell::ReportRange& range)
{
    return std::make_unique<NotasPagas>(context, range);
}

} // namespace reports
