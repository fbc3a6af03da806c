// Colours as stored, the frame rules of data-entry controls and the style-sheet sections.
#include "shell/colors.h"
#include "shell/control_style_rules.h"

#include <gtest/gtest.h>

namespace {

using shell::BgrColor;
using shell::ControlFacts;
using shell::ControlFrame;
using shell::ControlType;
using shell::NoColor;
using shell::OverlayType;

// Each case checks the RGB split, the CSS text and, where a plain colour exists, that building it
// from its red, green and blue gives the stored value back; NoColor, a value above 0xFFFFFF and
// the negative system code all give no RGB and an empty CSS string.
TEST(Colors, readsBlueGreenRedValues)
{
    struct Case {
        BgrColor stored;
        std::optional<shell::Rgb> rgb;
        const char* css;
    };
    const Case cases[] = {
        {0x00FFFF, shell::Rgb{255, 255, 0}, "#ffff00"},           // yellow: red in the low byte
        {0xEEDDFF, shell::Rgb{255, 221, 238}, "#ffddee"},         // light pink
        {12632256, shell::Rgb{192, 192, 192}, "#c0c0c0"},         // silver
        {16777215, shell::Rgb{255, 255, 255}, "#ffffff"},
        {0, shell::Rgb{0, 0, 0}, "#000000"},
        {NoColor, std::nullopt, ""},
        {0x1000000, std::nullopt, ""},                            // no plain colour
        {-2147483633, std::nullopt, ""},                          // a system colour code
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell::rgbFromBgr(c.stored), c.rgb) << c.stored;
        EXPECT_EQ(shell::cssColor(c.stored), QString::fromLatin1(c.css)) << c.stored;
        if (c.rgb) {
            EXPECT_EQ(shell::bgrFromRgb(c.rgb->red, c.rgb->green, c.rgb->blue), c.stored);
        }
    }
    // 0xFFDDEE read as red-green-blue has its outer bytes swapped to 0xEEDDFF. Parts outside 0 to
    // 255 are clamped: red 300 becomes 0xFF in the low byte, green -5 becomes 0, and blue 128 is
    // 0x80 in the high byte, giving 0x8000FF.
    EXPECT_EQ(shell::bgrFromRgbHex(0xFFDDEE), 0xEEDDFF);
    EXPECT_EQ(shell::bgrFromRgb(300, -5, 128), 0x8000FF);
}

// A box frame with the given border and fill colours and no image name, the shape the standard
// rules give data-entry controls in the table below.
ControlFrame box(BgrColor border, BgrColor fill)
{
    return ControlFrame{OverlayType::Box, true, 1, border, fill, {}};
}

TEST(ControlStyleRules, framesEachControlByTheStandardGroups)
{
    using shell::colors::Black;
    using shell::colors::Gray;
    using shell::colors::LightPink;
    using shell::colors::LightYellow;
    using shell::colors::White;
    const auto rules = shell::allStandardStyleRules();
    // Buttons and flat check boxes both get this image face with no colours, while plain check
    // boxes, radio buttons and other controls get no frame at all.
    const ControlFrame buttonFace{OverlayType::Image, false, 0, NoColor, NoColor,
                                  QStringLiteral("~Button1.bmp")};
    struct Case {
        const char* what;
        ControlFacts control;
        std::optional<ControlFrame> frame;
    };
    // Read-only wins over required; being disabled leaves an entry's frame as it is but turns a
    // list's fill pink; a read-only spin box and a plain drop list match no group, and a drop
    // combo follows the combo rules.
    const Case cases[] = {
        {"entry", {ControlType::Entry}, box(Gray, White)},
        {"read-only entry", {.type = ControlType::Entry, .readOnly = true}, box(Gray, LightPink)},
        {"required entry", {.type = ControlType::Entry, .required = true}, box(Black, LightYellow)},
        {"read-only and required entry: the read-only colours",
         {.type = ControlType::Entry, .readOnly = true, .required = true}, box(Gray, LightPink)},
        {"disabled entry keeps the entry frame", {.type = ControlType::Entry, .disabled = true},
         box(Gray, White)},
        {"spin box", {ControlType::Spin}, box(Gray, White)},
        {"read-only spin box: no group frames it", {.type = ControlType::Spin, .readOnly = true},
         std::nullopt},
        {"text box", {ControlType::Text}, box(Gray, White)},
        {"read-only text box", {.type = ControlType::Text, .readOnly = true}, box(Gray, LightPink)},
        {"list", {ControlType::List}, box(Gray, White)},
        {"disabled list", {.type = ControlType::List, .disabled = true}, box(Gray, LightPink)},
        {"drop list: not framed", {ControlType::DropList}, std::nullopt},
        {"drop combo: the combo rules", {ControlType::DropCombo}, box(Gray, White)},
        {"read-only drop combo", {.type = ControlType::DropCombo, .readOnly = true},
         box(Gray, LightPink)},
        {"button", {ControlType::Button}, buttonFace},
        {"flat check box", {.type = ControlType::Check, .flat = true}, buttonFace},
        {"plain check box", {ControlType::Check}, std::nullopt},
        {"radio button", {ControlType::Radio}, std::nullopt},
        {"label", {ControlType::Other}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::frameFor(rules, c.control), c.frame) << c.what;
}

TEST(ControlStyleRules, framesEveryRequiredEntryAlikeWhateverCameBefore)
{
    // A read-only required entry styled first must not pass its colours on to a later entry
    // that is only required.
    const auto rules = shell::standardStyleRules({8, 9, 10, 11, 12});
    // The read-only required entry is framed first on purpose, and the later checks must still see
    // black border and light-yellow fill, so frameFor may carry nothing from one call into the
    // next.
    const ControlFacts both{.type = ControlType::Entry, .readOnly = true, .required = true};
    const ControlFacts required{.type = ControlType::Entry, .required = true};
    EXPECT_EQ(shell::frameFor(rules, both)->fillColor, shell::colors::LightPink);
    EXPECT_EQ(shell::frameFor(rules, required)->fillColor, shell::colors::LightYellow);
    EXPECT_EQ(shell::frameFor(rules, required)->borderColor, shell::colors::Black);
}

TEST(ControlStyleRules, framesDropListsOnlyWhenAsked)
{
    // With groups 4 and 5 a drop list is framed, with a white fill, only when frameFor's third
    // argument is true.
    const auto rules = shell::standardStyleRules({4, 5});
    EXPECT_FALSE(shell::frameFor(rules, {ControlType::DropList}));
    const auto framed = shell::frameFor(rules, {ControlType::DropList}, true);
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->fillColor, shell::colors::White);
}

TEST(ControlStyleRules, windowsPassingOnlyButtonGroupsFrameNoEntries)
{
    // Groups 11 and 12 frame buttons but no entries, and groups 0 and 13 yield no rules at all.
    const auto rules = shell::standardStyleRules({11, 12});
    EXPECT_FALSE(shell::frameFor(rules, {ControlType::Entry}));
    EXPECT_TRUE(shell::frameFor(rules, {ControlType::Button}));
    EXPECT_TRUE(shell::standardStyleRules({0, 13}).empty());
}

// Both rules match an entry; the read-only rule carries a condition, so for a read-only entry it
// is tried first although it comes second in the vector, while a plain entry falls through to the
// image rule.
TEST(ControlStyleRules, triesConditionalRulesBeforePlainOnes)
{
    using shell::ControlCondition;
    using shell::FrameProperty;
    // The plain image rule is added first, yet a read-only entry takes the conditional box.
    const std::vector<shell::StyleRule> rules{
        {ControlType::Entry, OverlayType::Image, FrameProperty::ImageName, ControlCondition::None,
         ControlCondition::None, 0, QStringLiteral("~Face.bmp")},
        {ControlType::Entry, OverlayType::Box, FrameProperty::FillColor, ControlCondition::ReadOnly,
         ControlCondition::ReadOnly, 1, QString::number(shell::colors::LightPink)},
    };
    EXPECT_EQ(shell::frameFor(rules, {.type = ControlType::Entry, .readOnly = true})->overlay,
              OverlayType::Box);
    EXPECT_EQ(shell::frameFor(rules, {ControlType::Entry})->overlay, OverlayType::Image);
}

TEST(ControlStyleRules, writesFrameStyleSheets)
{
    // Default corners are rounded, which adds border-radius: 4px; the rules built with
    // FrameCorners::Square leave it out. The required entry's light-yellow fill prints as #ffff8e.
    const auto rounded = shell::frameFor(shell::allStandardStyleRules(), {ControlType::Entry});
    EXPECT_EQ(shell::frameStyleSheet(*rounded, QStringLiteral("QLineEdit")),
              QStringLiteral("QLineEdit { border: 1px solid #808080; border-radius: 4px; "
                             "background-color: #ffffff; }"));
    const auto square = shell::frameFor(
        shell::allStandardStyleRules(shell::FrameCorners::Square),
        {.type = ControlType::Entry, .required = true});
    EXPECT_EQ(
        shell::frameStyleSheet(*square, QStringLiteral("QLineEdit")),
        QStringLiteral("QLineEdit { border: 1px solid #000000; background-color: #ffff8e; }"));
    // The "~" of the image name is replaced by the resource prefix ":/shell/" in the border-image
    // URL. A line height of 22 adds padding of 7px vertically and 15px horizontally, the values
    // facePadding gives for 22 in the next test.
    const auto face = shell::frameFor(shell::allStandardStyleRules(), {ControlType::Button});
    EXPECT_EQ(shell::frameStyleSheet(*face, QStringLiteral("QPushButton")),
              QStringLiteral("QPushButton { border-image: url(:/shell/Button1.bmp); }"));
    // The face keeps room around the caption for the font it is drawn with.
    EXPECT_EQ(shell::frameStyleSheet(*face, QStringLiteral("QPushButton"), 22),
              QStringLiteral("QPushButton { border-image: url(:/shell/Button1.bmp); "
                             "padding: 7px 15px; }"));
    // A box frame has no face to keep room on.
    EXPECT_FALSE(shell::frameStyleSheet(*rounded, QStringLiteral("QLineEdit"), 22)
                     .contains(QStringLiteral("padding")));
    // frameImagePath turns backslashes into forward slashes, and styleSelector turns "::" into
    // "--" so a scoped class name can stand as a selector.
    EXPECT_EQ(shell::frameImagePath(QStringLiteral("C:\\imagens\\botao.bmp")),
              QStringLiteral("C:/imagens/botao.bmp"));
    EXPECT_EQ(shell::styleSelector("orders::CampoValor"), QStringLiteral("orders--CampoValor"));
}

TEST(ControlStyleRules, faceRoomGrowsWithTheFont)
{
    struct Case {
        int lineHeight;
        shell::FacePadding room;
    };
    // 0: no font known; 13: an 8-point font, as the 80 x 26 face was drawn for; then the line
    // heights of 10, 14, 18 and 24 points.
    const Case cases[] = {{0, {0, 0}},    {13, {5, 10}}, {16, {6, 12}},
                          {22, {7, 15}},  {28, {9, 18}}, {37, {11, 22}}};
    // Line height 0 gives no padding at all; from 13 up, both values grow with the line height,
    // from {5, 10} to {11, 22} at 37.
    for (const auto& c : cases)
        EXPECT_EQ(shell::facePadding(c.lineHeight), c.room) << c.lineHeight;
}

// The window's own sheet stays at the start with the sections after it, Frame before Focus
// whatever the order of setting, so where both set the same property the later Focus section takes
// effect.
TEST(ControlStyleRules, keepsTheWindowsOwnSheetBesideTheServicesSections)
{
    using shell::SheetLayer;
    const QString own = QStringLiteral("QLineEdit { color: blue; }");
    const QString frame = QStringLiteral("QLineEdit { border: 1px solid #808080; }");
    const QString focus = QStringLiteral("QLineEdit { background-color: #ffff00; }");

    // The focus section goes after the frame even when it was set first.
    const QString focused = shell::withSheetLayer(own, SheetLayer::Focus, focus);
    const QString both = shell::withSheetLayer(focused, SheetLayer::Frame, frame);
    EXPECT_TRUE(both.startsWith(own));
    EXPECT_LT(both.indexOf(frame), both.indexOf(focus));
    EXPECT_EQ(shell::sheetLayer(both, SheetLayer::Frame), frame);
    EXPECT_EQ(shell::sheetLayer(both, SheetLayer::Focus), focus);

    // Replacing a section changes only that section; removing both gives the sheet back.
    const QString other = QStringLiteral("QLineEdit { border: none; }");
    // Setting a section again replaces it in place and an empty text removes it; with both removed
    // the own sheet comes back unchanged, and removing from an empty sheet leaves it empty.
    const QString replaced = shell::withSheetLayer(both, SheetLayer::Frame, other);
    EXPECT_EQ(shell::sheetLayer(replaced, SheetLayer::Frame), other);
    EXPECT_EQ(shell::sheetLayer(replaced, SheetLayer::Focus), focus);
    const QString unfocused = shell::withSheetLayer(replaced, SheetLayer::Focus, {});
    EXPECT_EQ(shell::withSheetLayer(unfocused, SheetLayer::Frame, {}), own);
    EXPECT_EQ(shell::withSheetLayer(QString(), SheetLayer::Focus, {}), QString());
}

} // namespace
