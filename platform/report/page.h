#pragma once
// One finished page as a display list: what to draw where, in thousandths of an inch from the
// page's top-left corner, together with the page's plain text for search and text output.

#include "platform/report/report_layout.h"

#include <QByteArray>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace platform::report {

struct TextItem {
    QRectF rect;                  // width 0: as wide as the text, never cut
    QString text;
    FontSpec font;
    Align align = Align::Left;
};

struct LineItem {
    QLineF line;
    double width = 10;
    std::uint32_t color = Black;
};

struct BoxItem {
    QRectF rect;
    double penWidth = 10;         // 0: no border
    std::uint32_t penColor = Black;
    bool filled = false;
    std::uint32_t fillColor = White;
};

struct ImageItem {
    QRectF rect;
    QString file;                 // a missing or unreadable file leaves the place empty
};

// A barcode as the bars it is made of, each a filled rectangle.
struct BarsItem {
    std::vector<QRectF> bars;
    std::uint32_t color = Black;
};

using PageItem = std::variant<TextItem, LineItem, BoxItem, ImageItem, BarsItem>;

struct Page {
    int number = 1;
    Mils width = A4.width;
    Mils height = A4.height;
    std::vector<PageItem> items;
    QString text;                 // plainText() of the items, kept with the page

    // The page as text lines: each text where it stands, one column per twelfth of an inch and
    // a line for each distinct height on the page; lines as "-" and "|", boxes with "/" and "\"
    // at the corners. Trailing blanks and empty trailing lines are left out.
    QString plainText() const;

    // The page as the bytes of a page file, and back; nullopt for bytes that are not a page.
    QByteArray toBytes() const;
    // toBytes().size(), counted without making the bytes.
    qint64 byteSize() const;
    static std::optional<Page> fromBytes(const QByteArray& bytes);
};

// A page as the page queue hands it out: shared, so that a page kept in memory is not copied.
using PageRef = std::shared_ptr<const Page>;

} // namespace platform::report
