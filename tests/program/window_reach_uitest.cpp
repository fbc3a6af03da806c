// A walk over the windows inside the main frame, offscreen: every procedure a menu starts, every
// other procedure of the program (a picker, a lookup, a form the windows open by name), and the
// form each browse shows for "F2 Inclui". In each window every enabled button, tab
// and menu-bar entry on screen is reached by the keyboard: it is a Tab stop, or its Alt letter
// is one the menu bar ruling the window does not take, or it has a key of its own (the key its
// caption or tip names, held by a shortcut of the window). And no control shows a letter the bar
// takes: pressing it would open the bar's menu.
#include "program/procedures.h"
#include "program/program_entry.h"
#include "startup/message_sink.h"
#include "startup/program_halt.h"

#include "platform/access/password_hash.h"
#include "shell/app_state.h"
#include "shell/frames/ui/browse_window.h"
#include "shell/mainframe/ui/frame_services.h"
#include "shell/mainframe/ui/main_frame.h"
#include "shell/menu_rights.h"
#include "shell/ui/alt_keys.h"
#include "shell/ui/mnemonic_letters.h"
#include "tests/program/program_folders.h"
#include "tests/support/qt_test_classes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Answers every message with its default button.
class DefaultAnswers final : public startup::MessageSink {
public:
    int show(const startup::MessageRequest& request) override
    {
        return static_cast<int>(request.defaultButton);
    }
};

// The key a control's caption or tip names: "F2 Inclui", "F8-Marca", "Próximo [CtrlRight]".
QKeySequence namedKey(const QAbstractButton& button)
{
    static const QRegularExpression leading(QStringLiteral("^(F\\d{1,2})\\b"));
    if (const auto m = leading.match(button.text()); m.hasMatch())
        return QKeySequence(m.captured(1));
    static const QRegularExpression bracket(QStringLiteral("\\[(Ctrl)?([A-Za-z0-9]+?)(Key)?\\]"));
    const auto m = bracket.match(button.toolTip());
    if (!m.hasMatch())
        return {};
    QString key = m.captured(2);
    key.replace(QStringLiteral("PgDn"), QStringLiteral("PgDown"));
    return QKeySequence((m.captured(1).isEmpty() ? QString() : QStringLiteral("Ctrl+")) + key);
}

// A control drawn by another (a list's corner, a tab bar's arrows, a spin box's buttons): no
// control of the window's own.
bool partOfAnother(const QWidget& control, const QWidget& window)
{
    for (const QWidget* w = control.parentWidget(); w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w)
            || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w))
            return true;
    }
    return false;
}

// A radio button of a set one of whose buttons is a Tab stop: the arrow keys move along the set.
bool byArrows(const QAbstractButton& button, const QList<const QWidget*>& tabStops)
{
    QList<QAbstractButton*> set;
    if (button.group() && button.group()->exclusive())
        set = button.group()->buttons();
    else if (button.autoExclusive() && button.parentWidget())
        for (QAbstractButton* b : button.parentWidget()->findChildren<QAbstractButton*>(
                 Qt::FindDirectChildrenOnly))
            if (b->autoExclusive())
                set << b;
    for (const QAbstractButton* b : set)
        if (tabStops.contains(b))
            return true;
    return false;
}

// What keeps the controls on screen in one window inside the frame from the keyboard, one line
// each.
QStringList unreachedOnScreen(QMdiSubWindow& sub)
{
    QStringList lines;
    const QString where = sub.windowTitle().trimmed() + QStringLiteral(": ");
    const QList<QKeySequence> taken = shell::lettersOfMenuBars(sub.widget());
    const QMenuBar* bar = shell::menuBarTakingLetters(sub.widget());
    const auto shows = [&sub](const QWidget* w) { return w->isVisibleTo(&sub) && w->isEnabled(); };

    QList<const QWidget*> tabStops;
    QWidget* first = sub.widget();
    for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && sub.isAncestorOf(w) && shows(w))
            tabStops << w;
    QList<QKeySequence> keys;
    for (const QShortcut* s : sub.findChildren<QShortcut*>())
        if (s->isEnabled())
            keys << s->key();
    const auto letterWorks = [&taken](const QString& caption, bool ownBar) {
        const QKeySequence letter = QKeySequence::mnemonic(caption);
        return !letter.isEmpty() && (ownBar || !taken.contains(letter));
    };
    const auto deadLetter = [&](const QString& caption, const QString& what) {
        const QKeySequence letter = QKeySequence::mnemonic(caption);
        if (!letter.isEmpty() && taken.contains(letter))
            lines << where + what
                    + QStringLiteral(" \"%1\" shows the letter of the menu bar's \"%2\"")
                          .arg(caption, letter.toString());
    };

    for (QAbstractButton* b : sub.findChildren<QAbstractButton*>()) {
        if (partOfAnother(*b, sub))
            continue;
        if (b->isVisibleTo(&sub))
            deadLetter(b->text(), QStringLiteral("button"));
        if (!shows(b))
            continue;
        const QKeySequence key = namedKey(*b);
        if (!tabStops.contains(b) && !letterWorks(b->text(), false) && !byArrows(*b, tabStops)
            && !(!key.isEmpty() && keys.contains(key)))
            lines << where + QStringLiteral("button \"%1\" (%2) only by the mouse")
                                 .arg(b->text(), b->objectName());
    }
    for (QTabBar* tabs : sub.findChildren<QTabBar*>()) {
        if (!tabs->isVisibleTo(&sub))
            continue;
        const bool byKeys = tabStops.contains(tabs)
            || (qobject_cast<QTabWidget*>(tabs->parentWidget()) && !tabStops.isEmpty());
        for (int i = 0; i < tabs->count(); ++i) {
            deadLetter(tabs->tabText(i), QStringLiteral("tab"));
            if (tabs->isEnabled() && tabs->isTabEnabled(i) && tabs->isTabVisible(i) && !byKeys
                && !letterWorks(tabs->tabText(i), false))
                lines << where
                        + QStringLiteral("tab \"%1\" only by the mouse").arg(tabs->tabText(i));
        }
    }
    for (QLabel* label : sub.findChildren<QLabel*>())
        if (label->buddy() && label->isVisibleTo(&sub))
            deadLetter(label->text(), QStringLiteral("label"));
    for (QGroupBox* group : sub.findChildren<QGroupBox*>())
        if (group->isVisibleTo(&sub))
            deadLetter(group->title(), QStringLiteral("group"));
    for (QMenuBar* own : sub.findChildren<QMenuBar*>()) {
        for (QAction* entry : own->actions())
            if (entry->isVisible() && entry->isEnabled()
                && !letterWorks(entry->text(), own == bar))
                lines << where + QStringLiteral("menu \"%1\" only by the mouse").arg(entry->text());
    }
    return lines;
}

// A tab whose letter works, pressed with Alt in the window: the tab it marks is chosen.
QStringList tabLettersPressed(shell::Main& frame, QMdiSubWindow& sub)
{
    QStringList lines;
    const QList<QKeySequence> taken = shell::lettersOfMenuBars(sub.widget());
    QApplication::setActiveWindow(&frame);
    if (!QTest::qWaitForWindowActive(&frame))
        return {QStringLiteral("the frame never became the active window")};
    frame.mdiArea()->setActiveSubWindow(&sub);
    for (QTabBar* tabs : sub.findChildren<QTabBar*>()) {
        if (!tabs->isVisibleTo(&sub) || !tabs->isEnabled())
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            const QKeySequence letter = QKeySequence::mnemonic(tabs->tabText(i));
            if (letter.isEmpty() || taken.contains(letter) || !tabs->isTabEnabled(i)
                || !tabs->isTabVisible(i) || i == was)
                continue;
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && sub.isAncestorOf(focus) ? focus : sub.widget(),
                            Qt::Key(letter[0].key()), Qt::AltModifier);
            QCoreApplication::processEvents();
            if (tabs->currentIndex() != i)
                lines << sub.windowTitle().trimmed()
                             + QStringLiteral(": Alt with the letter of tab \"%1\" left \"%2\"")
                                   .arg(tabs->tabText(i), tabs->tabText(tabs->currentIndex()));
            tabs->setCurrentIndex(was);
            QCoreApplication::processEvents();
        }
    }
    return lines;
}

// What keeps the controls of one window inside the frame from the keyboard, one line each:
// those on screen, those on each other page of its tab sheets, and its tabs' letters pressed.
QStringList unreached(shell::Main& frame, QMdiSubWindow& sub)
{
    QStringList lines = unreachedOnScreen(sub);
    const auto add = [&lines](const QStringList& more) {
        for (const QString& line : more)
            if (!lines.contains(line))
                lines << line;
    };
    for (QTabWidget* sheet : sub.findChildren<QTabWidget*>()) {
        if (!sheet->isVisibleTo(&sub))
            continue;
        const int was = sheet->currentIndex();
        for (int i = 0; i < sheet->count(); ++i) {
            if (i == was || !sheet->isTabEnabled(i) || !sheet->isTabVisible(i))
                continue;
            sheet->setCurrentIndex(i);
            add(unreachedOnScreen(sub));
        }
        sheet->setCurrentIndex(was);
    }
    add(tabLettersPressed(frame, sub));
    return lines;
}

// The entries of `menu` and its menus that start a procedure.
void startingEntries(int menu, std::vector<int>& entries)
{
    for (const int child : shell::menuChildren(menu)) {
        const shell::MenuEntry* e = shell::findMenuEntry(child);
        if (e->kind == shell::MenuKind::Menu)
            startingEntries(child, entries);
        else if (e->action == shell::MenuAction::StartProcedure)
            entries.push_back(child);
    }
}

QList<QMdiSubWindow*> windowsOf(const shell::Main& frame)
{
    return frame.mdiArea()->subWindowList();
}

// The window not in `before` that is in the frame, newest; nullptr when none is. With `wait`,
// waits until one comes (a form a browse opens from its update loop).
QMdiSubWindow* newWindow(const shell::Main& frame, const QList<QMdiSubWindow*>& before,
                         bool wait)
{
    QPointer<QMdiSubWindow> found;
    const auto look = [&] {
        for (QMdiSubWindow* sub : windowsOf(frame))
            if (!before.contains(sub) && sub->isVisible() && sub->widget())
                found = sub;
        return !found.isNull();
    };
    QCoreApplication::processEvents();
    if (!look() && wait)
        (void)QTest::qWaitFor(look, 5000);
    QCoreApplication::processEvents();   // the controls shown with it have had their turn
    return found;
}

// Closes every window the walk opened over `before`, newest first.
void closeOpened(shell::Main& frame, const QList<QMdiSubWindow*>& before)
{
    for (int tries = 0; tries < 20; ++tries) {
        QList<QPointer<QMdiSubWindow>> opened;
        for (QMdiSubWindow* sub : windowsOf(frame))
            if (!before.contains(sub))
                opened.prepend(sub);
        if (opened.isEmpty())
            return;
        for (const QPointer<QMdiSubWindow>& sub : opened)
            if (sub)
                sub->close();
        QTest::qWait(20);
    }
}

// The procedures the entries of `menu` start; for 0, every procedure of the program no entry of
// the menu starts.
QStringList procedures(const shell::AppState& app, int menu)
{
    std::vector<int> entries;
    for (const int top : shell::topLevelMenus())
        if (menu == 0 || top == menu)
            startingEntries(top, entries);
    QStringList names;
    for (const int entry : entries)
        names << shell::findMenuEntry(entry)->target;
    if (menu != 0)
        return names;
    QStringList byName;
    for (const auto& [name, make] : app.services.procedures)
        if (!names.contains(name))
            byName << name;
    return byName;
}

// The procedures that open no window inside the frame: the catalogue lists, which ask their
// questions and print; the audit's reprocessing of an exposed key, which only asks; the
// spreadsheet export, which asks for its file.
const QStringList OutsideTheFrame{
    QStringLiteral("ListagemRoupa"),       QStringLiteral("ListagemTecido"),
    QStringLiteral("ListagemCor"),         QStringLiteral("ListagemPrecos"),
    QStringLiteral("ListagemEntregador"),  QStringLiteral("ReprocessExposedKey"),
    QStringLiteral("ReprocessExposedKeyBck"), QStringLiteral("ExportaExcel")};

// Walks the windows the procedures `names` open from the frame; what it found amiss, one line
// each.
QStringList walk(shell::Main& frame, const QStringList& names)
{
    QStringList lines;
    for (const QString& name : names) {
        const QList<QMdiSubWindow*> before = windowsOf(frame);
        frame.startProcedure(name);
        const QPointer<QMdiSubWindow> sub = newWindow(frame, before, false);
        if (!sub) {
            closeOpened(frame, before);
            if (!OutsideTheFrame.contains(name))
                lines << name + QStringLiteral(" opened no window in the frame");
            continue;
        }
        for (const QString& line : unreached(frame, *sub))
            lines << name + QStringLiteral(" › ") + line;
        auto* browse =
            sub ? qobject_cast<shell::frames::BrowseWindow*>(sub->widget()) : nullptr;
        QPushButton* insert = browse ? browse->insertButton() : nullptr;
        if (insert && insert->isVisible() && insert->isEnabled()) {
            const QList<QMdiSubWindow*> withBrowse = windowsOf(frame);
            insert->click();
            if (const QPointer<QMdiSubWindow> form = newWindow(frame, withBrowse, true); form)
                for (const QString& line : unreached(frame, *form))
                    lines << name + QStringLiteral(" › F2 › ") + line;
        }
        closeOpened(frame, before);
    }
    return lines;
}

} // namespace

class WindowReachTest : public QObject {
    Q_OBJECT
private slots:
    void everyCommandOfAWindowInTheFrameTakesTheKeyboard_data();
    void everyCommandOfAWindowInTheFrameTakesTheKeyboard();
};

// A row for each menu of the frame that starts procedures, and one for the procedures the
// windows start by name (a browse's form, a picker, a lookup): the windows the clerk meets there.
void WindowReachTest::everyCommandOfAWindowInTheFrameTakesTheKeyboard_data()
{
    QTest::addColumn<int>("menu");   // 0: the procedures no menu starts
    for (const int menu : shell::topLevelMenus()) {
        std::vector<int> entries;
        startingEntries(menu, entries);
        if (!entries.empty())
            QTest::newRow(qPrintable(shell::withoutShortcutMarks(shell::findMenuEntry(menu)->text)))
                << menu;
    }
    QTest::newRow("por nome") << 0;
}

void WindowReachTest::everyCommandOfAWindowInTheFrameTakesTheKeyboard()
{
    QFETCH(int, menu);
    program_test::ProgramFolders folders(QStringLiteral("[Lembrete]\r\nLembrete=1\r\n"));
    DefaultAnswers plain;
    DefaultAnswers window;
    QStringList lines;
    bool walked = false;
    shell::AppState* state = nullptr;

    // A dialog a procedure opens on its own is no window inside the frame: it is closed.
    QTimer dialogs;
    dialogs.setInterval(20);
    QObject::connect(&dialogs, &QTimer::timeout, &dialogs, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // A report's choice of output: on paper, as it stands, so its window comes.
            if (dialog->windowTitle().startsWith(QStringLiteral("Selecione uma Sa")))
                dialog->accept();
            else
                dialog->reject();
        }
    });
    dialogs.start();
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<shell::Main*>(w);
            if (!frame || !frame->isVisible())
                continue;
            watch.stop();
            lines = walk(*frame, procedures(*state, menu));
            walked = true;
            frame->close();
            return;
        }
    });
    watch.start();

    program::ProgramEntryOptions o;
    o.programFolder = folders.program;
    o.plainMessages = &plain;
    o.programMessages = [&window](shell::AppState&) -> startup::MessageSink* { return &window; };
    o.haltEnding = &startup::ProgramHalt::throwHalted;
    o.shiftHeld = [] { return false; };
    o.shiftHeldAtStart = [] { return false; };
    o.main = [&state](shell::AppState& app) {
        state = &app;
        app.passwordCost = platform::access::HashCost::minimum();
        app.services.backupReminder = [](QWidget*) { return false; };
        shell::installFrameServices(app);
        program::registerProcedures(app);
        // The manager, with every right.
        app.services.login = [&app](QWidget*) {
            app.operatorSession = {1, QStringLiteral("gerente"), QStringLiteral("Gerente"), true};
            return shell::LoginOutcome::LoggedIn;
        };
        app.services.accessMask = [](const QString&, const QString&) { return ~std::uint32_t{0}; };
        shell::runMainFrame(app);
    };
    try {
        program::ProgramEntry(o);
    } catch (const startup::ProgramHalted& halted) {
        QFAIL(qPrintable(QStringLiteral("the program halted: ") + halted.text()));
    }
    QVERIFY(walked);
    for (const QString& line : lines)   // the whole list: a failure's message is cut short
        qInfo().noquote() << line;
    QVERIFY2(lines.isEmpty(), qPrintable(QLatin1Char('\n') + lines.join(QLatin1Char('\n'))));
}

UI_TEST_CLASS(WindowReachTest)
#include "window_reach_uitest.moc"
