// Drawing finished pages with QPainter: positions in thousandths of an inch become device
// pixels, barcodes are filled rectangles drawn without antialiasing.

#include "platform/report/output/page_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace platform::report {

namespace {

QColor color(std::uint32_t rgb)
{
    // The colour is read as 0xRRGGBB, and the top byte is ignored.
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

int alignmentFlags(Align align)
{
    // Align::Left, and any value not listed, fall through to left alignment.
    switch (align) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

PagePainter::PagePainter() = default;
PagePainter::~PagePainter() = default;

const QImage& PagePainter::picture(const QString& file)
{
    // Pictures are cached by file name. A file that fails to load is stored as a null image, so it
    // is read only once per painter.
    auto it = m_pictures.find(file);
    if (it == m_pictures.end())
        it = m_pictures.insert(file, QImage(file));
    return *it;
}

QFont PagePainter::font(const FontSpec& wanted, double scale)
{
    QFont f(wanted.family);
    // The point size is multiplied by the resolution ratio and floored at 1 point, so a tiny scale
    // never gives a zero or negative size.
    f.setPointSizeF(std::max(1.0, wanted.pointSize * scale));
    f.setBold(wanted.bold);
    f.setItalic(wanted.italic);
    f.setUnderline(wanted.underline);
    return f;
}

PagePainter::MadeFont& PagePainter::madeFont(const FontSpec& wanted, double scale,
                                             const QPaintDevice* device)
{
    // A made font is found by a linear search on device, scale and spec together. Because m_fonts
    // is a deque, the reference returned stays valid as fonts are added, and paint() holds it in
    // `current` across items.
    for (MadeFont& made : m_fonts) {
        if (made.device == device && made.scale == scale && made.wanted == wanted)
            return made;
    }
    MadeFont made;
    made.wanted = wanted;
    made.scale = scale;
    made.device = device;
    made.font = font(wanted, scale);
    made.widest = device ? QFontMetricsF(made.font, device).maxWidth()
                         : QFontMetricsF(made.font).maxWidth();
    // -1 marks every Latin-1 advance as not yet measured; fits() fills them in on first use.
    made.advances.fill(-1);
    m_fonts.push_back(std::move(made));
    return m_fonts.back();
}

bool PagePainter::fits(MadeFont& made, const QString& text, qreal width)
{
    // If every character were as wide as the widest one and the text still fitted, it fits without
    // any measuring: 10 characters with a widest of 8 px fit 80 px.
    if (text.size() * made.widest <= width)
        return true;
    const auto metrics = [&made] {
        return made.device ? QFontMetricsF(made.font, made.device) : QFontMetricsF(made.font);
    };
    // A little room is kept for what the font's own rules may add between two letters.
    const qreal room = width * 0.98;
    qreal sum = 0;
    // Cached advances are added one character at a time. Latin-1 advances are measured on first
    // use, and other characters count as the widest. Once the sum passes 98% of the width, the
    // whole text is shaped once and its real width decides.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < made.advances.size()) {
            if (made.advances[u] < 0)
                made.advances[u] = metrics().horizontalAdvance(c);
            sum += made.advances[u];
        } else {
            sum += made.widest;
        }
        if (sum > room)
            return metrics().horizontalAdvance(text) <= width;
    }
    // Every advance was added and the sum stayed within the room.
    return true;
}

void PagePainter::paint(QPainter& painter, const Page& page, double dpiX, double dpiY)
{
    // Page coordinates are thousandths of an inch. At 300 dpi, sx is 0.3, so a 1000-mil width
    // becomes 300 pixels.
    const double sx = dpiX / 1000.0;
    const double sy = dpiY / 1000.0;
    const auto toDevice = [&](const QRectF& r) {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    };
    // Point sizes follow the device's own idea of an inch; scale them when the page is drawn at
    // another resolution (an image at a zoom, a printer that reports a rounded resolution).
    const int logicalDpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    // A widget with 96 logical dpi drawn at dpiY 192 gives fontScale 2. With no device, or a
    // non-positive logical dpi, point sizes stay as they are.
    const double fontScale = logicalDpi > 0 ? dpiY / logicalDpi : 1.0;

    // The save here and the restore at the end leave the caller's font, pen and brush as they
    // were.
    painter.save();
    MadeFont* current = nullptr;
    // `pen` remembers the text colour last set. Line and box items set pens of their own and clear
    // penSet, so the next text sets its colour again.
    std::uint32_t pen = 0;
    bool penSet = false;
    for (const auto& item : page.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            // The font and the pen are set again only when they change.
            if (!current || !(current->wanted == t->font) || current->scale != fontScale) {
                current = &madeFont(t->font, fontScale, painter.device());
                painter.setFont(current->font);
            }
            if (!penSet || pen != t->font.color) {
                painter.setPen(color(t->font.color));
                pen = t->font.color;
                penSet = true;
            }
            QRectF r = toDevice(t->rect);
            // The rectangle is made at least one line of the font tall, so a rectangle that is too
            // short still shows whole glyphs.
            r.setHeight(std::max(r.height(), lineHeight(t->font) * sy));
            // A text never loses an accent or a descender; one too long for its width is cut
            // at the sides only.
            const int flags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip |
                              (r.width() > 0 ? alignmentFlags(t->align) : int(Qt::AlignLeft));
            // Only a text that may be wider than its box gets a clip. The clip keeps the box's
            // width but spans three heights, one above and one below, so the text is cut at the
            // sides only.
            const bool cut = r.width() > 0 && !fits(*current, t->text, r.width());
            if (cut) {
                painter.save();
                painter.setClipRect(QRectF(r.left(), r.top() - r.height(), r.width(),
                                           3 * r.height()),
                                    Qt::IntersectClip);
            }
            painter.drawText(r, flags, t->text);
            if (cut)
                painter.restore();
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            QPen linePen(color(l->color));
            // Widths are floored at one device pixel so thin lines stay visible. Flat caps stop
            // the stroke at the line's end points.
            linePen.setWidthF(std::max(1.0, l->width * sy));
            linePen.setCapStyle(Qt::FlatCap);
            painter.setPen(linePen);
            penSet = false;
            painter.drawLine(QLineF(l->line.x1() * sx, l->line.y1() * sy, l->line.x2() * sx,
                                    l->line.y2() * sy));
        } else if (const auto* b = std::get_if<BoxItem>(&item)) {
            if (b->penWidth > 0) {
                QPen boxPen(color(b->penColor));
                boxPen.setWidthF(std::max(1.0, b->penWidth * sy));
                boxPen.setJoinStyle(Qt::MiterJoin);
                painter.setPen(boxPen);
            } else {
                painter.setPen(Qt::NoPen);
            }
            penSet = false;
            // A box with no pen is drawn fill only, and a box with no fill is drawn outline only.
            painter.setBrush(b->filled ? QBrush(color(b->fillColor)) : QBrush(Qt::NoBrush));
            painter.drawRect(toDevice(b->rect));
            painter.setBrush(Qt::NoBrush);
        } else if (const auto* i = std::get_if<ImageItem>(&item)) {
            const QImage& image = picture(i->file);
            // A picture whose file did not load is skipped and draws nothing.
            if (!image.isNull())
                painter.drawImage(toDevice(i->rect), image);
        } else if (const auto* bars = std::get_if<BarsItem>(&item)) {
            painter.save();
            // Antialiasing is off for bars alone, so their edges are not blended into grey. The
            // save and restore keep it on for the items after.
            painter.setRenderHint(QPainter::Antialiasing, false);
            const QColor c = color(bars->color);
            for (const auto& bar : bars->bars)
                painter.fillRect(toDevice(bar), c);
            painter.restore();
        }
    }
    painter.restore();
}

QImage PagePainter::image(const Page& page, double dpi)
{
    // Mils are converted to pixels and rounded up: an 8268-mil width at 150 dpi gives ceil(1240.2)
    // = 1241 pixels.
    const int w = int(std::ceil(page.width / 1000.0 * dpi));
    const int h = int(std::ceil(page.height / 1000.0 * dpi));
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    // 0.0254 metres to the inch: 150 dpi gives lround(5905.5) = 5906 dots per metre. This makes
    // the image's logical dpi match `dpi`, so paint()'s font scale comes out near 1.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // The white fill is the paper; RGB32 has no alpha channel.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter, page, dpi, dpi);
    painter.end();
    return image;
}

} // namespace platform::report
