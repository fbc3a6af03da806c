/*
 * Flattens a page queue into plain texts and rules and paints them straight into a PDF, timing
 * only the painting. bareDocument reads each page once, merges equal fonts into one index table,
 * and turns the engine's alignment and colour into Qt flags and a QColor. paintBare builds one
 * QFont per table entry, then draws every page's texts and lines, scaled from thousandths of an
 * inch to device dots.
 */
#include "benchmarks/bare_painting.h"

#include "benchmarks/summary.h"
#include "platform/report/page_queue.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

#include <algorithm>
#include <chrono>

namespace benchmarks {

using namespace platform::report;

BareDocument bareDocument(const PageQueue& queue)
{
    BareDocument doc;
    for (int p = 0; p < queue.size(); ++p) {
        const auto page = queue.page(p);
        if (!page)
            die("a page could not be read");
        BarePage bare;
        for (const auto& item : page->items) {
            if (const auto* t = std::get_if<TextItem>(&item)) {
                // Fonts are merged by equality through a linear search, and each text keeps only
                // its font's index in doc.fonts.
                auto it = std::find(doc.fonts.begin(), doc.fonts.end(), t->font);
                if (it == doc.fonts.end())
                    it = doc.fonts.insert(doc.fonts.end(), t->font);
                const int align = t->align == Align::Right    ? Qt::AlignRight
                                  : t->align == Align::Center ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
                bare.texts.push_back({t->rect, t->text, int(it - doc.fonts.begin()),
                                      Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip | align,
                                      QColor((t->font.color >> 16) & 0xFF,
                                             (t->font.color >> 8) & 0xFF, t->font.color & 0xFF)});
            } else if (const auto* l = std::get_if<LineItem>(&item)) {
                bare.lines.push_back(l->line);
            }
        }
        doc.pages.push_back(std::move(bare));
    }
    return doc;
}

double paintBare(const BareDocument& doc, const QString& path)
{
    const auto start = std::chrono::steady_clock::now();
    QPdfWriter writer(path);
    constexpr double Dpi = 1200;
    writer.setResolution(int(Dpi));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    std::vector<QFont> fonts;
    // Point sizes are multiplied by 1200 over the writer's logical DPI, so fonts keep their
    // nominal size in the painter's dot coordinates.
    const double fontScale = Dpi / writer.logicalDpiY();
    for (const FontSpec& wanted : doc.fonts) {
        QFont f(wanted.family);
        f.setPointSizeF(wanted.pointSize * fontScale);
        f.setBold(wanted.bold);
        f.setItalic(wanted.italic);
        fonts.push_back(f);
    }
    // Each thousandth of an inch becomes 1.2 dots, so an x of 500 (half an inch) is drawn at 600.
    const double scale = Dpi / 1000.0;
    bool first = true;
    for (const BarePage& page : doc.pages) {
        if (!first)
            writer.newPage();
        first = false;
        int current = -1;
        for (const auto& t : page.texts) {
            // The font is set again only when the index changes between consecutive texts.
            if (t.font != current) {
                painter.setFont(fonts[std::size_t(t.font)]);
                current = t.font;
            }
            painter.setPen(t.color);
            // The drawing rect is never less than 200 thousandths high, so a text with a thin rect
            // still gets a full line.
            painter.drawText(QRectF(t.rect.x() * scale, t.rect.y() * scale, t.rect.width() * scale,
                                    std::max(t.rect.height(), 200.0) * scale),
                             t.flags, t.text);
        }
        QPen pen(Qt::black);
        // A rule 10 thousandths wide, which is 12 dots.
        pen.setWidthF(10 * scale);
        painter.setPen(pen);
        for (const QLineF& l : page.lines)
            painter.drawLine(QLineF(l.x1() * scale, l.y1() * scale, l.x2() * scale, l.y2() * scale));
    }
    painter.end();
    // The time measured covers writer setup, font building and painter.end(), which finishes the
    // file.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace benchmarks
