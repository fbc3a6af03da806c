// The focus moves of Enter and the arrow keys, per kind of control.
#include "launcher/key_navigation.h"

namespace launcher {

FocusMove focusMove(ControlKind kind, NavigationKey key, bool singleLine, bool keepListArrows)
{
    using K = NavigationKey;
    const bool up = key == K::Up;
    const bool down = key == K::Down;
    // Up and Left both count as going back. In lists, buttons and check boxes, Down and Right go
    // forward.
    const bool back = key == K::Up || key == K::Left;
    switch (kind) {
    case ControlKind::TextBox:
        // Several lines: Enter breaks the line and the arrows move inside the text.
        if (!singleLine)
            return FocusMove::None;
        // A one-line text box acts like an entry: Enter and Down go to the next control, Up to the
        // previous one, and Left and Right stay in the text.
        return key == K::Enter || down ? FocusMove::Next : up ? FocusMove::Previous
                                                              : FocusMove::None;
    case ControlKind::RichTextBox:
        // A rich text box never moves on Enter, even when it holds one line.
        if (!singleLine || key == K::Enter)
            return FocusMove::None;
        return down ? FocusMove::Next : up ? FocusMove::Previous : FocusMove::None;
    case ControlKind::Entry:
        return key == K::Enter || down ? FocusMove::Next : up ? FocusMove::Previous
                                                              : FocusMove::None;
    case ControlKind::SpinBox:
    case ControlKind::Combo:
    case ControlKind::RadioButton:
        // These controls keep every arrow for their own values, items or group, and leave only on
        // Enter.
        return key == K::Enter ? FocusMove::Next : FocusMove::None;
    case ControlKind::DropList:
    case ControlKind::List:
        if (key == K::Enter)
            return FocusMove::Next;
        // Up and Down always stay with the list to change its item. Left and Right move the focus
        // unless keepListArrows is set. For example, List with Left gives Previous, and List with
        // Right gives Next.
        if (keepListArrows || up || down)
            return FocusMove::None;
        return back ? FocusMove::Previous : FocusMove::Next;
    case ControlKind::Button:
        // Enter is left to the button so it presses itself.
        if (key == K::Enter)
            return FocusMove::None;
        return back ? FocusMove::Previous : FocusMove::Next;
    case ControlKind::CheckBox:
        return key == K::Enter ? FocusMove::Next : back ? FocusMove::Previous : FocusMove::Next;
    case ControlKind::Other:
        break;
    }
    // Other controls keep every key.
    return FocusMove::None;
}

} // namespace launcher
