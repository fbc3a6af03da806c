#pragma once
// What the five catalogue lists share: the whole table in name order under the common heading,
// one detail line per record, and the frame settings named after the procedure.

#include "shell/reporting/report_frame.h"

#include "platform/report/report_layout.h"

#include <QString>

#include <functional>
#include <vector>

namespace reports {

// The detail band of every list: one line, drawn 115 thousandths of an inch high; on the page
// it is as tall as its line of the report's 10-point font (bandHeight()).
inline constexpr char ListDetailBand[] = "DETALHE";
inline constexpr int ListDetailHeight = 115;
// Where the column headings stand between the two rules of the heading.
inline constexpr int ListHeadingY = 1271;

// The settings of a list: its name, the frame's question, and "<name>.PDF".
shell::reporting::ReportProcedureSettings catalogueListSettings(const QString& procedureName);

// A list over the first of `tables` in its key `key`.
class CatalogueList final : public shell::reporting::TableReportJob {
public:
    struct Design {
        QString title;                                         // "ROUPAS"
        std::vector<platform::report::ReportElement> headings; // between the two rules
        std::vector<platform::report::ReportElement> fields;   // the detail line
        // The current record's values; lookups of other tables happen here.
        std::function<platform::report::BandValues()> values;
    };

    CatalogueList(shell::ProcedureContext& context,
                  std::vector<platform::tables::TableInstance*> tables, const QString& key,
                  Design design);

    platform::report::ReportLayout layout() override;
    void printRecord(platform::report::BandPrinter& printer) override;

private:
    Design m_design;
};

// A column heading in the report's font at `x` (y: ListHeadingY unless given).
platform::report::ReportElement listHeading(int x, const QString& text, int y = ListHeadingY);
// A field of the detail line.
platform::report::ReportElement listField(int x, int width, const QString& name,
                                          const QString& picture,
                                          platform::report::Align align =
                                              platform::report::Align::Left);

} // namespace reports
