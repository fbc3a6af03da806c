// Alt with a letter offscreen: one that no button of the window marks types nothing into a report
// range window's entry and moves no list, while the window's own Alt keys still click their
// buttons and an open menu still takes its items' letters.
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
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace shell;
using namespace shell::reporting;

class AltKeysTest : public QObject {
    Q_OBJECT
private slots:
    void anAltLetterNoButtonMarksTypesNothingInARangeWindow_data();
    void anAltLetterNoButtonMarksTypesNothingInARangeWindow();
    void aListAndAnOpenMenuUnderAltLetters();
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

UI_TEST_CLASS(AltKeysTest)
#include "alt_keys_uitest.moc"
