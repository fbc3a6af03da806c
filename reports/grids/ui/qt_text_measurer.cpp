// Grid texts measured on a device of a thousand dots to the inch.
#include "reports/grids/ui/qt_text_measurer.h"

#include <QFont>

#include <cmath>

namespace reports::grids {

namespace {

constexpr int DotsPerMeter = 39370;   // 1000 to the inch

} // namespace

QtTextMeasurer::QtTextMeasurer() : m_device(1, 1, QImage::Format_RGB32)
{
    m_device.setDotsPerMeterX(DotsPerMeter);
    m_device.setDotsPerMeterY(DotsPerMeter);
}

Mils QtTextMeasurer::textWidth(const QString& text, const platform::report::FontSpec& spec)
{
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(spec.family)
                            .arg(spec.pointSize)
                            .arg(spec.bold)
                            .arg(spec.italic);
    auto& metrics = m_metrics[key];
    if (!metrics) {
        QFont font(spec.family);
        font.setPointSizeF(std::max(1.0, spec.pointSize));
        font.setBold(spec.bold);
        font.setItalic(spec.italic);
        metrics = std::make_shared<QFontMetricsF>(font, &m_device);
    }
    return Mils(std::ceil(metrics->horizontalAdvance(text)));
}

} // namespace reports::grids
