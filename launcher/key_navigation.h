#pragma once
// How Enter and the arrow keys move the focus between a window's controls, by kind of control:
// the rules the launcher's windows follow (its menu and its message box).

namespace launcher {

enum class ControlKind {
    TextBox,       // plain text, one line or several
    RichTextBox,
    SpinBox,
    Entry,         // a one-line entry field
    Combo,         // a list with an entry of its own
    DropList,      // a drop-down list without entry
    List,
    Button,
    RadioButton,
    CheckBox,
    Other,
};

enum class NavigationKey { Enter, Up, Down, Left, Right };

// What a key does: move to the next or previous control in the tab order, or nothing of the
// navigator's, in which case the control handles the key itself (a button pressed by Enter, a
// new line in a text box of several lines, the arrows of a radio group).
enum class FocusMove { None, Next, Previous };

// `singleLine` tells a one-line text box; with `keepListArrows` Left and Right stay with lists.
FocusMove focusMove(ControlKind kind, NavigationKey key, bool singleLine = true,
                    bool keepListArrows = false);

} // namespace launcher
