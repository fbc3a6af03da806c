#pragma once
// Barcodes as vector shapes: the bars of an interleaved 2 of 5 symbol, encoded by libzint and
// laid out as rectangles, so they stay sharp at any printer resolution.

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace platform::report {

// The bars of the interleaved 2 of 5 symbol of `digits`, spread over the whole width and
// height of `area` (quiet zones are the layout's business). An odd number of digits gets a
// leading zero, as the symbology requires. Returns nullopt for an empty text, a text with
// anything but digits or one too long for the symbology.
std::optional<std::vector<QRectF>> interleaved2of5Bars(const QString& digits, const QRectF& area);

} // namespace platform::report
