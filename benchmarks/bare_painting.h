#pragma once
// Qt's own cost of a report's PDF: the strings of finished pages with their fonts and places
// (and the rules), drawn through a bare QPdfWriter and QPainter with nothing of the engine in
// between. The benchmarks weigh the engine's output against it.

#include "platform/report/report_layout.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <vector>

namespace platform::report {
class PageQueue;
}

namespace benchmarks {

struct BarePage {
    struct Text {
        QRectF rect;       // in thousandths of an inch
        QString text;
        int font = 0;      // index into BareDocument::fonts
        int flags = 0;
        QColor color;
    };
    std::vector<Text> texts;
    std::vector<QLineF> lines;
};

struct BareDocument {
    std::vector<platform::report::FontSpec> fonts;
    std::vector<BarePage> pages;
};

// What the queue's pages hold, read once from their files.
BareDocument bareDocument(const platform::report::PageQueue& queue);

// The document drawn into the PDF `path` (A4 at 1200 dots an inch); returns the seconds.
double paintBare(const BareDocument& doc, const QString& path);

} // namespace benchmarks
