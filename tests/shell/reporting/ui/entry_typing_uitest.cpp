// Clicks into entries offscreen: a report range window's padded deliverer ("Até: 000001"), an
// entry typed to its length, an entry with an input mask and an amount, date or number entry
// take what the user types after the click that gave them the focus, a further click places
// the cursor as usual; and the click that closes an entry's list of earlier texts still reaches
// the control it was meant for.
#include "shell/reporting/report_range.h"
#include "shell/reporting/ui/report_range_window.h"
#include "shell/ui/entry_history.h"
#include "shell/ui/entry_typing.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/entry_clicks.h"
#include "tests/support/qt_test_classes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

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

} // namespace

class EntryTypingTest : public QObject {
    Q_OBJECT
private slots:
    void aClickIntoThePaddedDelivererLetsTheUserTypeANewOne();
    void aClickIntoAFullOrMaskedEntryLetsTheUserType_data();
    void aClickIntoAFullOrMaskedEntryLetsTheUserType();
    void theClickThatClosesTheHistoryPopupReachesItsControl();
    void theHistoryPopupCoversNoFieldAndAClickReachesTheFieldBelow();
};

void EntryTypingTest::aClickIntoThePaddedDelivererLetsTheUserTypeANewOne()
{
    frame_test::Program program;
    ProcedureContext context(program.app);
    QWidget top;
    auto* area = new QMdiArea(&top);
    top.resize(900, 700);
    area->resize(900, 700);
    top.show();
    QApplication::setActiveWindow(&top);
    QVERIFY(QTest::qWaitForWindowActive(&top));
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

UI_TEST_CLASS(EntryTypingTest)
#include "entry_typing_uitest.moc"
