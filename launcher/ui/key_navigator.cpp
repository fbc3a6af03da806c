// Focus moves by Enter, the arrows and the tab-order overrides, over the covered windows.
#include "launcher/ui/key_navigator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <optional>

namespace launcher {

namespace {

// The control a key reaches: the focus widget, or the combo box or spin box it belongs to.
QWidget* controlOf(QWidget* focus)
{
    // Walks up from the focus widget, so the inner line edit of an editable combo box or spin box
    // resolves to the combo box or spin box, and the key is judged by the outer control. The walk
    // stops at the window and never looks at a parent window.
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
            return w;
        if (w->isWindow())
            break;
    }
    return focus;
}

std::optional<NavigationKey> navigationKey(const QKeyEvent& key)
{
    // The keypad flag is masked out, so keypad Enter and keypad arrows count like the main keys.
    // Any other modifier leaves the key to the control; for example, Shift+Down gives nullopt.
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return std::nullopt;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return NavigationKey::Enter;
    case Qt::Key_Up: return NavigationKey::Up;
    case Qt::Key_Down: return NavigationKey::Down;
    case Qt::Key_Left: return NavigationKey::Left;
    case Qt::Key_Right: return NavigationKey::Right;
    default: return std::nullopt;
    }
}

bool takesTabFocus(const QWidget* w, const QWidget* window)
{
    // A stop must belong to the same window, be visible once the window shows, be enabled, accept
    // Tab focus, and have no focus proxy.
    return w->window() == window && w->isVisibleTo(window) && w->isEnabled()
        && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

} // namespace

KeyNavigator::KeyNavigator(Covers covers, QObject* parent)
    : QObject(parent), m_covers(std::move(covers))
{
    // The filter is installed on the whole application, so it sees the keys of every window, and
    // m_covers narrows them down. The application object must already exist.
    qApp->installEventFilter(this);
}

KeyNavigator::KeyNavigator(QWidget* window)
    : KeyNavigator([window](const QWidget* w) { return w == window; }, window)
{
}

KeyNavigator::~KeyNavigator()
{
    qApp->removeEventFilter(this);
}

void KeyNavigator::exclude(QWidget* control)
{
    m_excluded.insert(control);
}

void KeyNavigator::setNextTabStop(QWidget* from, QWidget* to)
{
    // The reverse entry makes Shift+Tab mirror the override. The QPointer values turn null if a
    // target is deleted, and Tab then falls back to Qt's own order.
    m_nextTabStop[from] = to;
    m_previousTabStop[to] = from;
}

ControlKind KeyNavigator::kindOf(const QWidget* control, bool* singleLine)
{
    // The default is one line. Only plain and rich text boxes report several lines, whatever they
    // hold.
    if (singleLine)
        *singleLine = true;
    // The checks run in this order: radio buttons and check boxes are tested before
    // QAbstractButton, from which they derive, so they are not taken for plain buttons.
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->isEditable() ? ControlKind::Combo : ControlKind::DropList;
    if (qobject_cast<const QAbstractSpinBox*>(control))
        return ControlKind::SpinBox;
    if (qobject_cast<const QLineEdit*>(control))
        return ControlKind::Entry;
    if (qobject_cast<const QPlainTextEdit*>(control)) {
        if (singleLine)
            *singleLine = false;
        return ControlKind::TextBox;
    }
    if (qobject_cast<const QTextEdit*>(control)) {
        if (singleLine)
            *singleLine = false;
        return ControlKind::RichTextBox;
    }
    if (qobject_cast<const QAbstractItemView*>(control))
        return ControlKind::List;
    if (qobject_cast<const QRadioButton*>(control))
        return ControlKind::RadioButton;
    if (qobject_cast<const QCheckBox*>(control))
        return ControlKind::CheckBox;
    if (qobject_cast<const QAbstractButton*>(control))
        return ControlKind::Button;
    return ControlKind::Other;
}

bool KeyNavigator::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses count; releases and every other event pass through.
    if (event->type() != QEvent::KeyPress)
        return false;
    // A key goes to the focus widget first and then, unhandled, to its parents: only the first
    // delivery counts.
    QWidget* focus = QApplication::focusWidget();
    // The filter sees the same key at each object it propagates to. Acting only where the watched
    // object is the focus widget makes one key press move the focus once.
    if (!focus || watched != focus)
        return false;
    QWidget* control = controlOf(focus);
    // The covers test is asked about the control's window. An excluded control keeps all of its
    // keys.
    if (!m_covers(control->window()) || m_excluded.count(control))
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Only plain Tab is handled, so Ctrl+Tab and similar keys pass. Shift+Tab arrives as
    // Key_Backtab, so no modifier check is needed for it.
    if (key.key() == Qt::Key_Tab && key.modifiers() == Qt::NoModifier) {
        const auto it = m_nextTabStop.find(control);
        // Returning false when there is no override, or its target is gone, lets Qt's own tab
        // handling go on.
        if (it == m_nextTabStop.end() || !it->second)
            return false;
        it->second->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key.key() == Qt::Key_Backtab) {
        const auto it = m_previousTabStop.find(control);
        if (it == m_previousTabStop.end() || !it->second)
            return false;
        it->second->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    const auto navigation = navigationKey(key);
    if (!navigation)
        return false;
    // For example, a QPlainTextEdit with Enter gives TextBox with singleLine false, so focusMove
    // returns None, the event goes on, and the text box breaks the line.
    bool singleLine = true;
    const ControlKind kind = kindOf(control, &singleLine);
    switch (focusMove(kind, *navigation, singleLine, m_keepListArrows)) {
    case FocusMove::None: return false;
    // Returning true consumes the key so the control never sees it.
    case FocusMove::Next: moveFocus(control, true); return true;
    case FocusMove::Previous: moveFocus(control, false); return true;
    }
    return false;
}

// The next (previous) control of the window's tab order that takes the focus, going round.
void KeyNavigator::moveFocus(QWidget* from, bool forward)
{
    const QWidget* window = from->window();
    QWidget* w = from;
    // The do-while starts from the neighbour and goes round the chain. After a full round it ends
    // back at `from`, and then nothing moves.
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    } while (w != from && !takesTabFocus(w, window));
    if (w != from)
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

} // namespace launcher
