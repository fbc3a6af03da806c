#pragma once
// Texts drawn on the main frame's background, behind its MDI windows and over its wallpaper,
// with hot-spots that turn a click on a text into an event of the frame.

#include "shell/frame_background_rules.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace shell {

class FrameBackgroundLayer;

// The frame keeps one for as long as it is open. Drawing happens on a transparent layer kept
// below every MDI window, so the area's own background (the wallpaper) shows around the texts.
class FrameBackground final : public QObject {
    Q_OBJECT
public:
    // `area`: the frame's MDI area (the texts go on its viewport) or any other widget.
    explicit FrameBackground(QWidget* area, QObject* parent = nullptr);
    ~FrameBackground() override;

    // Pixels kept free inside the area when texts are aligned.
    void setTextMargins(int top, int left, int right, int bottom);
    // Adds the text, or replaces the one with the same label (labels compare in upper case).
    // A text added after the first paint shows at the next one.
    void addText(FrameText item);
    // A click (a button going down and up again inside the text) on the text named `label`
    // gives `eventId` through hotSpotClicked.
    void addHotSpot(const QString& label, int eventId);
    // The cursor shown over a hot-spot; without one the cursor never changes.
    void setHotSpotCursor(std::optional<QCursor> cursor);

    const std::vector<FrameText>& texts() const { return m_texts; }
    // Where the hot-spot of `label` lies in the layer, as of the last paint.
    QRect hotSpotArea(const QString& label) const { return m_hotSpots.area(label); }
    // The layer the texts are drawn on (a child of the area or of its viewport).
    QWidget* layer() const;

signals:
    // Queued: it arrives after the mouse handling that caused it has returned.
    void hotSpotClicked(int eventId, Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FrameBackgroundLayer;
    void paint(QPainter& painter, const QSize& client, int dotsPerInchY);
    void mousePressed(const QPoint& point);
    void mouseReleased(const QPoint& point, Qt::MouseButton button);
    void mouseMoved(const QPoint& point);

    QPointer<QWidget> m_surface;
    QPointer<QWidget> m_layer;   // a FrameBackgroundLayer
    std::vector<FrameText> m_texts;
    FrameHotSpots m_hotSpots;
    Edges m_margins;
    std::optional<QCursor> m_cursor;
    bool m_cursorShown = false;
};

} // namespace shell
