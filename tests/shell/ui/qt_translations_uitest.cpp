// Qt's Brazilian Portuguese translations: the standard buttons, a text field's right-click menu
// and the kinds of entry of the file dialogs speak Portuguese once they are installed, and a
// folder without them leaves the program in English rather than failing.
#include "shell/ui/qt_translations.h"

#include "tests/support/data_folder.h"
#include "tests/support/qt_test_classes.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

QString cancelText()
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

QStringList contextMenuTexts()
{
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);   // no shortcut
    return texts;
}

} // namespace

class QtTranslationsUiTest : public QObject {
    Q_OBJECT
private slots:
    void standardTextsSpeakPortugueseOnceInstalled();
};

void QtTranslationsUiTest::standardTextsSpeakPortugueseOnceInstalled()
{
    test_support::DataFolder empty;
    QVERIFY(!shell::installQtTranslations(empty.path()));
    QCOMPARE(cancelText(), QStringLiteral("Cancel"));

    QVERIFY2(shell::installQtTranslations(),
             qPrintable("no pt_BR catalogue in " + shell::qtTranslationsFolder()));
    QCOMPARE(cancelText(), QStringLiteral("Cancelar"));
    const QStringList menu = contextMenuTexts();
    QVERIFY2(menu.contains(QStringLiteral("&Desfazer")), qPrintable(menu.join('|')));
    QVERIFY2(menu.contains(QStringLiteral("Selecionar tudo")), qPrintable(menu.join('|')));
    // Left in English by Qt's own catalogue.
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(empty.path())), QStringLiteral("Pasta"));
    QCOMPARE(QLocale().monthName(3), QStringLiteral("março"));
}

UI_TEST_CLASS(QtTranslationsUiTest)
#include "qt_translations_uitest.moc"
