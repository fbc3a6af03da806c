// RelatorioNotasPagas: the paid-orders report.

#include "reports/notas_pagas.h"

#include "reports/keyed_lookups.h"
#include "reports/order_items_reading.h"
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
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace reports {

using namespace platform::report;
using namespace shell::reporting;
namespace tables = platform::tables;

namespace {

// Band names used both by layout() and by the printing. Each header is paired with its footer in
// m_groups, and the detail band is named in printRecord().
const QString FormHeader = QStringLiteral("GRUPOFORMA");
const QString DateHeader = QStringLiteral("GRUPODATA");
const QString PaymentLine = QStringLiteral("DETALHE");
const QString DateFooter = QStringLiteral("TOTALDATA");
const QString FormFooter = QStringLiteral("TOTALFORMA");

// Reads the payments of the range sorted by deliverer, form, day and order. Before printing it
// looks up each payment's order client and each client's name, then prints one line per payment
// with totals per day, form and deliverer.
class NotasPagas final : public TableReportJob {
public:
    // PAGAMENTO comes first in the job's tables and is the one read. m_groups gets three levels,
    // whose indexes 0, 1 and 2 are the deliverer, form and date. header() and footer() switch on
    // these indexes, and printRecord() passes its values in the same order.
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
    // Closes the groups still open, so their footers print. complete is passed on to each footer's
    // total.
    void finish(BandPrinter& printer, bool complete) override
    {
        m_groups.finish(printer, complete);
    }

private:
    // Deliverer, form, day and order number, within the range; the bounds bound as values.
    static ReportSource source(const shell::ReportRange& range)
    {
        // Without a start date (data1 <= 0) no key is set, and the conditions alone bound the
        // read. Example: data1 = 0 reads the whole file and keeps the rows up to data2.
        ReportSource s;
        // The period bounds the read through the payment date's key (whose rows all have a
        // date: a period from day 0 reads the file); the rest of the order is made for the run.
        if (range.data1 > 0)
            s.key = QStringLiteral("CHAVE_02");
        s.order = {{QStringLiteral("CODIGOENTREGADOR")},
                   {QStringLiteral("FORMAPAGAMENTO"), false, true},
                   {QStringLiteral("DATAPAGAMENTO")},
                   {QStringLiteral("NUMEROSERVICO")}};
        // All four bounds are inclusive. The deliverer range is numero1 to numero2, and the period
        // is data1 to data2.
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

    // Called on a group break. It reads the payment now current, the first of the new group.
    BandValues header(int level)
    {
        const auto& p = m_pagamento.rec;
        switch (level) {
        case 0:
            // The deliverer header is filled by delivererHeaderValues(), which is given the
            // ENTREGADOR table and the payment's deliverer code.
            return delivererHeaderValues(QStringLiteral("PAG:CODIGOENTREGADOR"), m_entregador,
                                         p.codigoEntregador);
        case 1:
            return BandValues().setText(QStringLiteral("PAG:FORMAPAGAMENTO"), p.formaPagamento);
        // Level 2, the date, and any higher level.
        default:
            return BandValues().setDate(QStringLiteral("PAG:DATAPAGAMENTO"), p.dataPagamento);
        }
    }

    static BandValues footer(int level, const std::optional<ReportGroups::Total>& total,
                             bool complete)
    {
        // Indexed by level, so the order must follow m_groups: deliverer, form, then date.
        static const QString what[] = {QStringLiteral(" Entregador>"),
                                       QStringLiteral(" Forma de Pgto.>"),
                                       QStringLiteral(" Data>")};
        // "TOTAL" names the amount field of the footer bands built in layout().
        return totalValues(what[level], QStringLiteral("TOTAL"), total, complete);
    }

    // The client code of the order (deliverer, number): 0 when the order is missing or names no
    // client. Orders the period's payments need were read before the printing; one that was not
    // among them (a payment saved since) is read by its key and kept.
    std::int32_t orderClient(std::int32_t deliverer, std::int64_t number)
    {
        // known() is true both for an order found and for one looked up and missing. find() then
        // tells them apart, and a missing order gives 0. front() is CODIGOCLIENTE, the only wanted
        // field, kept as read since there is no squeeze.
        if (m_orderClients.known(deliverer, number)) {
            const KeyedLookups::Values* client = m_orderClients.find(deliverer, number);
            return client ? std::int32_t(tables::asInt(client->front())) : 0;
        }
        // A key not seen before the printing is checked in m_lateOrders before any read. So each
        // such order is read at most once per run, found or not.
        const std::uint64_t key = orderKey(deliverer, number);
        if (const auto it = m_lateOrders.find(key); it != m_lateOrders.end())
            return it->second;
        // The buffer is cleared before the key fields are set, so no field of an earlier record
        // takes part in the get().
        m_servico.rec = startup::ServicoRecord{};
        m_servico.rec.codigoEntregador = deliverer;
        // number is the order number's raw value (printRecord passes numeroServico.raw()), turned
        // back into the decimal field for the key.
        m_servico.rec.numeroServico = *platform::Decimal<9, 0>::fromRaw(number);
        const std::int32_t client =
            m_servico.get(QStringLiteral("CHAVE_06")) ? m_servico.rec.codigoCliente : 0;
        // Cleared again afterwards, so the order read here does not stay in m_servico.rec.
        m_servico.rec = startup::ServicoRecord{};
        // Misses are kept too, as client 0, so a missing order is not read again.
        m_lateOrders.emplace(key, client);
        return client;
    }

    // The name of a client by its code, read once per run; blank for code 0 or a missing client.
    // The clients of the orders read before the printing were read with them.
    const QString& clientName(std::int32_t code)
    {
        // A static empty string, so the reference returned for code 0, a missing client or a
        // non-text value stays valid.
        static const QString blank;
        if (code == 0)
            return blank;
        // Clients have a one-field key, so group 0 stands in for it here, as in
        // gatherNeededClients().
        if (m_clientNames.known(0, code)) {
            const KeyedLookups::Values* name = m_clientNames.find(0, code);
            // The value is taken as text only when it holds a QString; any other kind gives the
            // blank name.
            const QString* text = name ? std::get_if<QString>(&name->front()) : nullptr;
            return text ? *text : blank;
        }
        if (const auto it = m_lateNames.constFind(code); it != m_lateNames.cend())
            return *it;
        // Set to the code alone, then read by CHAVE_01. The buffer is cleared again after the
        // read.
        m_clientes.rec = startup::ClientesRecord{};
        m_clientes.rec.codigo = std::uint32_t(code);
        const QString name = m_clientes.get(QStringLiteral("CHAVE_01")) ? m_clientes.rec.nome
                                                                        : QString();
        m_clientes.rec = startup::ClientesRecord{};
        // A missing client is kept as an empty name, so it too is read only once.
        return *m_lateNames.insert(code, name);
    }

    // A reopened source starts over: earlier lookups are dropped and the preparation begins again
    // with the payments.
    void openSource() override
    {
        releaseLookups();
        m_lookups = Lookups::Payments;
        TableReportJob::openSource();
    }

    // The payments in order first, then their orders' clients, then those clients' names.
    bool prepare(const platform::TimeSlice& slice) override;
    int preparedPercent() const override;

    // The lookups are released before the tables close.
    void closeTables() override
    {
        releaseLookups();
        TableReportJob::closeTables();
    }

    void gatherNeededOrders();
    void gatherNeededClients();
    // Swapping with an empty map, and assigning an empty hash, give back the memory the tables
    // held, not only their entries.
    void releaseLookups()
    {
        m_orderClients.clear();
        m_clientNames.clear();
        std::unordered_map<std::uint64_t, std::int32_t>().swap(m_lateOrders);
        m_lateNames = {};
    }

    // A copy of the range, so the title in layout() does not depend on the caller's object.
    shell::ReportRange m_range;
    tables::Table<startup::PagamentoRecord>& m_pagamento;
    tables::Table<startup::ClientesRecord>& m_clientes;
    tables::Table<startup::EntregadorRecord>& m_entregador;
    tables::Table<startup::ServicoRecord>& m_servico;
    ReportGroups m_groups;
    // Read before the printing: the client of each order the payments name, and the name of
    // each of those clients. A failed read leaves the rest to the printing.
    enum class Lookups { Payments, Orders, Clients, Done };
    // The stage prepare() is in; preparedPercent() weighs the progress by it.
    Lookups m_lookups = Lookups::Payments;
    // Declared after m_servico, so that table is bound before this object takes it. Orders are
    // read through CHAVE_06, with the deliverer as the group and the order number as the number.
    // Only the client code is kept, as read.
    KeyedLookups m_orderClients{m_servico,
                                {QStringLiteral("CHAVE_06"), QStringLiteral("CODIGOENTREGADOR"),
                                 QStringLiteral("NUMEROSERVICO"),
                                 {QStringLiteral("CODIGOCLIENTE")}, {}}};
    // A one-field key: the client code through CHAVE_01. Only the name is kept.
    KeyedLookups m_clientNames{m_clientes,
                               {QStringLiteral("CHAVE_01"), {}, QStringLiteral("CODIGO"),
                                {QStringLiteral("NOME")}, {}}};
    // Those the printing had to read itself (a payment saved since, or a failed read).
    std::unordered_map<std::uint64_t, std::int32_t> m_lateOrders;
    // Client names read while printing, by code, including the empty names of missing clients.
    QHash<std::int32_t, QString> m_lateNames;
};

// The payments of the period come in deliverer, form and day order, so their orders and clients
// lie all over their files: looked up one by one while printing, the same pages are read and
// opened again and again, each in a read of its own. Their keys are gathered first and read,
// a slice at a time, before the printing.
bool NotasPagas::prepare(const platform::TimeSlice& slice)
{
    // The base prepare() sorts the payments and returns false until they are ready. Only then are
    // their orders gathered.
    if (m_lookups == Lookups::Payments) {
        if (!TableReportJob::prepare(slice))
            return false;
        gatherNeededOrders();
        // When the slice ends right after the gathering, the preparation is finished only if
        // nothing was left to look up.
        if (slice.over())
            return m_lookups == Lookups::Done;
    }
    // At least one step of the lookups, however short the slice.
    while (m_lookups != Lookups::Done) {
        // The step returns false once the orders are done or have failed. gatherNeededClients()
        // then moves on to the clients, or to Done.
        if (m_lookups == Lookups::Orders) {
            if (!m_orderClients.step())
                gatherNeededClients();
        } else if (!m_clientNames.step()) {
            // When the client names are done or have failed, the preparation is finished.
            m_lookups = Lookups::Done;
        }
        // The check comes after each step, so even a slice that is already over gets one step.
        if (slice.over())
            break;
    }
    // False while any stage remains, so the caller calls again with a new slice.
    return m_lookups == Lookups::Done;
}

// The payments take most of the preparation; the orders and the clients the rest.
int NotasPagas::preparedPercent() const
{
    // The payments weigh 70, the orders 20 and the clients the last 10. Example: orders half read
    // gives 70 + 50 * 20 / 100 = 80, and clients half read gives 90 + 50 * 10 / 100 = 95.
    constexpr int Payments = 70;
    constexpr int Orders = 20;
    switch (m_lookups) {
    case Lookups::Payments:
        // The base percent is scaled into the first 70: 50 gives 35.
        return TableReportJob::preparedPercent() * Payments / 100;
    case Lookups::Orders:
        return Payments + m_orderClients.percent() * Orders / 100;
    case Lookups::Clients:
        return Payments + Orders + m_clientNames.percent() * (100 - Payments - Orders) / 100;
    case Lookups::Done:
        break;
    }
    return 100;
}

void NotasPagas::gatherNeededOrders()
{
    // Done is set before the checks, so without a prepared ordered read there are no lookups. The
    // printing then reads each order and client itself.
    releaseLookups();
    m_lookups = Lookups::Done;
    const tables::OrderedRead* payments = orderedRead();
    if (!payments || !payments->prepared())
        return;
    const auto& pdecl = m_pagamento.decl();
    // The rows of the ordered read are indexed by the payment declaration's field indexes.
    const auto pDeliverer = std::size_t(pdecl.fieldIndex(QStringLiteral("CODIGOENTREGADOR")));
    const auto pNumber = std::size_t(pdecl.fieldIndex(QStringLiteral("NUMEROSERVICO")));
    for (std::size_t i = 0; i < payments->rowCount(); ++i) {
        const tables::Record& row = payments->row(i);
        // A payment's deliverer and order number make the order's key. need() keeps each key once,
        // however many payments name it.
        m_orderClients.need(tables::asInt(row[pDeliverer]), tables::asInt(row[pNumber]));
    }
    // The stage changes to Orders only after start(), so prepare() never steps lookups that have
    // not started.
    m_orderClients.start();
    m_lookups = Lookups::Orders;
}

// The clients of the orders read, each once.
void NotasPagas::gatherNeededClients()
{
    // If the order read failed, no names are read ahead. clientName() then reads each client while
    // printing.
    m_lookups = Lookups::Done;
    if (m_orderClients.failed())
        return;
    // Only the orders found are visited. Client code 0, an order with no client, is left out, and
    // need() drops codes already gathered.
    m_orderClients.forEachFound([this](const KeyedLookups::Values& order) {
        if (const std::int64_t client = tables::asInt(order.front()); client != 0)
            m_clientNames.need(0, client);
    });
    m_clientNames.start();
    m_lookups = Lookups::Clients;
}

ReportLayout NotasPagas::layout()
{
    // The period of the range, put into the title.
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
    // The deliverer's group header, built by delivererHeaderBand() over the payment's deliverer
    // code.
    b.push_back(delivererHeaderBand(QStringLiteral("PAG:CODIGOENTREGADOR"), 21, 729));
    b.push_back({FormHeader, BandKind::GroupHeader, 167,
                 {textElement(83, 0, QStringLiteral("Forma de Pgto:"), red),
                  fieldElement(1062, 0, 2000, QStringLiteral("PAG:FORMAPAGAMENTO"),
                               QStringLiteral("s20"), red)}});
    b.push_back({DateHeader, BandKind::GroupHeader, 167,
                 {textElement(83, 0, QStringLiteral("Data Pgto:"), blue),
                  fieldElement(750, 0, 1000, QStringLiteral("PAG:DATAPAGAMENTO"),
                               QString::fromLatin1(DatePicture), blue)}});
    // Every field name here is one printRecord() sets. The client's name is printed under CLI:NOME
    // though it is read from CLIENTES.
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
    // The label field runs from labelX to 6631, where the total starts. The total is 1200 wide, so
    // it ends at 7831, the same right edge as the Valor column (7031 + 800). Example: labelX 5000
    // gives a label 1631 wide.
    const auto total = [](const QString& name, int labelX, const FontSpec& font) {
        return Band{name, BandKind::GroupFooter, 167,
                    {fieldElement(labelX, 0, 6631 - labelX, QStringLiteral("ROTULO"), {}, font,
                                  Align::Right),
                     fieldElement(6631, 0, 1200, QStringLiteral("TOTAL"),
                                  QString::fromLatin1(TotalPicture), font, Align::Right)}};
    };
    // The date footer's label starts at 5000; the form and deliverer footers start theirs at 4600,
    // in their own colours.
    b.push_back(total(DateFooter, 5000, blue));
    b.push_back(total(FormFooter, 4600, red));
    b.push_back(total(DelivererFooter, 4600, navy));
    return layout;
}

void NotasPagas::printRecord(BandPrinter& printer)
{
    const auto& p = m_pagamento.rec;
    // The group values are given in level order: deliverer, form, and the date's stored value. A
    // change at a level ends that group and the ones inside it.
    m_groups.start(printer, {std::int64_t(p.codigoEntregador), p.formaPagamento,
                             std::int64_t(p.dataPagamento.value)});
    // The client of this payment's order, then that client's name. Both come from the lookups made
    // before printing, or from one read per key that was not among them.
    const QString& client = clientName(orderClient(p.codigoEntregador, p.numeroServico.raw()));
    // The payment's instalment value is added to the totals of the open groups.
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

// The procedure is named RelatorioNotasPagas_1 but writes RelatorioNotasPagas.PDF.
ReportProcedureSettings notasPagasSettings()
{
    return reportSettings(QStringLiteral("RelatorioNotasPagas_1"),
                          QStringLiteral("RelatorioNotasPagas.PDF"), true);
}

// The job keeps references to the context's tables, so the context must outlive it.
std::unique_ptr<ReportJob> makeNotasPagas(shell::ProcedureContext& context,
                                          const shell::ReportRange& range)
{
    return std::make_unique<NotasPagas>(context, range);
}

} // namespace reports
