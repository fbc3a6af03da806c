// QCompleter over the EasyAutoEntry history of one entry.
#include "shell/ui/entry_history.h"

#include "shell/app_state.h"
#include "shell/auto_complete.h"
#include "startup/message_sink.h"

#include "platform/tables/owner_check.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include <optional>

namespace shell {

namespace {

// The text of its history last chosen in an entry, until the entry's check takes it.
const char* const HistoryChoiceProperty = "vestrinaHistoryChoice";

bool isEnter(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Keeps one key event at the widget it was sent to: an ignored key would otherwise go on to the
// widgets around it, up to the window, whose default button takes Enter.
class KeptAtReceiver final : public QObject {
public:
    KeptAtReceiver(const QObject* receiver, const QEvent* key) : m_receiver(receiver), m_key(key)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event == m_key && watched != m_receiver;
    }

private:
    const QObject* m_receiver;
    const QEvent* m_key;
};

// The list of earlier texts covers no other control of its window: it opens below its entry as
// usual when nothing there takes the focus, otherwise beside the entry, above it, or beside the
// window. While it shows, every click goes to it; a click outside it closes it and is then
// handed on to the control under the pointer, so that the click the user meant for a button or
// another field is not lost.
class HistoryPopup final : public QObject {
public:
    HistoryPopup(QLineEdit* entry, QAbstractItemView* popup)
        : QObject(popup), m_entry(entry), m_popup(popup)
    {
        popup->setAttribute(Qt::WA_NoMouseReplay);   // the hand-on is done here, once
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_popup)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            m_popup->setFocusProxy(m_entry);   // the entry keeps the keys while the list shows
            place();
            return false;
        case QEvent::WindowActivate:
            // Activated once gone (the X server's word of the list's grab comes after the list
            // has closed, when keys typed fast have taken the user on to another field): the
            // focus it hands on goes to the field the user is in, not back to the entry.
            if (!m_popup->isVisible() && m_entry)
                m_popup->setFocusProxy(m_entry->window()->focusWidget());
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Enter on the list reaches the entry: it gives the field's value as Enter in the
            // field does (or moves on, where Enter moves to the next field). Where it takes the
            // name highlighted there (the list has put it in the entry already) it goes no
            // further: the person chose a text, and the window's default button ("OK" of a
            // form, "&Sim") is not pressed by it. With nothing highlighted it is the Enter of
            // what the person typed, as if the list were not there.
            if (m_popup->isVisible() && m_entry && isEnter(*static_cast<QKeyEvent*>(event))) {
                if (event->type() == QEvent::KeyPress) {
                    const bool picked = m_popup->currentIndex().isValid();
                    m_popup->hide();
                    std::optional<KeptAtReceiver> kept;
                    if (picked)
                        kept.emplace(m_entry, event);
                    QCoreApplication::sendEvent(m_entry, event);
                }
                return true;
            }
            // The keys that reach the list while it is so activated belong to the field the
            // user is in.
            if (m_popup->isVisible() || !m_entry)
                return false;
            if (QWidget* field = m_entry->window()->focusWidget())
                QCoreApplication::sendEvent(field, event);
            return true;
        case QEvent::Move:
        case QEvent::Resize:
            place();
            return false;
        case QEvent::MouseButtonPress:
            return handOn(static_cast<QMouseEvent*>(event));
        default:
            return false;
        }
    }

private:
    // Whether a rectangle of the screen covers a control of the entry's window that a click
    // would give the focus to (the entry itself aside).
    bool coversAControl(const QRect& global) const
    {
        const QWidget* window = m_entry->window();
        for (const QWidget* w : window->findChildren<QWidget*>()) {
            if (w == m_entry.data() || w->window() != window || !w->isVisible()
                || !w->isEnabled() || (w->focusPolicy() & Qt::ClickFocus) != Qt::ClickFocus)
                continue;
            if (QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersects(global))
                return true;
        }
        return false;
    }

    void place()
    {
        if (m_placing || !m_entry || !m_popup->isVisible())
            return;
        const QRect shown = m_popup->geometry();
        if (!coversAControl(shown))
            return;
        const QRect entry(m_entry->mapToGlobal(QPoint(0, 0)), m_entry->size());
        const QRect window = m_entry->window()->frameGeometry();
        const QScreen* screen = m_entry->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect();
        const QPoint places[] = {
            {entry.right() + 2, entry.top()},                       // beside the entry
            {shown.left(), entry.top() - shown.height() - 1},        // above it
            {window.right() + 1, entry.top()},                      // beside the window
            {window.left() - shown.width() - 1, entry.top()},
        };
        for (const QPoint& at : places) {
            const QRect tried(at, shown.size());
            if ((room.isNull() || room.contains(tried)) && !coversAControl(tried)) {
                m_placing = true;
                m_popup->move(at);
                m_placing = false;
                return;
            }
        }
    }

    bool handOn(const QMouseEvent* press)
    {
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

    QPointer<QLineEdit> m_entry;
    QAbstractItemView* m_popup;
    bool m_placing = false;
};

// The history of the program folder; the user is told when one is moved aside, or when the
// disk has no room for a text. This station's owner passwords are the shop's when they open
// the data folder's files: until a data folder is known, they are not taken as such.
AutoCompleteHistory programHistory(const AppState& app)
{
    AutoCompleteHistory history(app.folders.program, app.ownerPasswords);
    if (startup::MessageSink* messages = app.messages)
        history.tellTheUser([messages](const QString& text) {
            messages->show({text, QStringLiteral("Histórico de Digitação"),
                            startup::MessageIcon::Information, {startup::MessageButton::Ok},
                            startup::MessageButton::Ok});
        });
    history.judgePasswordsBy([data = app.folders.data, owners = app.ownerPasswords] {
        return !data.isEmpty()
            && platform::tables::fileSealedUnderOtherPasswords(data, owners).isEmpty();
    });
    return history;
}

} // namespace

void offerEntryHistory(const AppState& app, const QString& procedure, QLineEdit* entry,
                       const QString& control)
{
    const AutoCompleteHistory history = programHistory(app);
    auto* completer = new QCompleter(history.values(procedure, control), entry);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    entry->setCompleter(completer);
    new HistoryPopup(entry, completer->popup());
    // A text of the history put into the entry as the person chooses it is his typing, as if
    // he had typed it out: the entry's check takes it as it is left. Kept apart from the
    // entry's own mark of a changed value, which the entry clears as it sets the text.
    // (Received by the list's own object: the entry drops every connection from the list to
    // itself as it loses the focus.)
    const auto chosen = [entry = QPointer<QLineEdit>(entry)](const QString& text) {
        if (entry)
            entry->setProperty(HistoryChoiceProperty, text);
    };
    QObject::connect(completer, qOverload<const QString&>(&QCompleter::activated), completer,
                     chosen);
    QObject::connect(completer, qOverload<const QString&>(&QCompleter::highlighted), completer,
                     chosen);
}

bool holdsHistoryChoice(const QLineEdit& entry)
{
    const QVariant chosen = entry.property(HistoryChoiceProperty);
    return chosen.isValid() && !entry.text().isEmpty() && chosen.toString() == entry.text();
}

void forgetHistoryChoice(QLineEdit& entry)
{
    entry.setProperty(HistoryChoiceProperty, QVariant());
}

void rememberEntry(const AppState& app, const QString& procedure, const QString& control,
                   const QString& text)
{
    rememberEntries(app, procedure, {{control, text}});
}

void rememberEntries(const AppState& app, const QString& procedure,
                     const std::vector<std::pair<QString, QString>>& texts)
{
    const AutoCompleteHistory history = programHistory(app);
    for (const auto& [control, text] : texts)
        (void)history.remember(procedure, control, text);
}

} // namespace shell
