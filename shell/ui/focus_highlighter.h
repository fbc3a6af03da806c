#pragma once
// The mark around the control that has the focus: a box drawn behind the control, a little larger
// than it, and optionally a colour, bold text and an indicator to its left.

#include "shell/colors.h"
#include "shell/control_style_rules.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <set>

class QLabel;
namespace shell {

// The settings; the defaults are the ones every window uses. Sizes and offsets are in dialog
// units of the window's font (a quarter of a character across, an eighth of a line down).
struct FocusHighlighterSettings {
    bool changeColor = false;                         // colour the control (and make it bold)
    BgrColor backgroundColor = colors::Yellow;
    bool useBoldText = true;
    BgrColor backgroundColorRequired = colors::Yellow;
    bool displayBox = true;
    BgrColor boxFillColor = colors::Silver;
    BgrColor boxBorderColor = colors::Black;
    int boxSize = 1;
    BgrColor boxFillColorRequired = colors::Silver;
    BgrColor boxBorderColorRequired = colors::Black;
    bool displayIndicator = false;
    BgrColor indicatorColor = colors::Gray;
    int indicatorOffset = 8;
    QString indicatorCharacter = QStringLiteral("»");   // at most 2 characters are kept
};

// One per window: created when the window opens, freed when it closes. It follows the focus
// inside its window by itself; when the focus goes to another window the mark stays on the
// control that will get the focus back. A required control (the "required" property set) takes
// the required colours.
class FocusHighlighter final : public QObject {
    Q_OBJECT
public:
    // Set up with `settings`; as every window does, combos without a drop-down and lists are
    // excluded as well as the controls that take no input.
    explicit FocusHighlighter(QWidget* window, const FocusHighlighterSettings& settings = {},
                              QObject* parent = nullptr);
    ~FocusHighlighter() override;

    // Takes new settings and excludes again only the controls that take no input (labels,
    // panels, groups, buttons). The current mark is redrawn with them.
    void setup(const FocusHighlighterSettings& settings);
    void excludeType(ControlType type);
    const FocusHighlighterSettings& settings() const { return m_settings; }

    // False for no control, a control on a tool bar, a hidden control and an excluded kind.
    bool canHighlight(const QWidget* control) const;
    // Marks `control` (after erasing the previous mark). A control that cannot be marked leaves
    // nothing marked.
    void highlight(QWidget* control);
    // Erases the mark; the control is remembered so that relayout() can draw it again.
    void unhighlight();
    // Draws the mark again where the control is now (after a resize or maximise).
    void relayout();

    // The marked control; nullptr when none.
    QWidget* highlighted() const { return m_marked ? m_field.data() : nullptr; }
    // The box drawn behind the marked control; nullptr when none is shown.
    QWidget* box() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    void placeMarks();
    bool isRequired(const QWidget* control) const;

    QPointer<QWidget> m_window;
    FocusHighlighterSettings m_settings;
    std::set<ControlType> m_excluded;
    QPointer<QWidget> m_field;
    bool m_marked = false;
    QPointer<QWidget> m_box;
    QPointer<QLabel> m_indicator;
    QMetaObject::Connection m_fieldGone;
};

} // namespace shell
