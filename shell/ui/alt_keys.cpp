// The program-wide handling of the Alt+letters no button claimed.
#include "shell/ui/alt_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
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

// The menu bar of the main window `owner` is in, and its entry whose title marks `key`.
struct MenuBarEntry {
    QMenuBar* bar = nullptr;
    QAction* entry = nullptr;
};
MenuBarEntry menuBarEntry(const QObject* owner, const QKeySequence& key)
{
    while (owner && !owner->isWidgetType())
        owner = owner->parent();
    const auto* main =
        owner ? qobject_cast<const QMainWindow*>(static_cast<const QWidget*>(owner)->window())
              : nullptr;
    auto* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    if (!bar || !bar->isVisible() || !bar->isEnabled())
        return {};
    for (QAction* entry : bar->actions())
        if (entry->isVisible() && entry->isEnabled()
            && QKeySequence::mnemonic(entry->text()) == key)
            return {bar, entry};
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
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        // A menu open, or the menu bar with the keyboard, chooses its entries by their letters.
        if (qobject_cast<QMenu*>(watched) || qobject_cast<QMenuBar*>(watched))
            return false;
        return altCharacter(*static_cast<QKeyEvent*>(event));
    }

private:
    // A letter that the frame's menu bar and a control of the window active in the frame both
    // mark ("&A-Cadastros" and a browse's "&Ajuda"): Qt hands such a key to each in turn, one
    // press opening the menu, the next pressing the control and taking the focus there. The menu
    // bar takes it every time.
    static bool takenByTheMenuBar(QObject* receiver, const QShortcutEvent& shortcut)
    {
        if (!shortcut.isAmbiguous())
            return false;
        const MenuBarEntry entry = menuBarEntry(receiver, shortcut.key());
        if (!entry.entry)
            return false;
        openMenuBarEntry(entry);
        return true;
    }
};

} // namespace

void installAltKeys()
{
    static QPointer<AltKeys> installed;
    if (installed || !qApp)
        return;
    installed = new AltKeys(qApp);
    qApp->installEventFilter(installed);
}

} // namespace shell
