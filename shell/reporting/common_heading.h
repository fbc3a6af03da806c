#pragma once
// The page heading every report of the shop carries: logo, caption, the shop's name, page
// number, run date and time, the report's title, the operator, and the column headings between
// two rules.

#include "platform/report/report_layout.h"

#include <QString>

#include <vector>

namespace shell::reporting {

struct CommonHeading {
    QString reportTitle;          // "ROUPAS"
    QString shopName;             // the settings' company name; the heading shows 40 characters
    QString operatorName;         // the operator logged in
    QString logoFile;             // "LOGO.BMP" of the program folder; a missing file shows nothing
    // Placed between the two rules, in band measures (about 1271 from the band's top).
    std::vector<platform::report::ReportElement> columnHeadings;
};

// The first 40 characters of the company name, blanks at the end cut.
QString shopNameForHeading(const QString& companyName);

// The page-header band "CABECALHO", 1594 high. Its logo is "?Image1"; the second logo
// "?Image2" is there but hidden, as every report of the shop has it.
platform::report::Band commonPageHeader(const CommonHeading& heading);

// A layout with the shop's page measures, the common heading and an empty page footer; the
// report adds its own bands.
platform::report::ReportLayout layoutWithCommonHeading(const CommonHeading& heading);

} // namespace shell::reporting
