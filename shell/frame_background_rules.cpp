// Placing the frame's background texts and turning clicks on them into events.
#include "shell/frame_background_rules.h"

#include <cmath>

namespace shell {

namespace {

// Cuts toward zero, not down: when a text is wider than its box, box.right 100 and w 205 give 50 -
// 102.5 = -52.5, which becomes -52 rather than -53.
int cut(double value)
{
    return static_cast<int>(std::trunc(value));
}

} // namespace

QString frameTextToShow(const FrameText& item)
{
    // A set `source` is used even when it returns an empty text; `text` is then ignored.
    const QString text = item.source ? item.source() : item.text;
    return text.left(MaxFrameTextLength);
}

Edges frameTextBox(const QSize& client, const Edges& margins, const FrameText& item)
{
    // An offset counts only when its copy has a colour: light offset 2 with left margin 5 gives
    // box.left 7; client width 640, dark offset 3 and right margin 5 give box.right 632.
    const int light = item.lightColor == NoColor ? 0 : item.lightOffset;
    const int dark = item.darkColor == NoColor ? 0 : item.darkOffset;
    return Edges{light + margins.left, light + margins.top, client.width() - dark - margins.right,
                 client.height() - dark - margins.bottom};
}

QPoint alignFrameText(const FrameText& item, const Edges& box, const QSize& textSize)
{
    const double w = textSize.width();
    const double h = textSize.height();
    const int centreX = cut(box.right / 2.0 - w / 2.0);
    const int middleY = cut(box.bottom / 2.0 - h / 2.0);
    const int rightX = cut(box.right - w);
    const int bottomY = cut(box.bottom - h);
    QPoint place;
    switch (item.align) {
    case 1:
    case 2: place = QPoint(item.xPos, item.yPos); break;
    case 3: place = QPoint(box.left, box.top); break;
    case 4: place = QPoint(box.left, middleY); break;
    case 5: place = QPoint(box.left, bottomY); break;
    case 6: place = QPoint(centreX, box.top); break;
    case 7: place = QPoint(centreX, middleY); break;
    case 8: place = QPoint(centreX, bottomY); break;
    case 9: place = QPoint(rightX, box.top); break;
    case 10: place = QPoint(rightX, middleY); break;
    case 11: place = QPoint(rightX, bottomY); break;
    default: place = QPoint(0, 0); break;
    }
    return place + QPoint(item.xOffset, item.yOffset);
}

bool frameAreaContains(const QRect& area, const QPoint& point)
{
    // Unlike QRect::contains, the edge at x + width is included, so QRect(10,10,20,20) takes x =
    // 30.
    return point.x() >= area.x() && point.x() <= area.x() + area.width() && point.y() >= area.y()
           && point.y() <= area.y() + area.height();
}

void FrameHotSpots::add(const QString& label, int eventId)
{
    // The label is stored in upper case so every lookup ignores case; the area stays empty until
    // setArea gives one.
    m_spots.push_back(Spot{label.toUpper(), eventId, QRect(), false});
}

bool FrameHotSpots::setArea(const QString& label, const QRect& area)
{
    bool found = false;
    const QString key = label.toUpper();
    // The loop goes on after a match, so duplicate hot-spots of one label all get the area.
    for (auto& spot : m_spots) {
        if (spot.label == key) {
            spot.area = area;
            found = true;
        }
    }
    return found;
}

QRect FrameHotSpots::area(const QString& label) const
{
    const QString key = label.toUpper();
    for (const auto& spot : m_spots) {
        if (spot.label == key)
            return spot.area;
    }
    return {};
}

bool FrameHotSpots::contains(const QPoint& point) const
{
    for (const auto& spot : m_spots) {
        // A hot-spot whose text was never painted has an empty area and cannot be hit.
        if (!spot.area.isEmpty() && frameAreaContains(spot.area, point))
            return true;
    }
    return false;
}

void FrameHotSpots::press(const QPoint& point)
{
    for (auto& spot : m_spots) {
        // Every hot-spot under the point is marked, so overlapping ones can all fire on release.
        if (!spot.area.isEmpty() && frameAreaContains(spot.area, point))
            spot.mouseDown = true;
    }
}

std::vector<int> FrameHotSpots::release(const QPoint& point)
{
    std::vector<int> events;
    for (auto& spot : m_spots) {
        if (spot.mouseDown && frameAreaContains(spot.area, point))
            events.push_back(spot.eventId);
        spot.mouseDown = false;
    }
    return events;
}

} // namespace shell
