#pragma once
// Measures grid texts with the fonts the page painter draws them in.

#include "reports/grids/crosstab_layout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <memory>

namespace reports::grids {

class QtTextMeasurer final : public TextMeasurer {
public:
    QtTextMeasurer();
    Mils textWidth(const QString& text, const platform::report::FontSpec& font) override;

private:
    QImage m_device;   // a device of 1000 dots to the inch: its pixels are thousandths
    QHash<QString, std::shared_ptr<QFontMetricsF>> m_metrics;
};

} // namespace reports::grids
