// Placement of newly opened windows: onto a monitor's work area, or back inside the MDI area.
#include "shell/window_placement_rules.h"

#include <gtest/gtest.h>

namespace {

using shell::MonitorArea;

// One 1920x1080 monitor with a 40-pixel task bar at the bottom.
const std::vector<MonitorArea> OneMonitor{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}};
// The same monitor with its task bar at the top.
const std::vector<MonitorArea> TopTaskBar{{QRect(0, 0, 1920, 1080), QRect(0, 40, 1920, 1040)}};
// The primary monitor and a second one on its right.
const std::vector<MonitorArea> TwoMonitors{
    {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
    {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};

TEST(WindowPlacementRules, bringsTopLevelWindowsIntoSight)
{
    struct Case {
        const char* what;
        QRect frame;
        int caption;
        const std::vector<MonitorArea>* monitors;
        QRect expected;
    };
    const Case cases[] = {
        {"inside the work area: left alone", QRect(100, 100, 800, 600), 30, &OneMonitor,
         QRect(100, 100, 800, 600)},
        {"half off the right edge: pushed left to the edge", QRect(1500, 100, 800, 600), 30,
         &OneMonitor, QRect(1120, 100, 800, 600)},
        {"off the left edge", QRect(-300, 100, 800, 600), 30, &OneMonitor, QRect(0, 100, 800, 600)},
        {"under the bottom task bar", QRect(100, 800, 800, 600), 30, &OneMonitor,
         QRect(100, 440, 800, 600)},
        {"taller than the work area: shrunk and put at the top", QRect(100, 50, 800, 1200), 30,
         &OneMonitor, QRect(100, 0, 800, 1040)},
        {"wider than the work area: shrunk and put at the left", QRect(-100, 100, 2500, 600), 30,
         &OneMonitor, QRect(0, 100, 1920, 600)},
        {"larger both ways", QRect(-100, -100, 2500, 1400), 30, &OneMonitor,
         QRect(0, 0, 1920, 1040)},
        {"top under a top task bar", QRect(200, 10, 800, 600), 30, &TopTaskBar,
         QRect(200, 40, 800, 600)},
        {"top within one caption height of the work area's top", QRect(200, 20, 800, 600), 30,
         &OneMonitor, QRect(200, 0, 800, 600)},
        {"top exactly one caption height down stays", QRect(200, 30, 800, 600), 30, &OneMonitor,
         QRect(200, 30, 800, 600)},
        {"saved on a monitor no longer attached: nearest work area's corner",
         QRect(2500, 100, 800, 600), 30, &OneMonitor, QRect(0, 0, 800, 600)},
        {"on the second monitor: left alone", QRect(2000, 100, 800, 600), 30, &TwoMonitors,
         QRect(2000, 100, 800, 600)},
        {"spread over two monitors: wholly onto the one showing most", QRect(1500, 100, 800, 600),
         30, &TwoMonitors, QRect(1120, 100, 800, 600)},
        {"mostly on the second: onto the second", QRect(1800, 100, 800, 600), 30, &TwoMonitors,
         QRect(1920, 100, 800, 600)},
        {"beyond the second monitor: its corner", QRect(3500, 100, 800, 600), 30, &TwoMonitors,
         QRect(1920, 0, 800, 600)},
        {"left of every monitor: the primary's corner", QRect(-2000, 300, 800, 600), 30,
         &TwoMonitors, QRect(0, 0, 800, 600)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::fitTopLevel(c.frame, c.caption, *c.monitors), c.expected) << c.what;
}

TEST(WindowPlacementRules, leavesWindowAloneWithoutMonitorsOrSize)
{
    const QRect far(5000, 5000, 800, 600);
    EXPECT_EQ(shell::fitTopLevel(far, 30, {}), far);
    const QRect empty(5000, 5000, 0, 600);
    EXPECT_EQ(shell::fitTopLevel(empty, 30, OneMonitor), empty);
}

TEST(WindowPlacementRules, toleratesSmallHiddenShareOnlyWhenAskedTo)
{
    shell::PlacementOptions tolerant{.showAllWindow = false, .showMinPercent = 10};
    // 5 % hidden past the right edge: tolerated.
    const QRect slightly(1160, 100, 800, 600);
    EXPECT_EQ(shell::fitTopLevel(slightly, 30, OneMonitor, tolerant), slightly);
    // 20 % hidden: moved back.
    EXPECT_EQ(shell::fitTopLevel(QRect(1280, 100, 800, 600), 30, OneMonitor, tolerant),
              QRect(1120, 100, 800, 600));
    // Without tolerance any hidden share moves it.
    shell::PlacementOptions strict{.showAllWindow = false, .showMinPercent = 0};
    EXPECT_EQ(shell::fitTopLevel(slightly, 30, OneMonitor, strict), QRect(1120, 100, 800, 600));
    // A window spread over two monitors is wholly visible: left alone when not every window
    // must lie inside one work area.
    EXPECT_EQ(shell::fitTopLevel(QRect(1500, 100, 800, 600), 30, TwoMonitors, strict),
              QRect(1500, 100, 800, 600));
}

TEST(WindowPlacementRules, measuresShareInsideToFourDecimalPlaces)
{
    const QRect work(0, 0, 1000, 1000);
    EXPECT_EQ(shell::shareInside(QRect(10, 10, 100, 100), work), shell::WholeShare);
    EXPECT_EQ(shell::shareInside(QRect(950, 0, 100, 100), work), 500000);
    EXPECT_EQ(shell::shareInside(QRect(998, 0, 3, 100), work), 666666);   // cut, not rounded
    EXPECT_EQ(shell::shareInside(QRect(2000, 0, 100, 100), work), 0);
    EXPECT_EQ(shell::shareInside(QRect(10, 10, 0, 100), work), 0);
}

TEST(WindowPlacementRules, findsNearestMonitor)
{
    EXPECT_EQ(shell::nearestMonitor(QRect(-500, 0, 100, 100), TwoMonitors), 0);
    EXPECT_EQ(shell::nearestMonitor(QRect(4000, 0, 100, 100), TwoMonitors), 1);
    EXPECT_EQ(shell::nearestMonitor(QRect(1800, 0, 400, 100), TwoMonitors), 1);   // more shared
    EXPECT_EQ(shell::nearestMonitor(QRect(0, 0, 10, 10), {}), -1);
}

TEST(WindowPlacementRules, bringsMdiChildBackInsideItsArea)
{
    const QSize area(1000, 700);
    struct Case {
        const char* what;
        QRect child;
        QPoint expected;
    };
    const Case cases[] = {
        {"inside", QRect(10, 10, 400, 300), QPoint(10, 10)},
        {"past the right edge", QRect(800, 10, 400, 300), QPoint(600, 10)},
        {"past the bottom edge", QRect(10, 500, 400, 300), QPoint(10, 400)},
        {"past both", QRect(900, 650, 400, 300), QPoint(600, 400)},
        {"larger than the area", QRect(50, 50, 1200, 800), QPoint(0, 0)},
        {"exactly as wide as the area", QRect(100, 0, 1000, 300), QPoint(0, 0)},
        {"above and left of the area", QRect(-50, -20, 400, 300), QPoint(0, 0)},
        {"touching the right edge", QRect(600, 0, 400, 300), QPoint(600, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::fitMdiChild(c.child, area), c.expected) << c.what;
}

} // namespace
