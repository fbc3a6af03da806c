// Alt with a letter offscreen: one that no button of the window marks types nothing into a report
// range window's entry and moves no list, while the window's own Alt keys still click their
// buttons and an open menu still takes its items' letters. A letter that the main window's menu
// bar and a button of the window active in it both mark opens the menu every time; in a window
// with a menu bar of its own, that bar takes its letters, F10 and Alt alone.
#include "shell/reporting/report_range.h"
#include "shell/reporting/ui/report_range_window.h"
#include "shell/ui/alt_keys.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/qt_test_classes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace shell;
using namespace shell::reporting;

namespace {

// The frame shown and active, the focus in `entry`.
bool shownWithTheFocusIn(QMainWindow& frame, QWidget* entry)
{
    frame.resize(800, 600);
    frame.show();
    QApplication::setActiveWindow(&frame);
    if (!QTest::qWaitForWindowActive(&frame))
        return false;
    entry->setFocus();
    return QTest::qWaitFor([entry] { return entry->hasFocus(); });
}

} // namespace

class AltKeysTest : public QObject {
    Q_OBJECT
private slots:
    void anAltLetterNoButtonMarksTypesNothingInARangeWindow_data();
    void anAltLetterNoButtonMarksTypesNothingInARangeWindow();
    void aListAndAnOpenMenuUnderAltLetters();
    void aLetterTheMenuBarMarksOpensTheMenuEveryTime();
    void aWindowWithItsOwnMenuBarTakesItsLetters_data();
    void aWindowWithItsOwnMenuBarTakesItsLetters();
};

void AltKeysTest::anAltLetterNoButtonMarksTypesNothingInARangeWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");     // the client entry's text after the key
    QTest::addColumn<bool>("closed");      // the window closed ("&Não")
    const int alt = Qt::AltModifier;
    QTest::newRow("Alt+P") << int(Qt::Key_P) << alt << "Mooca" << false;
    QTest::newRow("Alt+Shift+X") << int(Qt::Key_X) << int(Qt::AltModifier | Qt::ShiftModifier)
                                 << "Mooca" << false;
    QTest::newRow("Alt+7") << int(Qt::Key_7) << alt << "Mooca" << false;
    QTest::newRow("P typed") << int(Qt::Key_P) << 0 << "Moocap" << false;
    QTest::newRow("Alt+N, the button's") << int(Qt::Key_N) << alt << "Mooca" << true;
}

void AltKeysTest::anAltLetterNoButtonMarksTypesNothingInARangeWindow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, closed);
    frame_test::Program program;
    ProcedureContext context(program.app);
    QWidget top;
    auto* area = new QMdiArea(&top);
    top.resize(900, 700);
    area->resize(900, 700);
    top.show();
    QApplication::setActiveWindow(&top);
    QVERIFY(QTest::qWaitForWindowActive(&top));
    ReportRangeSetup setup{QStringLiteral("ItensTeste"), QStringLiteral("Notas por Cliente"),
                           QStringLiteral("Selecione o cliente"),
                           {{RangeField::Cliente1, QStringLiteral("Cliente:"), {}}}};
    QPointer<ReportRangeWindow> window = new ReportRangeWindow(context, setup, {});
    window->openInArea(*area);
    QLineEdit* client = window->entry(RangeField::Cliente1);
    QVERIFY(client);
    client->setFocus();
    client->setText(QStringLiteral("Mooca"));
    client->end(false);

    QTest::keyClick(client, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(client->text().trimmed(), text);
    QTRY_COMPARE(window.isNull() || window->isClosed(), closed);
    delete window.data();
}

// A list that is not an entry: an Alt+letter leaves its choice. An open menu: Alt with the
// letter an item marks chooses the item, as the letter alone does.
void AltKeysTest::aListAndAnOpenMenuUnderAltLetters()
{
    installAltKeys();
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QComboBox(&window);
    list->addItems({QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("Carla")});
    layout->addWidget(list);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_B, Qt::AltModifier);
    QCOMPARE(list->currentText(), QStringLiteral("Ana"));
    QTest::keyClick(list, Qt::Key_C);
    QCOMPARE(list->currentText(), QStringLiteral("Carla"));

    QMenu menu;
    QAction* print = menu.addAction(QStringLiteral("&Imprime"));
    menu.addAction(QStringLiteral("&Exporta"));
    bool chosen = false;
    connect(print, &QAction::triggered, &menu, [&chosen] { chosen = true; });
    QTimer::singleShot(0, &menu, [&menu] {
        QTest::keyClick(&menu, Qt::Key_I, Qt::AltModifier);
        if (menu.isVisible())
            menu.close();
    });
    menu.exec(window.mapToGlobal(QPoint(10, 10)));
    QVERIFY(chosen);
}

// A main window whose menu bar has "&A-Cadastros", and in its area a window with an entry, an
// "&Ajuda" button (the menu bar's letter) and an "&OK" button (a letter of its own). Alt+A four
// times in a row, the entry with the focus, the menu closed with Escape each time: the menu opens
// each time, its first item lit, "Ajuda" is never pressed and the focus goes back to the entry.
// Alt+O, which the menu bar does not mark, presses "OK".
void AltKeysTest::aLetterTheMenuBarMarksOpensTheMenuEveryTime()
{
    installAltKeys();
    QMainWindow frame;
    QMenu* cadastros = frame.menuBar()->addMenu(QStringLiteral("&A-Cadastros"));
    cadastros->addAction(QStringLiteral("&1-Clientes"));
    cadastros->addAction(QStringLiteral("&2-Roupas"));
    frame.menuBar()->addMenu(QStringLiteral("&B-Editar"))->addAction(QStringLiteral("&Copiar"));
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    auto* entry = new QLineEdit;
    auto* help = new QPushButton(QStringLiteral("&Ajuda"));
    auto* ok = new QPushButton(QStringLiteral("&OK"));
    for (QWidget* w : std::initializer_list<QWidget*>{entry, help, ok})
        layout->addWidget(w);
    int helped = 0;
    int accepted = 0;
    connect(help, &QPushButton::clicked, &frame, [&helped] { ++helped; });
    connect(ok, &QPushButton::clicked, &frame, [&accepted] { ++accepted; });
    area->addSubWindow(window)->show();
    QVERIFY(shownWithTheFocusIn(frame, entry));
    QTest::keyClick(entry, Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(accepted, 1);
    QTRY_VERIFY(entry->hasFocus());

    for (int press = 1; press <= 4; ++press) {
        const QByteArray name = QByteArray("press ") + QByteArray::number(press);
        QTest::keyClick(entry, Qt::Key_A, Qt::AltModifier);
        // "Ajuda" pressed by its letter shows down at once, and takes the focus.
        QVERIFY2(!help->isDown() && !help->hasFocus(), name.constData());
        QVERIFY2(QApplication::activePopupWidget() == cadastros, name.constData());
        QCOMPARE(cadastros->activeAction(), cadastros->actions().value(0));
        QTest::keyClick(cadastros, Qt::Key_Escape);
        if (frame.menuBar()->hasFocus())
            QTest::keyClick(frame.menuBar(), Qt::Key_Escape);
        QApplication::setActiveWindow(&frame);
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTRY_VERIFY2(!QApplication::activePopupWidget() && entry->hasFocus(), name.constData());
    }
    QCOMPARE(helped, 0);
}

// The frame's bar with "&A-Cadastros" and, in its area, a window with an entry and, in the rows
// that say so, a menu bar of its own whose "&A-Imagem" marks the frame's letter. Three times in a
// row, from the entry: Alt+A opens the menu of the window's own bar, its first item lit; F10, or
// Alt pressed and let go, lights the first title of that bar (the frame's where the window has
// none) and gives it the keyboard, Down opening its menu. "9" then chooses "&9-Grava na Roupa"
// (the window's) or "&9-Sair" (the frame's), and the frame's menu never opens in the window with
// a bar of its own.
void AltKeysTest::aWindowWithItsOwnMenuBarTakesItsLetters_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ownBar");
    QTest::newRow("Alt+A, its own bar") << int(Qt::Key_A) << true;
    QTest::newRow("F10, its own bar") << int(Qt::Key_F10) << true;
    QTest::newRow("Alt alone, its own bar") << int(Qt::Key_Alt) << true;
    QTest::newRow("F10, the frame's bar") << int(Qt::Key_F10) << false;
    QTest::newRow("Alt alone, the frame's bar") << int(Qt::Key_Alt) << false;
}

void AltKeysTest::aWindowWithItsOwnMenuBarTakesItsLetters()
{
    QFETCH(int, key);
    QFETCH(bool, ownBar);
    installAltKeys();
    QMainWindow frame;
    QMenu* cadastros = frame.menuBar()->addMenu(QStringLiteral("&A-Cadastros"));
    cadastros->addAction(QStringLiteral("&1-Clientes"));
    QAction* quit = cadastros->addAction(QStringLiteral("&9-Sair"));
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    auto* bar = new QMenuBar;
    QMenu* image = bar->addMenu(QStringLiteral("&A-Imagem"));
    image->addAction(QStringLiteral("&0-Flip"));
    QAction* store = image->addAction(QStringLiteral("&9-Grava na Roupa"));
    if (ownBar)
        layout->setMenuBar(bar);
    else
        delete bar;
    auto* entry = new QLineEdit;
    layout->addWidget(entry);
    area->addSubWindow(window)->show();
    QVERIFY(shownWithTheFocusIn(frame, entry));
    QMenuBar* reached = ownBar ? bar : frame.menuBar();
    QMenu* menu = ownBar ? image : cadastros;
    QAction* chosen = ownBar ? store : quit;
    int choices = 0;
    connect(chosen, &QAction::triggered, &frame, [&choices] { ++choices; });
    bool frameMenuOpened = false;
    if (ownBar)
        connect(cadastros, &QMenu::aboutToShow, &frame, [&frameMenuOpened] {
            frameMenuOpened = true;
        });

    for (int press = 1; press <= 3; ++press) {
        const QByteArray name = QByteArray("press ") + QByteArray::number(press);
        if (key == Qt::Key_A) {
            QTest::keyClick(entry, Qt::Key_A, Qt::AltModifier);
        } else {
            if (key == Qt::Key_Alt) {
                QTest::keyPress(entry, Qt::Key_Alt, Qt::AltModifier);
                QTest::keyRelease(entry, Qt::Key_Alt);
            } else {
                QTest::keyClick(entry, Qt::Key_F10);
            }
            QVERIFY2(reached->hasFocus() && !QApplication::activePopupWidget(), name.constData());
            QCOMPARE(reached->activeAction(), menu->menuAction());
            QTest::keyClick(reached, Qt::Key_Down);
        }
        QVERIFY2(QApplication::activePopupWidget() == menu, name.constData());
        QCOMPARE(menu->activeAction(), menu->actions().value(0));
        QTest::keyClick(menu, Qt::Key_9);
        QTRY_COMPARE(choices, press);
        QVERIFY2(!frameMenuOpened, name.constData());
        QApplication::setActiveWindow(&frame);
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        if (!entry->hasFocus())
            entry->setFocus();
        QTRY_VERIFY2(!QApplication::activePopupWidget() && entry->hasFocus(), name.constData());
    }
}

UI_TEST_CLASS(AltKeysTest)
#include "alt_keys_uitest.moc"
