// The three programs run by root on an X server with a window manager: each shows its refusal
// in a message box titled with its name, the keyboard in it, and ends with the status of its own
// once the box is answered (Return, as a person answers it); nothing appears in its program
// folder, its data folder or the home the environment names. Root started from another user's
// session carries that user's environment: the box is made with none of what it names (Qt's
// plugins, fonts, the desktop's folders, the C library's locales and converters), a platform
// plugin planted there included.
#include "platform/process/ui/root_refusal.h"
#include "tests/program/program_folders.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/x11_input.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Waits for the box of the program at `path`, which `run` started, answers it with Return as a
// person does, and checks that the program then ends with the refusal's status and words.
void answerTheRefusal(QProcess& run, const QString& path)
{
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
}

} // namespace

class RootRefusalX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT

private slots:
    void theRefusalIsShownInABoxOnTheScreen_data();
    void theRefusalIsShownInABoxOnTheScreen();
    void theBoxLoadsNothingTheCallersEnvironmentNames_data();
    void theBoxLoadsNothingTheCallersEnvironmentNames();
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
    answerTheRefusal(run, path);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(test_support::folderEntries(root.path()) == before);
}

void RootRefusalX11Test::theBoxLoadsNothingTheCallersEnvironmentNames_data()
{
    theRefusalIsShownInABoxOnTheScreen_data();
}

// A folder of the user's, named by every variable that leads Qt, fontconfig, the desktop's
// libraries or the C library to files to load or read; its "platforms" folder holds a plugin for
// X and Wayland that leaves a mark once loaded. The box runs under strace: no file of that folder
// is opened, nor even looked for, and the plugin leaves no mark; the box still comes on X.
void RootRefusalX11Test::theBoxLoadsNothingTheCallersEnvironmentNames()
{
    QFETCH(QString, path);
    X11_CLERK_NEEDS_SCREEN();
    if (::geteuid() != 0)
        QSKIP("root's run needs root");
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    QVERIFY2(!strace.isEmpty(), "strace is missing: bash scripts/install-deps.sh");
    QTemporaryDir callers;
    QVERIFY(callers.isValid());
    const QString planted = callers.path();
    QVERIFY(QDir(planted).mkpath(QStringLiteral("platforms")));
    QVERIFY(QFile::copy(QStringLiteral(PLANTED_PLATFORM),
                        QDir(planted).filePath(QStringLiteral("platforms/libqplanted.so"))));
    const auto before = test_support::folderEntries(planted);
    test_support::DataFolder root;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const QString in = planted + QLatin1Char('/');
    const std::pair<const char*, QString> leads[] = {
        {"QT_PLUGIN_PATH", planted},
        {"QT_QPA_PLATFORM_PLUGIN_PATH", in + QStringLiteral("platforms")},
        {"QT_QPA_PLATFORMTHEME", QStringLiteral("planted")},
        {"QT_STYLE_OVERRIDE", QStringLiteral("planted")},
        {"QT_QPA_FONTDIR", planted},
        {"QML2_IMPORT_PATH", planted},
        {"QML_IMPORT_PATH", planted},
        {"FONTCONFIG_PATH", planted},
        {"FONTCONFIG_FILE", in + QStringLiteral("fonts.conf")},
        {"XDG_CONFIG_HOME", planted},
        {"XDG_CONFIG_DIRS", planted},
        {"XDG_DATA_HOME", planted},
        {"XDG_DATA_DIRS", planted},
        {"XDG_CACHE_HOME", planted},
        {"XDG_RUNTIME_DIR", planted},
        {"GTK_PATH", planted},
        {"GTK_THEME", QStringLiteral("planted")},
        {"GDK_PIXBUF_MODULE_FILE", in + QStringLiteral("loaders.cache")},
        {"XCURSOR_PATH", planted},
        {"XKB_CONFIG_ROOT", planted},
        {"XLOCALEDIR", planted},
        {"XCOMPOSEFILE", in + QStringLiteral("Compose")},
        {"LIBGL_DRIVERS_PATH", planted},
        {"__EGL_VENDOR_LIBRARY_DIRS", planted},
        {"GCONV_PATH", planted},
        {"LOCPATH", planted},
        {"LANG", QStringLiteral("pt_BR.UTF-8")},
        {"HOME", planted},
        {"TMPDIR", planted},
    };
    for (const auto& [variable, value] : leads)
        env.insert(QString::fromLatin1(variable), value);
    QProcess run;
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(root.path());
    const QString trace = root.file(QStringLiteral("strace.log"));
    run.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                       QStringLiteral("trace=%file"), QStringLiteral("-o"), trace, path});
    answerTheRefusal(run, path);
    if (QTest::currentTestFailed())
        return;


    QVERIFY2(test_support::folderEntries(planted) == before, "the planted plugin was loaded");
    QFile log(trace);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QStringList reached;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.contains(QFile::encodeName(planted)))
            reached << QString::fromLocal8Bit(line);
    QVERIFY2(reached.isEmpty(), qPrintable(reached.mid(0, 10).join(QLatin1Char('\n'))));
}

UI_TEST_CLASS(RootRefusalX11Test)
#include "root_refusal_x11_uitest.moc"
