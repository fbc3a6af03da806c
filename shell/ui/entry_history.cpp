// QCompleter over the EasyAutoEntry history of one entry.
#include "shell/ui/entry_history.h"

#include "shell/app_state.h"
#include "shell/auto_complete.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace shell {

namespace {

// While the list of earlier texts shows, every click goes to it. A click outside the list
// closes it and is then handed on to the control under the pointer, so that the click the user
// meant for a button or another field is not lost.
class PopupClickThrough final : public QObject {
public:
    explicit PopupClickThrough(QAbstractItemView* popup) : QObject(popup), m_popup(popup)
    {
        popup->setAttribute(Qt::WA_NoMouseReplay);   // the hand-on is done here, once
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_popup || event->type() != QEvent::MouseButtonPress)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint global = press->globalPosition().toPoint();
        if (m_popup->rect().contains(m_popup->mapFromGlobal(global)))
            return false;
        m_popup->hide();
        QPointer<QWidget> target = QApplication::widgetAt(global);
        if (!target || target == m_popup || m_popup->isAncestorOf(target))
            return true;
        // Once the list is gone (it gives the focus back to its entry as it closes): the focus
        // goes where a click would put it, and the control takes the press.
        const QPoint at = target->mapFromGlobal(global);
        const Qt::MouseButton button = press->button();
        const Qt::MouseButtons buttons = press->buttons();
        const Qt::KeyboardModifiers modifiers = press->modifiers();
        QMetaObject::invokeMethod(
            target,
            [target, at, global, button, buttons, modifiers] {
                for (QWidget* w = target; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
                    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
                        w->setFocus(Qt::MouseFocusReason);
                        break;
                    }
                }
                if (!target)
                    return;
                QMouseEvent handed(QEvent::MouseButtonPress, at, global, button, buttons,
                                   modifiers);
                QCoreApplication::sendEvent(target, &handed);
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    QAbstractItemView* m_popup;
};

} // namespace

void offerEntryHistory(const AppState& app, const QString& procedure, QLineEdit* entry,
                       const QString& control)
{
    const AutoCompleteHistory history(app.folders.program, app.ownerPasswords);
    auto* completer = new QCompleter(history.values(procedure, control), entry);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    entry->setCompleter(completer);
    new PopupClickThrough(completer->popup());
}

void rememberEntry(const AppState& app, const QString& procedure, const QString& control,
                   const QString& text)
{
    const AutoCompleteHistory history(app.folders.program, app.ownerPasswords);
    (void)history.remember(procedure, control, text);
}

} // namespace shell
