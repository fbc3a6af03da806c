// The program-wide handling of clicks into value entries and full entries.
#include "shell/ui/entry_typing.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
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
            if (watched == m_clicked.data())
                m_clicked = nullptr;
            break;
        case QEvent::MouseButtonPress:
            // A further click places the cursor where it falls.
            if (watched == m_clicked.data() && m_clickOver)
                m_clicked = nullptr;
            break;
        case QEvent::MouseButtonRelease:
            onRelease(watched);
            break;
        case QEvent::KeyPress:
            onKey(watched, static_cast<QKeyEvent*>(event));
            break;
        default:
            break;
        }
        return false;   // the entry handles the event itself afterwards
    }

private:
    // A click gives the focus to a value entry or a full entry: its text is selected when the
    // click is over.
    void onFocusIn(QObject* watched, const QFocusEvent* focus)
    {
        auto* entry = qobject_cast<QLineEdit*>(watched);
        if (!entry)
            return;
        m_clicked = nullptr;
        if (focus->reason() == Qt::MouseFocusReason && takesTyping(*entry)
            && typedOver(*entry)) {
            m_clicked = entry;
            m_clickOver = false;
        }
    }

    void onRelease(QObject* watched)
    {
        if (!m_clicked || watched != m_clicked.data() || m_clickOver)
            return;
        m_clickOver = true;
        // Shown selected once the entry has handled the release (which places the cursor).
        QPointer<QLineEdit> entry = m_clicked;
        QMetaObject::invokeMethod(
            entry,
            [this, entry] {
                if (entry && entry == m_clicked && entry->hasFocus() && !entry->hasSelectedText())
                    entry->selectAll();
            },
            Qt::QueuedConnection);
    }

    // The first key after the click: a character replaces the whole text, unless the user
    // selected part of it; any other key leaves the entry as it is.
    void onKey(QObject* watched, const QKeyEvent* key)
    {
        if (!m_clicked || watched != m_clicked.data())
            return;
        QLineEdit* entry = m_clicked;
        m_clicked = nullptr;
        const auto mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const QString text = key->text();
        if (mods != Qt::NoModifier || text.size() != 1 || text.front() < QChar(' '))
            return;
        if (!entry->hasSelectedText() && typedOver(*entry))
            entry->selectAll();
    }

    QPointer<QLineEdit> m_clicked;   // the entry a click gave the focus to, to be typed over
    bool m_clickOver = false;        // and that click was released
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
    static QPointer<EntryTyping> installed;
    if (installed || !qApp)
        return;
    installed = new EntryTyping(qApp);
    qApp->installEventFilter(installed);
}

} // namespace shell
