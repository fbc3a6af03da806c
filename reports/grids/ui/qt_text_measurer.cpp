// Grid texts measured on a device of a thousand dots to the inch.
#include "reports/grids/ui/qt_text_measurer.h"

#include <QFont>

#include <cmath>

namespace reports::grids {

namespace {

constexpr int DotsPerMeter = 39370;   // 1000 to the inch

} // namespace

// The one-pixel image is never drawn on; it only gives the font metrics their resolution.
QtTextMeasurer::QtTextMeasurer() : m_device(1, 1, QImage::Format_RGB32)
{
    m_device.setDotsPerMeterX(DotsPerMeter);
    m_device.setDotsPerMeterY(DotsPerMeter);
}

Mils QtTextMeasurer::textWidth(const QString& text, const platform::report::FontSpec& wanted)
{
    // The key joins family, size, bold and italic, so each distinct font builds its metrics once
    // per measurer.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(wanted.family)
                            .arg(wanted.pointSize)
                            .arg(wanted.bold)
                            .arg(wanted.italic);
    auto& metrics = m_metrics[key];
    if (!metrics) {
        QFont font(wanted.family);
        // Point sizes below 1 are raised to 1.
        font.setPointSizeF(std::max(1.0, wanted.pointSize));
        font.setBold(wanted.bold);
        font.setItalic(wanted.italic);
        metrics = std::make_shared<QFontMetricsF>(font, &m_device);
    }
    // The advance is in device pixels, that is in mils. Rounding up keeps the result from falling
    // short of the drawn width.
    return Mils(std::ceil(metrics->horizontalAdvance(text)));
}

} // namespace reports::grids
