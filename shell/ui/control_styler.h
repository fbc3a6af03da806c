#pragma once
// The drawn frames of a window's data-entry controls, from the rules the window passes.

#include "shell/control_style_rules.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>


namespace shell {

// One per window: created when the window opens, freed when it closes. The window adds its
// rules (usually groups of the standard set), then apply() frames every control that a rule
// matches through its style sheet, leaving the sheet the window set itself in place. A control
// whose read-only, enabled or required state changes is framed again at once, and refresh()
// frames the whole window again (after a resize, or when controls were added).
class ControlStyler final : public QObject {
    Q_OBJECT
public:
    explicit ControlStyler(QWidget* window, QObject* parent = nullptr);
    ~ControlStyler() override;

    // No check for duplicates; the value is cut to 125 characters.
    void addRule(StyleRule rule);
    void addRules(const std::vector<StyleRule>& rules);
    const std::vector<StyleRule>& rules() const { return m_rules; }

    // Drop lists are left alone unless this is set (the list rules then frame them too).
    void setSupportDropLists(bool on) { m_supportDropLists = on; }

    // Frames every control of the window from its current state; a control no rule matches
    // loses any frame it had. Returns how many controls are framed.
    int apply();
    int refresh() { return apply(); }

    // Takes every frame off the window's controls (their own sheets stay).
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool style(QWidget* control);

    QPointer<QWidget> m_window;
    std::vector<StyleRule> m_rules;
    std::vector<QPointer<QWidget>> m_watched;
    bool m_supportDropLists = false;
};

} // namespace shell
