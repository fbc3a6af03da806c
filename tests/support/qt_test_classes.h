#pragma once
// The Qt Test classes of a test folder make one program. Each class registers itself with
// UI_TEST_CLASS, in place of QTEST_MAIN, and the shared main (qt_test_main.cpp) runs the class
// its first argument names, alone in its process; the arguments after it go to Qt Test as they
// would to a program of that class alone:
//     orders_uitest OrderFormTest [test functions] [Qt Test options]

#include <QTest>

// The application QTEST_MAIN makes for the modules the test links, unless the file's tests name
// their own before this header.
#if defined(UI_TEST_APPLICATION)
#elif defined(QT_WIDGETS_LIB)
#include <QApplication>
#define UI_TEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#define UI_TEST_APPLICATION QGuiApplication
#else
#include <QCoreApplication>
#define UI_TEST_APPLICATION QCoreApplication
#endif

namespace test_support {

// Runs one test class as QTEST_MAIN's main would; argv[0] is the program.
using UiTestRun = int (*)(int argc, char** argv);

// Adds a class to the program's list under its name; true, for a static initialiser.
bool registerUiTest(const char* name, UiTestRun run);

} // namespace test_support

// A class's run with QTEST_MAIN's set-up: its initMain() if it has one, the application at 96
// dots per inch, the source path for QFINDTESTDATA.
#define UI_TEST_CLASS(TestClass)                                                                  \
    static int runUiTest_##TestClass(int argc, char** argv)                                      \
    {                                                                                             \
        QTest::Internal::callInitMain<TestClass>();                                               \
        UI_TEST_APPLICATION app(argc, argv);                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                  \
        TestClass tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                \
        return QTest::qExec(&tc, argc, argv);                                                     \
    }                                                                                             \
    [[maybe_unused]] static const bool uiTestRegistered_##TestClass =                             \
        test_support::registerUiTest(#TestClass, runUiTest_##TestClass);
