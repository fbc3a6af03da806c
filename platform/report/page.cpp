// Finished pages: their plain text, the search rectangles and the page-file bytes.

#include "platform/report/page.h"

#include "platform/codepage/text_clip.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace platform::report {

namespace {

constexpr double ColumnWidth = 1000.0 / 12;   // twelve characters per inch
constexpr double LineHeight = 1000.0 / 6;     // six lines per inch
constexpr double SameLine = 60;               // tops closer than this share a text line
constexpr double NextLine = 1.5 * LineHeight; // tops closer than this are consecutive lines

// The text grid of one page: rows of characters, written cell by cell.
class TextGrid {
public:
    // Sorts the tops and groups them into rows. A top less than SameLine past the first top of its
    // group joins that group. A new group less than NextLine after the previous group's start
    // takes the next row. Otherwise it takes the row its height rounds to, but never less than the
    // next row. Example: tops 0, 40, 200, 600 give rows 0, 0, 1 and max(2, lround(3.6)) = 4.
    explicit TextGrid(std::vector<double> tops)
    {
        std::sort(tops.begin(), tops.end());
        int row = -1;
        double clusterStart = -1e9;
        for (const double y : tops) {
            if (y - clusterStart >= SameLine) {
                // Rows a little more than a line apart (a 10-point line is 195 high) follow each
                // other without a blank line between them.
                row = y - clusterStart < NextLine
                          ? row + 1
                          : std::max(row + 1, int(std::lround(y / LineHeight)));
                clusterStart = y;
            }
            // m_rows stays sorted by height because the tops were sorted, which rowOf's binary
            // search relies on.
            m_rows.emplace_back(y, row);
        }
        // At least one line is kept even when there are no tops, so put and write on row 0 still
        // land and an empty page yields empty text.
        m_lines.resize(std::size_t(std::max(row + 1, 1)));
        m_textEnd.assign(m_lines.size(), 0);
    }

    // The row of a height that was among the tops given.
    int rowOf(double y) const
    {
        // Finds the last recorded top at or below y, with half a unit of tolerance; a height above
        // every top gets row 0.
        const auto after = std::upper_bound(
            m_rows.begin(), m_rows.end(), y + 0.5,
            [](double value, const std::pair<double, int>& top) { return value < top.first; });
        return after == m_rows.begin() ? 0 : std::prev(after)->second;
    }

    // Out-of-range cells are ignored and short lines are padded with spaces. Without `overwrite`
    // only a blank cell is filled, so where two rules cross, the first character drawn stays.
    void put(int row, int column, QChar c, bool overwrite)
    {
        if (row < 0 || column < 0 || row >= int(m_lines.size()))
            return;
        QString& line = m_lines[std::size_t(row)];
        if (line.size() <= column)
            line.resize(column + 1, u' ');
        if (overwrite || line[column] == u' ')
            line[column] = c;
    }

    // Writes `text` from `column`, but never over the text written before it on that row.
    void write(int row, int column, const QString& text)
    {
        if (row < 0 || row >= int(m_lines.size()))
            return;
        // `end` is where the last text on this row stopped. A later text starts at least one
        // column past it, so neighbouring texts never run together. Example: "Total" at column 0
        // ends at 5, so a text asked for column 3 goes to column 6.
        int& end = m_textEnd[std::size_t(row)];
        if (end > 0)
            column = std::max(column, end + 1);
        column = std::max(column, 0);
        QString& line = m_lines[std::size_t(row)];
        if (line.size() < column + text.size())
            line.resize(column + text.size(), u' ');
        // Texts replace whatever rule characters were already in those cells.
        std::copy(text.cbegin(), text.cend(), line.begin() + column);
        end = column + int(text.size());
    }

    QString text() const
    {
        // Drops trailing rows that trimmedEnd leaves empty, then joins the rest with newlines.
        auto last = m_lines.size();
        while (last > 0 && trimmedEnd(m_lines[last - 1]).isEmpty())
            --last;
        QString all;
        for (std::size_t row = 0; row < last; ++row) {
            if (row > 0)
                all += u'\n';
            all += trimmedEnd(m_lines[row]);
        }
        return all;
    }

private:
    std::vector<std::pair<double, int>> m_rows;
    std::vector<QString> m_lines;   // by row; rows never written stay empty
    std::vector<int> m_textEnd;
};

// Rounds to the nearest column: x = 125 is 1.5 columns and goes to column 2.
int columnOf(double x)
{
    return int(std::lround(x / ColumnWidth));
}

// The field order must match readFont, and byteSize counts these same fields (8 for the point
// size, 3 for the flags, 4 for the colour).
void writeFont(QDataStream& out, const FontSpec& f)
{
    out << f.family << f.pointSize << f.bold << f.italic << f.underline << quint32(f.color);
}

void readFont(QDataStream& in, FontSpec& f)
{
    quint32 color = 0;
    in >> f.family >> f.pointSize >> f.bold >> f.italic >> f.underline >> color;
    f.color = color;
}

constexpr quint32 PageMagic = 0x56504731;   // "VPG1"

} // namespace

QString Page::plainText() const
{
    // Every text top, both ends of each line and the top and bottom of each drawn box become rows,
    // so rules and box edges get rows of their own.
    std::vector<double> tops;
    for (const auto& item : items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            tops.push_back(t->rect.top());
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            tops.push_back(l->line.y1());
            tops.push_back(l->line.y2());
        } else if (const auto* b = std::get_if<BoxItem>(&item)) {
            if (b->penWidth > 0) {
                tops.push_back(b->rect.top());
                tops.push_back(b->rect.bottom());
            }
        }
    }
    TextGrid grid(tops);

    // Rules and boxes first; texts are written over them.
    for (const auto& item : items) {
        if (const auto* l = std::get_if<LineItem>(&item)) {
            const int r1 = grid.rowOf(std::min(l->line.y1(), l->line.y2()));
            const int r2 = grid.rowOf(std::max(l->line.y1(), l->line.y2()));
            const int c1 = columnOf(std::min(l->line.x1(), l->line.x2()));
            const int c2 = columnOf(std::max(l->line.x1(), l->line.x2()));
            // A line whose ends fall on one row is drawn as dashes, and one whose ends share a
            // column as bars; a slanting line draws nothing.
            if (r1 == r2) {
                for (int c = c1; c <= c2; ++c)
                    grid.put(r1, c, u'-', false);
            } else if (c1 == c2) {
                for (int r = r1; r <= r2; ++r)
                    grid.put(r, c1, u'|', false);
            }
        } else if (const auto* b = std::get_if<BoxItem>(&item)) {
            if (b->penWidth <= 0)
                continue;
            const int top = grid.rowOf(b->rect.top());
            const int bottom = grid.rowOf(b->rect.bottom());
            const int left = columnOf(b->rect.left());
            // The right side is kept at least one column past the left, so even a narrow box shows
            // two sides.
            const int right = std::max(columnOf(b->rect.right()), left + 1);
            for (int c = left + 1; c < right; ++c) {
                grid.put(top, c, u'-', false);
                grid.put(bottom, c, u'-', false);
            }
            for (int r = top + 1; r < bottom; ++r) {
                grid.put(r, left, u'|', false);
                grid.put(r, right, u'|', false);
            }
            // Corners are written with overwrite, so they replace dashes or bars already drawn
            // there.
            grid.put(top, left, u'/', true);
            grid.put(top, right, u'\\', true);
            grid.put(bottom, left, u'\\', true);
            grid.put(bottom, right, u'/', true);
        }
    }

    std::vector<const TextItem*> texts;
    for (const auto& item : items) {
        if (const auto* t = std::get_if<TextItem>(&item))
            texts.push_back(t);
    }
    // A text without width, or aligned left, starts at its left column. A right-aligned text ends
    // at its right column. A centred one is centred on its middle: "Total" centred at x = 500
    // starts at column 6 - 2 = 4.
    const auto startColumn = [](const TextItem* t) {
        const QString shown = t->text;
        if (t->rect.width() <= 0 || t->align == Align::Left)
            return columnOf(t->rect.left());
        if (t->align == Align::Right)
            return columnOf(t->rect.right()) - int(shown.size());
        return columnOf(t->rect.center().x()) - int(shown.size()) / 2;
    };
    struct Placed {
        int row;
        int column;
        const TextItem* item;
    };
    std::vector<Placed> placed;
    placed.reserve(texts.size());
    for (const TextItem* t : texts)
        placed.push_back({grid.rowOf(t->rect.top()), startColumn(t), t});
    // Row then column order lets write push each text past the one before it; texts at the same
    // place keep their item order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const auto& p : placed) {
        QString shown = p.item->text;
        // Line breaks and tabs become spaces, so a text stays on its one row.
        shown.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
        grid.write(p.row, p.column, shown);
    }
    return grid.text();
}

// Writes a header (marker, number, width, height, text, item count), then each item led by its
// variant index as a kind byte. fromBytes reads in this order and byteSize counts it, so all three
// must change together.
QByteArray Page::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the encoding of strings, doubles and rectangles the same for
    // fromBytes, whatever Qt the program runs on.
    out.setVersion(QDataStream::Qt_6_4);
    out << PageMagic << qint32(number) << qint32(width) << qint32(height) << text
        << quint32(items.size());
    for (const auto& item : items) {
        out << quint8(item.index());
        if (const auto* t = std::get_if<TextItem>(&item)) {
            out << t->rect << t->text << quint8(t->align);
            writeFont(out, t->font);
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            out << l->line << l->width << quint32(l->color);
        } else if (const auto* b = std::get_if<BoxItem>(&item)) {
            out << b->rect << b->penWidth << quint32(b->penColor) << b->filled
                << quint32(b->fillColor);
        } else if (const auto* i = std::get_if<ImageItem>(&item)) {
            out << i->rect << i->file;
        } else if (const auto* bars = std::get_if<BarsItem>(&item)) {
            out << quint32(bars->color) << quint32(bars->bars.size());
            for (const auto& r : bars->bars)
                out << r;
        }
    }
    return bytes;
}

// Computes the length toBytes would produce without building it. Example: a page with empty text
// and no items is 4 + 4 + 4 + 4 + 4 + 4 = 24 bytes.
qint64 Page::byteSize() const
{
    // As QDataStream writes them: a string is its length in 4 bytes and its UTF-16 units, a
    // rectangle or a line four doubles.
    const auto string = [](const QString& s) { return qint64(4 + 2 * s.size()); };
    constexpr qint64 Rect = 4 * 8;
    qint64 size = 4 + 4 + 4 + 4 + string(text) + 4;
    for (const auto& item : items) {
        // The kind byte in front of each item.
        size += 1;
        if (const auto* t = std::get_if<TextItem>(&item))
            size += Rect + string(t->text) + 1 + string(t->font.family) + 8 + 3 + 4;
        else if (std::holds_alternative<LineItem>(item))
            size += Rect + 8 + 4;
        else if (std::holds_alternative<BoxItem>(item))
            size += Rect + 8 + 4 + 1 + 4;
        else if (const auto* i = std::get_if<ImageItem>(&item))
            size += Rect + string(i->file);
        else if (const auto* bars = std::get_if<BarsItem>(&item))
            size += 4 + 4 + Rect * qint64(bars->bars.size());
    }
    return size;
}

// Returns nothing when the header cannot be read, the marker differs, an item kind is unknown or
// the stream fails partway through.
std::optional<Page> Page::fromBytes(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    qint32 number = 0;
    qint32 width = 0;
    qint32 height = 0;
    quint32 count = 0;
    Page page;
    in >> magic >> number >> width >> height >> page.text >> count;
    if (in.status() != QDataStream::Ok || magic != PageMagic)
        return std::nullopt;
    page.number = number;
    page.width = width;
    page.height = height;
    // The stored count is not trusted. Once a read fails the loop stops, and the check after it
    // drops the whole page.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint8 kind = 0;
        in >> kind;
        switch (kind) {
        case 0: {
            TextItem t;
            quint8 align = 0;
            in >> t.rect >> t.text >> align;
            readFont(in, t.font);
            // Align bytes above 2 are clamped to 2.
            t.align = static_cast<Align>(std::min<quint8>(align, 2));
            page.items.emplace_back(std::move(t));
            break;
        }
        case 1: {
            LineItem l;
            quint32 color = 0;
            in >> l.line >> l.width >> color;
            l.color = color;
            page.items.emplace_back(l);
            break;
        }
        case 2: {
            BoxItem b;
            quint32 pen = 0;
            quint32 fill = 0;
            in >> b.rect >> b.penWidth >> pen >> b.filled >> fill;
            b.penColor = pen;
            b.fillColor = fill;
            page.items.emplace_back(b);
            break;
        }
        case 3: {
            ImageItem image;
            in >> image.rect >> image.file;
            page.items.emplace_back(std::move(image));
            break;
        }
        case 4: {
            BarsItem bars;
            quint32 color = 0;
            quint32 n = 0;
            in >> color >> n;
            bars.color = color;
            // The bar count is read from the data too, so this loop also stops on a failed read.
            for (quint32 k = 0; k < n && in.status() == QDataStream::Ok; ++k) {
                QRectF r;
                in >> r;
                bars.bars.push_back(r);
            }
            page.items.emplace_back(std::move(bars));
            break;
        }
        default:
            // An unknown kind means the rest of the bytes cannot be parsed, so the page is
            // refused.
            return std::nullopt;
        }
    }
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return page;
}

} // namespace platform::report
