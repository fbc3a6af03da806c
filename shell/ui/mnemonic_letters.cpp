// The Alt letters of the controls of a window inside the main frame, kept clear of its menu bar's.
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
            if (i != mark && below.contains(plain[i]) == low && free(plain[i]))
                return plain.left(i) + u'&' + plain.mid(i);
        }
    }
    return plain;
}

// One caption of a control that can mark a letter: a button's, a tab's, a label's that gives
// the focus to its buddy, a group box's.
struct Caption {
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

std::vector<Caption> captionsOf(QWidget& window, const QMenuBar* bar)
{
    std::vector<Caption> captions;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (bar && (w == bar || bar->isAncestorOf(w)))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            captions.push_back({[button] { return button->text(); },
                                [button](const QString& t) { button->setText(t); }});
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                captions.push_back({[tabs, i] { return tabs->tabText(i); },
                                    [tabs, i](const QString& t) { tabs->setTabText(i, t); }});
        } else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) {
            captions.push_back({[label] { return label->text(); },
                                [label](const QString& t) { label->setText(t); }});
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            captions.push_back({[group] { return group->title(); },
                                [group](const QString& t) { group->setTitle(t); }});
        }
    }
    return captions;
}

// Moves the marks of a window's controls off the letters of its bar, once it shows and when a
// control shows in a window already up.
class MnemonicLetters final : public QObject {
public:
    explicit MnemonicLetters(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(widget)) {
            freeTheBarLetters(*sub);
            return false;
        }
        if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QTabBar*>(widget)
            && !qobject_cast<QLabel*>(widget) && !qobject_cast<QGroupBox*>(widget))
            return false;
        QWidget* sub = widget->parentWidget();
        while (sub && !qobject_cast<QMdiSubWindow*>(sub))
            sub = sub->parentWidget();
        // Shown with its window, the window's own showing sees to it; shown later, once for all
        // the controls shown together.
        if (!sub || !sub->isVisible() || m_pending.contains(sub))
            return false;
        m_pending << sub;
        QMetaObject::invokeMethod(
            this,
            [this, window = QPointer<QWidget>(sub)] {
                m_pending.removeAll(nullptr);
                m_pending.removeAll(window);
                if (window)
                    freeTheBarLetters(*window);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QList<QPointer<QWidget>> m_pending;
};

} // namespace

void freeTheBarLetters(QWidget& window)
{
    const QMenuBar* bar = menuBarTakingLetters(&window);
    if (!bar)
        return;
    const QList<QKeySequence> taken = lettersOfMenuBars(&window);
    if (taken.isEmpty())
        return;
    const std::vector<Caption> captions = captionsOf(window, bar);
    QList<QKeySequence> used;
    std::vector<const Caption*> moved;
    for (const Caption& caption : captions) {
        const QKeySequence letter = QKeySequence::mnemonic(caption.get());
        if (letter.isEmpty())
            continue;
        if (taken.contains(letter))
            moved.push_back(&caption);
        else
            used << letter;
    }
    // The window's own keys with Alt ("Alt+X" on a shortcut) are no free letters either.
    for (const QShortcut* s : window.findChildren<QShortcut*>())
        used << s->key();
    for (const QAction* a : window.findChildren<QAction*>())
        used << a->shortcuts();
    for (const Caption* caption : moved) {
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
