// The browse window on the test table TESTE with its lines in a child list, offscreen: the
// child list following the highlighted row on its paler stripe, the scroll keys from any
// control, Enter moving on from the list while Enter moves to the next field, the entry and
// typing editing one locator text, the one running copy of a one-copy browse, the columns'
// pictures and colours, and the window at a large screen font inside a small MDI area.
#include "tests/shell/frames/ui/teste_browse.h"
#include "tests/shell/ui/help_tips.h"
#include "tests/support/mdi_windows.h"
#include "tests/support/qt_waits.h"
#include "tests/support/qt_test_classes.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/appearance_services.h"
#include "shell/ui/toolbar_host.h"

#include "platform/ini/ini_file.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>
#include <optional>

using namespace shell;
using namespace shell::frames;
using namespace frames_test;

namespace {

constexpr int Rows = 600;

// An MDI area that holds the navigation toolbar, as the main frame does: a press of one of its
// buttons goes to the active window.
class ToolbarArea final : public QMdiArea, public ToolbarHost {
public:
    ToolbarArea()
    {
        for (int code = 2000; code <= 2012; ++code) {
            auto* action = new QAction(QString::number(code), this);
            connect(action, &QAction::triggered, this, [this, code] {
                if (QMdiSubWindow* sub = activeSubWindow())
                    if (auto* window = qobject_cast<ProcedureWindow*>(sub->widget()))
                        window->handleToolbar(code);
            });
            m_actions[code] = action;
        }
    }
    QAction* toolbarAction(int code) const override
    {
        const auto it = m_actions.find(code);
        return it == m_actions.end() ? nullptr : it->second;
    }

private:
    std::map<int, QAction*> m_actions;
};

struct Fixture {
    explicit Fixture(int rows = Rows) : data(rows), linesWritten(addLines(*data.context, rows))
    {
        area.resize(900, 700);
        area.show();
        QApplication::setActiveWindow(&area);
    }
    ~Fixture()
    {
        test_support::closeAreaWindows(area);
    }
    // A start as the main frame makes it: a context of its own, the window in the area.
    // Null when the start built no window.
    TesteBrowse* start(Request request = Request::None,
                       std::optional<BrowseWindowSettings> settings = std::nullopt)
    {
        auto context = std::make_unique<ProcedureContext>(data.program.app);
        context->setGlobalRequest(request);
        QWidget* made = settings
            ? new TesteBrowse(*context, *settings)
            : singleCopyFactory<TesteBrowse>(QStringLiteral("PesquisaTeste"))(*context);
        auto* browse = static_cast<TesteBrowse*>(made);
        if (!browse)
            return nullptr;
        browse->adoptContext(std::move(context));
        browse->openInArea(area);
        QCoreApplication::processEvents();
        return browse;
    }
    AppState& app() { return data.program.app; }

    TesteData data;
    bool linesWritten;
    ToolbarArea area;
};

QString cell(QTableView* view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

int rowCount(QTableView* view)
{
    return view->model()->rowCount();
}

int highlightedCode(TesteBrowse* b)
{
    return cell(b->listWidget(), b->listWidget()->currentIndex().row(), 0).toInt();
}

QColor background(QTableView* view, int row)
{
    return view->model()->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color();
}

// A form that deletes the record it was called for as it opens and ends, as a delete asked and
// done without a window of its own does: it has ended before the browse's call returns.
class DeleteAtOpeningForm final : public ProcedureWindow {
public:
    explicit DeleteAtOpeningForm(ProcedureContext& context)
        : ProcedureWindow(context, {QStringLiteral("CadastraTeste"), {}, 2, true, false})
    {
    }

protected:
    void onOpened() override
    {
        auto& t = useTable(testeTable());
        finish(t.remove() ? Response::Completed : Response::Cancelled);
    }
};

} // namespace

class BrowseWindowTest : public QObject {
    Q_OBJECT
private slots:
    void theChildListFollowsTheHighlightedRow();
    void scrollKeysWorkFromAnyControl();
    void enterMovesOnFromTheListInsteadOfPressingTheDefaultButton();
    void theEntryAndTypingEditOneLocatorText();
    void theValueAcceptedInTheLocatorIsTheRowActedOn_data();
    void theValueAcceptedInTheLocatorIsTheRowActedOn();
    void typingOnTheListFillsAnEntryLocator();
    void theToolbarSelectsInABrowseOpenedToSelect();
    void aSecondStartBringsTheRunningCopyToTheFront();
    void columnsShowTheirPicturesAndColours();
    void aLargeScreenFontFitsTheWindowInTheArea();
    void theListsHelpTipStaysUntilTheNextClick();
    void aDeleteDoneAsTheFormOpensHighlightsTheRowAfterIt();
};

void BrowseWindowTest::theChildListFollowsTheHighlightedRow()
{
    Fixture f;
    QVERIFY(f.linesWritten);
    auto* b = f.start();
    QVERIFY(b);
    QTableView* main = b->listWidget();
    QTableView* lines = b->childWidget();
    QVERIFY(lines);
    QCOMPARE(main->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código:"));
    QCOMPARE(main->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignHCenter | Qt::AlignVCenter));
    QCOMPARE(cell(main, 0, 1), nameOf(1));
    QCOMPARE(rowCount(lines), 1);
    QCOMPARE(cell(lines, 0, 1), lineText(1, 1));
    // Main rows on the light yellow, lines on the paler one; the rows between keep the view's.
    QCOMPARE(background(main, 0), QColor(0xFF, 0xFF, 0x80));
    QVERIFY(!main->model()->index(1, 0).data(Qt::BackgroundRole).isValid());

    QTest::keyClick(main, Qt::Key_Down);
    QCOMPARE(highlightedCode(b), 2);
    QCOMPARE(rowCount(lines), 2);
    QCOMPARE(background(lines, 0), QColor(0xFF, 0xFF, 0xB0));
    const auto& line = static_cast<platform::tables::Table<TesteItemRecord>&>(
                           b->childList()->table()).rec;
    QCOMPARE(line.codigo, 2);
    QCOMPARE(line.linha, 1);

    // A click on a row of the main list; a row without lines leaves the child list empty.
    const QRect fifth = main->visualRect(main->model()->index(4, 0));
    QTest::mouseClick(main->viewport(), Qt::LeftButton, {}, fifth.center());
    QCOMPARE(highlightedCode(b), 5);
    QCOMPARE(rowCount(lines), 0);
    QVERIFY(!b->childThumbBar()->isVisible());

    // The 45 lines of row 7: the child list's own keys page through them; the main list stays.
    QTest::keyClick(main, Qt::Key_Down);
    QTest::keyClick(main, Qt::Key_Down);
    QCOMPARE(highlightedCode(b), 7);
    const int shown = b->childList()->rowsShown();
    QVERIFY(shown < 45);
    QCOMPARE(rowCount(lines), shown);
    QVERIFY(b->childThumbBar()->isVisible());
    QTest::keyClick(lines, Qt::Key_PageDown);
    QCOMPARE(cell(lines, 0, 0).toInt(), 1 + shown);
    QTest::keyClick(lines, Qt::Key_End);
    QCOMPARE(cell(lines, lines->currentIndex().row(), 0).toInt(), 45);
    QCOMPARE(b->childThumbBar()->value(), 100);
    QCOMPARE(highlightedCode(b), 7);
    QTest::keyClick(main, Qt::Key_Down);
    QCOMPARE(cell(lines, 0, 1), lineText(8, 1));

    // The form adds a line under the same row: the child list shows it when the form is over.
    QCOMPARE(rowCount(lines), 3);
    QTest::keyClick(main, Qt::Key_F4);
    QTRY_COMPARE(rowCount(lines), 4);
    QCOMPARE(cell(lines, 3, 1), QStringLiteral("Acrescentada"));
    QCOMPARE(highlightedCode(b), 8);

    // The child list's layout is kept under its own name.
    b->pressClose();
    QCoreApplication::processEvents();
    const platform::ini::IniFile ini(programIniPath(f.app().folders.program));
    QVERIFY(!ini.value(QStringLiteral("Preferences"),
                       QStringLiteral("ktBrowseFormat11_PesquisaTeste_List"), QString())
                 .isEmpty());
}

void BrowseWindowTest::scrollKeysWorkFromAnyControl()
{
    Fixture f;
    auto* b = f.start();
    QVERIFY(b);
    QLineEdit* entry = b->locatorEntry();
    QVERIFY(entry->isVisible());
    const int shown = b->list().rowsShown();
    struct Step { QWidget* control; Qt::Key key; int code; };
    const Step steps[] = {{entry, Qt::Key_Down, 2},
                          {b->tabBar(), Qt::Key_PageDown, 2 + shown},
                          {b->findChild<QPushButton*>(QStringLiteral("Help")), Qt::Key_End, Rows},
                          {entry, Qt::Key_PageUp, Rows - shown},
                          {entry, Qt::Key_Up, Rows - shown - 1},
                          {b->tabBar(), Qt::Key_Home, 1}};
    for (const auto& s : steps) {
        QTest::keyClick(s.control, s.key);
        QCOMPARE(highlightedCode(b), s.code);
    }
    // With a modifier the key stays with the control that has it.
    entry->setText(QStringLiteral("123"));
    entry->setCursorPosition(0);
    QTest::keyClick(entry, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(entry->selectedText(), QStringLiteral("123"));
    QCOMPARE(highlightedCode(b), 1);
}

void BrowseWindowTest::enterMovesOnFromTheListInsteadOfPressingTheDefaultButton()
{
    Fixture f;
    f.app().enterAsTab = true;
    auto* b = f.start(Request::Select);
    QVERIFY(b);
    QPushButton* select = b->selectButton();
    select->setDefault(true);
    QTest::keyClick(b->listWidget(), Qt::Key_Down);
    b->listWidget()->setFocus();
    QVERIFY(b->listWidget()->hasFocus());
    Response response = Response::None;
    QObject::connect(b, &ProcedureWindow::finished,
                     [&](Response r, int) { response = r; });

    QTest::keyClick(b->listWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(response, Response::None);   // the default button was not pressed
    QVERIFY(!b->listWidget()->hasFocus());
    QWidget* next = QApplication::focusWidget();
    QVERIFY(next && b->isAncestorOf(next));

    // On the button Enter presses it: the highlighted row is chosen.
    select->setFocus();
    QTest::keyClick(select, Qt::Key_Return);
    QTRY_COMPARE(response, Response::Completed);
}

void BrowseWindowTest::theEntryAndTypingEditOneLocatorText()
{
    Fixture f;
    auto* b = f.start();
    QVERIFY(b);
    QTest::keyClicks(b->listWidget(), QStringLiteral("12"));
    QCOMPARE(cell(b->listWidget(), 0, 0).toInt(), 12);
    QCOMPARE(b->locatorEntry()->text(), QStringLiteral("12"));

    b->locatorEntry()->setFocus();
    b->locatorEntry()->setText(QStringLiteral("45"));
    QTest::keyClick(b->locatorEntry(), Qt::Key_Return);
    QCOMPARE(highlightedCode(b), 45);
    QTest::keyClick(b->listWidget(), Qt::Key_6);
    QCOMPARE(highlightedCode(b), 456);
    QCOMPARE(b->locatorEntry()->text(), QStringLiteral("456"));
    QTest::keyClick(b->listWidget(), Qt::Key_Backspace);
    QCOMPARE(highlightedCode(b), 45);
    // Scrolling clears the text; the name tab starts with an empty one.
    QTest::keyClick(b->listWidget(), Qt::Key_Down);
    QVERIFY(b->locatorEntry()->text().isEmpty());
    b->tabBar()->setCurrentIndex(1);
    QVERIFY(!b->locatorEntry()->isVisible());
    QCOMPARE(highlightedCode(b), 46);   // the highlighted row stays highlighted
}

// The clerk clicks into the locator, types a number and accepts it with Enter (also where Enter
// moves to the next field); the row located is highlighted, and the form called by F4 works on
// it.
void BrowseWindowTest::theValueAcceptedInTheLocatorIsTheRowActedOn_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("enterAsTab");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("firstShown");
    QTest::newRow("several pages, Enter") << Rows << false << 450 << 450;
    QTest::newRow("several pages, Enter as Tab") << Rows << true << 450 << 450;
    QTest::newRow("one page, Enter") << 5 << false << 4 << 1;
    QTest::newRow("one page, Enter as Tab") << 5 << true << 4 << 1;
    QTest::newRow("beyond the last: the last row") << Rows << true << 9000 << 0;
}

void BrowseWindowTest::theValueAcceptedInTheLocatorIsTheRowActedOn()
{
    QFETCH(int, rows);
    QFETCH(bool, enterAsTab);
    QFETCH(int, typed);
    QFETCH(int, firstShown);
    Fixture f(rows);
    f.app().enterAsTab = enterAsTab;
    auto* b = f.start();
    QVERIFY(b);
    QTest::keyClick(b->listWidget(), Qt::Key_Down);
    QCOMPARE(highlightedCode(b), 2);

    QLineEdit* entry = b->locatorEntry();
    QTest::mouseClick(entry, Qt::LeftButton);
    QTRY_VERIFY(entry->hasFocus());
    QTest::keyClicks(entry, QString::number(typed));
    QTest::keyClick(entry, Qt::Key_Return);
    QCoreApplication::processEvents();
    const int wanted = std::min(typed, rows);
    QCOMPARE(highlightedCode(b), wanted);
    if (firstShown > 0)
        QCOMPARE(cell(b->listWidget(), 0, 0).toInt(), firstShown);
    QVERIFY(b->listWidget()->hasFocus());

    // The form adds its line under the located record, not under the one highlighted before.
    const int before = rowCount(b->childWidget());
    b->listWidget()->setFocus();
    QTest::keyClick(b->listWidget(), Qt::Key_F4);
    QTRY_COMPARE(rowCount(b->childWidget()), before + 1);
    QCOMPARE(highlightedCode(b), wanted);
    auto& lines = f.data.context->tables().table(testeItemTable());
    lines.rec.codigo = wanted;
    lines.rec.linha = 100;
    QVERIFY(lines.get(QStringLiteral("CHAVE_01")));
    QCOMPARE(lines.rec.descricao, QStringLiteral("Acrescentada"));
}

// Where the sort's locator is an entry alone, a character typed on the list goes into the
// entry, which takes the rest of the value; Enter locates and gives the list back the focus.
void BrowseWindowTest::typingOnTheListFillsAnEntryLocator()
{
    Fixture f;
    BrowseWindowSettings settings = TesteBrowse::browseSettings();
    settings.singleCopy = false;
    settings.list.sorts[0].locator = LocatorKind::Entry;
    auto* b = f.start(Request::None, settings);
    QVERIFY(b);
    QTest::keyClick(b->listWidget(), Qt::Key_Down);
    b->listWidget()->setFocus();
    QTest::keyClick(b->listWidget(), Qt::Key_3);
    QLineEdit* entry = b->locatorEntry();
    QVERIFY(entry->hasFocus());
    QCOMPARE(entry->text(), QStringLiteral("3"));
    QCOMPARE(highlightedCode(b), 2);   // nothing located yet
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("21"));
    QCOMPARE(entry->text(), QStringLiteral("321"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(highlightedCode(b), 321);
    QVERIFY(b->listWidget()->hasFocus());

    // The next value starts afresh; keys with Ctrl or Alt stay with the list.
    QTest::keyClick(b->listWidget(), Qt::Key_5);
    QCOMPARE(entry->text(), QStringLiteral("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(highlightedCode(b), 5);
    QTest::keyClick(b->listWidget(), Qt::Key_7, Qt::ControlModifier);
    QVERIFY(b->listWidget()->hasFocus());
    QCOMPARE(highlightedCode(b), 5);
}

// The frame's "select this record" button works only in a browse opened to select, and there
// ends the browse with the highlighted record, as F5 does.
void BrowseWindowTest::theToolbarSelectsInABrowseOpenedToSelect()
{
    Fixture f;
    QAction* select = f.area.toolbarAction(2003);
    auto* browsing = f.start();
    QVERIFY(browsing);
    QVERIFY(!select->isEnabled());
    QVERIFY(f.area.toolbarAction(2004)->isEnabled());
    select->trigger();
    QVERIFY(!browsing->isClosed());
    browsing->pressClose();
    QCoreApplication::processEvents();

    auto* picker = f.start(Request::Select);
    QVERIFY(picker);
    QVERIFY(select->isEnabled());
    QTest::keyClick(picker->listWidget(), Qt::Key_Down);
    QTest::keyClick(picker->listWidget(), Qt::Key_Down);
    Response response = Response::None;
    int chosen = 0;
    QObject::connect(picker, &ProcedureWindow::finished, [&](Response r, int) {
        response = r;
        chosen = static_cast<platform::tables::Table<TesteRecord>&>(picker->list().table())
                     .rec.codigo;
    });
    select->trigger();
    QTRY_COMPARE(response, Response::Completed);
    QCOMPARE(chosen, 3);
}

void BrowseWindowTest::aSecondStartBringsTheRunningCopyToTheFront()
{
    Fixture f;
    auto* first = f.start();
    QVERIFY(first);
    QVERIFY(first->holdsSingleCopy());
    // A copy in select mode runs beside it and does not hold the browse.
    auto* picker = f.start(Request::Select);
    QVERIFY(picker);
    QVERIFY(!picker->holdsSingleCopy());
    QCOMPARE(f.area.subWindowList().size(), 2);
    QCOMPARE(f.area.activeSubWindow(), picker->parentWidget());

    // Another station renames the first row; a second start opens nothing, and the running
    // copy, brought to the front, reads its page again.
    {
        OtherStation station(f.app());
        QVERIFY(station.read(1));
        station.table().rec.nome = QStringLiteral("Renomeado");
        QVERIFY(station.table().put());
    }
    QCOMPARE(cell(first->listWidget(), 0, 1), nameOf(1));
    QVERIFY(!f.start());
    QCoreApplication::processEvents();
    QCOMPARE(f.area.subWindowList().size(), 2);
    QCOMPARE(f.area.activeSubWindow(), first->parentWidget());
    QCOMPARE(cell(first->listWidget(), 0, 1), QStringLiteral("Renomeado"));

    // A copy built without the factory's check does not take the browse over.
    {
        ProcedureContext direct(f.app());
        auto copy = std::make_unique<TesteBrowse>(direct);
        QVERIFY(!copy->holdsSingleCopy());
    }
    // Once the running copy closed, a start opens a new one, which holds the browse.
    first->pressClose();
    QCoreApplication::processEvents();
    auto* again = f.start();
    QVERIFY(again);
    QVERIFY(again->holdsSingleCopy());
}

// The code column through "@n06" with its own red text on yellow, under the list's stripe.
void BrowseWindowTest::columnsShowTheirPicturesAndColours()
{
    Fixture f;
    auto settings = TesteBrowse::browseSettings();
    settings.listFormat = QStringLiteral(
        "40R|_M*~Código:~C(0)@n06@E(0FFH,0FFFFH,,)120L(1)|_M*~Nome:~L(3)@s2@");
    auto context = std::make_unique<ProcedureContext>(f.data.program.app);
    auto* b = new TesteBrowse(*context, settings);
    b->adoptContext(std::move(context));
    QVERIFY(b->openInArea(f.area));
    QTableView* main = b->listWidget();
    QCOMPARE(cell(main, 0, 0), QStringLiteral("000001"));
    QCOMPARE(cell(main, 1, 0), QStringLiteral("000002"));
    QCOMPARE(cell(main, 1, 1), nameOf(2).left(2));   // a text picture cuts to its width
    // The row's stripe wins; a row without one takes the column's colours.
    QCOMPARE(background(main, 0), QColor(0xFF, 0xFF, 0x80));
    QCOMPARE(background(main, 1), QColor(0xFF, 0xFF, 0x00));
    QCOMPARE(main->model()->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(0xFF, 0x00, 0x00));
    QVERIFY(!main->model()->index(1, 1).data(Qt::BackgroundRole).isValid());
}

// At a 14-point screen font in an area smaller than the window wants, the window opens inside
// the area's visible rectangle, its lists give up rows rather than run past its bottom, the
// rows and buttons follow the font and every button holds its whole caption.
void BrowseWindowTest::aLargeScreenFontFitsTheWindowInTheArea()
{
    struct Case {
        const char* what;
        QSize area;
        QPoint place;   // where the window was last closed (the sub-window's position)
    };
    const Case cases[] = {
        {"room enough", {1000, 760}, {0, 0}},
        {"short area", {800, 430}, {0, 0}},
        {"remembered near the corner", {900, 600}, {600, 400}},
    };
    for (const auto& c : cases) {
        Fixture f;
        installAppearanceServices(f.app());
        f.app().screenFont.name = QStringLiteral("DejaVu Sans");
        f.app().screenFont.size = 14;
        f.area.resize(c.area);
        auto* b = f.start();
        QVERIFY2(b, c.what);
        auto* sub = qobject_cast<QMdiSubWindow*>(b->parentWidget());
        QVERIFY2(sub, c.what);
        sub->move(c.place);
        b->pressClose();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        b = f.start();
        QVERIFY2(b, c.what);
        sub = qobject_cast<QMdiSubWindow*>(b->parentWidget());
        QVERIFY2(sub, c.what);
        QTRY_VERIFY2(!b->isUpdating(), c.what);
        const QRect room = f.area.viewport()->rect();
        QVERIFY2(room.contains(sub->geometry()), c.what);
        for (QTableView* view : {b->listWidget(), b->childWidget()}) {
            QCOMPARE(view->font().pointSize(), 14);
            QVERIFY2(view->verticalHeader()->defaultSectionSize() > view->fontMetrics().height(),
                     c.what);
            const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
            QVERIFY2(view->visualRect(last).bottom() < view->viewport()->height(), c.what);
            QVERIFY2(view->model()->rowCount() >= 1, c.what);
        }
        for (QPushButton* button : {b->insertButton(), b->changeButton(), b->deleteButton(),
                                    b->closeButton()}) {
            QVERIFY2(button->width() >= button->sizeHint().width(), c.what);
            QVERIFY2(button->height() >= button->sizeHint().height(), c.what);
            const QRect shown(button->mapTo(sub, QPoint(0, 0)), button->size());
            QVERIFY2(sub->rect().contains(shown), c.what);
        }
    }
}


// The menu key on the list opens its menu; its last item, "&O que é isto ?", shows the list's
// tip, which stays as the window takes the focus back and goes on the next click.
void BrowseWindowTest::theListsHelpTipStaysUntilTheNextClick()
{
    Fixture f;
    auto* b = f.start();
    QVERIFY(b);
    QTableView* list = b->listWidget();
    list->setFocus();
    QString chosen;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        QAction* help = menu->actions().constLast();
        chosen = help->text();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(help).center());
    });
    poll.start();
    QTest::keyClick(list, Qt::Key_Menu);
    poll.stop();
    QCOMPARE(chosen, QStringLiteral("&O que é isto ?"));
    QTRY_VERIFY(frame_test::shownTip());
    const QLabel* tip = frame_test::shownTip();
    QCOMPARE(tip->text(), QStringLiteral("Pesquisando Registros"));   // a list's own tip

    QTest::mouseMove(b, QPoint(5, 5));
    list->clearFocus();
    QApplication::setActiveWindow(&f.area);
    list->setFocus();
    QCoreApplication::processEvents();
    QVERIFY2(frame_test::shownTip() == tip, "the tip closed");

    const int row = list->currentIndex().row() + 1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(
        list->model()->index(row, 0)).center());
    QTRY_VERIFY(!frame_test::shownTip());
    QCOMPARE(list->currentIndex().row(), row);
}

// The form deletes the highlighted row (4) while it opens: the row after it (5) is highlighted
// and the page stays full, however soon the form ended.
void BrowseWindowTest::aDeleteDoneAsTheFormOpensHighlightsTheRowAfterIt()
{
    Fixture f;
    BrowseWindowSettings settings = TesteBrowse::browseSettings();
    settings.singleCopy = false;
    settings.form = [](ProcedureContext& c) -> ProcedureWindow* {
        return new DeleteAtOpeningForm(c);
    };
    auto* b = f.start(Request::None, settings);
    QVERIFY(b);
    QTableView* main = b->listWidget();
    const int shown = rowCount(main);
    QVERIFY(shown > 6);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(main, Qt::Key_Down);
    QCOMPARE(highlightedCode(b), 4);
    b->pressDelete();
    QTRY_VERIFY(!b->isUpdating() && !b->isCalling());
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(cell(main, 3, 0).toInt(), 5);
    QCOMPARE(highlightedCode(b), 5);
    QCOMPARE(rowCount(main), shown);
    QCOMPARE(f.data.table().records(), std::int64_t{Rows - 1});
}

UI_TEST_CLASS(BrowseWindowTest)
#include "browse_window_uitest.moc"

