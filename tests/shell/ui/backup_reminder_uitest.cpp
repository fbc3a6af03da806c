// The backup notice: "Sim" asks for the backup program, "Não", Esc and the close box do not;
// the running text; the temporary file it reserves while open.
#include "shell/ui/backup_reminder.h"

#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/qt_test_classes.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using shell::AvisaBackup;

namespace {

// Runs `act` on the notice as soon as it shows; a notice `act` leaves open (a check inside it
// failed) is closed after 3 s, so the test does not wait on it for ever.
void whenShown(std::function<void(AvisaBackup&)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        AvisaBackup* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* notice = top->findChild<AvisaBackup*>(); notice && notice->isVisible())
                w = notice;
        if (!w)
            return;
        QWidget* modal = w->window();
        poll->stop();
        poll->deleteLater();
        act(*w);
        QTimer::singleShot(3000, modal, [dialog = QPointer<QWidget>(modal)] {
            if (dialog && dialog->isVisible())
                dialog->close();
        });
    });
    poll->start();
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
    void runsOnTheProcedureFrameOfItsCaller();
    void runningTextGrowsScrollsAndStartsOver();
};

void BackupReminderUiTest::simRequestsTheBackup()
{
    frame_test::Program program;
    shell::ProcedureContext context(program.app);
    const QString work = program.app.folders.work;
    int reserved = -1;
    whenShown([&](AvisaBackup& w) {
        QCOMPARE(w.window()->windowTitle(), QStringLiteral("Rotina de Backup/Recuperação"));
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("Prompt1"))->text().startsWith(
            QStringLiteral("Todo o cuidado é pouco. Nunca deixe de fazer backup.")));
        QCOMPARE(button(w, "OkButton")->text(), QStringLiteral("&Sim"));
        QCOMPARE(button(w, "OkButton")->toolTip(), QStringLiteral("Confirma a ação"));
        QCOMPARE(button(w, "CancelButton")->text(), QStringLiteral("&Não"));
        QCOMPARE(button(w, "CancelButton")->toolTip(), QStringLiteral("Cancela a ação"));
        QVERIFY(!(button(w, "CancelButton")->focusPolicy() & Qt::TabFocus));
        QVERIFY(!w.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
        reserved = QDir(work).entryList({QStringLiteral("Bcr*.bmp")}, QDir::Files).size();
        QTest::mouseClick(button(w, "OkButton"), Qt::LeftButton);
    });
    QVERIFY(shell::Avisa_backup(context));
    QCOMPARE(reserved, 1);
    // The temporary file goes with the notice.
    QVERIFY(QDir(work).entryList({QStringLiteral("Bcr*")}, QDir::Files).isEmpty());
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
    frame_test::Program program;
    shell::ProcedureContext context(program.app);
    whenShown([how](AvisaBackup& w) {
        if (how == 0)
            QTest::mouseClick(button(w, "CancelButton"), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(button(w, "OkButton"), Qt::Key_Escape);
        else
            w.window()->close();
    });
    QVERIFY(!shell::Avisa_backup(context));
    QCOMPARE(context.globalResponse(), shell::Response::Cancelled);
}

// In the caller's context the notice's name follows the caller's in the procedure queue while
// it is open (the audit trail reads it there), F12 and Ctrl+F12 give the quick help of the
// focused button, and its place is kept under "Avisa_backup".
void BackupReminderUiTest::runsOnTheProcedureFrameOfItsCaller()
{
    frame_test::Program program;
    std::vector<QString> helped;
    program.app.services.quickHelp = [&](shell::ProcedureContext&, QWidget*,
                                         shell::QuickHelpMode mode, const QString& procedure,
                                         const QString& control) {
        helped.push_back(procedure + "/" + control
                         + (mode == shell::QuickHelpMode::Edit ? "/edit" : "/show"));
    };
    shell::ProcedureContext context(program.app);
    context.procedures().push(QStringLiteral("Main"));
    QStringList queued;
    whenShown([&](AvisaBackup& w) {
        queued = context.procedures().names();
        QWidget* sim = button(w, "OkButton");
        sim->setFocus();
        QTRY_VERIFY(sim->hasFocus());
        QTest::keyClick(sim, Qt::Key_F12);
        QTest::keyClick(sim, Qt::Key_F12, Qt::ControlModifier);
        QTest::mouseClick(button(w, "CancelButton"), Qt::LeftButton);
    });
    QVERIFY(!shell::Avisa_backup(context));
    QCOMPARE(queued, (QStringList{QStringLiteral("Main"), QStringLiteral("Avisa_backup")}));
    QCOMPARE(context.procedures().names(), QStringList{QStringLiteral("Main")});
    QCOMPARE(helped,
             (std::vector<QString>{"Avisa_backup/OkButton/show", "Avisa_backup/OkButton/edit"}));
    const QString ini = QDir(program.app.folders.program).filePath(QStringLiteral("vestrina.INI"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("[Avisa_backup]"));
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

UI_TEST_CLASS(BackupReminderUiTest)
#include "backup_reminder_uitest.moc"
