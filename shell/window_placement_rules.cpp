// Placement of a window that has just opened: onto a monitor's work area, or inside its MDI frame.
#include "shell/window_placement_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shell {

namespace {

std::int64_t area(const QRect& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return 0;
    return std::int64_t(rect.width()) * rect.height();
}

// Right and bottom edges one past the last pixel, as the arithmetic below wants them.
int rightOf(const QRect& rect)
{
    return rect.x() + rect.width();
}

int bottomOf(const QRect& rect)
{
    return rect.y() + rect.height();
}

std::int64_t gapSquared(const QRect& a, const QRect& b)
{
    const std::int64_t dx = std::max({0, b.x() - rightOf(a), a.x() - rightOf(b)});
    const std::int64_t dy = std::max({0, b.y() - bottomOf(a), a.y() - bottomOf(b)});
    return dx * dx + dy * dy;
}

} // namespace

std::int64_t shareInside(const QRect& window, const QRect& work)
{
    const std::int64_t whole = area(window);
    if (whole == 0)
        return 0;
    if (work.contains(window))
        return WholeShare;
    return area(window.intersected(work)) * WholeShare / whole;
}

int nearestMonitor(const QRect& window, const std::vector<MonitorArea>& monitors)
{
    int best = -1;
    std::int64_t bestShared = 0;
    std::int64_t bestGap = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const std::int64_t shared = area(window.intersected(monitors[i].screen));
        const std::int64_t gap = gapSquared(window, monitors[i].screen);
        const bool better =
            best < 0 || shared > bestShared || (shared == bestShared && gap < bestGap);
        if (better) {
            best = static_cast<int>(i);
            bestShared = shared;
            bestGap = gap;
        }
    }
    return best;
}

QRect fitTopLevel(const QRect& frame, int captionHeight, const std::vector<MonitorArea>& monitors,
                  const PlacementOptions& options)
{
    if (monitors.empty() || area(frame) == 0)
        return frame;

    std::vector<std::int64_t> shares;
    std::int64_t total = 0;
    for (const auto& monitor : monitors) {
        shares.push_back(shareInside(frame, monitor.work));
        total += shares.back();
    }
    if (options.showAllWindow) {
        // Every window goes through the move, which leaves one lying inside a work area as it is
        // and brings one spread over two monitors wholly onto one.
        if (total == WholeShare)
            total = WholeShare - 1;
    } else if (options.showMinPercent != 0) {
        const auto tolerated =
            static_cast<std::int64_t>(std::llround(options.showMinPercent * 10000));
        total = WholeShare - total > tolerated ? WholeShare - 1 : WholeShare;
    }
    if (total >= WholeShare)
        return frame;

    int x = frame.x();
    int y = frame.y();
    int width = frame.width();
    int height = frame.height();
    QRect work;
    if (total > 0) {
        const auto largest = std::max_element(shares.begin(), shares.end());   // the first on a tie
        work = monitors[std::size_t(largest - shares.begin())].work;
        if (x + width > rightOf(work))
            x = rightOf(work) - width;
        if (frame.x() < work.x())
            x = work.x();
        if (y + height > bottomOf(work))
            y = bottomOf(work) - height;
        if (frame.y() - captionHeight < work.y())
            y = work.y();
    } else {
        work = monitors[std::size_t(nearestMonitor(frame, monitors))].work;
        x = work.x();
        y = work.y();
    }
    if (width > work.width()) {
        width = work.width();
        x = work.x();
    }
    if (height > work.height()) {
        height = work.height();
        y = work.y();
    }
    return QRect(x, y, width, height);
}

QPoint fitMdiChild(const QRect& child, const QSize& area)
{
    int x = child.x();
    int y = child.y();
    if (rightOf(child) > area.width())
        x = child.width() < area.width() ? area.width() - child.width() : 0;
    if (bottomOf(child) > area.height())
        y = child.height() < area.height() ? area.height() - child.height() : 0;
    return QPoint(std::max(0, x), std::max(0, y));
}

} // namespace shell
