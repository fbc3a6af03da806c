// The band-report model: lookups and the shorthands that build elements.

#include "platform/report/report_layout.h"

namespace platform::report {

const Band* ReportLayout::band(QStringView name) const
{
    for (const auto& b : bands) {
        if (name.compare(b.name, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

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
