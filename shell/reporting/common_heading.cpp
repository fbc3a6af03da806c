// The common page heading of the shop's reports.

#include "shell/reporting/common_heading.h"

#include "platform/codepage/text_clip.h"

namespace shell::reporting {

using namespace platform::report;

QString shopNameForHeading(const QString& companyName)
{
    // The name is cut to 40 characters first and only then loses its trailing blanks, so a name
    // whose 40th character falls on a blank comes out shorter than 40.
    return platform::trimmedEnd(companyName.left(40));
}

Band commonPageHeader(const CommonHeading& heading)
{
    // The elements below are appended in this order: logos, caption, shop name, page label and
    // number, run date and time, title, operator, then the rules around the column headings.
    Band band{QStringLiteral("CABECALHO"), BandKind::PageHeader, 1594, {}};
    auto& e = band.elements;

    ReportElement logo = imageElement(146, 104, 938, 938, heading.logoFile);
    logo.name = QStringLiteral("?Image1");
    // The logo is hidden only when no file name is given; a named file is still handed to the
    // image element.
    logo.hidden = heading.logoFile.isEmpty();
    e.push_back(logo);
    ReportElement secondLogo = imageElement(1115, 635, 396, 396, heading.logoFile);
    secondLogo.name = QStringLiteral("?Image2");
    // The second logo gets the same file but is always hidden; it is kept in the band under its
    // name.
    secondLogo.hidden = true;
    e.push_back(secondLogo);

    FontSpec caption;
    caption.pointSize = 12;
    caption.bold = true;
    e.push_back(textElement(1563, 31, QStringLiteral("CONTROLE DE VESTRINAIA"), caption));

    // The shop's name stands under the report's title: between the caption and the title
    // there is no room for a whole line of its size.
    FontSpec shop;
    shop.bold = true;
    ReportElement shopName = textElement(1563, 640, shopNameForHeading(heading.shopName), shop);
    shopName.name = QStringLiteral("?NomeEmpresa");
    e.push_back(shopName);

    e.push_back(textElement(6646, 31, QStringLiteral("Página:")));
    ReportElement page;
    page.kind = ElementKind::PageNumber;
    page.name = QStringLiteral("?PageNumber");
    page.x = 7292;
    page.y = 31;
    page.picture = QStringLiteral("n03");
    e.push_back(page);
    ReportElement date;
    date.kind = ElementKind::RunDate;
    date.name = QStringLiteral("?REPORTRUNDATE");
    date.x = 6385;
    date.y = 292;
    date.picture = QStringLiteral("D06");
    e.push_back(date);
    // The time starts as a copy of the date, so it shares the date's y of 292; only kind, name, x
    // and picture are changed.
    ReportElement time = date;
    time.kind = ElementKind::RunTime;
    time.name = QStringLiteral("?REPORTRUNTIME");
    time.x = 7177;
    time.picture = QStringLiteral("t01");
    e.push_back(time);

    FontSpec title;
    title.pointSize = 11;
    title.bold = true;
    title.color = Navy;
    ReportElement titleText = textElement(3198, 375, heading.reportTitle, title);
    titleText.name = QStringLiteral("?Titulo");
    e.push_back(titleText);

    FontSpec small;
    small.pointSize = 7;
    // The operator name is cut to 40 characters before it is placed.
    ReportElement op = textElement(5469, 500, heading.operatorName.left(40), small, 2177);
    op.name = QStringLiteral("?USUARIOATUAL");
    e.push_back(op);

    // The first rule sits at 1219 and the second at 1531; the caller's column headings are
    // appended between them, unchanged and in their given order.
    e.push_back(lineElement(21, 1219, 7700, 0));
    for (const auto& h : heading.columnHeadings)
        e.push_back(h);
    e.push_back(lineElement(31, 1531, 7700, 0));
    return band;
}

ReportLayout layoutWithCommonHeading(const CommonHeading& heading)
{
    ReportLayout layout;
    layout.bands.push_back(commonPageHeader(heading));
    // The page footer band is 281 high and starts with no elements.
    layout.bands.push_back(Band{QStringLiteral("RODAPE"), BandKind::PageFooter, 281, {}});
    return layout;
}

} // namespace shell::reporting
