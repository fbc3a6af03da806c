// Clicks into entries offscreen: a report range window's padded deliverer ("Até: 000001"), an
// entry typed to its length, an entry with an input mask and an amount, date or number entry
// take what the user types after the click that gave them the focus, a further click places
// the cursor as usual; an amount that the focus reached by Tab, a message closing or the window
// coming back is typed over after a click too, until the user has typed in it; the click that
// closes an entry's list of earlier texts still reaches the control it was meant for; and an
// entry's right-click menu ends with the help of the field.
#include "shell/reporting/report_range.h"
#include "shell/reporting/ui/report_range_window.h"
#include "shell/ui/entry_history.h"
#include "shell/ui/entry_typing.h"
#include "shell/ui/neat_message.h"
#include "shell/ui/procedure_window.h"
#include "tests/shell/frame_fixture.h"
#include "tests/shell/ui/help_tips.h"
#include "tests/shell/ui/message_answers.h"
#include "tests/support/entry_clicks.h"
#include "tests/support/qt_test_classes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

using namespace shell;
using namespace shell::reporting;

namespace {

// A click at the end of the entry's text, where a user clicks to type after it.
void clickAtTheEnd(QLineEdit* entry)
{
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(entry->width() - 4, entry->height() / 2));
    QCoreApplication::processEvents();
}

// A click on `target` while a popup shows: the press goes to the popup, which holds the mouse
// as the window system gives it every click then; the release comes to the control under
// the pointer once the popup is gone.
void clickWhileThePopupShows(QWidget* popup, QWidget* target)
{
    const QPoint global = target->mapToGlobal(target->rect().center());
    QTest::mousePress(popup, Qt::LeftButton, {}, popup->mapFromGlobal(global));
    QCoreApplication::processEvents();
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->rect().center());
    QCoreApplication::processEvents();
}

// A window of two entries, the second an amount showing 0,00, for the ways the focus reaches
// the amount.
struct AmountWindow {
    AmountWindow()
    {
        installEntryTyping();
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        amount = new QLineEdit(QStringLiteral("0,00"), &window);
        amount->setAlignment(Qt::AlignRight);
        markValueEntry(*amount);
        layout->addWidget(before);
        layout->addWidget(amount);
        window.resize(300, 100);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    QDialog window;
    QLineEdit* before = nullptr;
    QLineEdit* amount = nullptr;
};

// A right click on a control, where the window system hands it over: the press (or, where the
// platform says so, the release) opens the control's menu, and a release while the menu shows
// goes to the menu; `act` runs on the menu while it shows (the menu is closed after, if `act`
// left it open).
void rightClick(QWidget* control, const std::function<void(QMenu&)>& act)
{
    QWindow* window = control->window()->windowHandle();
    const QPoint at = control->mapTo(control->window(), control->rect().center());
    const QPoint global = control->mapToGlobal(control->rect().center());
    bool acted = false;
    QTimer poll;
    poll.setInterval(5);
    const QDeadlineTimer deadline(5000);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (acted || (!menu && !deadline.hasExpired()))
            return;
        acted = true;
        poll.stop();
        if (!menu)
            return;
        if (QWindow* popup = menu->windowHandle())
            QTest::mouseRelease(popup, Qt::RightButton, {}, popup->mapFromGlobal(global));
        act(*menu);
        if (menu->isVisible())
            menu->close();
    });
    poll.start();
    QTest::mousePress(window, Qt::RightButton, {}, at);
    if (!acted)
        QTest::mouseRelease(window, Qt::RightButton, {}, at);
    QVERIFY2(acted, "no menu opened");
}

QStringList itemTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// A click on the menu item with that text.
void clickItem(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no item %1 in %2").arg(text, itemTexts(menu).join(u'|'))));
}

// A window procedure with one entry as the forms have it: with its help tip, with a tip its
// design gave, or without.
class FieldsWindow final : public ProcedureWindow {
public:
    FieldsWindow(ProcedureContext& context, const QString& kind)
        : ProcedureWindow(context, {QStringLiteral("CadastraTeste"), {}, 2, false, false})
    {
        auto* layout = new QVBoxLayout(this);
        entry = new QLineEdit(this);
        if (kind == QLatin1String("withTip"))
            setHelpTip(entry, QStringLiteral("Valor da parcela"));
        else if (kind == QLatin1String("designed"))
            entry->setToolTip(QStringLiteral("Data do Pagamento"));
        layout->addWidget(entry);
        layout->addStretch();
        setMinimumSize(320, 160);
    }
    QLineEdit* entry = nullptr;
};

} // namespace

// A top-level window holding an MDI area, shown and made active, for a range window to open in.
struct ShownArea {
    ShownArea() : area(new QMdiArea(&top))
    {
        top.resize(900, 700);
        area->resize(900, 700);
        top.show();
        QApplication::setActiveWindow(&top);
    }
    QWidget top;
    QMdiArea* area;
};

class EntryTypingTest : public QObject {
    Q_OBJECT
private slots:
    void aClickIntoThePaddedDelivererLetsTheUserTypeANewOne();
    void aClickIntoAFullOrMaskedEntryLetsTheUserType_data();
    void aClickIntoAFullOrMaskedEntryLetsTheUserType();
    void anAmountIsTypedOverAfterAClickUntilTheUserTypesInIt_data();
    void anAmountIsTypedOverAfterAClickUntilTheUserTypesInIt();
    void anEntrysMenuEndsWithTheHelpOfTheField_data();
    void anEntrysMenuEndsWithTheHelpOfTheField();
    void theClickThatClosesTheHistoryPopupReachesItsControl();
    void theHistoryPopupCoversNoFieldAndAClickReachesTheFieldBelow();
    void aClientNameOfNoneOpensTheLookupHoweverItIsAccepted_data();
    void aClientNameOfNoneOpensTheLookupHoweverItIsAccepted();
};

void EntryTypingTest::aClickIntoThePaddedDelivererLetsTheUserTypeANewOne()
{
    frame_test::Program program;
    ProcedureContext context(program.app);
    ShownArea screen;
    QMdiArea* area = screen.area;
    QVERIFY(QTest::qWaitForWindowActive(&screen.top));
    ReportRangeSetup setup{QStringLiteral("ItensTeste"),
                           QStringLiteral("Itens a Serem Entregues"),
                           QStringLiteral("Selecione o período"),
                           {{RangeField::Numero1, QStringLiteral("Entregador, de:"), {}},
                            {RangeField::Numero2, QStringLiteral("Até:"), {}}}};
    auto* window = new ReportRangeWindow(context, setup, {});
    window->openInArea(*area);
    QLineEdit* upTo = window->entry(RangeField::Numero2);
    QTRY_COMPARE(upTo->text(), QStringLiteral("999999"));   // every deliverer

    clickAtTheEnd(upTo);
    QVERIFY(upTo->hasFocus());
    QTest::keyClick(upTo, Qt::Key_2);
    QCOMPARE(upTo->text(), QStringLiteral("2"));
    QTest::keyClick(upTo, Qt::Key_Tab);
    QCOMPARE(shell::reportRange(program.app).numero2, 2);
    QCOMPARE(upTo->text(), QStringLiteral("000002"));
}

void EntryTypingTest::aClickIntoAFullOrMaskedEntryLetsTheUserType_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("value");   // a number, amount or date entry
    QTest::newRow("padded number") << QString() << 6 << "000001" << "37" << "37" << false;
    QTest::newRow("text to its end") << QString() << 5 << "Maria" << "Ana" << "Ana" << false;
    QTest::newRow("input mask") << QStringLiteral("000000") << 0 << "000001" << "4" << "4"
                                << false;
    QTest::newRow("not full: the cursor stays") << QString() << 10 << "Maria" << "s"
                                                << "Marias" << false;
    QTest::newRow("amount") << QString() << 0 << "0,00" << "3" << "3" << true;
    QTest::newRow("date") << QString() << 10 << "01/12/2026" << "24/12/2026" << "24/12/2026"
                          << true;
    QTest::newRow("number, not full") << QString() << 10 << "1002" << "1001" << "1001" << true;
}

void EntryTypingTest::aClickIntoAFullOrMaskedEntryLetsTheUserType()
{
    QFETCH(QString, mask);
    QFETCH(int, length);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(bool, value);
    installEntryTyping();
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* entry = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(entry);
    if (!mask.isEmpty())
        entry->setInputMask(mask);
    if (length > 0)
        entry->setMaxLength(length);
    entry->setText(shown);
    if (value)
        markValueEntry(*entry);
    window.resize(300, 100);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();

    clickAtTheEnd(entry);
    QVERIFY(entry->hasFocus());
    QTest::keyClicks(entry, typed);
    QCOMPARE(entry->text().trimmed(), after);

    // A second click places the cursor: a full entry then takes nothing more at its end.
    if (length > 0 && mask.isEmpty() && shown.size() == length) {
        entry->setText(shown);
        clickAtTheEnd(entry);
        QTest::keyClick(entry, Qt::Key_X);
        QCOMPARE(entry->text(), shown);
    }
    // A value entry: the first click selects the value, a second one places the cursor.
    if (value) {
        before->setFocus();
        entry->setText(shown);
        clickAtTheEnd(entry);
        QCOMPARE(entry->selectedText(), shown);
        clickAtTheEnd(entry);
        QVERIFY(!entry->hasSelectedText());
        QTest::keyClick(entry, Qt::Key_5);
        QCOMPARE(entry->text(), entry->maxLength() > shown.size() ? shown + u'5' : shown);
    }
}

void EntryTypingTest::anAmountIsTypedOverAfterAClickUntilTheUserTypesInIt_data()
{
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QString>("shown");
    QTest::newRow("by Tab") << "tab" << "0,00";
    QTest::newRow("by the click") << "click" << "0,00";
    QTest::newRow("a message closing") << "message" << "20";
    QTest::newRow("the window coming back") << "window" << "20";
}

// The amount shows a value the clerk has not typed in since the focus reached it: a click at
// its left edge selects the whole value, and 25 replaces it. A click after typing places the
// cursor (1 goes in front of 25), and so does a second click in a row.
void EntryTypingTest::anAmountIsTypedOverAfterAClickUntilTheUserTypesInIt()
{
    QFETCH(QString, arrival);
    QFETCH(QString, shown);
    AmountWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QLineEdit* amount = w.amount;
    w.before->setFocus();
    if (arrival == QLatin1String("tab")) {
        QTest::keyClick(w.before, Qt::Key_Tab);
    } else if (arrival != QLatin1String("click")) {
        // The clerk typed 20 in the amount, then:
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("20"));
        if (arrival == QLatin1String("message")) {
            frame_test::Program program;
            shell::NeatMessageSink messages(program.app, &w.window);
            QString said;
            frame_test::answerWithAClick(&w.window, QStringLiteral("Ok"), &said);
            startup::MessageRequest message;
            message.text = QStringLiteral("Valor conferido");
            message.caption = QStringLiteral("Aviso");
            message.buttons = {startup::MessageButton::Ok};
            messages.show(message);
            QCOMPARE(said, QStringLiteral("Valor conferido"));
            QTRY_COMPARE(QApplication::focusWidget(), amount);
        } else if (arrival == QLatin1String("window")) {
            QWidget other;
            other.resize(200, 80);
            other.show();
            QApplication::setActiveWindow(&other);
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QApplication::setActiveWindow(&w.window);
            QVERIFY(QTest::qWaitForWindowActive(&w.window));
        }
    }
    QCoreApplication::processEvents();
    QCOMPARE(amount->text(), shown);

    test_support::clickInto(amount, test_support::LeftEdge);
    QCOMPARE(QApplication::focusWidget(), amount);
    QCOMPARE(amount->selectedText(), shown);
    QTest::keyClicks(amount, QStringLiteral("25"));
    QCOMPARE(amount->text(), QStringLiteral("25"));

    test_support::clickInto(amount, test_support::LeftEdge);
    QVERIFY(!amount->hasSelectedText());
    QCOMPARE(amount->cursorPosition(), 0);
    QTest::keyClick(amount, Qt::Key_1);
    QCOMPARE(amount->text(), QStringLiteral("125"));

    // Back by Tab: the first click selects, the second places the cursor.
    QTest::keyClick(amount, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(w.before, Qt::Key_Tab);
    test_support::clickInto(amount, test_support::LeftEdge);
    QCOMPARE(amount->selectedText(), QStringLiteral("125"));
    test_support::clickInto(amount, test_support::LeftEdge);
    QVERIFY(!amount->hasSelectedText());
    QCOMPARE(amount->cursorPosition(), 0);
}

void EntryTypingTest::anEntrysMenuEndsWithTheHelpOfTheField_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tip");
    QTest::newRow("a tip of the window's") << "withTip" << "Valor da parcela";
    QTest::newRow("a tip of its design") << "designed" << "Data do Pagamento";
    QTest::newRow("no tip") << "withoutTip" << "Sem Ajuda para este Tópico";
}

// A right click on an entry opens its edit menu followed by "&O que é isto ?", which shows the
// field's tip: the one the window gave it, the one its design gave it, or "Sem Ajuda para este
// Tópico".
void EntryTypingTest::anEntrysMenuEndsWithTheHelpOfTheField()
{
    QFETCH(QString, control);
    QFETCH(QString, tip);
    frame_test::Program program;
    ProcedureContext context(program.app);
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    QApplication::setActiveWindow(&area);
    QVERIFY(QTest::qWaitForWindowActive(&area));
    auto* window = new FieldsWindow(context, control);
    QVERIFY(window->openInArea(area));
    QTRY_VERIFY(window->isVisible());
    QLineEdit* entry = window->entry;
    entry->setText(QStringLiteral("Rua A"));

    const QString help = QStringLiteral("&O que é isto ?");
    QStringList expected = [&] {
        const std::unique_ptr<QMenu> own(entry->createStandardContextMenu());
        return itemTexts(*own);
    }();
    expected << QStringLiteral("-") << help;
    const auto askHelp = [&] {
        rightClick(entry, [&](QMenu& menu) {
            QCOMPARE(itemTexts(menu), expected);
            clickItem(menu, help);
        });
        QTRY_VERIFY(frame_test::shownTip());
        QCOMPARE(frame_test::shownTip()->text(), tip);
        QCOMPARE(frame_test::shownTip()->font(), entry->font());
    };
    askHelp();
    const QLabel* shown = frame_test::shownTip();
    QVERIFY(shown->geometry().top() > entry->mapToGlobal(entry->rect().bottomLeft()).y());
    QCOMPARE(shown->geometry().left(), entry->mapToGlobal(QPoint(0, 0)).x());

    // What the window system does as the menu closes and the user reads: the pointer leaves
    // the field and the window takes the focus back. The tip stays.
    QTest::mouseMove(window, QPoint(window->width() - 5, window->height() - 5));
    entry->clearFocus();
    QApplication::setActiveWindow(&area);
    entry->setFocus();
    QCoreApplication::processEvents();
    QVERIFY2(frame_test::shownTip() == shown, "the tip closed");

    // Esc closes it and nothing more; so does the next click, which still reaches the field.
    QTest::keyClick(entry, Qt::Key_Escape);
    QTRY_VERIFY(!frame_test::shownTip());
    QVERIFY(window->isVisible());
    askHelp();
    entry->setCursorPosition(0);
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(entry->width() - 4, entry->height() / 2));
    QTRY_VERIFY(!frame_test::shownTip());
    QCOMPARE(entry->cursorPosition(), entry->text().size());
}

// The entry offers its history as the user types; the user clicks the button beside it while
// the list of earlier texts shows: the list closes and the button is pressed.
void EntryTypingTest::theClickThatClosesTheHistoryPopupReachesItsControl()
{
    frame_test::Program program;
    for (const char* name : {"Maria", "Mariana", "Marta"})
        rememberEntry(program.app, QStringLiteral("CadastraTeste"), QStringLiteral("?NOME"),
                      QString::fromLatin1(name));
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* name = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    layout->addWidget(other);   // above the entry: the list opens below it
    layout->addWidget(name);
    layout->addStretch();
    layout->addWidget(button);
    offerEntryHistory(program.app, QStringLiteral("CadastraTeste"), name, QStringLiteral("?NOME"));
    int pressed = 0;
    connect(button, &QPushButton::clicked, &window, [&pressed] { ++pressed; });
    window.resize(300, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Mar"));
    QTRY_VERIFY(name->completer()->popup()->isVisible());

    clickWhileThePopupShows(name->completer()->popup(), button);
    QTRY_COMPARE(pressed, 1);
    QVERIFY(!name->completer()->popup()->isVisible());
    QCOMPARE(name->text(), QStringLiteral("Mar"));

    // A click into another field puts the focus there.
    QTest::keyClicks(name, QStringLiteral("i"));
    QTRY_VERIFY(name->completer()->popup()->isVisible());
    clickWhileThePopupShows(name->completer()->popup(), other);
    QTRY_COMPARE(window.focusWidget(), other);
}

// A form's fields one under the other: the list of earlier names opens where it covers none of
// them, and a click on the field below the name closes it and goes to that field (the name
// keeps what was typed).
void EntryTypingTest::theHistoryPopupCoversNoFieldAndAClickReachesTheFieldBelow()
{
    frame_test::Program program;
    for (const char* name : {"Maria", "Mariana", "Marta", "Mauro", "Moacir"})
        rememberEntry(program.app, QStringLiteral("CadastraTeste"), QStringLiteral("?NOME"),
                      QString::fromLatin1(name));
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* name = new QLineEdit(&window);
    auto* street = new QLineEdit(&window);
    auto* district = new QLineEdit(&window);
    layout->addWidget(name);
    layout->addWidget(street);
    layout->addWidget(district);
    offerEntryHistory(program.app, QStringLiteral("CadastraTeste"), name, QStringLiteral("?NOME"));
    window.resize(300, 120);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("M"));
    QAbstractItemView* list = name->completer()->popup();
    QTRY_VERIFY(list->isVisible());
    const auto onScreen = [](const QWidget* w) {
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    };
    const QRect listOnScreen = list->geometry();

    test_support::clickOnScreen(onScreen(street).center());
    QTRY_COMPARE(QApplication::focusWidget(), street);
    QVERIFY(!list->isVisible());
    QTest::keyClicks(street, QStringLiteral("Rua A"));
    QCOMPARE(name->text(), QStringLiteral("M"));
    QCOMPARE(street->text(), QStringLiteral("Rua A"));
    QVERIFY(!listOnScreen.intersects(onScreen(street)));
    QVERIFY(!listOnScreen.intersects(onScreen(district)));
}

// A window the client lookup stands in for: it counts its openings and is left at once.
class LookupStandIn final : public ProcedureWindow {
public:
    explicit LookupStandIn(ProcedureContext& context)
        : ProcedureWindow(context, {QStringLiteral("PesquisaClientes"), {}, 2, false, false})
    {
    }

protected:
    void onOpened() override
    {
        ++s_opened;
        QMetaObject::invokeMethod(this, [this] { finish(Response::Cancelled); },
                                  Qt::QueuedConnection);
    }

public:
    static inline int s_opened = 0;
};

void EntryTypingTest::aClientNameOfNoneOpensTheLookupHoweverItIsAccepted_data()
{
    QTest::addColumn<bool>("fromHistory");
    QTest::addColumn<QString>("way");
    for (const bool history : {false, true})
        for (const char* way : {"Tab", "Shift+Tab", "Enter", "a click on another field", "Sim"})
            QTest::addRow("%s, %s", history ? "the history's" : "typed", way)
                << history << QString::fromLatin1(way);
}

// The client of a report's range window, a name no client has, typed or chosen from the names
// accepted there before: the client lookup opens as the name is accepted, however the person
// moves on from it, and the report does not run.
void EntryTypingTest::aClientNameOfNoneOpensTheLookupHoweverItIsAccepted()
{
    QFETCH(bool, fromHistory);
    QFETCH(QString, way);
    frame_test::Program program;
    rememberEntry(program.app, QStringLiteral("ItensTeste"), QStringLiteral("?Cliente1"),
                  QStringLiteral("Zeferino"));
    ProcedureContext context(program.app);
    ShownArea screen;
    QMdiArea* area = screen.area;
    QVERIFY(QTest::qWaitForWindowActive(&screen.top));
    ReportRangeSetup setup{QStringLiteral("ItensTeste"),
                           QStringLiteral("Notas Não Pagas por Cliente"),
                           QStringLiteral("Selecione:"),
                           {{RangeField::Numero1, QStringLiteral("Entregador, de:"), {}},
                            {RangeField::Cliente1, QStringLiteral("Cliente:"), {}}}};
    int reports = 0;
    auto* window = new ReportRangeWindow(
        context, setup,
        [&reports](ProcedureContext&) -> ProcedureWindow* {
            ++reports;
            return nullptr;
        },
        [](ProcedureContext& c) -> ProcedureWindow* { return new LookupStandIn(c); });
    QVERIFY(window->openInArea(*area));
    QLineEdit* client = window->entry(RangeField::Cliente1);
    QLineEdit* deliverer = window->entry(RangeField::Numero1);
    QTRY_VERIFY(deliverer->hasFocus());
    client->setFocus();
    LookupStandIn::s_opened = 0;
    if (fromHistory) {
        QTest::keyClicks(client, QStringLiteral("Zef"));
        QAbstractItemView* list = client->completer() ? client->completer()->popup() : nullptr;
        QVERIFY2(list, "the client offers no history");
        QTRY_VERIFY(list->isVisible());
        if (way == QLatin1String("Enter")) {
            QTest::keyClick(list, Qt::Key_Down);   // highlighted: Enter below takes it
        } else {
            const QModelIndex name = list->model()->index(0, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(name).center());
            QTRY_VERIFY(!list->isVisible());
        }
    } else {
        QTest::keyClicks(client, QStringLiteral("Zeferino"));
    }
    QCOMPARE(client->text(), QStringLiteral("Zeferino"));
    QCOMPARE(LookupStandIn::s_opened, 0);

    // A key goes where a keyboard's goes: to the list of earlier texts while it shows.
    const auto key = [client](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : client, k, modifiers);
    };
    if (way == QLatin1String("Tab"))
        key(Qt::Key_Tab);
    else if (way == QLatin1String("Shift+Tab"))
        key(Qt::Key_Backtab, Qt::ShiftModifier);
    else if (way == QLatin1String("Enter"))
        key(Qt::Key_Return);
    else if (way == QLatin1String("Sim"))
        QTest::mouseClick(window->okButton(), Qt::LeftButton);
    else
        test_support::clickOnScreen(deliverer->mapToGlobal(deliverer->rect().center()));
    QTRY_COMPARE(LookupStandIn::s_opened, 1);
    QCOMPARE(shell::reportRange(program.app).cliente1, QStringLiteral("Zeferino"));
    // Left without a choice: the report not run, the window open.
    QTRY_VERIFY(!window->isCalling());
    QCOMPARE(reports, 0);
    QVERIFY(!window->isClosed());
}

UI_TEST_CLASS(EntryTypingTest)
#include "entry_typing_uitest.moc"
