// The report procedure frame without windows: settings, texts, the table-read job and groups.

#include "shell/reporting/report_frame.h"

#include "platform/report/band_printer.h"
#include "platform/tables/ordered_read.h"
#include "platform/tables/typed.h"
#include "shell/reporting/common_heading.h"
#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/procedure_context.h"
#include "startup/report_display_strings.h"
#include "startup/stock_messages.h"
#include "startup/tables/usuario.h"

#include <QDir>

#include <algorithm>

namespace shell::reporting {

using shell::AppState;
using shell::ProcedureContext;
using shell::programIniPath;

namespace tables = platform::tables;

// Passes the report's own question, title and user text through unchanged, and names the texts INI
// by ReportTextsIni, so every report reads the same file from the folder it is given.
startup::ReportDisplayStrings loadReportTexts(const ReportProcedureSettings& settings,
                                              const QString& userConfigFolder)
{
    return startup::LoadReportDisplayStrings(settings.questionText, settings.questionTitle,
                                             settings.userText,
                                             QString::fromLatin1(ReportTextsIni),
                                             userConfigFolder);
}

RunSettings runSettings(const ReportProcedureSettings& settings, const AppState& app)
{
    // Each field not set here keeps RunSettings' own default; only the name, PDF, record-count
    // flag, work folder and INI path come from this program.
    RunSettings run;
    run.procedureName = settings.procedureName;
    run.pdfFileName = settings.pdfFileName;
    run.fileOutputsEnabled = true;   // the program always offers the file outputs
    run.showRecordCount = settings.showRecordCount;
    run.workFolder = app.folders.work;
    run.iniFile = programIniPath(app.folders.program);
    return run;
}

// Only builds the path; whether LOGO.BMP exists is not checked here.
QString reportLogoFile(const AppState& app)
{
    return QDir(app.folders.program).filePath(QStringLiteral("LOGO.BMP"));
}

// Tries record 1 first; when that positioning fails, switches to physical order and takes whatever
// record next() finds. Either way the table's position is moved, so callers must not rely on it
// afterwards.
std::optional<QString> readShopName(tables::Table<startup::UsuarioRecord>& usuario)
{
    if (!usuario.getPosition(1)) {
        usuario.setPhysical();
        if (!usuario.next())
            return std::nullopt;
    }
    return shopNameForHeading(usuario.rec.usuarioEmpresa);
}

// ---- TableReportJob ----------------------------------------------------------------------------

TableReportJob::TableReportJob(ProcedureContext& context,
                               std::vector<tables::TableInstance*> tables, ReportSource source)
    : m_context(context), m_tables(std::move(tables)), m_source(std::move(source))
{
}

// Releases the tables only when openTables succeeded and closeTables has not already run, so the
// use counters are decremented exactly once.
TableReportJob::~TableReportJob()
{
    if (m_opened)
        closeTables();
}

AppState& TableReportJob::app() const
{
    return m_context.app();
}

// An empty table list fails before anything is used. m_opened is set before the shop name is read,
// so the tables are released later whatever the read finds. A shop name that cannot be read leaves
// NOMEUSUARIO empty instead of stale.
bool TableReportJob::openTables()
{
    if (m_tables.empty())
        return false;
    for (tables::TableInstance* table : m_tables)
        m_context.useTable(*table);
    m_opened = true;
    const auto& usuarioDecl = startup::usuarioTable().decl();
    const bool readsSettings = std::any_of(m_tables.begin(), m_tables.end(), [&](auto* t) {
        return &t->decl() == &usuarioDecl;
    });
    if (readsSettings) {
        auto& usuario = m_context.tables().table(startup::usuarioTable());
        app().nomeUsuario = readShopName(usuario).value_or(QString());
    }
    return true;
}

// The view and ordered read are dropped first, even when nothing was opened, because they read the
// source table. m_opened is cleared before the release loop, so a second call releases nothing.
// Tables are released in reverse order of use.
void TableReportJob::closeTables()
{
    m_view.reset();
    m_ordered.reset();
    if (!m_opened)
        return;
    m_opened = false;
    for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it)
        m_context.releaseTable(**it);
}

// The records the view will read: its range, not the whole table (counted through the key
// that bounds it).
std::int64_t TableReportJob::recordsToProcess()
{
    // A separate view over the same key and conditions only counts the records; it does not touch
    // m_view. A status that fails either on opening or during the count gives 0.
    tables::View range(source(), m_source.key, m_source.conditions);
    tables::Status status = range.status();
    const std::int64_t n = status ? range.records(&status) : 0;
    return status ? n : 0;
}

// Clears m_ended so that a reopened source can be read again. On failure both readers are dropped
// and m_ended is set, so readNext's loop does not run and it returns End; the error is shown once,
// here. Only the view gets set() here; an ordered read is left for prepare().
void TableReportJob::openSource()
{
    m_ended = false;
    tables::Status status;
    if (m_source.order.empty()) {
        m_view = std::make_unique<tables::View>(source(), m_source.key, m_source.conditions);
        status = m_view->status();
    } else {
        m_ordered = std::make_unique<tables::OrderedRead>(source(), m_source.order,
                                                          m_source.conditions, m_source.key);
        status = m_ordered->status();
    }
    if (!status) {
        startup::SaveFileError(m_context.data(), status);
        startup::ShowStockMessageOnly(m_context.data(), 36);
        m_view.reset();
        m_ordered.reset();
        m_ended = true;
        return;
    }
    if (m_view)
        m_view->set();
}

bool TableReportJob::prepare(const platform::TimeSlice& slice)
{
    // Without a run-time order there is nothing to prepare, so it reports done at once;
    // preparedPercent likewise reports 100.
    return !m_ordered || m_ordered->prepare(slice);
}

int TableReportJob::preparedPercent() const
{
    return m_ordered ? m_ordered->percent() : 100;
}

ReadOutcome TableReportJob::readNext()
{
    // Read without the frame's steps (a caller of its own): the order is made at once.
    if (m_ordered && !m_ordered->prepared() && m_ordered->status()) {
        // A single 24-hour slice per step; the loop repeats until the ordered read reports it is
        // prepared. It is skipped when the ordered read's status has already failed.
        const platform::TimeSlice whole(std::chrono::hours(24));
        while (!prepare(whole)) {
        }
    }
    // Runs until a record passes checkRecord or the data end. Once m_ended is set, later calls
    // return End without reading.
    while (!m_ended && (m_view || m_ordered)) {
        const tables::Status status = m_view ? m_view->next() : m_ordered->next();
        if (!status) {
            m_ended = true;
            // Running past the last record is the normal end and shows no message; any other
            // failing status shows message 35 and returns Failed.
            if (status.is(tables::Code::RecordNotAvailable))
                return ReadOutcome::End;
            startup::SaveFileError(m_context.data(), status);
            startup::ShowStockMessageFor(m_context.data(), 35, source().decl().label);
            return ReadOutcome::Failed;
        }
        switch (checkRecord()) {
        case RecordCheck::InRange:
            return ReadOutcome::Record;
        case RecordCheck::Filtered:
            continue;
        // Setting m_ended makes the loop condition false after the switch, so the read returns End
        // and later calls do not read again.
        case RecordCheck::OutOfRange:
            m_ended = true;
            break;
        }
    }
    return ReadOutcome::End;
}

// ---- ReportGroups ------------------------------------------------------------------------------

ReportGroups::ReportGroups(std::vector<Level> levels, HeaderValues header, FooterValues footer)
    : m_levels(std::move(levels)), m_header(std::move(header)), m_footer(std::move(footer)),
      m_totals(m_levels.size(), Total{})
{
}

// Example with two levels: stored keys {A, X} and new keys {A, Y} give changed = 1, so only level
// 1's footer, then its header, are printed. Equal keys give changed = 2 and nothing is printed.
// The first call, or keys of a different count from the stored ones, give changed = 0, and every
// level is closed and reopened. The footers are printed before m_keys is replaced, so they show
// the finished group's keys. Extra keys are dropped and missing ones are default values after the
// resize.
void ReportGroups::start(platform::report::BandPrinter& printer,
                         const std::vector<tables::Value>& keys)
{
    if (m_ended)
        return;
    const int levels = int(m_levels.size());
    int changed = levels;
    if (!m_open || m_keys.size() != keys.size()) {
        changed = 0;
    } else {
        for (int i = 0; i < levels && i < int(keys.size()); ++i) {
            if (!(keys[std::size_t(i)] == m_keys[std::size_t(i)])) {
                changed = i;
                break;
            }
        }
    }
    if (changed == levels)
        return;
    if (m_open)
        printFooters(printer, changed, true);
    m_keys = keys;
    m_keys.resize(m_levels.size());
    for (int i = changed; i < levels; ++i) {
        const Level& level = m_levels[std::size_t(i)];
        if (!level.headerBand.isEmpty())
            printer.printBand(level.headerBand,
                              m_header ? m_header(i) : platform::report::BandValues{});
    }
    m_open = true;
}

// A total that is already nullopt stays nullopt, so once it has overflowed its level shows no
// total until printFooters resets it.
void ReportGroups::add(const Total& amount)
{
    for (auto& total : m_totals) {
        if (total)
            total = platform::checkedAdd(*total, amount);
    }
}

// m_ended is set first, so a second finish or any later start prints nothing.
void ReportGroups::finish(platform::report::BandPrinter& printer, bool complete)
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_open)
        printFooters(printer, 0, complete);
    m_open = false;
}

// An out-of-range level gives nullopt, the same as an overflowed total.
std::optional<ReportGroups::Total> ReportGroups::total(int level) const
{
    if (level < 0 || level >= int(m_totals.size()))
        return std::nullopt;
    return m_totals[std::size_t(level)];
}

// Innermost first; each footer shows its finished group's key and total, then the total
// starts again from 0.
void ReportGroups::printFooters(platform::report::BandPrinter& printer, int outermost,
                                bool complete)
{
    // Only levels from `outermost` inwards are reset; outer groups keep adding. A level without a
    // footer band still has its total reset.
    for (int i = int(m_levels.size()) - 1; i >= outermost; --i) {
        const Level& level = m_levels[std::size_t(i)];
        if (!level.footerBand.isEmpty()) {
            printer.printBand(level.footerBand,
                              m_footer ? m_footer(i, m_keys[std::size_t(i)],
                                                  m_totals[std::size_t(i)], complete)
                                       : platform::report::BandValues{});
        }
        m_totals[std::size_t(i)] = Total{};
    }
}

} // namespace shell::reporting
