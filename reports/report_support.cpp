// What the shop's reports share.

#include "reports/report_support.h"

#include "platform/codepage/text_clip.h"
#include "platform/picture/picture.h"
#include "platform/tables/typed.h"
#include "shell/app_state.h"
#include "shell/frames/common_heading.h"
#include "shell/procedure_context.h"
#include "startup/tables/entregador.h"

namespace reports {

using namespace platform::report;
using namespace shell::frames;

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
    heading.shopName = app.nomeUsuario;
    heading.operatorName = app.operatorSession.name;
    if (withLogo)
        heading.logoFile = reportLogoFile(app);
    heading.columnHeadings = std::move(headings);
    return layoutWithCommonHeading(heading);
}

ReportElement columnHeading(int x, const QString& text)
{
    return textElement(x, 1271, text);
}

QString totalLabel(const QString& what, bool complete)
{
    return (complete ? QStringLiteral("Total") : QStringLiteral("Parcial")) + what;
}

QString dayText(std::int32_t day)
{
    static const platform::Picture picture = *platform::Picture::compile(u"@D06b");
    return picture.formatDate(platform::DayNumber{day});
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
    if (process.start()) {
        while (!process.step().finished) {
        }
    }
    return process.finish();
}

QueueReportJob::QueueReportJob(shell::ProcedureContext& context, SelectedItemsQueue rows,
                               std::vector<platform::tables::TableInstance*> tables)
    : m_context(context), m_rows(std::move(rows)), m_tables(std::move(tables))
{
}

QueueReportJob::~QueueReportJob()
{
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
    m_at = -1;
    return true;
}

void QueueReportJob::closeTables()
{
    if (!m_opened)
        return;
    m_opened = false;
    for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it)
        m_context.releaseTable(**it);
}

ReadOutcome QueueReportJob::readNext()
{
    if (m_at + 1 >= m_rows.size()) {
        m_at = m_rows.size();
        return ReadOutcome::End;
    }
    ++m_at;
    return ReadOutcome::Record;
}

QString delivererName(platform::tables::Table<startup::EntregadorRecord>& entregador,
                      std::int32_t code)
{
    entregador.rec = startup::EntregadorRecord{};
    entregador.rec.codigo = code;
    if (!entregador.get(QStringLiteral("CHAVE_01")))
        entregador.rec = startup::EntregadorRecord{};
    return entregador.rec.nome;
}

} // namespace reports
