#pragma once
// The band-report model: a page, its bands and the elements placed in them, measured in
// thousandths of an inch from the top-left corner of the band they belong to.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <utility>
#include <vector>

namespace platform::report {

// Thousandths of an inch, the unit of every report layout.
using Mils = int;

// Colours are 0xRRGGBB.
inline constexpr std::uint32_t Black = 0x000000;
inline constexpr std::uint32_t White = 0xFFFFFF;
inline constexpr std::uint32_t Navy = 0x000080;

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::uint32_t color = Black;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class Align { Left, Center, Right };

enum class ElementKind {
    Text,        // `text` as it stands
    Field,       // the band value named by `text`, formatted with `picture`
    PageNumber,  // the number of the page being made, with `picture` ("n03")
    RunDate,     // the day the run started, with `picture` ("D06")
    RunTime,     // the time the run started, with `picture` ("t01")
    Line,        // from (x, y) to (x + width, y + height)
    Box,         // the rectangle, its border `penWidth` wide, filled when `filled`
    Image,       // the picture file named by `text`, scaled into the rectangle
    Barcode,     // interleaved 2 of 5 of the band value named by `text`, filling the rectangle
};

struct ReportElement {
    ElementKind kind = ElementKind::Text;
    QString name;                 // the control's name ("?LOGO"), so a frame can find it
    Mils x = 0;
    Mils y = 0;
    Mils width = 0;               // 0 for a text: as wide as the text, never cut
    Mils height = 0;
    QString text;
    QString picture;
    FontSpec font;
    Align align = Align::Left;
    Mils penWidth = 10;
    std::uint32_t penColor = Black;
    bool filled = false;
    std::uint32_t fillColor = White;
    bool hidden = false;
};

enum class BandKind {
    ReportHeader,  // once, at the top of the body of the first page
    PageHeader,    // at the top of every page, at the layout's header position
    GroupHeader,   // printed by the report when a group starts
    Detail,        // printed by the report for each record
    GroupFooter,   // printed by the report when a group ends
    PageFooter,    // at the bottom of every page, at the layout's footer position
    ReportFooter,  // once, after the last band of the run
};

struct Band {
    QString name;
    BandKind kind = BandKind::Detail;
    Mils height = 0;
    std::vector<ReportElement> elements;
};

// A sheet of paper.
struct PaperSize {
    Mils width = 0;
    Mils height = 0;
    friend bool operator==(const PaperSize&, const PaperSize&) = default;
};
// 210 x 297 mm: the shop's paper.
inline constexpr PaperSize A4{8268, 11693};
inline constexpr PaperSize Letter{8500, 11000};

// The strip along each edge of the sheet that printers cannot reach. Nothing is printed there:
// the body ends above the bottom margin whatever the layout says.
struct PageMargins {
    Mils left = 197;              // 5 mm
    Mils top = 197;
    Mils right = 197;
    Mils bottom = 197;
    friend bool operator==(const PageMargins&, const PageMargins&) = default;
};

// A whole report: the paper, where the fixed bands stand, the body area the flowing bands fill,
// and the bands. The measures of the shop's layouts are the defaults: A4 paper, the bands'
// left edge at 0.198 in, the page header at 0.396 in, the body from 2 in to 11 in and the page
// footer at 11.323 in.
struct ReportLayout {
    QString title;                // the print job's title
    PaperSize paper = A4;
    PageMargins margins;
    Mils left = 198;              // left edge of every band
    Mils headerTop = 396;
    Mils bodyTop = 2000;
    Mils bodyBottom = 11000;      // the page's geometry may end the body higher (see below)
    Mils footerTop = 11323;
    std::vector<Band> bands;

    // The band of that name (compared without regard to case); nullptr when there is none.
    const Band* band(QStringView name) const;
    Band* band(QStringView name);
    // The first band of that kind; nullptr when there is none.
    const Band* firstOf(BandKind kind) const;
    // The element of that name in any band; nullptr when there is none.
    ReportElement* element(QStringView name);
};

// The height of a line of text in `font`: 1.4 times its point size. The sans fonts a page may
// be drawn in keep up to 1.38 times the size for a line (Arial's metric twins keep room for the
// accents on capitals, Ã and É, and for descenders and cedillas, g and ç), and a line is drawn
// from its top down, so a band of this height holds the whole line.
Mils lineHeight(const FontSpec& font);

// The height a band takes on the page: its own, or more when one of its elements reaches below
// it (a line of 10-point text in a band drawn 115 high makes the band as tall as the line).
Mils bandHeight(const Band& band);

// The extent of a band's visible elements from the band's left edge: first x and last x + width
// (a text without a width counts from its x only).
std::pair<Mils, Mils> bandSpan(const Band& band);

// Where things stand on the sheets of a layout, from the sheet's top-left corner. The body
// starts at the layout's body top (never above the top margin) and ends at the layout's body
// bottom, the page footer's top or the bottom margin, whichever comes first; the page footer is
// moved up when it would cross the bottom margin.
struct PageGeometry {
    PaperSize paper;
    PageMargins margins;
    Mils bodyTop = 0;
    Mils bodyBottom = 0;
    Mils footerTop = 0;
};
PageGeometry pageGeometry(const ReportLayout& layout);

// Shorthands for building layouts in code.
ReportElement textElement(Mils x, Mils y, const QString& text, const FontSpec& font = {},
                          Mils width = 0, Align align = Align::Left);
ReportElement fieldElement(Mils x, Mils y, Mils width, const QString& valueName,
                           const QString& picture = {}, const FontSpec& font = {},
                           Align align = Align::Left);
ReportElement lineElement(Mils x, Mils y, Mils width, Mils height, Mils penWidth = 10);
ReportElement boxElement(Mils x, Mils y, Mils width, Mils height, Mils penWidth = 10);
ReportElement imageElement(Mils x, Mils y, Mils width, Mils height, const QString& file);
ReportElement barcodeElement(Mils x, Mils y, Mils width, Mils height, const QString& valueName);

} // namespace platform::report
