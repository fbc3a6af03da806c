#pragma once
// The one painter of finished pages: draws a page's display list onto any QPainter (the
// preview's widget, a QPrinter, a QPdfWriter, an image) at the device's resolution.

#include "platform/report/page.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <array>
#include <deque>

class QImage;
class QPainter;
class QPaintDevice;

namespace platform::report {

class PagePainter {
public:
    PagePainter();
    ~PagePainter();
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    // Draws `page` with its top-left corner at the painter's origin, `dpiX` and `dpiY` device
    // pixels to the inch. Fonts keep their point sizes on any device.
    void paint(QPainter& painter, const Page& page, double dpiX, double dpiY);

    // The page on a white image of `dpi` pixels to the inch.
    QImage image(const Page& page, double dpi);

private:
    // A font made once per painter and device: its widest character, or the sum of its
    // characters' own advances, tells without shaping the text that a text fits its width.
    struct MadeFont {
        FontSpec wanted;
        double scale = 1;
        const QPaintDevice* device = nullptr;
        QFont font;
        qreal widest = 0;
        std::array<qreal, 256> advances{};   // of the Latin-1 characters, < 0 until measured
    };
    // Whether `text` surely fits `width` in `made`'s font: shaped text is never wider than its
    // characters' advances side by side (kerning and ligatures only take room away), so a text
    // whose advances fit needs no shaping to tell; one that may not fit is measured whole.
    bool fits(MadeFont& made, const QString& text, qreal width);
    const QImage& picture(const QString& file);
    static QFont font(const FontSpec& wanted, double scale);
    MadeFont& madeFont(const FontSpec& wanted, double scale, const QPaintDevice* device);

    QHash<QString, QImage> m_pictures;   // read once per painter; a missing file stays null
    std::deque<MadeFont> m_fonts;   // stays where it is as fonts are added
};

} // namespace platform::report
