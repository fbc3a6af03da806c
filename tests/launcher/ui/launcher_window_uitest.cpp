// The launcher's menu window offscreen: each button starts its configured program or opens its
// document or page, a missing program is told, an address nobody configured disables its
// button, Enter and the arrows move between the buttons, and the launcher starts with core
// dumps off and uses a program folder reached through a link.
#include "launcher/ui/key_navigator.h"
#include "launcher/ui/launcher_main.h"
#include "launcher/ui/launcher_window.h"
#include "shell/app_state.h"
#include "shell/ui/neat_message.h"

#include "tests/support/core_dumps_check.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scripted_sink.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <algorithm>

namespace {

// Takes the addresses the desktop would open, in order.
class OpenedUrls final : public QObject {
    Q_OBJECT
public:
    OpenedUrls()
    {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedUrls() override
    {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

// A program that writes the number of its arguments and each of them into <itself>.args.
QString stubProgram(const test_support::DataFolder& folder, const QString& name)
{
    const QString path = folder.file(name);
    test_support::writeAll(path, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

} // namespace

class LauncherWindowTest final : public QObject {
    Q_OBJECT
private slots:
    void eachButtonStartsItsTargetAndAMissingProgramIsTold();
    void addressesNobodyConfiguredAreDisabledAndTheNoticeOpensOnlyWhenClicked();
    void enterAndArrowsMoveBetweenTheButtons();
    void enterAndArrowsMoveByKindInEveryCoveredWindow();
    void startsWithCoreDumpsOff();
    void aProgramFolderReachedThroughALinkKeepsItsMessageTables();
};

void LauncherWindowTest::eachButtonStartsItsTargetAndAMissingProgramIsTold()
{
    test_support::DataFolder program;
    test_support::DataFolder executables;
    const QString vestrina = stubProgram(program, QStringLiteral("vestrina-stub"));
    const QString apagalote = stubProgram(executables, QStringLiteral("apagalote"));
    test_support::writeAll(program.file(QStringLiteral("vestrina.INI")),
                           QStringLiteral("[Programas]\r\nVestrina=%1\r\n").arg(vestrina).toUtf8());
    test_support::writeAll(program.file(QStringLiteral("Info.txt")), "informações");
    test_support::writeAll(program.file(QStringLiteral("MEUSITE.INI")),
                           "[Site]\r\nPagina=https://www.example.com/\r\n"
                           "Videos=https://videos.example.com/\r\n");
    test_support::ScriptedSink sink;
    shell::AppState app;
    app.messages = &sink;
    OpenedUrls opened;
    launcher::LauncherWindow window(app, {program.path(), executables.path()});
    window.show();

    // Programs run with no arguments, as the launcher's own processes.
    for (const QString& stub : {vestrina, apagalote}) {
        const QString control = stub == vestrina ? QStringLiteral("BUTTON1")
                                                 : QStringLiteral("BUTTON2");
        QTest::mouseClick(window.button(control), Qt::LeftButton);
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(stub + ".args"); }, 5000),
                 qPrintable(control));
        QTRY_COMPARE(test_support::readAll(stub + ".args"), QByteArray("0\n"));
    }
    QTest::mouseClick(window.button(QStringLiteral("BUTTON8")), Qt::LeftButton);
    QTest::mouseClick(window.button(QStringLiteral("BUTTON5")), Qt::LeftButton);
    QTest::mouseClick(window.button(QStringLiteral("KTWSITE")), Qt::LeftButton);
    QCOMPARE(opened.urls,
             QList<QUrl>({QUrl::fromLocalFile(program.file(QStringLiteral("Info.txt"))),
                          QUrl(QStringLiteral("https://videos.example.com/")),
                          QUrl(QStringLiteral("https://www.example.com/"))}));
    QVERIFY(sink.shown.empty());

    // The manual is not there: told, nothing opened.
    QTest::mouseClick(window.button(QStringLiteral("BUTTON4")), Qt::LeftButton);
    QCOMPARE(int(sink.shown.size()), 1);
    QVERIFY2(sink.shown[0].text.startsWith(QStringLiteral("Manual do sistema: arquivo não "
                                                          "encontrado em")),
             qPrintable(sink.shown[0].text));
    QCOMPARE(opened.urls.size(), 3);

    // A configured program that has gone is told too.
    QFile::remove(vestrina);
    QTest::mouseClick(window.button(QStringLiteral("BUTTON1")), Qt::LeftButton);
    QCOMPARE(int(sink.shown.size()), 2);
    QVERIFY2(sink.shown[1].text.contains(QStringLiteral("programa não encontrado")),
             qPrintable(sink.shown[1].text));

    QTest::mouseClick(window.button(QStringLiteral("BMTCLOSE")), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void LauncherWindowTest::addressesNobodyConfiguredAreDisabledAndTheNoticeOpensOnlyWhenClicked()
{
    struct Case {
        QByteArray site;
        bool advert;
    };
    const Case cases[] = {{"", false},
                          {"[Site]\r\nAnuncio=https://novidades.example.com/\r\n", true}};
    for (const auto& c : cases) {
        test_support::DataFolder program;
        if (!c.site.isEmpty())
            test_support::writeAll(program.file(QStringLiteral("MEUSITE.INI")), c.site);
        shell::AppState app;
        OpenedUrls opened;
        launcher::LauncherWindow window(app, {program.path(), program.path()});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char* control : {"BUTTON5", "BUTTON6", "BUTTON9", "KTWSITE"})
            QVERIFY2(!window.button(QString::fromLatin1(control))->isEnabled(), control);
        QVERIFY(window.button(QStringLiteral("BUTTON1"))->isEnabled());
        QVERIFY(opened.urls.isEmpty());   // nothing opens by itself
        auto* notice = window.findChild<QWidget*>(QStringLiteral("URL"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("ADVERT"))->isVisible(), c.advert);
        QTest::mouseClick(notice, Qt::LeftButton);
        QCOMPARE(opened.urls.size(), c.advert ? 1 : 0);
    }
}

void LauncherWindowTest::enterAndArrowsMoveBetweenTheButtons()
{
    test_support::DataFolder program;
    shell::AppState app;
    test_support::ScriptedSink sink;
    app.messages = &sink;
    launcher::LauncherWindow window(app, {program.path(), program.path()});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto focused = [] { return QApplication::focusWidget()->objectName(); };
    QCOMPARE(focused(), QStringLiteral("BUTTON1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(focused(), QStringLiteral("BUTTON2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(focused(), QStringLiteral("BUTTON4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(focused(), QStringLiteral("BUTTON1"));
    // Disabled address buttons are passed over.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(focused(), QStringLiteral("BUTTON7"));
    // Enter presses the button that has the focus: its document is missing, which is told.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(int(sink.shown.size()), 1);
    QVERIFY(window.isVisible());

    // A tab-order override.
    window.navigator().setNextTabStop(window.button(QStringLiteral("BUTTON7")),
                                      window.button(QStringLiteral("BMTCLOSE")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("BMTCLOSE"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(focused(), QStringLiteral("BUTTON7"));
}

void LauncherWindowTest::enterAndArrowsMoveByKindInEveryCoveredWindow()
{
    // A window of entries, a check box and a button: Qt's own keys would not move from these.
    QDialog window;
    auto* entry = new QLineEdit(&window);
    auto* box = new QCheckBox(QStringLiteral("Marca"), &window);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{entry, box, button})
        layout->addWidget(w);
    launcher::KeyNavigator keys(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    entry->setFocus();
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), entry);
    QTest::keyClick(entry, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(!box->isChecked());
    QVERIFY(window.isVisible());

    // The message box's check box, in the launcher's own message box.
    launcher::KeyNavigator messageKeys([](const QWidget* w) {
        return qobject_cast<const shell::NeatMessageWindow*>(w) != nullptr;
    });
    shell::NeatMessageCall call{QStringLiteral("Confirma?"), {}, {}, QStringLiteral("Sim|Não")};
    call.options.askAgain = true;
    shell::NeatMessageWindow message(shell::planNeatMessage(call));
    message.show();
    QVERIFY(QTest::qWaitForWindowActive(&message));
    message.askAgainBox()->setFocus();
    QTest::keyClick(message.askAgainBox(), Qt::Key_Return);
    QVERIFY(message.isVisible());   // Enter moved on instead of pressing the default button
    QVERIFY(QApplication::focusWidget() != message.askAgainBox());
    QVERIFY(!message.pressedButton());
}

// Started with an owner-password file it has to refuse, the launcher says so and ends; core dumps
// were already off by then, both limits, as in the main program.
void LauncherWindowTest::startsWithCoreDumpsOff()
{
    test_support::checkStartsWithCoreDumpsOff(&launcher::LauncherMain);
}

// The program folder named through a link (VESTRINA_PASTA_PROGRAMA, a folder on a second disk
// linked into place): the launcher uses it by its real path, as the main program does, and its
// messages keep their tables there (the tables refuse a link on their way, which would end the
// launcher at its first message).
void LauncherWindowTest::aProgramFolderReachedThroughALinkKeepsItsMessageTables()
{
    test_support::DataFolder disk;
    test_support::DataFolder config;
    const QString real = disk.file(QStringLiteral("programa"));
    const QString link = disk.file(QStringLiteral("programa-link"));
    QVERIFY(QDir().mkpath(real));
    QVERIFY(QFile::link(real, link));

    // Each message that shows over the launcher's window: its text, then Enter.
    QStringList told;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&told] {
        QWidget* message = QApplication::activeModalWidget();
        if (!message || !message->isVisible()
            || qobject_cast<launcher::LauncherWindow*>(message))
            return;
        QString text;
        for (const QLabel* label : message->findChildren<QLabel*>())
            text += label->text();
        told << text;
        QTest::keyClick(message, Qt::Key_Return);
    });
    answer.start();
    test_support::whenShown<launcher::LauncherWindow>([](launcher::LauncherWindow& window) {
        // The manual is not there: the launcher says so.
        QTest::mouseClick(window.button(QStringLiteral("BUTTON4")), Qt::LeftButton);
        QTest::mouseClick(window.button(QStringLiteral("BMTCLOSE")), Qt::LeftButton);
    });
    int end = 0;
    {
        // The variables as the test found them, once the launcher has ended.
        const test_support::ScopedEnvironment configHome("XDG_CONFIG_HOME",
                                                         QFile::encodeName(config.path()));
        const test_support::ScopedEnvironment programFolder("VESTRINA_PASTA_PROGRAMA",
                                                            QFile::encodeName(link));
        end = launcher::LauncherMain();
    }

    answer.stop();
    QCOMPARE(end, 0);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(QStringLiteral("Manual do sistema: arquivo não encontrado")),
             qPrintable(told[0]));
    QVERIFY2(!QDir(real).entryList({QStringLiteral("*.TPS")}, QDir::Files).isEmpty(),
             qPrintable(QDir(real).entryList().join(u' ')));
    QVERIFY(QFileInfo(link).isSymLink());
}

UI_TEST_CLASS(LauncherWindowTest)
#include "launcher_window_uitest.moc"
