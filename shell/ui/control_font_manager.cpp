// The screen font put on one window, its controls and its geometry.
#include "shell/ui/control_font_manager.h"

#include "shell/app_state.h"
#include "shell/control_font_rules.h"
#include "shell/window_placement_rules.h"
#include "shell/ui/appearance_internal.h"
#include "shell/ui/colors.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

#include <array>

namespace shell {

namespace {

constexpr std::array TextRoles{QPalette::WindowText, QPalette::Text, QPalette::ButtonText};

FontAttributes attributesOf(const QFont& font, const QPalette& palette)
{
    FontAttributes attributes;
    attributes.name = font.family();
    attributes.size = font.pointSize();
    attributes.color = bgrFromQColor(palette.color(QPalette::WindowText));
    attributes.style = encodeFontStyle(FontStyle{static_cast<int>(font.weight()), font.italic(),
                                                 font.underline(), font.strikeOut()});
    return attributes;
}

QFont fontWith(QFont font, const FontAttributes& attributes)
{
    if (!attributes.name.isEmpty())
        font.setFamily(attributes.name);
    if (attributes.size > 0)
        font.setPointSize(attributes.size);
    const FontStyle style = decodeFontStyle(attributes.style);
    font.setWeight(static_cast<QFont::Weight>(style.weight));
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    return font;
}

FontUnits unitsOf(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return FontUnits{metrics.averageCharWidth(), metrics.height()};
}

// Whether `widget` is part of `window` itself (not of a dialog or MDI child inside it).
bool belongsTo(const QWidget* window, const QWidget* widget)
{
    for (const QWidget* parent = widget; parent; parent = parent->parentWidget()) {
        if (parent == window)
            return true;
        if (parent->isWindow() || qobject_cast<const QMdiSubWindow*>(parent))
            return false;
    }
    return false;
}

// Widgets that place their children themselves.
bool placesChildren(const QWidget* parent)
{
    return parent->layout() || qobject_cast<const QAbstractScrollArea*>(parent)
        || qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) // a viewport
        || qobject_cast<const QTabWidget*>(parent) || qobject_cast<const QStackedWidget*>(parent)
        || qobject_cast<const QSplitter*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)
        || qobject_cast<const QComboBox*>(parent) || qobject_cast<const QToolBar*>(parent)
        || qobject_cast<const QStatusBar*>(parent) || qobject_cast<const QMenuBar*>(parent);
}

// A control the window placed by hand, which keeps its place in dialog units.
bool placedByHand(QWidget* window, QWidget* widget)
{
    QWidget* parent = widget->parentWidget();
    return parent && !widget->isWindow() && !qobject_cast<QMdiSubWindow*>(widget)
           && controlFor(window, widget) == widget && !placesChildren(parent);
}

} // namespace

ControlFontManager::ControlFontManager(QWidget* window, QObject* parent)
    : QObject(parent), m_window(window)
{
}

QWidget* ControlFontManager::outerWidget() const
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget()))
        return sub;
    return m_window;
}

void ControlFontManager::ControlFontManagerSetWindowFont(const ScreenFont& font,
                                                         bool keepWindowName)
{
    if (!m_enabled || !m_window)
        return;
    QWidget* window = m_window;
    QWidget* outer = outerWidget();
    const QRect before(outer->pos(), outer->size());
    const bool maximised = outer->isMaximized() || outer->isFullScreen();

    const QFont oldFont = window->font();
    const QPalette oldPalette = window->palette();
    const FontAttributes from = attributesOf(oldFont, oldPalette);
    const FontAttributes to = chosenWindowFont(from, font, keepWindowName);
    const QFont newFont = fontWith(oldFont, to);

    std::vector<std::pair<QPointer<QWidget>, QRect>> placed;
    const QSize windowSize = window->size();
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (!belongsTo(window, child))
            continue;
        if (!maximised && placedByHand(window, child))
            placed.emplace_back(child, child->geometry());
        // A control that set its own font keeps what differs from the window's font; the others
        // simply inherit the window's new font below. A control with a style sheet (the control
        // styler's frames) no longer inherits its parent's font, so it is given the font too.
        if (child->testAttribute(Qt::WA_SetFont) || !child->styleSheet().isEmpty()) {
            const FontAttributes own = attributesOf(child->font(), child->palette());
            child->setFont(fontWith(child->font(), replacedControlFont(own, from, to)));
        }
        if (child->testAttribute(Qt::WA_SetPalette) && to.color != from.color) {
            QPalette palette = child->palette();
            for (const auto role : TextRoles) {
                if (palette.color(role) == oldPalette.color(role))
                    palette.setColor(role, toQColor(to.color));
            }
            child->setPalette(palette);
        }
    }
    window->setFont(newFont);
    if (to.color != from.color && to.color != NoColor) {
        QPalette palette = window->palette();
        for (const auto role : TextRoles)
            palette.setColor(role, toQColor(to.color));
        window->setPalette(palette);
    }

    if (!maximised) {
        const FontUnits oldUnits = unitsOf(oldFont);
        const FontUnits newUnits = unitsOf(newFont);
        for (const auto& [child, geometry] : placed) {
            if (child)
                child->setGeometry(scaleToFont(geometry, oldUnits, newUnits));
        }
        QSize target = scaleToFont(windowSize, oldUnits, newUnits);
        if (QLayout* layout = window->layout()) {
            layout->activate();
            target = target.expandedTo(window->minimumSizeHint());
        }
        target = target.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
        if (outer != window)
            outer->resize(outer->size() + (target - window->size()));
        else
            window->resize(target);
        outer->move(before.topLeft());
    }
    m_designGeometry = before;
    m_changedGeometry = QRect(outer->pos(), outer->size());
    m_inited = true;
}

bool ControlFontManager::applyScreenFont(const ScreenFont& font)
{
    if (font.disabled || !m_enabled)
        return false;
    ControlFontManagerSetWindowFont(font);
    return m_inited;
}

void ControlFontManager::restoreWindow()
{
    if (!m_inited)
        return;
    m_inited = false;
    if (!m_window)
        return;
    QWidget* outer = outerWidget();
    if (outer->isMaximized() || outer->isFullScreen())
        return;
    const QRect target =
        designGeometryAt(QRect(outer->pos(), outer->size()), m_designGeometry, m_changedGeometry);
    outer->resize(target.size());
    outer->move(target.topLeft());
}

void growToContents(QWidget* window)
{
    if (!window)
        return;
    QWidget* outer = window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        outer = sub;
    else if (QWidget* host = window->window(); host != window && host->layout())
        outer = host;   // a dialog host holding the window in its layout
    if (outer->isMaximized() || outer->isFullScreen())
        return;
    if (QLayout* layout = window->layout())
        layout->activate();
    const QSize extra = outer->size() - window->size();
    QSize target = window->size().expandedTo(window->sizeHint()) + extra;
    // The title: its text in the title bar's font (bold, as title bars draw it, and a tenth
    // more for the window manager's own), beside the icon and three title buttons. The window
    // manager draws a window's title in its own font, never in the window's screen font.
    const QStyle* style = outer->style();
    const int bar = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, outer);
    QFont titleFont = qobject_cast<QMdiSubWindow*>(outer)
        ? QApplication::font("QMdiSubWindowTitleBar")
        : QApplication::font();
    titleFont.setBold(true);
    const int title =
        QFontMetrics(titleFont).horizontalAdvance(outer->windowTitle()) * 11 / 10 + 5 * bar;
    target = target.expandedTo(QSize(title, 0)).boundedTo(outer->maximumSize());
    // A window of its own stays within its screen: a title wider than that is cut by the title
    // bar rather than the window's right side by the screen's edge.
    if (outer->isWindow()) {
        if (const QScreen* screen = outer->screen()) {
            const QSize frame = outer->frameGeometry().size() - outer->size();
            target = target.boundedTo(screen->availableGeometry().size() - frame)
                         .expandedTo(outer->size());
        }
    }
    if (target != outer->size()) {
        // A window that was never shown nor placed has no corner to keep: moved to where it
        // stands (the screen's corner), Qt would no longer centre it over its parent.
        const bool placed = outer->isVisible() || outer->testAttribute(Qt::WA_Moved);
        const QPoint corner = outer->pos();
        outer->resize(target);
        if (placed)
            outer->move(corner);
        // A window of the frame stays inside its area: grown past the edge, it moves back in.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(outer); sub && sub->mdiArea())
            sub->move(fitMdiChild(sub->geometry(), sub->mdiArea()->viewport()->size()));
    }
}

void ControlFontManager::refresh()
{
    QMetaObject::invokeMethod(this, [this] { emit refreshRequested(); }, Qt::QueuedConnection);
}

} // namespace shell
