// The focus mark: a box behind the focused control, its colour and the indicator beside it.
#include "shell/ui/focus_highlighter.h"

#include "shell/ui/appearance_internal.h"
#include "shell/ui/colors.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

// A mark takes no click: the click goes to the control under it. Qt passes over a mark drawn in
// its window's own surface; but a window that holds a native picture (the camera's) has a window
// of the window system for each of its controls, the marks included, and the system would hand
// the mark every click on the control it surrounds. The mark's own window then lets them through.
class ClickThrough final : public QObject {
public:
    explicit ClickThrough(QWidget* mark) : QObject(mark)
    {
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->installEventFilter(this);
        letThrough(mark);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WinIdChange)
            letThrough(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void letThrough(QWidget* mark)
    {
        if (QWindow* own = mark->windowHandle())
            own->setFlag(Qt::WindowTransparentForInput);
    }
};

// A mark given up: hidden at once, deleted once the event under way is done. Where a window holds
// a native picture (the item form's camera preview) each mark has a window of the X server, which
// Qt may still be handing the event to (the activation of the window under a picker that closed).
template <class W>
void dropMark(QPointer<W>& mark)
{
    if (!mark)
        return;
    mark->hide();
    mark->deleteLater();
    mark = nullptr;
}

// The box behind the marked control; the control covers its middle, so a frame shows around it.
class FocusBox final : public QWidget {
public:
    explicit FocusBox(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusHighlighterBox"));
        new ClickThrough(this);
    }

    void setColors(const QColor& fill, const QColor& border)
    {
        m_fill = fill;
        m_border = border;
        update();
    }

    const QColor& fill() const { return m_fill; }
    const QColor& border() const { return m_border; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_fill.isValid())
            painter.fillRect(rect(), m_fill);
        if (m_border.isValid()) {
            painter.setPen(m_border);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    QColor m_fill;
    QColor m_border;
};

// Dialog units of `window`'s font in pixels, at least one pixel for a positive count.
int unitsAcross(const QWidget* window, int units)
{
    if (units <= 0)
        return 0;
    const QFontMetricsF metrics(window->font());
    return std::max(1, static_cast<int>(std::lround(units * metrics.averageCharWidth() / 4)));
}

int unitsDown(const QWidget* window, int units)
{
    if (units <= 0)
        return 0;
    const QFontMetricsF metrics(window->font());
    return std::max(1, static_cast<int>(std::lround(units * metrics.height() / 8)));
}

bool mayBeColored(ControlType type)
{
    return type != ControlType::List && type != ControlType::DropList;
}

} // namespace

FocusHighlighter::FocusHighlighter(QWidget* window, const FocusHighlighterSettings& settings,
                                   QObject* parent)
    : QObject(parent), m_window(window)
{
    setup(settings);
    excludeType(ControlType::Combo);
    excludeType(ControlType::List);
    if (m_window)
        m_window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FocusHighlighter::onFocusChanged);
}

FocusHighlighter::~FocusHighlighter()
{
    unhighlight();
    if (m_window)
        m_window->removeEventFilter(this);
}

void FocusHighlighter::setup(const FocusHighlighterSettings& settings)
{
    const bool wasMarked = m_marked;
    unhighlight();
    m_settings = settings;
    m_settings.indicatorCharacter.truncate(2);
    m_excluded = {ControlType::Other, ControlType::Button, ControlType::Group};
    if (wasMarked)
        highlight(m_field);
}

void FocusHighlighter::excludeType(ControlType type)
{
    m_excluded.insert(type);
}

bool FocusHighlighter::canHighlight(const QWidget* control) const
{
    if (!control || inToolBar(control) || !control->isVisible())
        return false;
    return !m_excluded.contains(controlTypeOf(control));
}

bool FocusHighlighter::isRequired(const QWidget* control) const
{
    return controlFactsOf(control).required;
}

void FocusHighlighter::highlight(QWidget* control)
{
    unhighlight();
    if (!canHighlight(control)) {
        m_field = nullptr;
        return;
    }
    m_field = control;
    m_marked = true;
    if (m_settings.changeColor && mayBeColored(controlTypeOf(control))) {
        const BgrColor color = isRequired(control) ? m_settings.backgroundColorRequired
                                                   : m_settings.backgroundColor;
        QString rules = QStringLiteral("background-color: %1;").arg(cssColor(color));
        if (m_settings.useBoldText)
            rules += QStringLiteral(" font-weight: bold;");
        setSheetLayer(control, SheetLayer::Focus,
                      QStringLiteral("%1 { %2 }").arg(styleSelectorOf(control), rules));
    }
    control->installEventFilter(this);
    m_fieldGone = connect(control, &QObject::destroyed, this, [this] {
        dropMark(m_box);
        dropMark(m_indicator);
        m_marked = false;
    });
    placeMarks();
}

void FocusHighlighter::unhighlight()
{
    if (!m_marked)
        return;
    m_marked = false;
    disconnect(m_fieldGone);
    if (m_field) {
        m_field->removeEventFilter(this);
        setSheetLayer(m_field, SheetLayer::Focus, {});
    }
    dropMark(m_box);
    dropMark(m_indicator);
}

void FocusHighlighter::relayout()
{
    if (m_field)
        highlight(m_field);
}

QWidget* FocusHighlighter::box() const
{
    return m_box && m_box->isVisible() ? m_box.data() : nullptr;
}

void FocusHighlighter::placeMarks()
{
    if (!m_marked || !m_field || !m_window)
        return;
    QWidget* parent = m_field->parentWidget();
    const bool visible = m_field->isVisible();
    const QRect place = m_field->geometry();
    const bool required = isRequired(m_field);

    if (m_settings.displayBox) {
        if (m_box && m_box->parentWidget() != parent)
            dropMark(m_box);
        if (!m_box)
            m_box = new FocusBox(parent);
        auto* box = static_cast<FocusBox*>(m_box.data());
        box->setColors(
            toQColor(required ? m_settings.boxFillColorRequired : m_settings.boxFillColor),
            toQColor(required ? m_settings.boxBorderColorRequired : m_settings.boxBorderColor));
        const int across = unitsAcross(m_window, m_settings.boxSize);
        const int down = unitsDown(m_window, m_settings.boxSize);
        box->setGeometry(place.adjusted(-across, -down, across, down));
        box->stackUnder(m_field);
        box->setVisible(visible);
    }
    if (m_settings.displayIndicator) {
        if (m_indicator && m_indicator->parentWidget() != parent)
            dropMark(m_indicator);
        if (!m_indicator) {
            m_indicator = new QLabel(parent);
            m_indicator->setObjectName(QStringLiteral("focusHighlighterIndicator"));
            m_indicator->setTextFormat(Qt::PlainText);
            new ClickThrough(m_indicator);
        }
        m_indicator->setText(m_settings.indicatorCharacter);
        QPalette palette = m_indicator->palette();
        palette.setColor(QPalette::WindowText, toQColor(m_settings.indicatorColor));
        m_indicator->setPalette(palette);
        m_indicator->adjustSize();
        m_indicator->move(place.x() - unitsAcross(m_window, m_settings.indicatorOffset), place.y());
        m_indicator->setVisible(visible);
    }
}

bool FocusHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange) {
        relayout();
    } else if (watched == m_field && m_marked) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: placeMarks(); break;
        default: break;
        }
    }
    return false;
}

void FocusHighlighter::onFocusChanged(QWidget*, QWidget* now)
{
    if (!m_window || !now)
        return;
    if (now == m_window) {
        unhighlight();
        m_field = nullptr;
        return;
    }
    // Focus in another window leaves the mark on the control that gets the focus back.
    if (QWidget* control = controlFor(m_window, now))
        highlight(control);
}

} // namespace shell
