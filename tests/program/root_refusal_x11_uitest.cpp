// The three programs run by root on an X server with a window manager: each shows its refusal
// in a message box titled with its name, the keyboard in it, and ends with the status of its own
// once the box is answered (Return, as a person answers it); nothing appears in its program
// folder, its data folder or the home the environment names.
#include "platform/process/ui/root_refusal.h"
#include "tests/program/program_folders.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/x11_input.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <unistd.h>

class RootRefusalX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT

private slots:
    void theRefusalIsShownInABoxOnTheScreen_data();
    void theRefusalIsShownInABoxOnTheScreen();
};

void RootRefusalX11Test::theRefusalIsShownInABoxOnTheScreen_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("vestrina") << QStringLiteral(VESTRINA_PROGRAM);
    QTest::newRow("menu_vesk") << QStringLiteral(MENU_VESK_PROGRAM);
    QTest::newRow("apagalote") << QStringLiteral(APAGALOTE_PROGRAM);
}

void RootRefusalX11Test::theRefusalIsShownInABoxOnTheScreen()
{
    QFETCH(QString, path);
    X11_CLERK_NEEDS_SCREEN();
    if (::geteuid() != 0)
        QSKIP("root's run needs root");
    test_support::DataFolder root;
    const QString programFolder = root.file(QStringLiteral("programa"));
    const QString data = root.file(QStringLiteral("dados"));
    const QString home = root.file(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(home));
    program_test::writeProgramIni(programFolder, data, 1);
    const auto before = test_support::folderEntries(root.path());

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.remove(QString::fromLatin1(variable));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("VESTRINA_PASTA_PROGRAMA"), programFolder);
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(programFolder);
    run.start(path, {});
    QVERIFY(run.waitForStarted(10000));

    test_support::X11Input input;
    const unsigned long box = input.focusWindowTitled(QFileInfo(path).fileName());
    if (!box)
        run.kill();
    QVERIFY2(box != 0, "no box came");
    input.key("Return");
    const bool ended = run.waitForFinished(60000);
    if (!ended)
        run.kill();
    QVERIFY2(ended, "the box did not close");
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), platform::process::RootRefusedExitCode);
    QCOMPARE(QString::fromUtf8(run.readAllStandardError()),
             QString::fromUtf8(platform::process::RootRefusedText) + QLatin1Char('\n'));
    QVERIFY(test_support::folderEntries(root.path()) == before);
}

UI_TEST_CLASS(RootRefusalX11Test)
#include "root_refusal_x11_uitest.moc"
