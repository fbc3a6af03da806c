// RelatorioNotasPagas: the paid-orders report.

#include "reports/notas_pagas.h"

#include "reports/report_support.h"

#include "platform/report/band_printer.h"
#include "platform/tables/ordered_read.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace reports {

using namespace platform::report;
using namespace shell::reporting;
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
        // The period bounds the read through the payment date's key (whose rows all have a
        // date: a period from day 0 reads the file); the rest of the order is made for the run.
        if (range.data1 > 0)
            s.key = QStringLiteral("CHAVE_02");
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

    // The client code of the order (deliverer, number): 0 when the order is missing or names no
    // client. Orders the period's payments need were read together when the source opened; one
    // that was not among them (a payment saved since) is read by its key and kept.
    std::int32_t orderClient(std::int32_t deliverer, std::int64_t number)
    {
        const std::uint64_t key = orderKey(deliverer, number);
        if (const auto it = m_orderClients.find(key); it != m_orderClients.end())
            return it->second;
        m_servico.rec = startup::ServicoRecord{};
        m_servico.rec.codigoEntregador = deliverer;
        m_servico.rec.numeroServico = *platform::Decimal<9, 0>::fromRaw(number);
        const std::int32_t client =
            m_servico.get(QStringLiteral("CHAVE_06")) ? m_servico.rec.codigoCliente : 0;
        m_servico.rec = startup::ServicoRecord{};
        m_orderClients.emplace(key, client);
        return client;
    }

    // The name of a client by its code, read once per run; blank for code 0 or a missing client.
    const QString& clientName(std::int32_t code)
    {
        static const QString blank;
        if (code == 0)
            return blank;
        if (const auto it = m_clientNames.constFind(code); it != m_clientNames.cend())
            return *it;
        m_clientes.rec = startup::ClientesRecord{};
        m_clientes.rec.codigo = std::uint32_t(code);
        const QString name = m_clientes.get(QStringLiteral("CHAVE_01")) ? m_clientes.rec.nome
                                                                        : QString();
        m_clientes.rec = startup::ClientesRecord{};
        return *m_clientNames.insert(code, name);
    }

    static std::int64_t number(const tables::Value& v)
    {
        const auto* n = std::get_if<std::int64_t>(&v);
        return n ? *n : 0;
    }

    static std::uint64_t orderKey(std::int32_t deliverer, std::int64_t number)
    {
        return (std::uint64_t(std::uint32_t(deliverer)) << 32) | std::uint32_t(number);
    }

    void openSource() override
    {
        releaseLookups();
        m_lookups = Lookups::Payments;
        TableReportJob::openSource();
    }

    // The payments in order first, then their orders' clients.
    bool prepare(const platform::TimeSlice& slice) override;
    int preparedPercent() const override;

    void closeTables() override
    {
        releaseLookups();
        TableReportJob::closeTables();
    }

    void gatherNeededOrders();
    bool openPass();
    bool lookupStep();
    void releaseLookups()
    {
        std::unordered_map<std::uint64_t, std::int32_t>().swap(m_orderClients);
        m_clientNames = {};
        std::vector<std::pair<std::int32_t, std::int64_t>>().swap(m_needed);
        m_pass.reset();
        m_passRanges.clear();
        m_lookupAt = 0;
    }
    void lookupsFailed()
    {
        releaseLookups();
        m_lookups = Lookups::Done;
    }

    shell::ReportRange m_range;
    tables::Table<startup::PagamentoRecord>& m_pagamento;
    tables::Table<startup::ClientesRecord>& m_clientes;
    tables::Table<startup::EntregadorRecord>& m_entregador;
    tables::Table<startup::ServicoRecord>& m_servico;
    ReportGroups m_groups;
    // For the run: the client code of each order looked up, and the client names by code.
    std::unordered_map<std::uint64_t, std::int32_t> m_orderClients;
    QHash<std::int32_t, QString> m_clientNames;
    // The preparation of the lookups: the orders the period's payments need, then read by key
    // one by one (m_lookupAt) or in one pass over the order file (m_pass).
    enum class Lookups { Payments, ByKey, Pass, Done };
    Lookups m_lookups = Lookups::Payments;
    std::vector<std::pair<std::int32_t, std::int64_t>> m_needed;
    std::size_t m_lookupAt = 0;
    std::vector<std::pair<std::int32_t, std::pair<std::int64_t, std::int64_t>>> m_passRanges;
    std::size_t m_passAt = 0;
    std::int64_t m_passExpected = 0;
    std::int64_t m_passRead = 0;
    std::unique_ptr<tables::View> m_pass;
};

// The payments of the period come in deliverer, form and day order, so their orders lie all
// over the order file: looked up one by one, the same pages are read and opened again and
// again. Their keys are gathered first, and the orders read in file order, or by key when they
// are few beside the file, a slice at a time. A failed read leaves the lookups to the printing.
bool NotasPagas::prepare(const platform::TimeSlice& slice)
{
    if (m_lookups == Lookups::Payments) {
        if (!TableReportJob::prepare(slice))
            return false;
        gatherNeededOrders();
    }
    while (m_lookups != Lookups::Done && !slice.over()) {
        if (!lookupStep())
            break;
    }
    return m_lookups == Lookups::Done;
}

// The payments take most of the preparation; the orders' pass the rest.
int NotasPagas::preparedPercent() const
{
    constexpr int Payments = 80;
    switch (m_lookups) {
    case Lookups::Payments:
        return TableReportJob::preparedPercent() * Payments / 100;
    case Lookups::ByKey:
        return Payments + int(std::int64_t(m_lookupAt) * (100 - Payments)
                              / std::max<std::int64_t>(1, std::int64_t(m_needed.size())));
    case Lookups::Pass:
        return Payments + int(std::min(m_passRead, m_passExpected) * (100 - Payments)
                              / std::max<std::int64_t>(1, m_passExpected));
    case Lookups::Done:
        break;
    }
    return 100;
}

void NotasPagas::gatherNeededOrders()
{
    releaseLookups();
    m_lookups = Lookups::Done;
    const tables::OrderedRead* payments = orderedRead();
    if (!payments || !payments->prepared())
        return;
    const auto& pdecl = m_pagamento.decl();
    const auto pDeliverer = std::size_t(pdecl.fieldIndex(QStringLiteral("CODIGOENTREGADOR")));
    const auto pNumber = std::size_t(pdecl.fieldIndex(QStringLiteral("NUMEROSERVICO")));
    for (std::size_t i = 0; i < payments->rowCount(); ++i) {
        const tables::Record& row = payments->row(i);
        const auto deliverer = std::int32_t(number(row[pDeliverer]));
        const std::int64_t order = number(row[pNumber]);
        if (m_orderClients.emplace(orderKey(deliverer, order), 0).second)
            m_needed.emplace_back(deliverer, order);
    }
    if (m_needed.empty()) {
        releaseLookups();
        return;
    }
    // A lookup by key costs about what a pass reads of a few orders: a few orders are looked
    // up, many are read in a pass.
    if (m_needed.size() < 4096) {
        std::sort(m_needed.begin(), m_needed.end());
        m_orderClients.clear();
        m_lookups = Lookups::ByKey;
        return;
    }
    // Each deliverer's orders from the lowest number needed to the highest, through the order
    // key: the pass reads the orders of the period, not the file.
    std::map<std::int32_t, std::pair<std::int64_t, std::int64_t>> ranges;
    for (const auto& [deliverer, order] : m_needed) {
        const auto [it, added] = ranges.emplace(deliverer, std::make_pair(order, order));
        if (!added) {
            it->second.first = std::min(it->second.first, order);
            it->second.second = std::max(it->second.second, order);
        }
    }
    m_passRanges.assign(ranges.begin(), ranges.end());
    m_passAt = 0;
    m_passExpected = std::int64_t(m_needed.size());
    m_passRead = 0;
    m_lookups = Lookups::Pass;
    if (!openPass())
        lookupsFailed();
}

// The view over the orders of the deliverer range m_passAt; false when it cannot be read.
bool NotasPagas::openPass()
{
    const auto& [deliverer, numbers] = m_passRanges[m_passAt];
    m_pass = std::make_unique<tables::View>(
        m_servico, QStringLiteral("CHAVE_06"),
        std::vector<tables::Condition>{
            {QStringLiteral("CODIGOENTREGADOR"), tables::CompareOp::Equal, std::int64_t(deliverer)},
            {QStringLiteral("NUMEROSERVICO"), tables::CompareOp::GreaterEqual, numbers.first},
            {QStringLiteral("NUMEROSERVICO"), tables::CompareOp::LessEqual, numbers.second}});
    // Only the key and the client of each order: the rows of SERVICO are wide.
    m_pass->readOnly({QStringLiteral("CODIGOENTREGADOR"), QStringLiteral("NUMEROSERVICO"),
                      QStringLiteral("CODIGOCLIENTE")});
    if (!m_pass->status())
        return false;
    m_pass->expectRows(4096);
    m_pass->set();
    return true;
}

// A few hundred lookups or orders of the pass; false once the lookups are done (or failed).
bool NotasPagas::lookupStep()
{
    if (m_lookups == Lookups::ByKey) {
        for (int i = 0; i < 256 && m_lookupAt < m_needed.size(); ++i, ++m_lookupAt)
            orderClient(m_needed[m_lookupAt].first, m_needed[m_lookupAt].second);
        if (m_lookupAt < m_needed.size())
            return true;
        std::vector<std::pair<std::int32_t, std::int64_t>>().swap(m_needed);
        m_lookups = Lookups::Done;
        return false;
    }
    if (m_lookups != Lookups::Pass)
        return false;
    const auto& odecl = m_servico.decl();
    const auto oDeliverer = std::size_t(odecl.fieldIndex(QStringLiteral("CODIGOENTREGADOR")));
    const auto oNumber = std::size_t(odecl.fieldIndex(QStringLiteral("NUMEROSERVICO")));
    const auto oClient = std::size_t(odecl.fieldIndex(QStringLiteral("CODIGOCLIENTE")));
    tables::ViewRow row;
    // CHAVE_06 is unique: at most one order per key. One not in the file keeps client 0.
    for (int i = 0; i < 1024; ++i) {
        const tables::Status status = m_pass->next(row);
        if (!status) {
            if (status.is(tables::Code::RecordNotAvailable)) {
                m_pass.reset();
                if (++m_passAt < m_passRanges.size())
                    return openPass() || (lookupsFailed(), false);
                std::vector<std::pair<std::int32_t, std::int64_t>>().swap(m_needed);
                m_lookups = Lookups::Done;
            } else {
                lookupsFailed();
            }
            return false;
        }
        const auto it = m_orderClients.find(orderKey(std::int32_t(number(row.values[oDeliverer])),
                                                     number(row.values[oNumber])));
        // The bar counts the orders the payments need, not every order the pass walks by.
        if (it != m_orderClients.end()) {
            ++m_passRead;
            it->second = std::int32_t(number(row.values[oClient]));
        }
    }
    return true;
}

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
    const QString& client = clientName(orderClient(p.codigoEntregador, p.numeroServico.raw()));
    m_groups.add(*ReportGroups::Total::from(p.valorParcela));
    printer.printBand(PaymentLine,
                      BandValues()
                          .setAmount(QStringLiteral("PAG:NUMEROSERVICO"), p.numeroServico)
                          .setText(QStringLiteral("CLI:NOME"), client)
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
