#pragma once
// The screen font every window takes: how the chosen font replaces a window's font and its
// controls' fonts, and how a window's geometry follows the font.

#include "shell/colors.h"

#include <QRect>
#include <QSize>
#include <QString>

namespace shell {

struct ScreenFont;

// A font style as the settings keep it: the weight (100 thin … 400 normal … 700 bold … 1000) in
// the low bits, then the flags italic 0x1000, underline 0x2000 and strike-out 0x4000.
struct FontStyle {
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};
inline constexpr int FontItalic = 0x1000;
inline constexpr int FontUnderline = 0x2000;
inline constexpr int FontStrikeOut = 0x4000;

// A weight of 0 reads as normal (400); a weight above 1000 as 1000.
FontStyle decodeFontStyle(int style);
int encodeFontStyle(const FontStyle& style);

// The attributes the font manager compares and replaces. Qt fonts are Unicode, so the
// character set of the settings has no attribute here.
struct FontAttributes {
    QString name;
    int size = 0;                 // points
    BgrColor color = NoColor;     // text colour
    int style = 400;              // as encodeFontStyle gives it
    friend bool operator==(const FontAttributes&, const FontAttributes&) = default;
};

// The font a window takes: each value of `choice` that is set replaces the window's own; an
// empty name, and -1 (or any value not above 0 for the size, below 0 for colour and style),
// keep the window's. With `keepWindowName` the window keeps its typeface whatever the choice.
FontAttributes chosenWindowFont(const FontAttributes& window, const ScreenFont& choice,
                                bool keepWindowName = false);

// A control's font after its window's font changed from `from` to `to`: each attribute the
// control shares with the window's former font takes the new one; an attribute the control set
// differently stays (a red label stays red but takes the new typeface and size).
FontAttributes replacedControlFont(const FontAttributes& control, const FontAttributes& from,
                                   const FontAttributes& to);

// A font's units: its average character width and line height in pixels. A dialog unit is a
// quarter of the first across and an eighth of the second down, so keeping a rectangle's size
// in dialog units makes it grow and shrink with the font.
struct FontUnits {
    double charWidth = 0;
    double lineHeight = 0;
};

// `rect`, measured under `from`, carried over to `to`: x and width follow the character width,
// y and height the line height, each rounded to whole pixels. Unchanged when a unit is not
// positive.
QRect scaleToFont(const QRect& rect, const FontUnits& from, const FontUnits& to);
QSize scaleToFont(const QSize& size, const FontUnits& from, const FontUnits& to);

// Where a window goes back to its design size when it closes: `design` is its geometry before
// the font changed, `changed` its geometry right after, `current` where the user left it. The
// size shrinks (or grows) by the same ratio the font change applied; the position moves back by
// the shift the change made, and never above or left of 0.
QRect designGeometryAt(const QRect& current, const QRect& design, const QRect& changed);

} // namespace shell
