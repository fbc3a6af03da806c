// The screen font's rules: style bits, attribute replacement, geometry under a new font.
#include "shell/control_font_rules.h"

#include "shell/app_state.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

// The weight occupies the low 12 bits, below the italic flag at 0x1000. For example, 700 italic is
// stored as 0x12BC and decodes back to weight 700 with italic set.
constexpr int WeightMask = 0x0FFF;

int scaled(int value, double from, double to)
{
    // Rounds half away from zero: a width of 100 px under 8 px characters becomes 125 px under 10
    // px ones.
    return static_cast<int>(std::lround(value * to / from));
}

bool usable(const FontUnits& units)
{
    // A unit of 0 or below would make scaled divide by zero or flip signs, so scaleToFont keeps
    // the rectangle unchanged in that case.
    return units.charWidth > 0 && units.lineHeight > 0;
}

} // namespace

FontStyle decodeFontStyle(int style)
{
    FontStyle decoded;
    const int weight = style & WeightMask;
    decoded.weight = weight == 0 ? 400 : std::min(weight, 1000);
    decoded.italic = (style & FontItalic) != 0;
    decoded.underline = (style & FontUnderline) != 0;
    decoded.strikeOut = (style & FontStrikeOut) != 0;
    return decoded;
}

int encodeFontStyle(const FontStyle& style)
{
    // Clamping the weight to 1..1000 keeps it out of the flag bits; a weight of 0 is stored as 1.
    return std::clamp(style.weight, 1, 1000) | (style.italic ? FontItalic : 0)
           | (style.underline ? FontUnderline : 0) | (style.strikeOut ? FontStrikeOut : 0);
}

FontAttributes chosenWindowFont(const FontAttributes& window, const ScreenFont& choice,
                                bool keepWindowName)
{
    FontAttributes chosen = window;
    // The name is trimmed first, so a name made only of blanks counts as not set.
    if (!keepWindowName && !choice.name.trimmed().isEmpty())
        chosen.name = choice.name.trimmed();
    if (choice.size > 0)
        chosen.size = choice.size;
    if (choice.color >= 0)
        chosen.color = choice.color;
    if (choice.style >= 0)
        chosen.style = choice.style;
    return chosen;
}

FontAttributes replacedControlFont(const FontAttributes& control, const FontAttributes& from,
                                   const FontAttributes& to)
{
    FontAttributes replaced = control;
    // Typeface names match regardless of case, and an empty new name keeps the control's name.
    // Size, colour and style are replaced only when exactly equal.
    if (control.name.compare(from.name, Qt::CaseInsensitive) == 0 && !to.name.isEmpty())
        replaced.name = to.name;
    if (control.size == from.size)
        replaced.size = to.size;
    if (control.color == from.color)
        replaced.color = to.color;
    if (control.style == from.style)
        replaced.style = to.style;
    return replaced;
}

QRect scaleToFont(const QRect& rect, const FontUnits& from, const FontUnits& to)
{
    if (!usable(from) || !usable(to))
        return rect;
    return QRect(scaled(rect.x(), from.charWidth, to.charWidth),
                 scaled(rect.y(), from.lineHeight, to.lineHeight),
                 scaled(rect.width(), from.charWidth, to.charWidth),
                 scaled(rect.height(), from.lineHeight, to.lineHeight));
}

QSize scaleToFont(const QSize& size, const FontUnits& from, const FontUnits& to)
{
    return scaleToFont(QRect(QPoint(0, 0), size), from, to).size();
}

QRect designGeometryAt(const QRect& current, const QRect& design, const QRect& changed)
{
    const auto ratio = [](int value, int designed, int now) {
        // Truncates toward zero; when the changed size is not positive, the current size is kept.
        return now > 0 ? static_cast<int>(static_cast<double>(value) * designed / now) : value;
    };
    // Example: design (0,0) 400x300, changed (10,20) 500x375 and current (110,120) 500x375 give
    // (100,100) 400x300.
    const int x = std::max(0, current.x() - (changed.x() - design.x()));
    const int y = std::max(0, current.y() - (changed.y() - design.y()));
    return QRect(x, y, ratio(current.width(), design.width(), changed.width()),
                 ratio(current.height(), design.height(), changed.height()));
}

} // namespace shell
