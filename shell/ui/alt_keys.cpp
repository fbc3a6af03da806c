// The program-wide handling of the Alt+letters no button claimed.
#include "shell/ui/alt_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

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

class AltKeys final : public QObject {
public:
    explicit AltKeys(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        // A menu open, or the menu bar with the keyboard, chooses its entries by their letters.
        if (qobject_cast<QMenu*>(watched) || qobject_cast<QMenuBar*>(watched))
            return false;
        return altCharacter(*static_cast<QKeyEvent*>(event));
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
