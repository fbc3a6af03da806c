// The Alt letters of a window inside a main window, offscreen: a control marking a letter of the
// main window's menu bar shows another of its caption as the window shows, one neither the bar
// nor another control marks, or none; its new letter presses it. A window with a menu bar of its
// own keeps clear of that bar's letters and of the main window's. A window of its own (a dialog)
// gives a letter two of its controls mark to the first, and the other a free one.
#include "shell/ui/alt_keys.h"
#include "shell/ui/mnemonic_letters.h"
#include "tests/support/qt_test_classes.h"

#include <QApplication>
#include <QDialog>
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
    void aDialogGivesEachControlALetterOfItsOwn();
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
    // A button made and shown once the window is up takes a letter still free.
    auto* later = new QPushButton(QStringLiteral("&Buscar"));
    layout->addWidget(later);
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

// A window with a bar of its own ("&A-Imagem", "&I-Imagem"): its "&Imprime" moves off that bar's
// letter, as its "&Ajuda" does, and its "&Cancela" off the frame's C, which still opens the
// frame's menu from there (the frame's bar yields only the letters the window's own bar marks).
void MnemonicLettersTest::aWindowWithItsOwnBarKeepsClearOfEveryBarItsKeysReach()
{
    Frame frame;
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    auto* own = new QMenuBar;
    own->addMenu(QStringLiteral("&A-Imagem"))->addAction(QStringLiteral("&1-Gira"));
    own->addMenu(QStringLiteral("&I-Imagem"))->addAction(QStringLiteral("&1-Imprime"));
    layout->setMenuBar(own);
    auto* help = new QPushButton(QStringLiteral("&Ajuda"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancela"));
    auto* print = new QPushButton(QStringLiteral("&Imprime"));
    layout->addWidget(help);
    layout->addWidget(cancel);
    layout->addWidget(print);
    QVERIFY(frame.show(window));
    QCOMPARE(shell::menuBarTakingLetters(help), own);
    QCOMPARE(help->text(), QStringLiteral("Aj&uda"));
    QCOMPARE(cancel->text(), QStringLiteral("Ca&ncela"));
    QCOMPARE(print->text(), QStringLiteral("I&mprime"));
    QCOMPARE(own->actions().value(0)->text(), QStringLiteral("&A-Imagem"));
}

// The login window's "&Sim", "&Saída" and "&Ajuda": "&Sim" keeps its S, "&Saída" takes the first
// free letter of its own caption (past the accented one, which needs a dead key), and each
// letter presses its button; a button made later takes a letter still free.
void MnemonicLettersTest::aDialogGivesEachControlALetterOfItsOwn()
{
    shell::installAltKeys();
    shell::installMnemonicLetters();
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* entry = new QLineEdit;
    layout->addWidget(entry);
    std::map<QString, int> pressed;
    std::vector<QPushButton*> buttons;
    for (const char* caption : {"&Sim", "&Saída", "&Ajuda"}) {
        const QString text = QString::fromUtf8(caption);
        auto* b = new QPushButton(text);
        b->setAutoDefault(false);
        layout->addWidget(b);
        buttons.push_back(b);
        connect(b, &QPushButton::clicked, &dialog, [&pressed, text] { ++pressed[text]; });
    }
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(buttons[0]->text(), QStringLiteral("&Sim"));
    QCOMPARE(buttons[1]->text(), QString::fromUtf8("Saí&da"));
    QCOMPARE(buttons[2]->text(), QStringLiteral("&Ajuda"));

    entry->setFocus();
    QTRY_VERIFY(entry->hasFocus());
    QTest::keyClick(entry, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(pressed[QStringLiteral("&Sim")], 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(pressed[QString::fromUtf8("&Saída")], 1);
    QCOMPARE(pressed[QStringLiteral("&Sim")], 1);
    QVERIFY(entry->text().isEmpty());

    auto* later = new QPushButton(QStringLiteral("&Sair"));
    layout->addWidget(later);
    later->show();
    QTRY_COMPARE(later->text(), QStringLiteral("Sa&ir"));
}

UI_TEST_CLASS(MnemonicLettersTest)
#include "mnemonic_letters_uitest.moc"
