// Keys typed ahead of a question: delivered where the focus stands, or held back until the
// question has been answered.
#include "shell/ui/type_ahead.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>

// The shortcut check a typed key goes through before it reaches its control (exported by Qt
// Gui for the key simulation of its test library).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace shell {

namespace {

void replay(const std::vector<HeldKey>& keys, const QPointer<QWidget>& meant);

// How long no key must have come before the question shows, and the longest it waits.
constexpr int QuietMs = 150;
constexpr int LongestWaitMs = 1500;

bool isPlainCharacter(const QKeyEvent& key)
{
    const QString text = key.text();
    const auto mods = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return mods == Qt::NoModifier && text.size() == 1 && text.front() >= QChar(' ')
        && text.front() != QChar(0x7F);
}

bool isClick(const QEvent& event)
{
    return event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick
        || event.type() == QEvent::MouseButtonRelease;
}

// Drops the rest of the press a question came up under: its delivery to the control clicked
// goes on once the question has returned. A press that reaches a window first is a new click
// (the one waiting went nowhere): it goes through, and nothing more is dropped.
class WaitingPressDrop final : public QObject {
public:
    WaitingPressDrop() : QObject(qApp) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isClick(*event))
            return false;
        if (!watched->isWidgetType()) {
            if (event->type() == QEvent::MouseButtonRelease)
                return false;
            done();
            return false;
        }
        if (event->type() != QEvent::MouseButtonRelease)
            done();
        return true;
    }

private:
    void done()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }
};

} // namespace

TypeAhead::TypeAhead() = default;

TypeAhead::~TypeAhead()
{
    if (m_draining)
        qApp->removeEventFilter(this);
}

void TypeAhead::deliverTyped()
{
    if (!qApp || m_draining)
        return;
    // Typed ahead of a question an action's completion asks: every key belongs to the action.
    m_action = ActionTyping::current();
    m_holding = m_action != nullptr;
    m_pressWaiting = QGuiApplication::mouseButtons() != Qt::NoButton;
    drain();
    m_focus = QApplication::focusWidget();
}

// Only what came before the windows the caller opened could be seen: nothing given once they
// show is dropped.
void TypeAhead::dropTyped()
{
    if (!qApp || m_draining)
        return;
    m_dropping = true;
    m_draining = true;
    qApp->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    qApp->removeEventFilter(this);
    m_draining = false;
    m_dropping = false;
}

// Reads the input given so far: keys typed quickly are still arriving, so it waits until none
// has come for a moment (and never long).
void TypeAhead::drain()
{
    m_draining = true;
    qApp->installEventFilter(this);
    QElapsedTimer quiet;
    QElapsedTimer waited;
    quiet.start();
    waited.start();
    int seen = m_keysSeen;
    while (quiet.elapsed() < QuietMs && waited.elapsed() < LongestWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        if (m_keysSeen != seen) {
            seen = m_keysSeen;
            quiet.restart();
        }
        QThread::msleep(5);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    qApp->removeEventFilter(this);
    m_draining = false;
}

bool TypeAhead::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_draining)
        return false;
    // A click is dropped where it would start (a press reaching its window), and a release
    // reaches no control; the window still sees the release, so that no control keeps the
    // mouse as if its button were held.
    if (isClick(*event))
        return event->type() != QEvent::MouseButtonRelease || watched->isWidgetType();
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A key that is held back or dropped triggers no shortcut now.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_dropping || m_holding || !isPlainCharacter(*key)) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        ++m_keysSeen;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_dropping)
            return true;
        if (!m_holding && isPlainCharacter(*key))
            return false;
        m_holding = true;
        m_held.push_back({key->key(), key->modifiers(), key->text()});
        return true;
    }
    case QEvent::KeyRelease:
        return m_dropping || m_holding;
    default:
        return false;
    }
}

void TypeAhead::replayLater()
{
    if (m_pressWaiting)
        new WaitingPressDrop;
    m_pressWaiting = false;
    if (m_action && m_action == ActionTyping::current()) {
        m_action->keep(std::move(m_held));
        m_held.clear();
        m_holding = false;
        return;
    }
    if (m_held.empty())
        return;
    QMetaObject::invokeMethod(
        qApp, [keys = std::move(m_held), meant = m_focus] { replay(keys, meant); },
        Qt::QueuedConnection);
    m_held.clear();
    m_holding = false;
}

// ---- The keys of an action --------------------------------------------------------------------

namespace {

ActionTyping* completingAction = nullptr;   // the action whose completion runs now

} // namespace

ActionTyping::ActionTyping() : m_outer(completingAction)
{
    completingAction = this;
}

ActionTyping::~ActionTyping()
{
    completingAction = m_outer;
}

ActionTyping* ActionTyping::current()
{
    return completingAction;
}

void ActionTyping::keep(std::vector<HeldKey> keys)
{
    m_kept.insert(m_kept.end(), std::make_move_iterator(keys.begin()),
                  std::make_move_iterator(keys.end()));
}

void ActionTyping::sendOn()
{
    completingAction = m_outer;
    if (m_kept.empty())
        return;
    QMetaObject::invokeMethod(
        qApp,
        [keys = std::exchange(m_kept, {}), meant = QPointer<QWidget>(QApplication::focusWidget())] {
            replay(keys, meant);
        },
        Qt::QueuedConnection);
}

void ActionTyping::drop()
{
    completingAction = m_outer;
    m_kept.clear();
    TypeAhead().dropTyped();
}

// ---- Sending keys on ----------------------------------------------------------------------------

namespace {

// The keys go to the control that has the focus; while the window under the question has not
// taken the focus back yet, to the control that had it when the question opened.
void replay(const std::vector<HeldKey>& keys, const QPointer<QWidget>& meant)
{
    for (const HeldKey& k : keys) {
        QPointer<QWidget> target = QApplication::focusWidget();
        if (!target)
            target = meant;
        if (!target)
            return;
        // A modal window that opened meanwhile takes the rest as typed.
        if (qt_sendShortcutOverrideEvent(target, 0, k.key, k.modifiers, k.text, false, 1))
            continue;
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        QApplication::sendEvent(target, &press);
        if (!target)
            continue;
        QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
        QApplication::sendEvent(target, &release);
    }
}

} // namespace

} // namespace shell
