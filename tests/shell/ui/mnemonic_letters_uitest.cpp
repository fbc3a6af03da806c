// The Alt letters of a window inside a main window, offscreen: a control marking a letter of the
// main window's menu bar shows another of its caption as the window shows, one neither the bar
// nor another control marks, or none; its new letter presses it. A window with a menu bar of its
// own keeps clear of that bar's letters only.
#include "shell/ui/alt_keys.h"
#include "shell/ui/mnemonic_letters.h"
#include "tests/support/qt_test_classes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <map>

namespace {

// A main window whose bar marks A, B, C and F, with an area for the windows.
struct Frame {
    Frame()
    {
        shell::installAltKeys();
        shell::installMnemonicLetters();
        for (const char* title : {"&A-Cadastros", "&B-Editar", "&C-Relatórios", "&F-Saída"})
            main.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("&1-Um"));
        main.setCentralWidget(area);
        main.resize(900, 700);
        main.show();
        QApplication::setActiveWindow(&main);
    }

    // Shows `window` in the area and waits for the frame to have the keyboard.
    bool show(QWidget* window)
    {
        area->addSubWindow(window)->show();
        return QTest::qWaitForWindowActive(&main);
    }

    QMainWindow main;
    QMdiArea* area = new QMdiArea;
};

} // namespace

class MnemonicLettersTest : public QObject {
    Q_OBJECT
private slots:
    void aLetterTheFrameTakesMovesToAFreeOne();
    void aWindowWithItsOwnBarKeepsClearOfEveryBarItsKeysReach();
};

void MnemonicLettersTest::aLetterTheFrameTakesMovesToAFreeOne()
{
    Frame frame;
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    std::map<QString, int> pressed;
    std::map<QString, QPushButton*> buttons;
    for (const char* caption :
         {"&Ajuda", "Para &Cima", "Para &Baixo", "&Formato", "&Cancela", "&OK", "&ABC"}) {
        const QString text = QString::fromUtf8(caption);
        auto* b = new QPushButton(text);
        layout->addWidget(b);
        buttons[text] = b;
        connect(b, &QPushButton::clicked, window, [&pressed, text] { ++pressed[text]; });
    }
    auto* client = new QLabel(QStringLiteral("&Cliente:"));
    auto* entry = new QLineEdit;
    client->setBuddy(entry);
    auto* tabs = new QTabBar;
    tabs->addTab(QStringLiteral("&1-Nome"));
    tabs->addTab(QStringLiteral("Matri&cial"));
    for (QWidget* w : std::initializer_list<QWidget*>{client, entry, tabs})
        layout->addWidget(w);
    auto* later = new QPushButton(QStringLiteral("&Buscar"));
    layout->addWidget(later);
    later->hide();
    QVERIFY(frame.show(window));

    // Each caption as it shows: the rest of its word first, then the first letters of its
    // words, then any letter, a "j" after the others (its underline hidden in its tail); "ABC"
    // has none free and shows none.
    const std::map<QString, QString> shown{
        {"&Ajuda", "Aj&uda"},       {"Para &Cima", "Para C&ima"}, {"Para &Baixo", "Para Bai&xo"},
        {"&Formato", "Fo&rmato"},   {"&Cancela", "Ca&ncela"},      {"&OK", "&OK"},
        {"&ABC", "ABC"}};
    for (const auto& [caption, text] : shown)
        QCOMPARE(buttons[caption]->text(), text);
    QCOMPARE(client->text(), QStringLiteral("C&liente:"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("&1-Nome"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("&Matricial"));
    // A button shown once the window is up takes a letter still free.
    later->show();
    QTRY_COMPARE(later->text(), QStringLiteral("Bu&scar"));

    // The new letters press their buttons, and the frame's letters still open its menus.
    entry->setFocus();
    QTRY_VERIFY(entry->hasFocus());
    for (const auto& [key, caption] : {std::pair{Qt::Key_U, "&Ajuda"},
                                       std::pair{Qt::Key_I, "Para &Cima"},
                                       std::pair{Qt::Key_X, "Para &Baixo"}}) {
        QTest::keyClick(entry, key, Qt::AltModifier);
        QTRY_COMPARE(pressed[QString::fromUtf8(caption)], 1);   // a click shown first
    }
    QTest::keyClick(entry, Qt::Key_M, Qt::AltModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QVERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QCOMPARE(pressed[QStringLiteral("&Cancela")], 0);
    QApplication::activePopupWidget()->close();
}

// A window with a bar of its own ("&A-Imagem"): its "&Ajuda" moves off that bar's letter, and its
// "&Cancela" off the frame's C, which still opens the frame's menu from there (the frame's bar
// yields only the letters the window's own bar marks).
void MnemonicLettersTest::aWindowWithItsOwnBarKeepsClearOfEveryBarItsKeysReach()
{
    Frame frame;
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    auto* own = new QMenuBar;
    own->addMenu(QStringLiteral("&A-Imagem"))->addAction(QStringLiteral("&1-Gira"));
    layout->setMenuBar(own);
    auto* help = new QPushButton(QStringLiteral("&Ajuda"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancela"));
    layout->addWidget(help);
    layout->addWidget(cancel);
    QVERIFY(frame.show(window));
    QCOMPARE(shell::menuBarTakingLetters(help), own);
    QCOMPARE(help->text(), QStringLiteral("Aj&uda"));
    QCOMPARE(cancel->text(), QStringLiteral("Ca&ncela"));
    QCOMPARE(own->actions().value(0)->text(), QStringLiteral("&A-Imagem"));
}

UI_TEST_CLASS(MnemonicLettersTest)
#include "mnemonic_letters_uitest.moc"
