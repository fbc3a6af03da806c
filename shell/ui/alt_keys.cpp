// The program-wide handling of the Alt+letters no button claimed.
#include "shell/ui/alt_keys.h"

#include "shell/ui/app_filter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

namespace shell {

namespace {

// A character key given with Alt (and without Ctrl or the logo key: those are the window
// system's and the program's own combinations, and type nothing).
bool altCharacter(const QKeyEvent& key)
{
    const auto mods = key.modifiers();
    if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint();
}

// The menu bar a widget holds as its own: a main window's, or the one a window's layout shows
// above its controls (the photo editor's "&A-Imagem"), when it shows and may be used.
QMenuBar* ownMenuBar(const QWidget& widget)
{
    QMenuBar* bar = nullptr;
    if (const auto* main = qobject_cast<const QMainWindow*>(&widget))
        bar = qobject_cast<QMenuBar*>(main->menuWidget());
    else if (const QLayout* layout = widget.layout())
        bar = qobject_cast<QMenuBar*>(layout->menuBar());
    return bar && bar->isVisible() && bar->isEnabled() ? bar : nullptr;
}

// The widget a key given to `receiver` was pressed in: the one with the focus, else the
// receiver itself (or the nearest widget above it).
const QWidget* pressedIn(const QObject* receiver)
{
    if (const QWidget* focus = QApplication::focusWidget())
        return focus;
    while (receiver && !receiver->isWidgetType())
        receiver = receiver->parent();
    return static_cast<const QWidget*>(receiver);
}

// The entry whose title marks `key` in the menu bars a key pressed in `pressed` reaches, the
// nearest bar first, and that bar.
struct MenuBarEntry {
    QMenuBar* bar = nullptr;
    QAction* entry = nullptr;
};
MenuBarEntry menuBarEntry(const QWidget* pressed, const QKeySequence& key)
{
    for (const QWidget* w = pressed; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QMenuBar* bar = ownMenuBar(*w);
        if (!bar)
            continue;
        for (QAction* entry : bar->actions())
            if (entry->isVisible() && entry->isEnabled()
                && QKeySequence::mnemonic(entry->text()) == key)
                return {bar, entry};
    }
    return {};
}

// Opens the entry as its letter does: its menu under it, the first item lit.
void openMenuBarEntry(const MenuBarEntry& e)
{
    QMenu* menu = e.entry->menu();
    if (!menu) {
        e.entry->trigger();
        return;
    }
    e.bar->setActiveAction(e.entry);
    for (QAction* item : menu->actions())
        if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
            menu->setActiveAction(item);
            break;
        }
}

class AltKeys final : public QObject {
public:
    explicit AltKeys(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut)
            return takenByTheMenuBar(watched, *static_cast<QShortcutEvent*>(event));
        if (!watched->isWidgetType()
            || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::ShortcutOverride)
            return altAlone(key) && altPressedFor(*event);
        // A menu open, or the menu bar with the keyboard, chooses its entries by their letters.
        if (qobject_cast<QMenu*>(watched) || qobject_cast<QMenuBar*>(watched))
            return false;
        if (key.keyCombination() == QKeyCombination(Qt::Key_F10)
            && static_cast<QWidget*>(watched)->isWindow())
            return f10Unclaimed();
        return altCharacter(key);
    }

private:
    static bool altAlone(const QKeyEvent& key)
    {
        return (key.key() == Qt::Key_Alt || key.key() == Qt::Key_Meta)
            && key.modifiers() == Qt::AltModifier;
    }

    // Alt pressed alone: the menu bar that takes the letters where it was pressed is told of it,
    // and lights its first title when Alt is let go, as Qt's bar does; no other bar of the
    // window hears of it (each would take the keyboard from the others).
    static bool altPressedFor(QEvent& press)
    {
        QMenuBar* bar = barHere();
        if (!bar)
            return false;
        tellAltPressed(*bar, press);
        press.accept();
        return true;
    }

    // F10 that no control of the window took: the menu bar that takes the letters where it was
    // pressed lights its first title, as Alt pressed and let go does.
    static bool f10Unclaimed()
    {
        QMenuBar* bar = barHere();
        if (!bar)
            return false;
        // The state before the key: a key event of Alt itself reports Alt as changed by it.
        QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        tellAltPressed(*bar, press);
        // Qt's bar, told of the press, follows the release through its filter of the app's events.
        QCoreApplication::sendEvent(QApplication::focusWidget(), &release);
        return true;
    }

    // The bar a key pressed now reaches; none while a menu is open (it takes the keys).
    static QMenuBar* barHere()
    {
        return QApplication::activePopupWidget()
            ? nullptr
            : menuBarTakingLetters(QApplication::focusWidget());
    }

    // Qt's bar hears of Alt pressed alone through its filter of its window's events.
    static void tellAltPressed(QMenuBar& bar, QEvent& press)
    {
        QObject& filter = bar;
        filter.eventFilter(bar.parentWidget(), &press);
    }

    // A letter that two of the menu bars a key reaches mark, or a menu bar and a control of the
    // window active in the frame ("&A-Cadastros" and a browse's "&Ajuda"): Qt hands such a key to
    // each in turn, one press opening one menu, the next pressing the control and taking the
    // focus there. The nearest bar that marks it takes it every time: in a window with a menu
    // bar of its own ("&A-Imagem"), that bar; elsewhere the frame's. A letter of a bar that a key
    // pressed where the focus is does not reach (another window's own bar) does nothing.
    static bool takenByTheMenuBar(QObject* receiver, const QShortcutEvent& shortcut)
    {
        auto* receivingBar = qobject_cast<QMenuBar*>(receiver);
        if (!shortcut.isAmbiguous() && !receivingBar)
            return false;
        const MenuBarEntry entry = menuBarEntry(pressedIn(receiver), shortcut.key());
        if (!shortcut.isAmbiguous())
            return entry.bar != receivingBar;
        if (!entry.entry)
            return false;
        openMenuBarEntry(entry);
        return true;
    }
};

} // namespace

QMenuBar* menuBarTakingLetters(const QWidget* w)
{
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (QMenuBar* bar = ownMenuBar(*w))
            return bar;
    return nullptr;
}

QList<QKeySequence> lettersOfMenuBars(const QWidget* w)
{
    QList<QKeySequence> letters;
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (const QMenuBar* bar = ownMenuBar(*w))
            for (const QAction* entry : bar->actions()) {
                const QKeySequence letter = QKeySequence::mnemonic(entry->text());
                if (entry->isVisible() && !letter.isEmpty())
                    letters << letter;
            }
    return letters;
}

void installAltKeys()
{
    installAppFilterOnce<AltKeys>();
}

} // namespace shell
