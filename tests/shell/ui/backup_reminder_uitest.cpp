// The backup notice: "Sim" asks for the backup program, "Não", Esc and the close box do not;
// the running text; the temporary file it reserves while open.
#include "shell/ui/backup_reminder.h"

#include "shell/app_state.h"
#include "tests/support/qt_waits.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using shell::AvisaBackup;

namespace {

// Runs `act` on the notice as soon as it shows.
void whenShown(std::function<void(AvisaBackup&)> act)
{
    test_support::whenShown<AvisaBackup>(std::move(act));
}

QPushButton* button(AvisaBackup& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

class BackupReminderUiTest : public QObject {
    Q_OBJECT
private slots:
    void simRequestsTheBackup();
    void naoEscAndCloseRequestNothing_data();
    void naoEscAndCloseRequestNothing();
    void runningTextGrowsScrollsAndStartsOver();
};

void BackupReminderUiTest::simRequestsTheBackup()
{
    QTemporaryDir work;
    shell::AppState app;
    app.folders.work = work.path();
    int reserved = -1;
    whenShown([&](AvisaBackup& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Rotina de Backup/Recuperação"));
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("Prompt1"))->text().startsWith(
            QStringLiteral("Todo o cuidado é pouco. Nunca deixe de fazer backup.")));
        QCOMPARE(button(w, "OkButton")->text(), QStringLiteral("&Sim"));
        QCOMPARE(button(w, "OkButton")->toolTip(), QStringLiteral("Confirma a ação"));
        QCOMPARE(button(w, "CancelButton")->text(), QStringLiteral("&Não"));
        QCOMPARE(button(w, "CancelButton")->toolTip(), QStringLiteral("Cancela a ação"));
        QVERIFY(!(button(w, "CancelButton")->focusPolicy() & Qt::TabFocus));
        QVERIFY(!w.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
        reserved = QDir(work.path()).entryList({QStringLiteral("Bcr*.bmp")}, QDir::Files).size();
        button(w, "OkButton")->click();
    });
    QVERIFY(shell::Avisa_backup(app));
    QCOMPARE(reserved, 1);
    // The temporary file goes with the notice.
    QVERIFY(QDir(work.path()).entryList({QStringLiteral("Bcr*")}, QDir::Files).isEmpty());
}

void BackupReminderUiTest::naoEscAndCloseRequestNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Não") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close box") << 2;
}

void BackupReminderUiTest::naoEscAndCloseRequestNothing()
{
    QFETCH(int, how);
    shell::AppState app;
    whenShown([how](AvisaBackup& w) {
        if (how == 0)
            button(w, "CancelButton")->click();
        else if (how == 1)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.close();
    });
    QVERIFY(!shell::Avisa_backup(app));
}

void BackupReminderUiTest::runningTextGrowsScrollsAndStartsOver()
{
    const QString text = QStringLiteral("NÃO DEIXE SEUS DADOS DESAPARECEM. FAÇA BACKUP !");
    shell::RunningText running(text);
    QCOMPARE(running.shown(), QStringLiteral("N"));
    running.step();
    QCOMPARE(running.shown(), QStringLiteral("NÃ"));
    for (int i = 0; i < 32; ++i)
        running.step();
    QCOMPARE(running.shown(), text.left(34));   // the field is full
    running.step();
    QCOMPARE(running.shown(), text.mid(1, 34));  // now it scrolls
    // It runs out into blanks and starts over from the first letter.
    int steps = 0;
    while (running.shown() != QStringLiteral("N") && steps < 200) {
        running.step();
        ++steps;
        QCOMPARE(running.shown().size() <= 34, true);
    }
    QCOMPARE(running.shown(), QStringLiteral("N"));
    QVERIFY(steps > text.size() - 35);
}

QTEST_MAIN(BackupReminderUiTest)
#include "backup_reminder_uitest.moc"
