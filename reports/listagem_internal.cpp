// What the five catalogue lists share.

#include "reports/listagem_internal.h"

#include "platform/report/band_printer.h"
#include "shell/reporting/common_heading.h"
#include "shell/app_state.h"

namespace reports {

using namespace shell::reporting;

using namespace platform::report;

// Only the name and the PDF file are set, and the file name is derived from the name:
// "ListagemCor" gives "ListagemCor.PDF". Every other setting keeps its default.
ReportProcedureSettings catalogueListSettings(const QString& procedureName)
{
    ReportProcedureSettings settings;
    settings.procedureName = procedureName;
    settings.pdfFileName = procedureName + QStringLiteral(".PDF");
    return settings;
}

// The source has a key and nothing else: no run-time order and no conditions, so the whole first
// table is read in that key's order.
CatalogueList::CatalogueList(shell::ProcedureContext& context,
                             std::vector<platform::tables::TableInstance*> tables,
                             const QString& key, Design design)
    : TableReportJob(context, std::move(tables), ReportSource{key, {}, {}}),
      m_design(std::move(design))
{
}

// The job's title stays empty, so the print job is named after the procedure.
ReportLayout CatalogueList::layout()
{
    // The heading's shop name, operator name and logo come from the application state, read each
    // time a layout is built.
    CommonHeading heading;
    heading.reportTitle = m_design.title;
    heading.shopName = app().nomeUsuario;
    heading.operatorName = app().operatorSession.name;
    heading.logoFile = reportLogoFile(app());
    heading.columnHeadings = m_design.headings;
    ReportLayout layout = layoutWithCommonHeading(heading);
    // One detail band holds the design's fields. printRecord() prints it under the same
    // ListDetailBand name.
    layout.bands.push_back(Band{QString::fromLatin1(ListDetailBand), BandKind::Detail,
                                ListDetailHeight, m_design.fields});
    return layout;
}

void CatalogueList::printRecord(BandPrinter& printer)
{
    // values must be set: calling an empty std::function throws std::bad_function_call. It runs
    // once per record, so lookups made inside it run once per printed line.
    printer.printBand(QString::fromLatin1(ListDetailBand), m_design.values());
}

// A default FontSpec, so the heading takes the report's font.
ReportElement listHeading(int x, const QString& text, int y)
{
    return textElement(x, y, text);
}

// Every detail field sits at y 0, the band's one line, in the default font.
ReportElement listField(int x, int width, const QString& name, const QString& picture,
                        Align align)
{
    return fieldElement(x, 0, width, name, picture, FontSpec{}, align);
}

} // namespace reports
