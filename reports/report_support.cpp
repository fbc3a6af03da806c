// What the shop's reports share.

#include "reports/report_support.h"

#include "platform/codepage/text_clip.h"
#include "platform/picture/picture.h"
#include "platform/tables/typed.h"
#include "shell/app_state.h"
#include "shell/reporting/common_heading.h"
#include "shell/procedure_context.h"
#include "startup/tables/entregador.h"
#include "startup/tables/usuario.h"

#include <chrono>

namespace reports {

using namespace platform::report;
using namespace shell::reporting;

namespace {

// The longest title the common heading holds beside its caption.
constexpr int ShortTitle = 24;

} // namespace

// Starts from a default FontSpec and sets only size, colour and bold.
FontSpec arial(double pointSize, std::uint32_t color, bool bold)
{
    FontSpec font;
    font.pointSize = pointSize;
    font.color = color;
    font.bold = bold;
    return font;
}

ReportLayout shopLayout(shell::AppState& app, const QString& title,
                        std::vector<ReportElement> headings, bool withLogo)
{
    CommonHeading heading;
    heading.reportTitle = title;
    // A title with its range stands on a line of its own under the shop's name: beside the
    // caption it would run into the operator's name.
    if (title.size() > ShortTitle) {
        heading.reportTitle.clear();
        // Placed at x 1563, y 930, bold navy 11 pt, and put first among the headings.
        ReportElement line = textElement(1563, 930, title, arial(11, Navy, true));
        line.name = QStringLiteral("?Titulo");
        headings.insert(headings.begin(), line);
    }
    heading.shopName = app.nomeUsuario;
    heading.operatorName = app.operatorSession.name;
    if (withLogo)
        heading.logoFile = reportLogoFile(app);
    heading.columnHeadings = std::move(headings);
    ReportLayout layout = layoutWithCommonHeading(heading);
    layout.title = title;   // what the run is called by, in its questions and its print job
    return layout;
}

// Only the label and code positions vary per report; the name field is fixed at x 1396, 3300 wide.
Band delivererHeaderBand(const QString& codeField, int labelX, int codeX, int height, int top)
{
    const FontSpec navy = arial(9, Navy);
    return Band{DelivererHeader, BandKind::GroupHeader, height,
                {textElement(labelX, top, QStringLiteral("Entregador:"), navy),
                 fieldElement(codeX, top, 560, codeField, QString::fromLatin1(CodePicture), navy),
                 fieldElement(1396, top, 3300, QStringLiteral("ENT:NOME"), QStringLiteral("s40"),
                              navy)}};
}

ReportProcedureSettings reportSettings(const QString& procedureName, const QString& pdfFileName,
                                       bool showRecordCount)
{
    ReportProcedureSettings settings;
    settings.procedureName = procedureName;
    settings.pdfFileName = pdfFileName;
    settings.showRecordCount = showRecordCount;
    return settings;
}

ReportElement columnHeading(int x, const QString& text)
{
    // Every column heading sits at y 1271 in the default font.
    return textElement(x, 1271, text);
}

QString totalLabel(const QString& what, bool complete)
{
    return (complete ? QStringLiteral("Total") : QStringLiteral("Parcial")) + what;
}

QString dayText(std::int32_t day)
{
    // Compiled once on first use; the dereference assumes the picture compiles.
    static const platform::Picture picture = *platform::Picture::compile(u"@D06b");
    return picture.formatDate(platform::DayNumber{day});
}

QString periodTitle(const QString& format, const shell::ReportRange& range)
{
    return format.arg(dayText(range.data1), dayText(range.data2));
}

QString orderNumbersTitle(const QString& format, const shell::ReportRange& range)
{
    // Formatted with no decimals and trimmed, so the padding of the picture does not reach the
    // title.
    static const platform::Picture orders =
        *platform::Picture::compile(shell::reporting::OrderNumberPicture);
    return format.arg(orders.formatNumber(range.numero3, 0).trimmed(),
                      orders.formatNumber(range.numero4, 0).trimmed());
}

BandValues totalValues(const QString& what, const QString& totalField,
                       const std::optional<ReportGroups::Total>& total, bool complete)
{
    BandValues v;
    v.setText(QStringLiteral("ROTULO"), totalLabel(what, complete));
    // An empty total leaves the total field unset, so the band prints only the label.
    if (total)
        v.setAmount(totalField, *total);
    return v;
}

QString trimmedName(const QString& name)
{
    return platform::trimmedEnd(name);
}

QString foldedName(const QString& name)
{
    return platform::trimmedEnd(name).toUpper();
}

CollectionOutcome collectAll(SelectionProcess& process)
{
    // finish() runs even when start() fails, so the outcome is always reported.
    if (process.start()) {
        while (!process.step().finished) {
        }
    }
    return process.finish();
}

QueueReportJob::QueueReportJob(shell::ProcedureContext& context, SelectedItemsQueue rows,
                               std::vector<platform::tables::TableInstance*> tables, RowKey order)
    : m_context(context), m_rows(std::move(rows)), m_tables(std::move(tables))
{
    // USUARIO is appended last: it opens after the report's own tables and is released first.
    m_tables.push_back(&context.tables().table(startup::usuarioTable()));
    // Zero or one row is already in order, so no sorter is made and preparesOrder() is false.
    if (!order.empty() && m_rows.size() > 1)
        m_sorter = std::make_unique<shell::reporting::RowSorter>(m_rows, std::move(order));
}

bool QueueReportJob::prepare(const platform::TimeSlice& slice)
{
    // step() returns true once the sort is done; dropping the sorter makes every later call, and
    // preparedPercent, report completion.
    if (m_sorter && m_sorter->step(slice))
        m_sorter.reset();
    return !m_sorter;
}

int QueueReportJob::preparedPercent() const
{
    return m_sorter ? m_sorter->percent() : 100;
}

QueueReportJob::~QueueReportJob()
{
    // During destruction this calls this class's closeTables, never a derived override. The
    // m_opened guard makes it release nothing after an explicit close.
    closeTables();
}

shell::AppState& QueueReportJob::app() const
{
    return m_context.app();
}

bool QueueReportJob::openTables()
{
    for (platform::tables::TableInstance* table : m_tables)
        m_context.useTable(*table);
    m_opened = true;
    // Resetting to -1 makes the next readNext prepare first and start at row 0.
    m_at = -1;
    // A missing shop name leaves nomeUsuario blank rather than keeping a previous value.
    app().nomeUsuario =
        readShopName(m_context.tables().table(startup::usuarioTable())).value_or(QString());
    return true;
}

void QueueReportJob::closeTables()
{
    if (!m_opened)
        return;
    m_opened = false;
    // Released in reverse order of use.
    for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it)
        m_context.releaseTable(**it);
}

ReadOutcome QueueReportJob::readNext()
{
    // A caller that did not prepare the job (the runner does) has it prepared whole before
    // the first row: the rows in their order, and whatever else the report reads first.
    if (m_at < 0) {
        while (!prepare(platform::TimeSlice(std::chrono::hours(24)))) {
        }
    }
    // With no rows the first call already returns End. Setting m_at to the size keeps later calls
    // at End without preparing again.
    if (m_at + 1 >= m_rows.size()) {
        m_at = m_rows.size();
        return ReadOutcome::End;
    }
    ++m_at;
    return ReadOutcome::Record;
}

namespace {

std::vector<platform::tables::TableInstance*>
delivererFirst(shell::ProcedureContext& context,
               std::vector<platform::tables::TableInstance*> moreTables)
{
    // ENTREGADOR goes first, so the open order is ENTREGADOR, then moreTables, then USUARIO.
    moreTables.insert(moreTables.begin(), &context.tables().table(startup::entregadorTable()));
    return moreTables;
}

} // namespace

DelivererRowsReport::DelivererRowsReport(shell::ProcedureContext& context,
                                         const shell::ReportRange& range, SelectedItemsQueue rows,
                                         const RowKey& key, std::vector<ReportGroups::Level> levels,
                                         ReportGroups::HeaderValues header,
                                         ReportGroups::FooterValues footer,
                                         std::vector<platform::tables::TableInstance*> moreTables)
    : QueueReportJob(context, std::move(rows), delivererFirst(context, std::move(moreTables)),
                     key),
      m_range(range), m_entregador(context.tables().table(startup::entregadorTable())),
      m_groups(std::move(levels), std::move(header), std::move(footer))
{
}

void DelivererRowsReport::finish(BandPrinter& printer, bool complete)
{
    // Closes the groups still open with their footers, labelled partial when the run was stopped.
    m_groups.finish(printer, complete);
}

QString delivererName(platform::tables::Table<startup::EntregadorRecord>& entregador,
                      std::int32_t code)
{
    // A blank record keyed by code; on a miss it is cleared again, so nome comes back blank rather
    // than stale.
    entregador.rec = startup::EntregadorRecord{};
    entregador.rec.codigo = code;
    if (!entregador.get(QStringLiteral("CHAVE_01")))
        entregador.rec = startup::EntregadorRecord{};
    return entregador.rec.nome;
}

BandValues delivererHeaderValues(const QString& codeField,
                                 platform::tables::Table<startup::EntregadorRecord>& entregador,
                                 std::int32_t code)
{
    return BandValues()
        .setNumber(codeField, code)
        .setText(QStringLiteral("ENT:NOME"), delivererName(entregador, code));
}

} // namespace reports
