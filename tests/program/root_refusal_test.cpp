// The three programs run by root: with a real and an effective user id of 0, with an effective
// one alone (as a set-user-ID copy runs), or with a real one alone, each stops before anything
// else. It ends with the status of its own, says on stderr who runs the programs (no path), and
// nothing appears or changes in its program folder, its data folder or the home the environment
// names; none of them holds anything it could have read that would let it through.
#include "platform/process/ui/root_refusal.h"

#include "tests/program/program_folders.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"
#include "tests/support/shop_user_runs.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

TEST(RootRefusal, everyProgramRunAsRootStopsFirstAndTouchesNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the ways of being root need root to be taken on";
    struct Program {
        const char* name;
        const char* path;
    };
    const Program programs[] = {
        {"vestrina", VESTRINA_PROGRAM},
        {"menu_vesk", MENU_VESK_PROGRAM},
        {"apagalote", APAGALOTE_PROGRAM},
    };
    struct Way {
        const char* name;
        uid_t real;
        uid_t effective;
    };
    const Way ways[] = {
        {"real and effective id 0", 0, 0},
        {"effective id 0 alone", test_support::ShopUserId, 0},
        {"real id 0 alone", 0, test_support::ShopUserId},
    };
    const QString refusal = QString::fromUtf8(platform::process::RootRefusedText);
    ASSERT_FALSE(refusal.contains(QLatin1Char('/')));   // it names no folder
    for (const Program& program : programs) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(program.name) + ", " + way.name);
            // A shop as a first start finds it, the shop user's: a program folder whose
            // vestrina.INI names the data folder, to open without asking, an empty data folder
            // and the user's home, where every program keeps settings of its own. Whatever the
            // ids it ran with, a program that went on would write in one of them.
            test_support::SharedFolder root;
            const QString programFolder = root.file(QStringLiteral("programa"));
            const QString data = root.file(QStringLiteral("dados"));
            const QString home = root.file(QStringLiteral("home"));
            for (const QString& folder : {programFolder, data, home})
                QDir().mkpath(folder);
            program_test::writeProgramIni(programFolder, data, 1);
            for (const QString& folder : {programFolder, data, home})
                ASSERT_TRUE(test_support::giveToShopUser(folder));
            const auto before = test_support::folderEntries(root.path());

            QProcess run;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("HOME"), home);
            for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                         "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
                env.remove(QString::fromLatin1(variable));
            env.insert(QStringLiteral("VESTRINA_PASTA_PROGRAMA"), programFolder);
            env.insert(QStringLiteral("TMPDIR"), home);
            run.setProcessEnvironment(env);
            run.setWorkingDirectory(programFolder);
            const QStringList command = test_support::withUserIds(
                way.real, way.effective, QString::fromLatin1(program.path),
                {QStringLiteral("--sair-apos-abrir")});
            run.start(command.front(), command.mid(1));
            Outcome outcome;
            outcome.finished = run.waitForFinished(60000);
            if (!outcome.finished) {
                run.kill();
                run.waitForFinished(10000);
            }
            outcome.exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
            outcome.out = QString::fromUtf8(run.readAllStandardOutput());
            outcome.err = QString::fromUtf8(run.readAllStandardError());

            ASSERT_TRUE(outcome.finished) << "it went on";
            EXPECT_EQ(outcome.exitCode, platform::process::RootRefusedExitCode)
                << outcome.err.toStdString();
            EXPECT_EQ(outcome.err, refusal + QLatin1Char('\n')) << outcome.err.toStdString();
            EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
            EXPECT_TRUE(test_support::folderEntries(root.path()) == before);
        }
    }
}
