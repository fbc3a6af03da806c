// Where the frame's background texts go and how a click on one becomes an event.
#include "shell/frame_background_rules.h"

#include <gtest/gtest.h>

namespace {

using shell::Edges;
using shell::FrameText;

// Align 1 and 2 place the text at xPos, yPos; 3 to 11 form a grid of columns left (3-5), centre
// (6-8) and right (9-11), each top, middle, bottom; 0 and 12 give (0, 0). The offsets are added on
// top in every case, those two included.
TEST(FrameBackgroundRules, alignsTextsByTheirRule)
{
    const Edges box{5, 5, 795, 595};
    const QSize text(201, 41);
    struct Case {
        int align;
        QPoint expected;
    };
    // Halves are exact and cut toward zero: 795/2 - 201/2 = 297, 595/2 - 41/2 = 277.
    const Case cases[] = {
        {1, QPoint(30, 40)}, {2, QPoint(30, 40)}, {3, QPoint(5, 5)}, {4, QPoint(5, 277)},
        {5, QPoint(5, 554)}, {6, QPoint(297, 5)}, {7, QPoint(297, 277)}, {8, QPoint(297, 554)},
        {9, QPoint(594, 5)}, {10, QPoint(594, 277)}, {11, QPoint(594, 554)}, {0, QPoint(0, 0)},
        {12, QPoint(0, 0)},
    };
    for (const auto& c : cases) {
        FrameText item;
        item.align = c.align;
        item.xPos = 30;
        item.yPos = 40;
        EXPECT_EQ(shell::alignFrameText(item, box, text), c.expected) << c.align;
        item.xOffset = 3;
        item.yOffset = 20;
        EXPECT_EQ(shell::alignFrameText(item, box, text), c.expected + QPoint(3, 20)) << c.align;
    }
    // A text wider than the box goes left of 0, cut toward zero.
    FrameText wide;
    wide.align = 6;
    // Centring halves the difference, not each side: (101 - 300) / 2 = -199 / 2, cut toward zero
    // to -99 rather than 50 - 150 = -100.
    EXPECT_EQ(shell::alignFrameText(wide, Edges{0, 0, 101, 100}, QSize(300, 10)), QPoint(-99, 0));
}

// The offsets only take room once their colours are set: the light copy moves left and top in by 1
// (5 to 6), the dark copy moves right and bottom in by 2 (795 to 793).
TEST(FrameBackgroundRules, boxLeavesRoomForTheCopiesItDraws)
{
    FrameText item;
    item.lightOffset = 1;
    item.darkOffset = 2;
    const Edges margins{5, 5, 5, 5};
    EXPECT_EQ(shell::frameTextBox(QSize(800, 600), margins, item), (Edges{5, 5, 795, 595}));
    item.lightColor = shell::colors::White;
    item.darkColor = shell::colors::Silver;
    EXPECT_EQ(shell::frameTextBox(QSize(800, 600), margins, item), (Edges{6, 6, 793, 593}));
}

TEST(FrameBackgroundRules, showsTheBoundTextWithinItsLimit)
{
    FrameText item;
    item.text = QStringLiteral("Controle de Vestrinaias");
    EXPECT_EQ(shell::frameTextToShow(item), item.text);
    QString current = QStringLiteral("antes");
    // The lambda holds current by reference and is called when the text is asked for, so the later
    // value "depois" is the one shown.
    item.source = [&current] { return current; };
    current = QStringLiteral("depois");
    EXPECT_EQ(shell::frameTextToShow(item), QStringLiteral("depois"));
    current = QString(2000, QLatin1Char('x'));
    EXPECT_EQ(shell::frameTextToShow(item).size(), shell::MaxFrameTextLength);
}

TEST(FrameBackgroundRules, clickMustStartAndEndInsideTheText)
{
    shell::FrameHotSpots spots;
    spots.add(QStringLiteral("String1"), 1400);
    // Names match whatever their case; an unknown name gets no area and returns false.
    EXPECT_TRUE(spots.setArea(QStringLiteral("STRING1"), QRect(100, 20, 200, 40)));
    EXPECT_FALSE(spots.setArea(QStringLiteral("String9"), QRect(0, 0, 5, 5)));

    const QPoint inside(150, 30);
    const QPoint outside(10, 10);
    spots.press(inside);
    EXPECT_EQ(spots.release(inside), std::vector<int>{1400});
    EXPECT_TRUE(spots.release(inside).empty());          // one click, one event

    spots.press(outside);
    EXPECT_TRUE(spots.release(inside).empty());          // started outside

    spots.press(inside);
    EXPECT_TRUE(spots.release(outside).empty());         // ended outside ...
    spots.press(outside);
    // A release outside drops the press, so this release has no press behind it.
    EXPECT_TRUE(spots.release(inside).empty());          // ... and is forgotten

    // The area's edges belong to it: left + width and top + height included.
    spots.press(QPoint(300, 60));
    // The press at one far corner and the release at the opposite one both count as inside.
    EXPECT_EQ(spots.release(QPoint(100, 20)), std::vector<int>{1400});
    EXPECT_FALSE(spots.contains(QPoint(301, 60)));
}

TEST(FrameBackgroundRules, hotSpotWithoutAreaIsNeverClicked)
{
    shell::FrameHotSpots spots;
    spots.add(QStringLiteral("String1"), 1400);
    // Both events sit on one name, so a single setArea covers them and a click returns them in the
    // order they were added.
    spots.add(QStringLiteral("String1"), 1401);
    spots.press(QPoint(0, 0));
    EXPECT_TRUE(spots.release(QPoint(0, 0)).empty());
    spots.setArea(QStringLiteral("String1"), QRect(0, 0, 10, 10));
    spots.press(QPoint(5, 5));
    EXPECT_EQ(spots.release(QPoint(5, 5)), (std::vector<int>{1400, 1401}));
}

} // namespace
