// Clientes_com_movimento and Clientes_sem_movimento.

#include "reports/clientes_movimento.h"

#include "reports/listagem_clientes.h"
#include "reports/report_support.h"

#include "platform/report/band_printer.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/tables/clientes.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"

namespace reports {

using namespace platform::report;
using namespace shell::reporting;
namespace tables = platform::tables;

namespace {

// The detail band's name; layout() declares it and printRecord() prints it, so both must use the
// same string.
const QString ClientBand = QStringLiteral("DETALHE");

// Walks the clients that clientRangeSource(range) yields and filters each in checkRecord() by
// whether it has an order in the period; only the clients that pass are printed.
class ClientesMovimento final : public TableReportJob {
public:
    // The base job gets all three tables, while m_clientes and m_servico refer to the same
    // instances, so m_clientes.rec is the client being checked or printed.
    ClientesMovimento(Movement movement, shell::ProcedureContext& context,
                      const shell::ReportRange& range)
        : TableReportJob(context,
                         {&context.tables().table(startup::clientesTable()),
                          &context.tables().table(startup::servicoTable()),
                          &context.tables().table(startup::usuarioTable())},
                         clientRangeSource(range)),
          m_movement(movement), m_clientes(context.tables().table(startup::clientesTable())),
          m_servico(context.tables().table(startup::servicoTable())), m_from(range.data1),
          m_to(range.data2)
    {
    }

    ReportLayout layout() override
    {
        const QString title =
            (m_movement == Movement::With ? QStringLiteral("CLIENTES COM MOVIMENTO DE: %1 ATÉ %2")
                                          : QStringLiteral("CLIENTES SEM MOVIMENTO DE: %1 ATÉ %2"))
                .arg(dayText(m_from), dayText(m_to));
        // The shop header carries the title, and the client headings are shared with the client
        // listing.
        ReportLayout layout = shopLayout(app(), title, clientHeadings());
        layout.bands.push_back(clientBand(ClientBand, 3, QStringLiteral("LOC:STATUS")));
        return layout;
    }

    void printRecord(BandPrinter& printer) override
    {
        const auto& c = m_clientes.rec;
        // LOC:STATUS is not a table field; it is filled here with the colour word for the client's
        // credit status.
        printer.printBand(ClientBand, clientValues(c).setText(QStringLiteral("LOC:STATUS"),
                                                             statusWord(c.status)));
    }

protected:
    RecordCheck checkRecord() override
    {
        // The With job keeps clients whose movement is true and the Without job keeps the rest;
        // for example Without and a moved client gives true == false, which is Filtered.
        const bool moved = hasMovement();
        return moved == (m_movement == Movement::With) ? RecordCheck::InRange
                                                       : RecordCheck::Filtered;
    }

private:
    // The first order of the client entered on or after Data1, in client and entry-day order:
    // movement when it is the client's and entered on or before Data2. A read error leaves the
    // client without movement.
    bool hasMovement()
    {
        // An inverted period has no days, so no client has movement: With prints nobody and
        // Without prints every client in the range.
        if (m_from > m_to)
            return false;
        const std::int64_t client = m_clientes.rec.codigo;
        // CHAVE_08 is positioned at (client code, Data1), so the next record is the client's first
        // order entered on or after Data1, if any.
        if (!m_servico.setKeyFrom(QStringLiteral("CHAVE_08"),
                                  {tables::Value(client), tables::Value(std::int64_t(m_from))}))
            return false;
        if (!m_servico.next())
            return false;
        // The next record can belong to a later client or fall after Data2. For example, for
        // client 12 and days 100 to 130, finding (12, 140) or (13, 105) means no movement.
        return std::int64_t(m_servico.rec.codigoCliente) == client
            && m_servico.rec.dataLancamento.value <= m_to;
    }

    Movement m_movement;
    tables::Table<startup::ClientesRecord>& m_clientes;
    tables::Table<startup::ServicoRecord>& m_servico;
    std::int32_t m_from;
    std::int32_t m_to;
};

} // namespace

QString statusWord(std::uint8_t status)
{
    // Any status outside 1 to 3, including 0, prints as a blank.
    switch (status) {
    case 1:
        return QStringLiteral("VERDE");
    case 2:
        return QStringLiteral("AMARE");
    case 3:
        return QStringLiteral("VERME");
    default:
        return {};
    }
}

// Only the procedure name and PDF file name differ between the two reports; all other settings
// keep their defaults.
ReportProcedureSettings clientesMovimentoSettings(Movement movement)
{
    ReportProcedureSettings settings;
    const bool with = movement == Movement::With;
    settings.procedureName = with ? QStringLiteral("Clientes_com_movimento_1")
                                  : QStringLiteral("Clientes_sem_movimento_1");
    settings.pdfFileName = with ? QStringLiteral("Clientes_com_movimento.PDF")
                                : QStringLiteral("Clientes_sem_movimento.PDF");
    return settings;
}

std::unique_ptr<ReportJob> makeClientesMovimento(Movement movement,
                                                 shell::ProcedureContext& context,
                                                 const shell::ReportRange& range)
{
    return std::make_unique<ClientesMovimento>(movement, context, range);
}

} // namespace reports
