// Frames of data-entry controls drawn through their style sheets.
#include "shell/ui/control_styler.h"

#include "shell/ui/appearance_internal.h"
#include "shell/ui/shell_resources.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

// The frame images (":/shell/Button1.bmp") live in this library's resources; naming them here
// keeps the linker from dropping them from the static library.
static void registerShellResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so the call sits in this file-level
    // function, outside shell.
    Q_INIT_RESOURCE(shell_ui);
}

namespace shell {

void initShellResources()
{
    registerShellResources();
}

ControlStyler::ControlStyler(QWidget* window, QObject* parent)
    : QObject(parent), m_window(window)
{
    // Registering the resources here means the frame images exist before any style sheet built by
    // this styler names them.
    initShellResources();
}

ControlStyler::~ControlStyler()
{
    // Controls deleted since apply() read as null through their QPointer and are skipped.
    for (const auto& control : m_watched) {
        if (control)
            control->removeEventFilter(this);
    }
}

void ControlStyler::addRule(StyleRule rule)
{
    // The value is cut before it is stored, so every rule in m_rules is already within
    // MaxRuleValueLength.
    rule.value.truncate(MaxRuleValueLength);
    m_rules.push_back(std::move(rule));
}

void ControlStyler::addRules(const std::vector<StyleRule>& rules)
{
    for (const auto& rule : rules)
        addRule(rule);
}

int ControlStyler::apply()
{
    if (!m_window)
        return 0;
    int framed = 0;
    for (QWidget* control : ownControls(m_window)) {
        if (style(control))
            ++framed;
        // A control is watched once, however often apply() or refresh() runs, so m_watched holds
        // at most one entry per control.
        const bool watched = std::any_of(m_watched.begin(), m_watched.end(),
                                         [control](const auto& w) { return w == control; });
        if (!watched) {
            control->installEventFilter(this);
            m_watched.emplace_back(control);
        }
    }
    return framed;
}

void ControlStyler::clear()
{
    if (!m_window)
        return;
    for (QWidget* control : ownControls(m_window))
        setSheetLayer(control, SheetLayer::Frame, {});
}

bool ControlStyler::style(QWidget* control)
{
    const auto frame = frameFor(m_rules, controlFactsOf(control, m_window), m_supportDropLists);
    // The frame sheet is sized from the control's current font height, which is why a FontChange
    // event restyles the control.
    const int lineHeight = QFontMetrics(control->font()).height();
    const QString sheet =
        frame ? frameStyleSheet(*frame, styleSelectorOf(control), lineHeight) : QString();
    setSheetLayer(control, SheetLayer::Frame, sheet);
    // An empty sheet still replaces the Frame layer, so a control that no longer matches any rule
    // loses its old frame.
    return !sheet.isEmpty();
}

bool ControlStyler::eventFilter(QObject* watched, QEvent* event)
{
    // A new font (the screen font chosen while the window is open) needs new room on the face.
    bool restyle = event->type() == QEvent::ReadOnlyChange
        || event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange;
    if (event->type() == QEvent::DynamicPropertyChange) {
        const auto* change = static_cast<QDynamicPropertyChangeEvent*>(event);
        restyle =
            change->propertyName() == RequiredProperty || change->propertyName() == FlatProperty;
    }
    if (restyle && m_window) {
        // Only a watched widget that controlFor() returns for itself is restyled.
        if (auto* control = qobject_cast<QWidget*>(watched);
            control && controlFor(m_window, control) == control)
            style(control);
    }
    // Returning false lets every event still reach the control.
    return false;
}

} // namespace shell
