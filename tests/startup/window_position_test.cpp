// Window position memory: what is written for each window state and what a stored section does
// to a window.
#include "startup/window_position.h"

#include "platform/ini/ini_document.h"
#include "platform/ini/ini_file.h"
#include "tests/support/data_folder.h"

#include <gtest/gtest.h>

#include <QStringList>

using startup::WindowRestoreSteps;
using startup::WindowState;

namespace {

std::optional<WindowRestoreSteps> stepsFor(const char* iniText, const WindowState& current,
                                           const std::optional<QRect>& area = {})
{
    const auto ini = platform::ini::IniDocument::fromText(QString::fromUtf8(iniText));
    return startup::windowRestoreSteps(ini, QStringLiteral("Main"), current, area);
}

} // namespace

TEST(WindowPosition, keysWrittenForEachWindowState)
{
    struct Case {
        WindowState window;
        const char* expected;   // the keys of the section, in name order
    };
    const Case cases[] = {
        {{false, false, true, 10, 20, 640, 480},
         "Height=480 Maximize=No Minimize=No Width=640 XPos=10 YPos=20"},
        {{false, false, false, 10, -20, 640, 480}, "Maximize=No Minimize=No XPos=10 YPos=-20"},
        {{true, false, true, 10, 20, 640, 480}, "Maximize=Yes Minimize=No"},
        {{false, true, true, -32000, -32000, 160, 28}, "Maximize=No Minimize=Yes"},
    };
    for (const auto& c : cases) {
        test_support::DataFolder folder;
        const QString ini = folder.file("vestrina.INI");
        // Keys of an earlier save that no longer apply are removed; other sections stay.
        ASSERT_TRUE(platform::ini::IniFile(ini).edit([](platform::ini::IniDocument& doc) {
            return doc.setValue("Main", "Maximize", "No") && doc.setValue("Main", "XPos", "1")
                && doc.setValue("Main", "YPos", "2") && doc.setValue("Main", "Width", "3")
                && doc.setValue("Main", "Height", "4");
        }));
        ASSERT_TRUE(platform::ini::IniFile(ini).setValue("Portas", "LPT1", "/dev/usb/lp0"));
        ASSERT_TRUE(startup::SaveWindowPosition("Main", ini, c.window));
        const auto doc = platform::ini::IniFile(ini).read();
        QStringList keys;
        for (const auto& entry : doc.entries("Main"))
            keys << entry.key + "=" + entry.value;
        keys.sort();
        EXPECT_EQ(keys.join(' ').toStdString(), c.expected);
        EXPECT_EQ(doc.value("Portas", "LPT1"), "/dev/usb/lp0");
    }
}

TEST(WindowPosition, aWindowClosedMaximizedReopensMaximizedAtItsDesignedPlace)
{
    test_support::DataFolder folder;
    const QString ini = folder.file("vestrina.INI");
    ASSERT_TRUE(startup::SaveWindowPosition("Main", ini, {true, false, true, 0, 0, 1920, 1000}));

    const WindowState designed{false, false, true, 50, 60, 800, 600};
    const auto steps = startup::RestoreWindowPosition("Main", ini, designed);
    ASSERT_TRUE(steps);
    EXPECT_TRUE(steps->maximize);
    EXPECT_FALSE(steps->unmaximize);
    EXPECT_FALSE(steps->x || steps->y || steps->width || steps->height);
}

TEST(WindowPosition, restoreStepsFollowTheStoredSection)
{
    const WindowState normal{false, false, true, 5, 5, 300, 200};
    const WindowState maximized{true, false, true, 0, 0, 1920, 1000};
    const WindowState fixedSize{false, false, false, 5, 5, 300, 200};

    // Nothing stored, or a "Maximize" value nobody wrote: the designed place stays.
    EXPECT_FALSE(stepsFor("", normal));
    EXPECT_FALSE(stepsFor("[Main]\nXPos=10\nYPos=20\n", normal));
    EXPECT_FALSE(stepsFor("[Main]\nMaximize=Talvez\nXPos=10\n", normal));
    EXPECT_FALSE(stepsFor("[Outra]\nMaximize=No\nXPos=10\n", normal));

    auto steps = stepsFor("[Main]\nMaximize=No\nMinimize=Yes\nXPos=10\nYPos=-20\nWidth=640\n"
                          "Height=480\n",
                          maximized);
    ASSERT_TRUE(steps);
    EXPECT_TRUE(steps->unmaximize);
    EXPECT_FALSE(steps->maximize);
    EXPECT_EQ(steps->x, 10);
    EXPECT_EQ(steps->y, -20);
    EXPECT_EQ(steps->width, 640);
    EXPECT_EQ(steps->height, 480);

    // A window of fixed size keeps its size; a window already maximized is not maximized again.
    steps = stepsFor("[Main]\nMaximize=No\nXPos=10\nYPos=20\nWidth=640\nHeight=480\n", fixedSize);
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->x, 10);
    EXPECT_FALSE(steps->width || steps->height);
    steps = stepsFor("[Main]\nMaximize=Yes\n", maximized);
    ASSERT_TRUE(steps);
    EXPECT_FALSE(steps->maximize || steps->unmaximize);

    // Each value is applied only when present and sound: garbage or a size of 0 is ignored.
    steps = stepsFor("[Main]\nMaximize=No\nXPos=abc\nYPos=30\nWidth=0\nHeight=-5\n", normal);
    ASSERT_TRUE(steps);
    EXPECT_FALSE(steps->x);
    EXPECT_EQ(steps->y, 30);
    EXPECT_FALSE(steps->width || steps->height);
}

TEST(WindowPosition, aPlaceOutOfSightIsNotRestored)
{
    const WindowState normal{false, false, true, 5, 5, 300, 200};
    const QRect screen(0, 0, 1280, 1024);
    const char* onSecondScreen = "[Main]\nMaximize=No\nXPos=2000\nYPos=100\nWidth=640\n"
                                 "Height=480\n";
    auto steps = stepsFor(onSecondScreen, normal, screen);
    ASSERT_TRUE(steps);
    EXPECT_FALSE(steps->x || steps->y);
    EXPECT_EQ(steps->width, 640);

    // Partly visible is still reachable, so the stored place is kept.
    steps = stepsFor("[Main]\nMaximize=No\nXPos=1000\nYPos=-100\n", normal, screen);
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->x, 1000);
    EXPECT_EQ(steps->y, -100);
}
