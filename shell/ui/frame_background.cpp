// The frame's background texts and hot-spots, drawn on a layer below the MDI windows.
#include "shell/ui/frame_background.h"

#include "shell/ui/colors.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace shell {

namespace {

// Hot-spots answer the left and the right button only.
bool clickButton(Qt::MouseButton button)
{
    return button == Qt::LeftButton || button == Qt::RightButton;
}

} // namespace

// A transparent widget covering the area, kept below its MDI windows.
class FrameBackgroundLayer final : public QWidget {
public:
    FrameBackgroundLayer(QWidget* surface, FrameBackground* owner)
        : QWidget(surface), m_owner(owner)
    {
        setObjectName(QStringLiteral("frameBackgroundLayer"));
        setGeometry(surface->rect());
        // lower() only puts the layer below the siblings that exist now. MDI windows added later
        // are pushed above it again by the owner's ChildAdded filter.
        lower();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The vertical logical DPI is passed on so that paint can turn each text's point size into
        // pixels.
        m_owner->paint(painter, size(), logicalDpiY());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Taken even outside a hot-spot, so that the release comes back to this layer.
        if (clickButton(event->button()))
            m_owner->mousePressed(event->position().toPoint());
        // Accepting keeps the press from passing on to the area underneath.
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (clickButton(event->button()))
            m_owner->mouseReleased(event->position().toPoint(), event->button());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_owner->mouseMoved(event->position().toPoint());
        // The base handler ignores the event, so the move still goes on to the surface after the
        // hot-spot check.
        QWidget::mouseMoveEvent(event);
    }

private:
    FrameBackground* m_owner;
};

FrameBackground::FrameBackground(QWidget* area, QObject* parent) : QObject(parent)
{
    if (!area)
        return;
    auto* scrollArea = qobject_cast<QAbstractScrollArea*>(area);
    // A scroll area draws its contents on its viewport, so the layer has to be a child of the
    // viewport to sit among the MDI windows.
    m_surface = scrollArea ? scrollArea->viewport() : area;
    m_layer = new FrameBackgroundLayer(m_surface, this);
    m_surface->installEventFilter(this);
}

FrameBackground::~FrameBackground()
{
    if (m_surface)
        m_surface->removeEventFilter(this);
    // The layer is a child of the surface. If the surface went first, the QPointer is null and
    // this delete does nothing.
    delete m_layer;
}

QWidget* FrameBackground::layer() const
{
    return m_layer;
}

void FrameBackground::setTextMargins(int top, int left, int right, int bottom)
{
    // Edges is built left, top, right, bottom, which is not the order of the parameters.
    m_margins = Edges{left, top, right, bottom};
    if (m_layer)
        m_layer->update();
}

void FrameBackground::addText(FrameText item)
{
    // Upper-casing before the search makes "Logo" and "LOGO" the same text. The second one
    // replaces the first where it stands, so it keeps its place in the drawing order.
    item.label = item.label.toUpper();
    const auto same = std::find_if(m_texts.begin(), m_texts.end(),
                                   [&](const FrameText& text) { return text.label == item.label; });
    if (same != m_texts.end())
        *same = std::move(item);
    else
        m_texts.push_back(std::move(item));
    if (m_layer)
        m_layer->update();
}

void FrameBackground::addHotSpot(const QString& label, int eventId)
{
    // No repaint here, because the hot-spot gets its rectangle from the next paint of the text
    // with this label.
    m_hotSpots.add(label, eventId);
}

void FrameBackground::setHotSpotCursor(std::optional<QCursor> cursor)
{
    m_cursor = std::move(cursor);
    if (m_layer)
        m_layer->setMouseTracking(m_cursor.has_value());
    if (!m_cursor && m_layer && m_cursorShown) {
        m_layer->unsetCursor();
        m_cursorShown = false;
    }
}

bool FrameBackground::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_surface && m_layer) {
        if (event->type() == QEvent::Resize) {
            m_layer->setGeometry(m_surface->rect());
            m_layer->update();
        } else if (event->type() == QEvent::ChildAdded) {
            m_layer->lower();
        }
    }
    // Returning false lets the surface handle its own resize and child events as usual.
    return false;
}

void FrameBackground::paint(QPainter& painter, const QSize& client, int dotsPerInchY)
{
    for (const FrameText& item : m_texts) {
        const QString text = frameTextToShow(item);
        QFont font(item.fontName);
        // Converts points to pixels with integer division. For example, 10 pt at 96 dpi gives 960
        // / 72 = 13 px. The max keeps zero or tiny sizes at one pixel.
        font.setPixelSize(std::max(1, item.fontSize * dotsPerInchY / 72));
        font.setWeight(item.bold ? QFont::Bold : QFont::Medium);
        font.setItalic(item.italic);
        font.setUnderline(item.underline);
        const QSize size = QFontMetrics(font).size(0, text);
        const QPoint place = alignFrameText(item, frameTextBox(client, m_margins, item), size);

        painter.setFont(font);
        const auto draw = [&](const QPoint& at, BgrColor color) {
            painter.setPen(toQColor(color));
            painter.drawText(QRect(at, size), Qt::AlignLeft | Qt::AlignTop, text);
        };
        // The light copy goes up-left and the dark copy down-right. The main text is drawn last so
        // it covers both.
        if (item.lightColor != NoColor)
            draw(place - QPoint(item.lightOffset, item.lightOffset), item.lightColor);
        if (item.darkColor != NoColor)
            draw(place + QPoint(item.darkOffset, item.darkOffset), item.darkColor);
        draw(place, item.color == NoColor ? colors::Black : item.color);
        // The hot-spot rectangle is the text's drawn box, updated on every paint. This is why
        // hotSpotArea reports the last paint.
        m_hotSpots.setArea(item.label, QRect(place, size));
    }
}

void FrameBackground::mousePressed(const QPoint& point)
{
    m_hotSpots.press(point);
}

void FrameBackground::mouseReleased(const QPoint& point, Qt::MouseButton button)
{
    // One release can give several event ids, and each is sent separately.
    for (const int eventId : m_hotSpots.release(point)) {
        // The signal is queued, so receivers run only after this mouse event has finished.
        QMetaObject::invokeMethod(
            this, [this, eventId, button] { emit hotSpotClicked(eventId, button); },
            Qt::QueuedConnection);
    }
}

void FrameBackground::mouseMoved(const QPoint& point)
{
    if (!m_cursor || !m_layer)
        return;
    const bool inside = m_hotSpots.contains(point);
    // m_cursorShown makes the cursor change only when the pointer crosses a hot-spot's edge, not
    // on every move.
    if (inside && !m_cursorShown)
        m_layer->setCursor(*m_cursor);
    else if (!inside && m_cursorShown)
        m_layer->unsetCursor();
    m_cursorShown = inside;
}

} // namespace shell
