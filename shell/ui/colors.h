#pragma once
// Stored blue-green-red colours as QColor, and back.

#include "shell/colors.h"

#include <QColor>

namespace shell {

// An invalid QColor for a colour that is not set (-1, or a value outside 0..0xFFFFFF).
inline QColor toQColor(BgrColor color)
{
    const auto rgb = rgbFromBgr(color);
    return rgb ? QColor(rgb->red, rgb->green, rgb->blue) : QColor();
}

// NoColor for an invalid QColor; the alpha channel is not kept.
inline BgrColor bgrFromQColor(const QColor& color)
{
    if (!color.isValid())
        return NoColor;
    const QColor rgb = color.toRgb();
    return bgrFromRgb(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace shell
