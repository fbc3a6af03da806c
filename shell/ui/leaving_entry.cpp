// The checks of entries as the user leaves them.
#include "shell/ui/leaving_entry.h"

#include "shell/ui/procedure_window.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>

namespace shell {

namespace {

const char* const CancelButtonProperty = "vestrinaCancelButton";

// The check of one entry, owned by the entry. While a click that took the focus away is still
// being made (its button held), it watches the program's events for the release.
class LeavingCheck final : public QObject {
public:
    LeavingCheck(ProcedureWindow& window, QLineEdit& entry, std::function<void()> check)
        : QObject(&entry), m_window(&window), m_entry(&entry), m_check(std::move(check))
    {
        connect(&entry, &QLineEdit::editingFinished, this, &LeavingCheck::onLeft);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && QGuiApplication::mouseButtons() == Qt::NoButton) {
            qApp->removeEventFilter(this);
            // Posted: the release reaches its control first (a click on OK or "&Saída" ends
            // the window before its check would run).
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_waiting = false;
                    if (windowOpen())
                        m_check();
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
        if (m_waiting || !windowOpen())
            return;
        const QWidget* to = QApplication::focusWidget();
        if (!to || to->window() != m_entry->window() || isCancelButton(*to))
            return;
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            m_waiting = true;
            qApp->installEventFilter(this);
            return;
        }
        m_check();
    }

    QPointer<ProcedureWindow> m_window;
    QPointer<QLineEdit> m_entry;
    std::function<void()> m_check;
    bool m_waiting = false;   // the check waits for the release of the click that left
};

} // namespace

void markCancelButton(QWidget& button)
{
    button.setProperty(CancelButtonProperty, true);
}

bool isCancelButton(const QWidget& control)
{
    return control.property(CancelButtonProperty).toBool();
}

void checkOnLeaving(ProcedureWindow& window, QLineEdit& entry, std::function<void()> check)
{
    new LeavingCheck(window, entry, std::move(check));
}

} // namespace shell
