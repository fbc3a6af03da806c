#pragma once
// The report procedure frame without windows: a report procedure's settings and texts, the
// report job that reads its table through a view in key order (tables by use counters, the
// shop's name, read errors), and the group levels with their headers, footers and totals.

// table.h first: it brings QString, and the moc of Qt 6.4 cannot read <compare> (which the
// decimal and date headers use) before it has read a Qt header.
#include "platform/tables/table.h"

#include "platform/decimal/decimal.h"
#include "platform/report/band_values.h"
#include "shell/reporting/report_runner.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::report {
class BandPrinter;
}

namespace platform::tables {
class OrderedRead;
template <class R> class Table;
}

namespace startup {
struct UsuarioRecord;
}

namespace shell {
struct AppState;
class ProcedureContext;
}

namespace shell::reporting {

// What a report procedure sets on the frame.
struct ReportProcedureSettings {
    QString procedureName;                                          // "ListagemRoupa"
    QString questionText = QStringLiteral("Deseja PREVISÃO deste relatório ?");
    QString questionTitle = QStringLiteral("Previsão");
    QString userText;                                               // progress user line
    QString pdfFileName;                                            // "ListagemRoupa.PDF"
    bool showRecordCount = false;  // the progress line counts records instead of a percentage
};

// The INI file every report reads its engine texts from, in the user's configuration folder.
inline constexpr char ReportTextsIni[] = "CPCSRPTS.INI";

// The engine texts of one run, read again at every run from section "DISPLAY STRINGS 2.0" of
// "CPCSRPTS.INI" in `userConfigFolder`, with the report's question, title and user text as
// the defaults of their keys. Changes nothing.
startup::ReportDisplayStrings loadReportTexts(const ReportProcedureSettings& settings,
                                              const QString& userConfigFolder);

// The runner's settings for a report of this program: its PDF name, the private work folder
// for the page files and ".\vestrina.INI" for the preview's own settings.
RunSettings runSettings(const ReportProcedureSettings& settings, const shell::AppState& app);

// "LOGO.BMP" of the program folder: the heading's logo (a missing file prints no logo).
QString reportLogoFile(const shell::AppState& app);

// The shop's settings are USUARIO's record 1; when that read fails, the first record found
// reading on. Returns USU:USUARIOEMPRESA cut to the 40 characters a heading shows, or nullopt
// when the table has no record (the table must be open; its position is lost).
std::optional<QString> readShopName(platform::tables::Table<startup::UsuarioRecord>& usuario);

// Where a report's records come from: a view over the first table of the job, in a key's order
// (or a run-time order when `order` is given), with optional conditions. With an order, the
// rows in the conditions are read through `key` (whose index should bound them; the file order
// when empty) and then ordered.
struct ReportSource {
    QString key;                                       // "CHAVE_02"
    platform::tables::Order order;                     // when not empty, instead of the key
    std::vector<platform::tables::Condition> conditions;
};

// What a report's own check says of a record it has read.
enum class RecordCheck {
    InRange,     // print it
    Filtered,    // skip it and read on
    OutOfRange,  // the data of the report end here
};

// A report that reads one table through a view and prints bands per record. The tables are
// opened through the context's use counters, in the order given (the first is the one read,
// counted for the progress and named in read errors); when USUARIO is among them the shop's
// name is read into the program's NOMEUSUARIO. A report adds its layout and its bands.
class TableReportJob : public ReportJob {
public:
    TableReportJob(shell::ProcedureContext& context,
                   std::vector<platform::tables::TableInstance*> tables, ReportSource source);
    ~TableReportJob() override;

    bool openTables() override;
    void closeTables() override;
    // The records in the source's conditions (the progress total).
    std::int64_t recordsToProcess() override;
    // A run-time order is made for the run, in steps.
    bool preparesOrder() const override { return !m_source.order.empty(); }
    // Opens the view (or the ordered read). One that cannot be opened shows stock message 36;
    // the first read then ends the run.
    void openSource() override;
    // Reads the rows in range and puts them in the run-time order, a slice at a time.
    bool prepare(const platform::TimeSlice& slice) override;
    int preparedPercent() const override;
    // The next record that the report's check lets through. A read error other than the end of
    // the data shows stock message 35 with the table's label and returns Failed.
    ReadOutcome readNext() override;

protected:
    shell::ProcedureContext& context() const { return m_context; }
    shell::AppState& app() const;
    platform::tables::TableInstance& source() const { return *m_tables.front(); }
    // The rows of a run-time order, once prepared; null without one.
    const platform::tables::OrderedRead* orderedRead() const { return m_ordered.get(); }
    // The report's own condition on the record just read.
    virtual RecordCheck checkRecord() { return RecordCheck::InRange; }

private:
    shell::ProcedureContext& m_context;
    std::vector<platform::tables::TableInstance*> m_tables;
    ReportSource m_source;
    std::unique_ptr<platform::tables::View> m_view;
    std::unique_ptr<platform::tables::OrderedRead> m_ordered;
    bool m_opened = false;
    bool m_ended = false;
};

// The group levels of a report, outermost first, and the totals of each (DECIMAL(11,2)). Before
// a record's lines, start() finds the outermost level whose key changed (before the first record
// every level has), prints the footers of the open groups from the innermost out to that level,
// then the headers from that level inwards. Keys compare exactly: numbers by value, texts by
// their characters and case. finish() prints the footers of every open group, innermost first.
class ReportGroups {
public:
    using Total = platform::Decimal<11, 2>;

    struct Level {
        QString headerBand;   // empty: the level prints no header
        QString footerBand;   // empty: the level prints no footer
    };
    // The values of a level's header band for the current record.
    using HeaderValues = std::function<platform::report::BandValues(int level)>;
    // The values of a level's footer band: `key` is the finished group's key; `total` its total
    // (nullopt when it no longer fits 11 digits); `complete` is false when the run was stopped
    // and the total covers only the records read so far.
    using FooterValues = std::function<platform::report::BandValues(
        int level, const platform::tables::Value& key, const std::optional<Total>& total,
        bool complete)>;

    ReportGroups(std::vector<Level> levels, HeaderValues header, FooterValues footer);

    // `keys` holds the current record's key value of each level, outermost first.
    void start(platform::report::BandPrinter& printer,
               const std::vector<platform::tables::Value>& keys);
    // Adds an amount of the current record to the total of every level.
    void add(const Total& amount);
    void finish(platform::report::BandPrinter& printer, bool complete);

    bool groupOpen() const { return m_open; }
    std::optional<Total> total(int level) const;

private:
    void printFooters(platform::report::BandPrinter& printer, int outermost, bool complete);

    std::vector<Level> m_levels;
    HeaderValues m_header;
    FooterValues m_footer;
    std::vector<platform::tables::Value> m_keys;
    std::vector<std::optional<Total>> m_totals;
    bool m_open = false;
    bool m_ended = false;
};

} // namespace shell::reporting
