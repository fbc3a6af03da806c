// The band-report model: lookups, the measures of bands and pages, and the shorthands that
// build elements.

#include "platform/report/report_layout.h"

#include <algorithm>
#include <cmath>

namespace platform::report {

// Scans the bands in order and returns the first whose name matches without regard to case, so
// when two bands share a name only the earlier one is ever found.
const Band* ReportLayout::band(QStringView name) const
{
    for (const auto& b : bands) {
        if (name.compare(b.name, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

// Reuses the const search and casts the result back to non-const; this overload is reached only
// through a non-const layout, so the band it points into may be changed.
Band* ReportLayout::band(QStringView name)
{
    return const_cast<Band*>(std::as_const(*this).band(name));
}

const Band* ReportLayout::firstOf(BandKind kind) const
{
    for (const auto& b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

// Searches band by band and, within a band, element by element, so the first match in that order
// wins; hidden elements are found too.
ReportElement* ReportLayout::element(QStringView name)
{
    for (auto& b : bands) {
        for (auto& e : b.elements) {
            if (name.compare(e.name, Qt::CaseInsensitive) == 0)
                return &e;
        }
    }
    return nullptr;
}

// Worked example: a 10-point font gives 10 × 1.4 × 1000 / 72 = 194.4, rounded up to 195 mils, so
// the line is never measured short.
Mils lineHeight(const FontSpec& font)
{
    return Mils(std::ceil(font.pointSize * 1.4 * 1000.0 / 72.0));
}

namespace {

// Text kinds are measured at least one line tall even with no height set. The switch has no
// default, so a new ElementKind left out here can draw a compiler warning.
bool isText(const ReportElement& e)
{
    switch (e.kind) {
    case ElementKind::Text:
    case ElementKind::Field:
    case ElementKind::PageNumber:
    case ElementKind::RunDate:
    case ElementKind::RunTime:
        return true;
    case ElementKind::Line:
    case ElementKind::Box:
    case ElementKind::Image:
    case ElementKind::Barcode:
        break;
    }
    return false;
}

} // namespace

// Hidden elements do not count, and a negative height counts as 0. Worked example: a band 115 high
// holding a 10-point text at y 0 gives max(115, 0 + max(0, 195)) = 195.
Mils bandHeight(const Band& band)
{
    Mils height = band.height;
    for (const auto& e : band.elements) {
        if (!e.hidden)
            height = std::max(height, e.y + (isText(e) ? std::max(e.height, lineHeight(e.font))
                                                       : std::max(e.height, 0)));
    }
    return height;
}

// With no visible element the span is {0, 0}. A zero or negative width makes the element end at
// its own x.
std::pair<Mils, Mils> bandSpan(const Band& band)
{
    bool any = false;
    Mils first = 0;
    Mils last = 0;
    for (const auto& e : band.elements) {
        if (e.hidden)
            continue;
        const Mils right = e.x + std::max(e.width, 0);
        first = any ? std::min(first, e.x) : e.x;
        last = any ? std::max(last, right) : right;
        any = true;
    }
    return {first, last};
}

// Worked example with the defaults: the lowest point is 11693 − 197 = 11496. A 300-high page
// footer moves up from 11323 to 11196, while the body still ends at 11000. Without a page-footer
// band, the footer top is taken as the layout gives it.
PageGeometry pageGeometry(const ReportLayout& layout)
{
    PageGeometry g;
    g.paper = layout.paper;
    g.margins = layout.margins;
    const Mils lowest = layout.paper.height - layout.margins.bottom;
    g.bodyTop = std::max(layout.bodyTop, layout.margins.top);
    g.footerTop = layout.footerTop;
    g.bodyBottom = std::min(layout.bodyBottom, lowest);
    if (const Band* footer = layout.firstOf(BandKind::PageFooter)) {
        g.footerTop = std::min(layout.footerTop, lowest - bandHeight(*footer));
        g.bodyBottom = std::min(g.bodyBottom, g.footerTop);
    }
    return g;
}

ReportElement textElement(Mils x, Mils y, const QString& text, const FontSpec& font, Mils width,
                          Align align)
{
    ReportElement e;
    e.kind = ElementKind::Text;
    e.x = x;
    e.y = y;
    e.width = width;
    e.text = text;
    e.font = font;
    e.align = align;
    return e;
}

ReportElement fieldElement(Mils x, Mils y, Mils width, const QString& valueName,
                           const QString& picture, const FontSpec& font, Align align)
{
    // The field reuses the text shorthand, so `text` holds the name of the band value rather than
    // the words to print.
    ReportElement e = textElement(x, y, valueName, font, width, align);
    e.kind = ElementKind::Field;
    e.picture = picture;
    return e;
}

ReportElement lineElement(Mils x, Mils y, Mils width, Mils height, Mils penWidth)
{
    ReportElement e;
    e.kind = ElementKind::Line;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = height;
    e.penWidth = penWidth;
    return e;
}

ReportElement boxElement(Mils x, Mils y, Mils width, Mils height, Mils penWidth)
{
    ReportElement e = lineElement(x, y, width, height, penWidth);
    e.kind = ElementKind::Box;
    return e;
}

ReportElement imageElement(Mils x, Mils y, Mils width, Mils height, const QString& file)
{
    // Images and barcodes take a pen width of 0 and keep the file or value name in `text`.
    ReportElement e = lineElement(x, y, width, height, 0);
    e.kind = ElementKind::Image;
    e.text = file;
    return e;
}

ReportElement barcodeElement(Mils x, Mils y, Mils width, Mils height, const QString& valueName)
{
    ReportElement e = lineElement(x, y, width, height, 0);
    e.kind = ElementKind::Barcode;
    e.text = valueName;
    return e;
}

} // namespace platform::report
