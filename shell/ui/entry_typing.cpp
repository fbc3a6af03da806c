// The program-wide handling of clicks into value entries and full entries.
#include "shell/ui/entry_typing.h"

#include "shell/ui/app_filter.h"
#include "shell/ui/watched_pointer.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPointer>

namespace shell {

namespace {

const char* const ValueEntryProperty = "valueEntry";

bool takesTyping(const QLineEdit& entry)
{
    return entry.isEnabled() && !entry.isReadOnly();
}

// What the user types after a click replaces the whole text.
bool typedOver(const QLineEdit& entry)
{
    return isValueEntry(entry) || entryIsFull(entry);
}

// Keys that move the cursor in an entry without typing: after one, the user has chosen where
// to type, and a click places the cursor again.
bool movesTheCursor(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// A character typed as it stands (no Ctrl or Alt), which an entry inserts.
bool typesACharacter(const QKeyEvent& key)
{
    const auto mods = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString text = key.text();
    return mods == Qt::NoModifier && text.size() == 1 && text.front() >= QChar(' ');
}

// Follows the entry that has the focus, when it is typed over: how the focus arrived, whether
// the user has typed in it since, and the clicks into it.
class EntryTyping final : public QObject {
public:
    explicit EntryTyping(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            onFocusIn(watched, static_cast<QFocusEvent*>(event));
            break;
        case QEvent::FocusOut:
            // Also from ~QWidget, for an entry being destroyed with the focus.
            if (m_entry.is(watched))
                follow(nullptr);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (m_entry.is(watched)
                && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                onPress();
            break;
        case QEvent::MouseButtonRelease:
            if (m_entry.is(watched))
                onRelease();
            break;
        case QEvent::KeyPress:
            if (m_entry.is(watched))
                onKey(*static_cast<QKeyEvent*>(event));
            break;
        default:
            break;
        }
        return false;   // the entry handles the event itself afterwards
    }

private:
    void onFocusIn(QObject* watched, const QFocusEvent* focus)
    {
        auto* entry = qobject_cast<QLineEdit*>(watched);
        if (!entry)
            return;
        follow(takesTyping(*entry) && typedOver(*entry) ? entry : nullptr);
        m_focusByClick = focus->reason() == Qt::MouseFocusReason;
    }

    // Starts following `entry` (or nothing) as the focus arrives in it.
    void follow(QLineEdit* entry)
    {
        disconnect(m_edits);
        m_entry = entry;
        m_selectOnRelease = false;
        m_typeOver = false;
        m_focusByClick = false;
        m_touched = false;
        m_clicks = 0;
        if (entry)
            m_edits = connect(entry, &QLineEdit::textEdited, this, [this] { m_touched = true; });
    }

    void onPress()
    {
        const bool selects =
            m_clicks == 0 && (isValueEntry(*m_entry.get()) ? !m_touched : m_focusByClick);
        ++m_clicks;
        m_selectOnRelease = selects;
        m_typeOver = selects;
    }

    // The entry places the cursor at the release; the whole value is selected after that,
    // unless the click dragged a selection of its own.
    void onRelease()
    {
        if (!m_selectOnRelease)
            return;
        m_selectOnRelease = false;
        QPointer<QLineEdit> entry = m_entry.get();
        QMetaObject::invokeMethod(
            entry,
            [this, entry] {
                if (entry && m_entry.is(entry) && entry->hasFocus() && !entry->hasSelectedText())
                    entry->selectAll();
            },
            Qt::QueuedConnection);
    }

    // The first character after a click that selects replaces the whole text, unless the
    // user selected part of it (also when it comes before the selection was shown). Keys that
    // move the cursor count as the user's own, as typing does.
    void onKey(const QKeyEvent& key)
    {
        QLineEdit& entry = *m_entry.get();
        if (m_typeOver && typesACharacter(key) && !entry.hasSelectedText() && typedOver(entry))
            entry.selectAll();
        m_typeOver = false;
        if (movesTheCursor(key))
            m_touched = true;
    }

    WatchedPointer<QLineEdit> m_entry;  // the entry with the focus, when it is typed over
    QMetaObject::Connection m_edits;    // its edits by the user
    bool m_touched = false;             // the user typed or moved the cursor in it since
    int m_clicks = 0;                   // clicks into it since the focus arrived
    bool m_focusByClick = false;        // the focus arrived by a click
    bool m_selectOnRelease = false;     // the click being made selects the whole value
    bool m_typeOver = false;            // and the next character replaces it
};

} // namespace

bool entryIsFull(const QLineEdit& entry)
{
    // An entry with an input mask is always as long as its mask, and types over it.
    if (!entry.inputMask().isEmpty())
        return true;
    return entry.maxLength() > 0 && entry.text().size() >= entry.maxLength();
}

void markValueEntry(QLineEdit& entry)
{
    entry.setProperty(ValueEntryProperty, true);
}

bool isValueEntry(const QLineEdit& entry)
{
    return entry.property(ValueEntryProperty).toBool();
}

void focusToTypeOver(QWidget* control)
{
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    QLineEdit* entry = qobject_cast<QLineEdit*>(control);
    if (auto* list = qobject_cast<QComboBox*>(control))
        entry = list->lineEdit();
    if (entry)
        entry->selectAll();
}

void installEntryTyping()
{
    installAppFilterOnce<EntryTyping>();
}

} // namespace shell
