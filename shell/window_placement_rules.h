#pragma once
// Where a window that has just opened must go so that it can be seen: a top-level window onto
// the work area of the monitor that shows most of it, an MDI child back inside its frame.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

namespace shell {

// One display monitor: its whole rectangle and its work area (without task bars and panels).
struct MonitorArea {
    QRect screen;
    QRect work;
};

struct PlacementOptions {
    // Put every window wholly inside one work area. When off, a window whose hidden share is at
    // most `showMinPercent` percent is left alone (0: any hidden share moves it).
    bool showAllWindow = true;
    double showMinPercent = 0;
};

// Shares are kept in millionths, that is percent to four decimal places (1000000 is 100 %).
inline constexpr std::int64_t WholeShare = 1000000;

// How much of `window` lies inside `work`, in millionths; WholeShare when it lies wholly inside,
// 0 for an empty window or when they do not meet. Cut (not rounded) to whole millionths.
std::int64_t shareInside(const QRect& window, const QRect& work);

// Where a top-level window goes: `frame` is its outer rectangle (caption and borders included)
// in screen pixels, `captionHeight` the height of its caption. With `monitors` listed
// (the primary first):
// - a window lying wholly inside one work area stays where it is;
// - one partly visible moves onto the work area of the monitor showing most of it (the first on
//   a tie): its right (bottom) edge back to the work area's right (bottom) edge, and its left
//   edge (its top, when the top lies above the work area or within one caption height of its
//   top) onto the work area's left edge (top);
// - one not visible at all goes to the top-left corner of the nearest monitor's work area;
// - a window wider (taller) than that work area takes its width (height) and its left (top).
// Returns `frame` unchanged when nothing needs doing, when no monitor is listed, and for an
// empty rectangle.
QRect fitTopLevel(const QRect& frame, int captionHeight, const std::vector<MonitorArea>& monitors,
                  const PlacementOptions& options = {});

// The index in `monitors` of the monitor nearest to `window` (sharing area first, then the
// shortest gap between the rectangles, the first on a tie); -1 when none is listed.
int nearestMonitor(const QRect& window, const std::vector<MonitorArea>& monitors);

// Where an MDI child goes inside an MDI area of `area` pixels: `child` is the child's outer
// rectangle (its borders and caption included) inside the area. A child reaching past the
// right (bottom) edge moves left (up) until its edge meets the area's edge, or to 0 when it is
// at least as wide (tall) as the area; nothing ends left of or above 0. Its size never changes.
QPoint fitMdiChild(const QRect& child, const QSize& area);

} // namespace shell
