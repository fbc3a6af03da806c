#pragma once
// The texts drawn on the main frame's background behind its MDI windows: where each text goes,
// and the hot-spots that turn a click on a text into an event.

#include "shell/colors.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace shell {

struct Edges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Edges&, const Edges&) = default;
};

// One text drawn on the frame's background, with an engraved look from a light copy drawn up
// and left of it and a dark copy drawn down and right.
struct FrameText {
    QString label;                      // its name; kept in upper case, one item per name
    QString text;                       // the text shown, unless `source` is given
    std::function<QString()> source;    // gives the text at every paint when set
    QString fontName;
    int fontSize = 0;                   // points
    BgrColor color = 0;
    BgrColor lightColor = NoColor;      // NoColor: no light copy
    BgrColor darkColor = NoColor;       // NoColor: no dark copy
    int align = 0;                      // 1 to 11, see alignFrameText
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int xOffset = 0;                    // added to the aligned place
    int yOffset = 0;
    int lightOffset = 0;                // how far the light copy is shifted up and left
    int darkOffset = 0;                 // how far the dark copy is shifted down and right
    int xPos = 0;                       // the place for rules 1 and 2
    int yPos = 0;
};

inline constexpr int MaxFrameTextLength = 1023;

// The text `item` shows now, at most MaxFrameTextLength characters.
QString frameTextToShow(const FrameText& item);

// The box a text is aligned in: the client area less the margins, and less the light offset at
// the left and top and the dark offset at the right and bottom (an offset counts only when its
// copy is drawn). Right and bottom are the edges' coordinates.
Edges frameTextBox(const QSize& client, const Edges& margins, const FrameText& item);

// The top-left corner of a text of `textSize` in `box`, by `item.align`, plus its offsets.
// With the box's edges l, t, r, b and the text's width w and height h:
//   1, 2: (xPos, yPos)     3: (l, t)               4: (l, b/2 - h/2)         5: (l, b - h)
//   6: (r/2 - w/2, t)      7: (r/2 - w/2, b/2 - h/2)                         8: (r/2 - w/2, b - h)
//   9: (r - w, t)          10: (r - w, b/2 - h/2)  11: (r - w, b - h)        other: (0, 0)
// Halves are exact and the result is cut toward zero to whole pixels. r/2 (not the box's middle)
// centres a text on the client area when the margins are small.
QPoint alignFrameText(const FrameText& item, const Edges& box, const QSize& textSize);

// Whether `point` lies on or inside `area` (left and top edges and right and bottom edges
// included).
bool frameAreaContains(const QRect& area, const QPoint& point);

// The hot-spots of the background: each names a text item, takes that text's area at every paint,
// and gives its event when a mouse button goes down and comes up again inside it.
class FrameHotSpots {
public:
    // No check for duplicates: two hot-spots on one text give both their events.
    void add(const QString& label, int eventId);
    // Gives every hot-spot of `label` its area; returns whether there was one.
    bool setArea(const QString& label, const QRect& area);
    // The area of the first hot-spot of `label`; empty when there is none.
    QRect area(const QString& label) const;
    bool contains(const QPoint& point) const;

    void press(const QPoint& point);
    // The events of the hot-spots that the button went down in and now came up in, in the order
    // they were added. Every press is then forgotten, so a press that ended outside never turns
    // a later click that starts outside into an event.
    std::vector<int> release(const QPoint& point);

private:
    struct Spot {
        QString label;
        int eventId = 0;
        QRect area;
        bool mouseDown = false;
    };
    std::vector<Spot> m_spots;
};

} // namespace shell
