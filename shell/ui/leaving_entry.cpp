// The checks of typed values as the person moves on from their entries.
//
// States of one entry: checked (nothing typed since the program put its value, or since the
// check took what was typed) → unchecked (a key changed the value: the entry is modified) →
// checked again, when the check takes the value or the program puts another one. An unchecked entry left with a click
// waits for the click's release before its check runs; an action run meanwhile checks it at
// once, and the wait ends with nothing to do.
#include "shell/ui/leaving_entry.h"

#include "shell/ui/entry_history.h"
#include "shell/ui/procedure_window.h"
#include "shell/ui/type_ahead.h"
#include "shell/ui/watched_pointer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace shell {

namespace {

// A button that leaves the entries as they are: the window's cancel and help.
const char* const TakesNothingProperty = "vestrinaTakesNothing";

bool takesNothing(const QWidget& control)
{
    return control.property(TakesNothingProperty).toBool();
}

// The window a check opens (a lookup), as it shows: the keys and clicks given before it is up
// on the screen are not for it. The first procedure window shown during the check, other than
// the check's own: a window opened from that one is the person's doing.
class OpenedWindowWatch final : public QObject {
public:
    explicit OpenedWindowWatch(ProcedureWindow* checking) : m_checking(checking)
    {
        qApp->installEventFilter(this);
        ++s_watching;
    }
    ~OpenedWindowWatch() override { stop(); }

    // A check runs inside another's (a leaving check calls the window's own): the outer one
    // watches.
    static bool watching() { return s_watching > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* window = qobject_cast<ProcedureWindow*>(watched);
        if (!window || m_checking.is(window))
            return false;
        stop();
        dropInputBeforeUp(*window);
        return false;
    }

private:
    void stop()
    {
        if (std::exchange(m_watching, false)) {
            qApp->removeEventFilter(this);
            --s_watching;
        }
    }

    static inline int s_watching = 0;   // the watches that have not seen their window yet
    WatchedPointer<ProcedureWindow> m_checking;
    bool m_watching = true;
};

} // namespace

OpenedByCheck::OpenedByCheck(ProcedureWindow* checking)
{
    if (!OpenedWindowWatch::watching())
        m_watch = std::make_unique<OpenedWindowWatch>(checking);
}

OpenedByCheck::~OpenedByCheck() = default;

namespace {

// The check of one entry, owned by the entry. While a click that took the focus away is still
// being made (its button held), it watches the program's events for the release.
class LeavingCheck final : public QObject {
public:
    LeavingCheck(ProcedureWindow& window, QLineEdit& entry, EntryCheck check)
        : QObject(&entry), m_window(&window), m_entry(&entry), m_check(std::move(check))
    {
        // Enter in the entry: the value is given without the focus moving.
        connect(&entry, &QLineEdit::editingFinished, this, [this] {
            if (std::exchange(m_enterPressed, false) && m_entry->hasFocus())
                onLeft();
        });
        // A key typed after a refusal makes the value new again.
        connect(&entry, &QLineEdit::textEdited, this, [this] { m_refused.reset(); });
        entry.installEventFilter(this);
    }

    bool belongsTo(const ProcedureWindow& window) const { return m_window.is(&window); }
    // Typed and not taken: the entry's own mark of a value changed by the keyboard, which the
    // program's text clears, or a text of its history the person chose.
    bool unchecked() const
    {
        return m_entry && m_entry->isEnabled()
            && (m_entry->isModified() || holdsHistoryChoice(*m_entry.get()));
    }

    // The action's completion: the check runs now, the one awaiting a release does nothing.
    bool complete()
    {
        stopWaiting();
        return run();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_entry.is(watched) && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            m_enterPressed = key == Qt::Key_Return || key == Qt::Key_Enter;
            return false;
        }
        if (m_entry.is(watched) && event->type() == QEvent::FocusOut) {
            m_enterPressed = false;
            onLeft();
            return false;
        }
        if (!m_entry.is(watched) && event->type() == QEvent::MouseButtonRelease
            && QGuiApplication::mouseButtons() == Qt::NoButton && m_waiting) {
            qApp->removeEventFilter(this);
            // Posted: the release reaches its control first. A click on an action completes
            // the entry there; on "&Saída" it ends the window before the check would run.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_waiting)
                        return;
                    m_waiting = false;
                    if (windowOpen() && unchecked())
                        run();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool windowOpen() const
    {
        return m_window && !m_window->isClosed() && !m_window->isCalling() && m_entry
            && m_entry->isVisible();
    }

    void onLeft()
    {
        if (!unchecked() || m_waiting || !windowOpen())
            return;
        // The value refused just now, left again as it is: the person has been told; the next
        // action checks it again.
        if (m_refused && *m_refused == m_entry->text())
            return;
        const QWidget* to = QApplication::focusWidget();
        if (!to || to->window() != m_entry->window() || takesNothing(*to))
            return;
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            m_waiting = true;
            qApp->installEventFilter(this);
            return;
        }
        run();
    }

    void stopWaiting()
    {
        if (m_waiting)
            qApp->removeEventFilter(this);
        m_waiting = false;
    }

    // Runs the check once; a value it refused and left in the entry stays unchecked.
    bool run()
    {
        const QString typed = m_entry->text();
        m_entry->setModified(false);
        forgetHistoryChoice(*m_entry.get());
        // The value is given: the list of its earlier texts closes (it would hold the mouse
        // over a window the check opens).
        if (QCompleter* history = m_entry->completer(); history && history->popup()->isVisible())
            history->popup()->hide();
        m_refused.reset();
        // Left (not completed by an action): the keys a question of the check holds back go on
        // when it takes the value, and not when it refuses it.
        std::optional<ActionTyping> leaving;
        if (!ActionTyping::current())
            leaving.emplace(ActionTyping::Characters::Delivered);
        bool taken = false;
        {
            const OpenedByCheck opened(m_window.get());
            taken = m_check();
        }
        if (leaving && taken)
            leaving->sendOn();
        else if (leaving)
            leaving->forget();
        if (!taken && m_entry && m_entry->text() == typed && m_window && !m_window->isClosed()) {
            m_entry->setModified(true);
            m_refused = typed;
        }
        return taken;
    }

    // Compared as objects: the entry's focus-out comes from ~QWidget too, when it is no
    // longer an entry (and the window may be going the same way).
    WatchedPointer<ProcedureWindow> m_window;
    WatchedPointer<QLineEdit> m_entry;
    EntryCheck m_check;
    bool m_waiting = false;     // the check waits for the release of the click that left
    bool m_enterPressed = false;
    std::optional<QString> m_refused;   // the value the check refused and left in the entry
};

} // namespace

void markCancelButton(QWidget& button)
{
    button.setProperty(TakesNothingProperty, true);
}

void markHelpButton(QWidget& button)
{
    button.setProperty(TakesNothingProperty, true);
}

void checkOnLeaving(ProcedureWindow& window, QLineEdit& entry, EntryCheck check)
{
    new LeavingCheck(window, entry, std::move(check));
}

bool completeTypedEntries(ProcedureWindow& window)
{
    if (window.isClosed() || window.isCalling())
        return false;
    // The window's own entries: not those of a window it called, which may still be its child
    // until it is deleted.
    std::vector<QPointer<LeavingCheck>> checks;
    for (QObject* child : window.findChildren<QObject*>())
        if (auto* check = dynamic_cast<LeavingCheck*>(child); check && check->belongsTo(window))
            checks.emplace_back(check);
    ActionTyping typing;
    for (const QPointer<LeavingCheck>& check : checks) {
        if (!check || !check->unchecked())
            continue;
        if (!check->complete() || window.isClosed() || window.isCalling()) {
            typing.drop();
            return false;
        }
    }
    typing.sendOn();
    return true;
}

} // namespace shell
