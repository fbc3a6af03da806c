// The screen font's rules: style bits, which attributes change, and geometry under a new font.
#include "shell/app_state.h"
#include "shell/control_font_rules.h"

#include <gtest/gtest.h>

namespace {

using shell::FontAttributes;
using shell::FontStyle;

// Each case is checked both ways, so decoding the stored number and encoding the style again must
// give back exactly that number; for example 700 | FontItalic decodes to weight 700 with only
// italic set, and encodes back to 700 | FontItalic.
TEST(ControlFontRules, readsAndWritesStyleBits)
{
    struct Case {
        int stored;
        FontStyle style;
    };
    const Case cases[] = {
        {400, {400, false, false, false}},
        {700, {700, false, false, false}},
        {700 | shell::FontItalic, {700, true, false, false}},
        {400 | shell::FontUnderline | shell::FontStrikeOut, {400, false, true, true}},
        {100, {100, false, false, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell::decodeFontStyle(c.stored), c.style) << c.stored;
        EXPECT_EQ(shell::encodeFontStyle(c.style), c.stored) << c.stored;
    }
    // These values are only decoded, since they do not come back unchanged: 0 has no weight bits
    // and reads as 400, and italic alone still reads its flag.
    EXPECT_EQ(shell::decodeFontStyle(0).weight, 400);              // no weight: normal
    EXPECT_EQ(shell::decodeFontStyle(0x0FFF).weight, 1000);        // beyond the scale: cut
    EXPECT_TRUE(shell::decodeFontStyle(shell::FontItalic).italic);
}

// A typeface name of blanks only counts as unset, so the window's font comes back whole; fields
// the choice leaves at their defaults likewise keep the window's values, as the size-only case
// shows.
TEST(ControlFontRules, keepsWindowValuesTheChoiceLeavesUnset)
{
    const FontAttributes window{QStringLiteral("MS Sans Serif"), 8, 0, 400};
    shell::ScreenFont keepAll;
    keepAll.name = QStringLiteral("  ");
    EXPECT_EQ(shell::chosenWindowFont(window, keepAll), window);

    shell::ScreenFont choice;
    choice.name = QStringLiteral("Verdana");
    choice.size = 11;
    choice.color = shell::colors::Gray;
    choice.style = 700;
    EXPECT_EQ(shell::chosenWindowFont(window, choice),
              (FontAttributes{QStringLiteral("Verdana"), 11, shell::colors::Gray, 700}));
    // With the third argument true the chosen typeface is not applied and the window's name stays.
    EXPECT_EQ(shell::chosenWindowFont(window, choice, true).name, QStringLiteral("MS Sans Serif"));

    shell::ScreenFont sizeOnly;
    sizeOnly.size = 12;
    EXPECT_EQ(shell::chosenWindowFont(window, sizeOnly),
              (FontAttributes{QStringLiteral("MS Sans Serif"), 12, 0, 400}));
}

// A control attribute equal to the window's old value follows the new font, while one that differs
// is kept. In the last case the name matches "MS Sans Serif" without regard to case and becomes
// Verdana, size 14 differs from 8 and stays, and colour 0 equals the old colour and becomes Gray.
TEST(ControlFontRules, controlsKeepWhatTheySetDifferently)
{
    const FontAttributes from{QStringLiteral("MS Sans Serif"), 8, 0, 400};
    const FontAttributes to{QStringLiteral("Verdana"), 11, shell::colors::Gray, 400};
    struct Case {
        const char* what;
        FontAttributes control;
        FontAttributes expected;
    };
    const Case cases[] = {
        {"same as the window: all new", from, to},
        {"a red label keeps its colour",
         {QStringLiteral("MS Sans Serif"), 8, 0x0000FF, 400},
         {QStringLiteral("Verdana"), 11, 0x0000FF, 400}},
        {"a bold title in its own typeface keeps both",
         {QStringLiteral("Arial"), 8, 0, 700},
         {QStringLiteral("Arial"), 11, shell::colors::Gray, 700}},
        {"typeface names compare without case",
         {QStringLiteral("ms sans serif"), 14, 0, 400},
         {QStringLiteral("Verdana"), 14, shell::colors::Gray, 400}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::replacedControlFont(c.control, from, to), c.expected) << c.what;
}

// Small to large multiplies x by 9/6 and y by 19.5/13, both 1.5, so height 13 becomes 19.5 and
// rounds to 20; going back, 20 × 13 / 19.5 is 13.33 and rounds to 13, giving the original
// rectangle.
TEST(ControlFontRules, keepsGeometryInDialogUnits)
{
    const shell::FontUnits small{6, 13};
    const shell::FontUnits large{9, 19.5};
    EXPECT_EQ(shell::scaleToFont(QRect(10, 26, 60, 13), small, large), QRect(15, 39, 90, 20));
    EXPECT_EQ(shell::scaleToFont(QSize(400, 260), small, large), QSize(600, 390));
    EXPECT_EQ(shell::scaleToFont(QRect(15, 39, 90, 20), large, small), QRect(10, 26, 60, 13));
    // A font that cannot be measured changes nothing.
    EXPECT_EQ(shell::scaleToFont(QRect(10, 26, 60, 13), shell::FontUnits{}, large),
              QRect(10, 26, 60, 13));
}

// In the enlarged case the width 900 against the changed 600 is a ratio of 1.5, so the design
// width 400 becomes 600 while the unchanged height keeps 300. In the last case the change moved
// the window by (30, 40); undoing it from (10, 10) gives (-20, -30), clamped to (0, 0).
TEST(ControlFontRules, goesBackToDesignSizeWhereTheUserLeftTheWindow)
{
    const QRect design(100, 100, 400, 300);
    const QRect changed(100, 100, 600, 450);
    // Moved by the user, same size: back to the design size at the new place.
    EXPECT_EQ(shell::designGeometryAt(QRect(300, 200, 600, 450), design, changed),
              QRect(300, 200, 400, 300));
    // Also enlarged by the user: shrunk by the same ratio.
    EXPECT_EQ(shell::designGeometryAt(QRect(300, 200, 900, 450), design, changed),
              QRect(300, 200, 600, 300));
    // A change that also moved the window is undone; nothing goes above or left of 0.
    EXPECT_EQ(shell::designGeometryAt(QRect(10, 10, 600, 450), QRect(50, 60, 400, 300),
                                      QRect(80, 100, 600, 450)),
              QRect(0, 0, 400, 300));
}

} // namespace
