#pragma once
// A program started with an owner-password file it has to refuse says so and ends; core dumps
// were already off by then, both limits. Used by the tests of the programs that start alone.

#include "tests/support/data_folder.h"
#include "tests/support/qt_waits.h"
#include "tests/support/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <functional>

namespace test_support {

inline void checkStartsWithCoreDumpsOff(const std::function<int()>& programMain)
{
    rlimit before{};
    QCOMPARE(::getrlimit(RLIMIT_CORE, &before), 0);
    if (before.rlim_max == 0)
        QSKIP("core dumps are off for good in this environment already");
    const rlimit some{std::min<rlim_t>(rlim_t{1} << 20, before.rlim_max), before.rlim_max};
    QCOMPARE(::setrlimit(RLIMIT_CORE, &some), 0);

    DataFolder config;
    QVERIFY(QDir().mkpath(config.file(QStringLiteral("vestrina/DONOS.INI"))));   // not a file
    QString told;
    int end = 0;
    {
        const ScopedEnvironment configHome("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        whenShown<QMessageBox>([&told](QMessageBox& box) {
            told = box.windowTitle();
            QTest::keyClick(&box, Qt::Key_Return);
        });
        end = programMain();
    }

    QCOMPARE(end, 1);
    QCOMPARE(told, QStringLiteral("Senhas dos Donos"));
    rlimit after{};
    QCOMPARE(::getrlimit(RLIMIT_CORE, &after), 0);
    QCOMPARE(after.rlim_cur, rlim_t{0});
    QCOMPARE(after.rlim_max, rlim_t{0});
}

} // namespace test_support
