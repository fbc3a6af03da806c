// The launcher's rules: the focus keys by kind of control, what each menu button starts, and the
// switches of preferences.ini written back at the end.
#include "launcher/key_navigation.h"
#include "launcher/launcher_menu.h"
#include "shell/program_preferences.h"

#include "tests/support/data_folder.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace launcher;

namespace {

// Returns a reference into the list menuButtons() gives, so resolveTarget sees the same button the
// menu would use.
const MenuButton& buttonNamed(const char* control)
{
    // Matches the control name exactly, as a Latin-1 string, and the first match wins.
    for (const auto& b : menuButtons())
        if (b.control == QLatin1String(control))
            return b;
    // A name with no match in menuButtons() yields noticeButton() rather than failing.
    return noticeButton();
}

void makeFile(const QString& path)
{
    // One byte is enough, since the cases only check where resolveTarget finds a file, never what
    // it holds.
    test_support::writeAll(path, "x");
}

} // namespace

// Each row gives the FocusMove that focusMove returns for Enter and the four arrows, for one kind
// of control with its singleLine and keepListArrows flags.
TEST(KeyNavigation, enterAndArrowsMoveByKindOfControl)
{
    using K = NavigationKey;
    using M = FocusMove;
    struct Case {
        ControlKind kind;
        bool singleLine;
        bool keepListArrows;
        // M::None leaves the key to the control itself, as the row comments describe for a
        // button's Enter and a multi-line box's arrows.
        M enter, up, down, left, right;
    };
    const Case cases[] = {
        // A button keeps Enter (it presses the button); its arrows move.
        {ControlKind::Button, true, false, M::None, M::Previous, M::Next, M::Previous, M::Next},
        {ControlKind::CheckBox, true, false, M::Next, M::Previous, M::Next, M::Previous, M::Next},
        // A radio button's arrows stay within its group.
        {ControlKind::RadioButton, true, false, M::Next, M::None, M::None, M::None, M::None},
        {ControlKind::Entry, true, false, M::Next, M::Previous, M::Next, M::None, M::None},
        {ControlKind::TextBox, true, false, M::Next, M::Previous, M::Next, M::None, M::None},
        // Several lines: Enter breaks the line, the arrows move inside the text.
        {ControlKind::TextBox, false, false, M::None, M::None, M::None, M::None, M::None},
        {ControlKind::RichTextBox, false, false, M::None, M::None, M::None, M::None, M::None},
        {ControlKind::SpinBox, true, false, M::Next, M::None, M::None, M::None, M::None},
        {ControlKind::Combo, true, false, M::Next, M::None, M::None, M::None, M::None},
        {ControlKind::List, true, false, M::Next, M::None, M::None, M::Previous, M::Next},
        {ControlKind::DropList, true, true, M::Next, M::None, M::None, M::None, M::None},
        {ControlKind::Other, true, false, M::None, M::None, M::None, M::None, M::None},
    };
    for (const auto& c : cases) {
        // Tags failures with the kind's enum number. The two TextBox rows share that number and
        // differ only in singleLine.
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Binds the row's kind and flags so that only the key changes across the five checks.
        const auto move = [&](K key) {
            return focusMove(c.kind, key, c.singleLine, c.keepListArrows);
        };
        EXPECT_EQ(move(K::Enter), c.enter);
        EXPECT_EQ(move(K::Up), c.up);
        EXPECT_EQ(move(K::Down), c.down);
        EXPECT_EQ(move(K::Left), c.left);
        EXPECT_EQ(move(K::Right), c.right);
    }
}

TEST(LauncherMenu, programsAndDocumentsComeFromConfigurationOrBesideTheLauncher)
{
    test_support::DataFolder program;
    test_support::DataFolder executables;
    // The program folder comes first and the executable folder second. The install test below
    // passes <prefix>/bin in the second place.
    const LauncherFolders folders{program.path(), executables.path()};
    const QString stub = program.file(QStringLiteral("bin/vestrina-teste"));
    makeFile(stub);
    makeFile(executables.file(QStringLiteral("apagalote")));
    makeFile(program.file(QStringLiteral("Info.txt")));
    // Placed only in the executable folder. BUTTON7 looks in the program folder, misses, and
    // reports the program-folder path its case expects.
    makeFile(executables.file(QStringLiteral("Opiniao.txt")));   // documents are not there
    // Lines end in CRLF. Vestrina names the stub by its full path, while Tutorial names a bare
    // file, which BUTTON4 rejects as not complete.
    test_support::writeAll(program.file(QStringLiteral("vestrina.INI")),
                           QStringLiteral("[Programas]\r\nVestrina=%1\r\nTutorial=manual.chm\r\n")
                               .arg(stub)
                               .toUtf8());
    struct Case {
        const char* control;
        QString path;
        // An empty string means the target must resolve with no error at all.
        const char* errorPart;   // empty: it starts
    };
    const Case cases[] = {
        {"BUTTON1", stub, ""},
        {"BUTTON2", executables.file(QStringLiteral("apagalote")), ""},
        {"BUTTON8", program.file(QStringLiteral("Info.txt")), ""},
        {"BUTTON7", program.file(QStringLiteral("Opiniao.txt")), "arquivo não encontrado"},
        {"BUTTON4", {}, "não é completo"},   // a relative path is never looked for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const LaunchTarget t = resolveTarget(buttonNamed(c.control), folders);
        // Every case expects available, even the two with an error, so a missing or relative file
        // does not make the target unavailable here.
        EXPECT_TRUE(t.available);
        // BUTTON4 has no expected path, so only its error text is checked.
        if (!c.path.isEmpty()) {
            EXPECT_EQ(t.path, c.path);
        }
        // Tests the first character: a non-empty errorPart must appear inside the error, and an
        // empty one requires no error.
        if (*c.errorPart) {
            EXPECT_TRUE(t.error.contains(QString::fromUtf8(c.errorPart))) << t.error.toStdString();
        } else {
            EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        }
    }
}

// As installed: the programs in <prefix>/bin and their documents in <prefix>/share/doc/vestrina,
// with a program folder of the shop's that holds none; the manual is a web page.
TEST(LauncherMenu, theThreeDocumentsComeFromTheInstallWhenTheProgramFolderHasNone)
{
    test_support::DataFolder program;
    test_support::DataFolder prefix;
    // The executable folder is <prefix>/bin, which nothing has created yet, hence the mkpath on
    // the next line.
    const LauncherFolders folders{program.path(), prefix.file(QStringLiteral("bin"))};
    ASSERT_TRUE(QDir().mkpath(folders.executable));
    // The trailing slash lets each document name be appended with a plain +.
    const QString docs = prefix.file(QStringLiteral("share/doc/vestrina/"));
    for (const char* file : {"VESTRINA_TUTORIAL.html", "Opiniao.txt", "Info.txt"})
        makeFile(docs + QLatin1String(file));
    // Info.txt exists both here and under share/doc. The expected path is the program folder's
    // copy, while the other two documents exist only under share/doc.
    makeFile(program.file(QStringLiteral("Info.txt")));   // the shop's own comes first
    const struct {
        const char* control;
        QString path;
    } cases[] = {
        {"BUTTON4", docs + QStringLiteral("VESTRINA_TUTORIAL.html")},
        {"BUTTON7", docs + QStringLiteral("Opiniao.txt")},
        {"BUTTON8", program.file(QStringLiteral("Info.txt"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const LaunchTarget t = resolveTarget(buttonNamed(c.control), folders);
        EXPECT_EQ(t.kind, TargetKind::Document);
        EXPECT_EQ(t.path, c.path);
        EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    }
}

TEST(LauncherMenu, addressesComeOnlyFromConfigurationAndUnsetOnesAreUnavailable)
{
    test_support::DataFolder program;
    const LauncherFolders folders{program.path(), program.path()};
    // 300 'a's make the Licenca address longer than 255 characters.
    const QString longPath = QString(300, QLatin1Char('a'));
    test_support::writeAll(program.file(QStringLiteral("MEUSITE.INI")),
                           QStringLiteral("[Site]\r\nNome=Lavanderia Modelo\r\n"
                                          "Videos=https://videos.example.com/canal\r\n"
                                          "Licenca=www.example.com/%1\r\n"
                                          "Rede=file:///etc/passwd\r\n")
                               .arg(longPath)
                               .toUtf8());
    // The Nome key of [Site] becomes the address button's text.
    EXPECT_EQ(addressButtonText(program.path()), QStringLiteral("Lavanderia Modelo"));

    const LaunchTarget videos = resolveTarget(buttonNamed("BUTTON5"), folders);
    EXPECT_TRUE(videos.available && videos.error.isEmpty());
    EXPECT_EQ(videos.address, QUrl(QStringLiteral("https://videos.example.com/canal")));

    const LaunchTarget licence = resolveTarget(buttonNamed("BUTTON6"), folders);
    // Licenca has no scheme, and resolveTarget gives it http.
    EXPECT_EQ(licence.address.scheme(), QStringLiteral("http"));
    EXPECT_EQ(licence.address.toString().size(), 7 + 255) << "clipped to 255 characters";

    const LaunchTarget network = resolveTarget(buttonNamed("BUTTON9"), folders);
    // Rede is a file: address. BUTTON9 gets an error instead of an address to open.
    EXPECT_FALSE(network.error.isEmpty()) << "only web pages open";

    // MEUSITE.INI has no key for these two. Each resolves unavailable with an empty error, so an
    // unset address is disabled without a message.
    for (const char* unset : {"KTWSITE", "URL"}) {
        const LaunchTarget t = resolveTarget(buttonNamed(unset), folders);
        EXPECT_FALSE(t.available) << unset;
        EXPECT_TRUE(t.error.isEmpty()) << unset;
    }
}

TEST(LauncherSwitches, onlyTheSwitchesTheFileLacksAreWrittenBack)
{
    struct Case {
        const char* name;
        // The text is written as-is, and a null pointer skips the write, so that case starts with
        // no preferences.ini at all.
        const char* before;         // preferences.ini when the launcher ends; null: no file
        const char* after;
    };
    // With no file, all three switches are written with the default 1, in the order MessageHook,
    // StopHook, HaltHook.
    const Case cases[] = {
        {"no file", nullptr, "[0]\r\nMessageHook=1\r\nStopHook=1\r\nHaltHook=1\r\n"},
        {"a switch another program changed keeps its value",
         "[0]\r\nMessageHook=0\r\nStopHook=2\r\n",
         "[0]\r\nMessageHook=0\r\nStopHook=2\r\nHaltHook=1\r\n"},
        {"all there: nothing changes", "[0]\r\nMessageHook=1\r\nStopHook=1\r\nHaltHook=0\r\n",
         "[0]\r\nMessageHook=1\r\nStopHook=1\r\nHaltHook=0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::DataFolder program;
        const QString file = shell::preferencesFilePath(program.path());
        if (c.before)
            test_support::writeAll(file, c.before);
        // What the launcher read at its start: the defaults of a missing file.
        ASSERT_TRUE(shell::addMissingHookSwitches(program.path(), shell::HookSwitches{}));
        // Compares raw bytes, so the CRLF endings and the order of the keys both count.
        EXPECT_EQ(test_support::readAll(file), QByteArray(c.after));
    }
}
