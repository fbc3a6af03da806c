// The Alt letters of the controls of a window, kept clear of its menu bars' and of one another's.
#include "shell/ui/mnemonic_letters.h"

#include "shell/ui/app_filter.h"
#include "shell/ui/alt_keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>

#include <functional>
#include <vector>

namespace shell {

namespace {

// Where `text` marks its letter ("&Ajuda": 0, the '&'), or -1; "&&" is a '&' shown.
qsizetype markAt(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

QKeySequence letterOf(QChar c)
{
    return QKeySequence::mnemonic(QStringLiteral("&") + c);
}

// `caption` with its mark moved to the first letter `free` accepts: the rest of the marked word,
// then the first letters of the other words, then any other letter, those reaching below the
// line last; without a mark when none is free.
QString withFreeLetter(const QString& caption, const std::function<bool(QChar)>& free)
{
    const qsizetype mark = markAt(caption);
    if (mark < 0)
        return caption;
    QString plain = caption;
    plain.remove(mark, 1);
    const auto isLetter = [&plain](qsizetype i) {
        return i >= 0 && i < plain.size() && plain[i].isLetterOrNumber();
    };
    // An accented letter takes a dead key besides Alt: never a letter to move to.
    const auto typable = [&plain](qsizetype i) {
        return plain[i].unicode() < 0x80;
    };
    std::vector<qsizetype> order;
    for (qsizetype i = mark + 1; isLetter(i); ++i)
        order.push_back(i);
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (isLetter(i) && !isLetter(i - 1))
            order.push_back(i);
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (isLetter(i))
            order.push_back(i);
    // A letter that reaches below the line ("j", "g") hides its underline: the others first.
    static const QString below = QStringLiteral("gjpqy");
    for (const bool low : {false, true}) {
        for (const qsizetype i : order) {
            if (i != mark && typable(i) && below.contains(plain[i]) == low && free(plain[i]))
                return plain.left(i) + u'&' + plain.mid(i);
        }
    }
    return plain;
}

// One caption of a control that can mark a letter: a button's, a tab's, a label's that gives
// the focus to its buddy, a group box's.
struct Caption {
    QWidget* control;
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

// The window a control's letter is pressed in: the frame's sub-window it is in, else the window
// (a dialog, the frame) it belongs to.
QWidget* letterWindowOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w))
            return w;
    return nullptr;
}

bool insideMenuBar(const QWidget* w, const QWidget& window)
{
    for (; w && w != &window; w = w->parentWidget())
        if (qobject_cast<const QMenuBar*>(w))
            return true;
    return false;
}

// The captions of `window`'s own controls, in the order the controls were made: not those of a
// sub-window or a dialog it holds, nor a menu bar's own buttons.
std::vector<Caption> captionsOf(QWidget& window)
{
    std::vector<Caption> captions;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (letterWindowOf(w->parentWidget()) != &window || insideMenuBar(w, window))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            captions.push_back({w, [button] { return button->text(); },
                                [button](const QString& t) { button->setText(t); }});
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                captions.push_back({w, [tabs, i] { return tabs->tabText(i); },
                                    [tabs, i](const QString& t) { tabs->setTabText(i, t); }});
        } else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) {
            captions.push_back({w, [label] { return label->text(); },
                                [label](const QString& t) { label->setText(t); }});
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            captions.push_back({w, [group] { return group->title(); },
                                [group](const QString& t) { group->setTitle(t); }});
        }
    }
    return captions;
}

// A window whose controls' letters are kept apart: a sub-window of the frame, or a window of the
// program's own (a dialog, the frame), not a menu, a tip or a list's drop-down.
bool windowWithLetters(const QWidget& w)
{
    if (qobject_cast<const QMdiSubWindow*>(&w))
        return true;
    const Qt::WindowType type = w.windowType();
    return w.isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

// Moves the marks of a window's controls off the letters taken before them, once it shows and
// when a control shows in a window already up.
class MnemonicLetters final : public QObject {
public:
    explicit MnemonicLetters(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (windowWithLetters(*widget)) {
            freeTheTakenLetters(*widget);
            return false;
        }
        if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QTabBar*>(widget)
            && !qobject_cast<QLabel*>(widget) && !qobject_cast<QGroupBox*>(widget))
            return false;
        QWidget* window = letterWindowOf(widget->parentWidget());
        // Shown with its window, the window's own showing sees to it; shown later, once for all
        // the controls shown together.
        if (!window || !windowWithLetters(*window) || !window->isVisible()
            || m_pending.contains(window))
            return false;
        m_pending << window;
        QMetaObject::invokeMethod(
            this,
            [this, window = QPointer<QWidget>(window)] {
                m_pending.removeAll(nullptr);
                m_pending.removeAll(window);
                if (window)
                    freeTheTakenLetters(*window);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QList<QPointer<QWidget>> m_pending;
};

} // namespace

void freeTheTakenLetters(QWidget& window)
{
    const std::vector<Caption> captions = captionsOf(window);
    // The letters of the menu bars a key pressed on each control reaches: the frame's, and the
    // bar of a window inside the sub-window that has its own (the photo editor's).
    const auto barLetters = [](const Caption& caption) {
        return lettersOfMenuBars(caption.control);
    };
    QList<QKeySequence> used;
    // The window's own keys with Alt ("Alt+X" on a shortcut) are no free letters.
    for (const QShortcut* s : window.findChildren<QShortcut*>())
        used << s->key();
    for (const QAction* a : window.findChildren<QAction*>())
        used << a->shortcuts();
    // The first control to mark a letter keeps it; a later one, or one marking a bar's letter,
    // moves.
    std::vector<const Caption*> moved;
    for (const Caption& caption : captions) {
        const QKeySequence letter = QKeySequence::mnemonic(caption.get());
        if (letter.isEmpty())
            continue;
        if (barLetters(caption).contains(letter) || used.contains(letter))
            moved.push_back(&caption);
        else
            used << letter;
    }
    for (const Caption* caption : moved) {
        const QList<QKeySequence> taken = barLetters(*caption);
        const QString text = withFreeLetter(caption->get(), [&](QChar c) {
            const QKeySequence letter = letterOf(c);
            return !letter.isEmpty() && !taken.contains(letter) && !used.contains(letter);
        });
        used << QKeySequence::mnemonic(text);
        caption->set(text);
    }
}

void installMnemonicLetters()
{
    installAppFilterOnce<MnemonicLetters>();
}

} // namespace shell
