// RelatorioAniversariante: the birthdays report.

#include "reports/relatorio_aniversariante.h"

#include "reports/report_support.h"

#include "platform/report/band_printer.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/tables/clientes.h"
#include "startup/tables/usuario.h"

namespace reports {

using namespace platform::report;
using namespace shell::reporting;
namespace tables = platform::tables;

namespace {

// Band name shared by the layout and printRecord; both must use the same text, or the printed band
// would not match the one laid out.
const QString ClientLine = QStringLiteral("DETALHE");

// Reads CLIENTES in CHAVE_03 order, with USUARIO opened alongside it. checkRecord decides for each
// client record whether its birthday month is in the period, and printRecord prints that same
// current record. m_clientes refers to a table owned by the context, so the context must outlive
// the job.
class RelatorioAniversariante final : public TableReportJob {
public:
    RelatorioAniversariante(shell::ProcedureContext& context, const shell::ReportRange& range)
        : TableReportJob(context,
                         {&context.tables().table(startup::clientesTable()),
                          &context.tables().table(startup::usuarioTable())},
                         ReportSource{QStringLiteral("CHAVE_03"), {}, {}}),
          m_clientes(context.tables().table(startup::clientesTable())), m_from(range.data1),
          m_to(range.data2)
    {
    }

    ReportLayout layout() override
    {
        // Both ends of the period are day numbers, shown as dates through dayText.
        const QString title = QStringLiteral("ANIVERSARIANTES NO PERÍODO DE: %1 ATÉ: %2")
                                  .arg(dayText(m_from), dayText(m_to));
        ReportLayout layout = shopLayout(app(), title,
                                         {columnHeading(0, QStringLiteral("Nascimento")),
                                          columnHeading(1200, QStringLiteral("Código")),
                                          columnHeading(2100, QStringLiteral("Nome"))},
                                         false);
        const FontSpec font = arial(9);
        // A single detail band 170 high. Its three fields sit at x 0, 1200 and 2100, under the
        // column headings above.
        layout.bands.push_back(
            {ClientLine, BandKind::Detail, 170,
             {fieldElement(0, 0, 900, QStringLiteral("CLI:DATANASCIMENTO"),
                           QString::fromLatin1(DatePicture), font),
              fieldElement(1200, 0, 600, QStringLiteral("CLI:CODIGO"),
                           QString::fromLatin1(CodePicture), font),
              fieldElement(2100, 0, 4500, QStringLiteral("CLI:NOME"), QStringLiteral("s50"),
                           font)}});
        return layout;
    }

    void printRecord(BandPrinter& printer) override
    {
        // The table's current record, already accepted by checkRecord.
        const auto& c = m_clientes.rec;
        printer.printBand(ClientLine,
                          BandValues()
                              .setDate(QStringLiteral("CLI:DATANASCIMENTO"), c.dataNascimento)
                              .setNumber(QStringLiteral("CLI:CODIGO"), c.codigo)
                              .setText(QStringLiteral("CLI:NOME"), c.nome));
    }

protected:
    RecordCheck checkRecord() override
    {
        // Only the month part of the stored day and month is tested. The day is ignored, so
        // "01/05" and "31/05" answer the same.
        return birthdayInPeriod(m_clientes.rec.dataDiaMesAno, m_from, m_to)
                   ? RecordCheck::InRange
                   : RecordCheck::Filtered;
    }

private:
    tables::Table<startup::ClientesRecord>& m_clientes;
    std::int32_t m_from;
    std::int32_t m_to;
};

} // namespace

bool birthdayInPeriod(const QString& dayMonth, std::int32_t from, std::int32_t to)
{
    bool ok = false;
    // Characters 3 and 4 of "dd/mm" hold the month: "25/12" gives 12. A blank or non-numeric text
    // fails toInt, which rejects the client.
    const int month = dayMonth.mid(3, 2).toInt(&ok);
    if (!ok || month < 1 || month > 12)
        return false;
    // A day number that cannot be turned into a date matches no one.
    const auto first = platform::dateFromDayNumber(platform::DayNumber{from});
    const auto last = platform::dateFromDayNumber(platform::DayNumber{to});
    if (!first || !last)
        return false;
    // A span of twelve months or more, counted inclusively, matches every month. For example,
    // March 2023 to February 2024 gives (2024*12+2)-(2023*12+3) = 11. The test applies only when
    // `to` is not before `from`.
    if (to >= from && (last->year * 12 + last->month) - (first->year * 12 + first->month) >= 11)
        return true;
    // For example, first month 3 and last month 5 accept months 3 to 5. Otherwise the range wraps
    // the year end: first 11 and last 2 accept 11, 12, 1 and 2, but not 6.
    if (first->month <= last->month)
        return month >= first->month && month <= last->month;
    return month >= first->month || month <= last->month;
}

ReportProcedureSettings relatorioAniversarianteSettings()
{
    // The procedure name and the PDF file it writes.
    return reportSettings(QStringLiteral("RelatorioAniversariante"),
                          QStringLiteral("RelatorioAniversariante.PDF"), true);
}

std::unique_ptr<ReportJob> makeRelatorioAniversariante(shell::ProcedureContext& context,
                                                       const shell::ReportRange& range)
{
    return std::make_unique<RelatorioAniversariante>(context, range);
}

} // namespace reports
