#pragma once
// Colours as the shop's settings and windows keep them: 32-bit values with red in the low byte,
// then green, then blue (blue-green-red order), and -1 for "not set".

#include <QString>

#include <cstdint>
#include <optional>

namespace shell {

using BgrColor = std::int32_t;
inline constexpr BgrColor NoColor = -1;

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// The components of a stored colour. nullopt for -1 and for every other value outside
// 0..0xFFFFFF (system colour codes, damaged values): callers treat those as "not set".
constexpr std::optional<Rgb> rgbFromBgr(BgrColor color)
{
    if (color < 0 || color > 0xFFFFFF)
        return std::nullopt;
    return Rgb{color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
}

// Components outside 0..255 are cut to that range.
constexpr BgrColor bgrFromRgb(int red, int green, int blue)
{
    const auto cut = [](int c) { return c < 0 ? 0 : (c > 255 ? 255 : c); };
    return cut(red) | (cut(green) << 8) | (cut(blue) << 16);
}

// A colour written the way people read it, 0xRRGGBB (0xFFDDEE is light pink), stored the
// blue-green-red way.
constexpr BgrColor bgrFromRgbHex(std::uint32_t rrggbb)
{
    return bgrFromRgb(int((rrggbb >> 16) & 0xFF), int((rrggbb >> 8) & 0xFF), int(rrggbb & 0xFF));
}

// "#rrggbb" for a style sheet; empty for a colour that is not set.
inline QString cssColor(BgrColor color)
{
    const auto rgb = rgbFromBgr(color);
    if (!rgb)
        return {};
    return QStringLiteral("#%1%2%3")
        .arg(rgb->red, 2, 16, QLatin1Char('0'))
        .arg(rgb->green, 2, 16, QLatin1Char('0'))
        .arg(rgb->blue, 2, 16, QLatin1Char('0'));
}

// The colours the appearance services name, as stored values.
namespace colors {
inline constexpr BgrColor Black = 0;
inline constexpr BgrColor White = 16777215;
inline constexpr BgrColor Silver = 12632256;              // 0xC0C0C0
inline constexpr BgrColor Gray = bgrFromRgbHex(0x808080);
inline constexpr BgrColor Yellow = bgrFromRgbHex(0xFFFF00);
inline constexpr BgrColor LightPink = bgrFromRgbHex(0xFFDDEE);
inline constexpr BgrColor LightYellow = bgrFromRgbHex(0xFFFF8E);
} // namespace colors

} // namespace shell
