#pragma once
// What the shop's reports share beyond the frame: the heading with the shop's name, operator
// and logo, the fonts and pictures of their bands, the totals' labels, the report that prints
// the rows a collection gathered, and the collection run without windows.

#include "shell/reporting/report_frame.h"
#include "shell/reporting/row_slots.h"
#include "shell/reporting/selection_process.h"

#include "platform/report/report_layout.h"
#include "shell/app_state.h"
#include "shell/reporting/report_range.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace startup {
struct EntregadorRecord;
}

namespace reports {

// Pictures of the bands.
inline constexpr char CodePicture[] = "n06";          // a deliverer or client code
inline constexpr char OrderPicture[] = "n10";         // an order number, points between thousands
inline constexpr char DatePicture[] = "D06b";         // dd/mm/yyyy, blank for no date
inline constexpr char AmountPicture[] = "n-13.2";     // a line's amount: 1.234,50
inline constexpr char TotalPicture[] = "n-17.2";      // a total

// Colours of the group bands.
inline constexpr std::uint32_t Blue = 0x0000FF;
inline constexpr std::uint32_t Purple = 0x800080;
inline constexpr std::uint32_t DarkRed = 0x400000;

platform::report::FontSpec arial(double pointSize, std::uint32_t color = platform::report::Black,
                                 bool bold = false);

// The common heading with `title`, the shop's name as the report read it, the operator
// logged in and, when `withLogo`, the program folder's logo; `headings` stand between the
// rules. A title longer than the heading holds beside its caption gets a line of its own.
platform::report::ReportLayout shopLayout(shell::AppState& app, const QString& title,
                                          std::vector<platform::report::ReportElement> headings,
                                          bool withLogo = true);

// The bands of the deliverer's group.
inline const QString DelivererHeader = QStringLiteral("GRUPOENTREGADOR");
inline const QString DelivererFooter = QStringLiteral("TOTALENTREGADOR");

// The deliverer's group header "GRUPOENTREGADOR" in navy: "Entregador:", the code of
// `codeField` and ENT:NOME, from `top` in a band `height` high.
platform::report::Band delivererHeaderBand(const QString& codeField, int labelX, int codeX,
                                           int height = 167, int top = 0);

// The frame settings of a report: its procedure, its PDF file and whether the progress counts
// records instead of a percentage.
shell::reporting::ReportProcedureSettings reportSettings(const QString& procedureName,
                                                      const QString& pdfFileName,
                                                      bool showRecordCount = false);

// A column heading of the page header, between its two rules.
platform::report::ReportElement columnHeading(int x, const QString& text);

// The label of a total: "Total Data>" when the run went to the end, "Parcial Data>" when the
// operator stopped it and the total covers only the records read.
QString totalLabel(const QString& what, bool complete);

// Day/month/four-digit year of a day number, blank for 0.
QString dayText(std::int32_t day);

// `format` ("…, de: %1 Até: %2") with the range's days Data1 and Data2.
QString periodTitle(const QString& format, const shell::ReportRange& range);
// `format` with the range's order numbers Numero3 and Numero4, points between thousands.
QString orderNumbersTitle(const QString& format, const shell::ReportRange& range);

// The values of a total band: ROTULO with the total's label and, while the total fits,
// the total in `totalField`.
platform::report::BandValues totalValues(
    const QString& what, const QString& totalField,
    const std::optional<shell::reporting::ReportGroups::Total>& total, bool complete);

// Text compared as the selections compare names: without trailing blanks, letter case
// ignored (client names).
QString foldedName(const QString& name);
// Text without its trailing blanks.
QString trimmedName(const QString& name);

// Runs a collection to its end without windows (tests, benchmarks and the reports that need no
// progress window). Returns the outcome; the rows are the process's.
shell::reporting::CollectionOutcome collectAll(shell::reporting::SelectionProcess& process);

using shell::reporting::sortRows;

// A report that prints the rows of one collection, row 1 to the last. The tables given are
// opened through the context's use counters for lookups (a deliverer's name), with USUARIO,
// from which the shop's name is read for the heading.
class QueueReportJob : public shell::reporting::ReportJob {
public:
    // With an `order`, the rows are put in it (as sortRows does) in steps behind the progress
    // window before the first one is read, so a long collection's sort answers Esc as well.
    QueueReportJob(shell::ProcedureContext& context, shell::reporting::SelectedItemsQueue rows,
                   std::vector<platform::tables::TableInstance*> tables,
                   shell::reporting::RowKey order = {});
    ~QueueReportJob() override;

    bool openTables() override;
    void closeTables() override;
    std::int64_t recordsToProcess() override { return m_rows.size(); }
    bool preparesOrder() const override { return m_sorter != nullptr; }
    bool prepare(const platform::TimeSlice& slice) override;
    int preparedPercent() const override;
    shell::reporting::ReadOutcome readNext() override;

protected:
    shell::ProcedureContext& context() const { return m_context; }
    shell::AppState& app() const;
    const shell::reporting::SelectedItemsQueue& rows() const { return m_rows; }
    const shell::reporting::SelectedItem& row() const { return m_rows.at(m_at); }
    // The current row as the report's named row.
    template <class Row>
    Row rowAs() const
    {
        return shell::reporting::fromSlots<Row>(row());
    }
    int at() const { return m_at; }

private:
    shell::ProcedureContext& m_context;
    shell::reporting::SelectedItemsQueue m_rows;
    std::unique_ptr<shell::reporting::RowSorter> m_sorter;   // until the rows are in order
    std::vector<platform::tables::TableInstance*> m_tables;
    int m_at = -1;
    bool m_opened = false;
};

// A report over the rows of one collection grouped by deliverer first: the rows sorted by
// `key`, ENTREGADOR open (before `moreTables`) for the deliverers' names, and the groups still
// open closed with their footers at the end of the run.
class DelivererRowsReport : public QueueReportJob {
public:
    void finish(platform::report::BandPrinter& printer, bool complete) override;

protected:
    DelivererRowsReport(shell::ProcedureContext& context, const shell::ReportRange& range,
                        shell::reporting::SelectedItemsQueue rows, const shell::reporting::RowKey& key,
                        std::vector<shell::reporting::ReportGroups::Level> levels,
                        shell::reporting::ReportGroups::HeaderValues header,
                        shell::reporting::ReportGroups::FooterValues footer,
                        std::vector<platform::tables::TableInstance*> moreTables = {});

    const shell::ReportRange& range() const { return m_range; }
    platform::tables::Table<startup::EntregadorRecord>& entregador() const
    {
        return m_entregador;
    }
    shell::reporting::ReportGroups& groups() { return m_groups; }

private:
    shell::ReportRange m_range;
    platform::tables::Table<startup::EntregadorRecord>& m_entregador;
    shell::reporting::ReportGroups m_groups;
};

// The deliverer's name, or blank when no deliverer has that code (`entregador` open; its
// record is the deliverer's, or cleared).
QString delivererName(platform::tables::Table<startup::EntregadorRecord>& entregador,
                      std::int32_t code);
// The values of the deliverer's group header: `code` in `codeField` and the name in ENT:NOME.
platform::report::BandValues
delivererHeaderValues(const QString& codeField,
                      platform::tables::Table<startup::EntregadorRecord>& entregador,
                      std::int32_t code);

} // namespace reports
