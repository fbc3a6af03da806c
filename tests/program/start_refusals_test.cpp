// The three programs refusing to start, each before anything else: run by root (a real and an
// effective user id of 0, an effective one alone as a set-user-ID copy runs, a real one alone),
// started from a copy that carries privileges of its file (set-group-ID, set-user-ID of another
// user, a file capability), or started where their display cannot be opened (none named, one
// where nothing answers, another user's session). Each ends with its status and says why on
// stderr, in Portuguese, and nothing appears or changes in its program folder, its data folder
// or the home the environment names; none of them holds anything it could have read that would
// let it through.
#include "platform/process/display_check.h"
#include "platform/process/ui/root_refusal.h"

#include "tests/program/program_folders.h"
#include "tests/support/files.h"
#include "tests/support/private_x_server.h"
#include "tests/support/shared_folder.h"
#include "tests/support/shop_user_runs.h"
#include "tests/support/wait_bound.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <map>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

struct Program {
    const char* name;
    const char* path;
};
const Program Programs[] = {
    {"vestrina", VESTRINA_PROGRAM},
    {"menu_vesk", MENU_VESK_PROGRAM},
    {"apagalote", APAGALOTE_PROGRAM},
};

// A shop as a first start finds it, the shop user's: a program folder whose vestrina.INI names
// the data folder, to open without asking, an empty data folder and the user's home, where every
// program keeps settings of its own. A program that went on would write in one of them.
struct FirstStart {
    FirstStart()
    {
        for (const QString& folder : {programFolder, data, home})
            QDir().mkpath(folder);
        program_test::writeProgramIni(programFolder, data, 1);
        for (const QString& folder : {programFolder, data, home})
            EXPECT_TRUE(test_support::giveToShopUser(folder));
        before = test_support::folderEntries(root.path());
    }

    // The caller's environment with the program's folders, on the offscreen platform; none of
    // the caller's own per-user folders.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home);
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                     "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(variable));
        env.insert(QStringLiteral("VESTRINA_PASTA_PROGRAMA"), programFolder);
        env.insert(QStringLiteral("TMPDIR"), home);
        return env;
    }

    bool untouched() const { return test_support::folderEntries(root.path()) == before; }

    test_support::SharedFolder root;
    const QString programFolder = root.file(QStringLiteral("programa"));
    const QString data = root.file(QStringLiteral("dados"));
    const QString home = root.file(QStringLiteral("home"));
    std::map<QString, QByteArray> before;
};

struct Outcome {
    bool finished = false;
    int exitCode = -1;   // -1: it did not end by itself (a signal, Qt's abort)
    QString out;
    QString err;
};

Outcome runStopped(const FirstStart& shop, const QProcessEnvironment& env,
                   const QStringList& command)
{
    QProcess run;
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(shop.programFolder);
    run.start(command.front(), command.mid(1));
    Outcome outcome;
    outcome.finished = run.waitForFinished(test_support::WaitBoundMs);
    if (!outcome.finished) {
        run.kill();
        run.waitForFinished(10000);
    }
    outcome.exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    outcome.out = QString::fromUtf8(run.readAllStandardOutput());
    outcome.err = QString::fromUtf8(run.readAllStandardError());
    return outcome;
}

// Each program's refusal: the status, the words alone on stderr, nothing on stdout, nothing in
// the shop's folders.
void expectRefused(const FirstStart& shop, const Outcome& outcome, int status,
                   const QString& words)
{
    ASSERT_TRUE(outcome.finished) << "it went on";
    EXPECT_EQ(outcome.exitCode, status) << outcome.err.toStdString();
    EXPECT_EQ(outcome.err, words + QLatin1Char('\n')) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
    EXPECT_TRUE(shop.untouched());
}

} // namespace

TEST(RootRefusal, everyProgramRunAsRootStopsFirstAndTouchesNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the ways of being root need root to be taken on";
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
    for (const Program& program : Programs) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(program.name) + ", " + way.name);
            FirstStart shop;
            const Outcome outcome = runStopped(
                shop, shop.environment(),
                test_support::withUserIds(way.real, way.effective,
                                          QString::fromLatin1(program.path),
                                          {QStringLiteral("--sair-apos-abrir")}));
            expectRefused(shop, outcome, platform::process::RootRefusedExitCode, refusal);
        }
    }
}

// A copy of a program given privileges of its own file, started by the shop's user: the C
// library's secure execution (AT_SECURE), whatever the ids then are.
TEST(RootRefusal, everyCopyCarryingPrivilegesIsRefusedAsRootIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a privileged copy needs root";
    struct Kind {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        const char* capability;   // given by setcap, or none
    };
    const Kind kinds[] = {
        {"set-group-ID of root's group", 0, 0, 02755, nullptr},
        {"set-user-ID of another user (daemon)", 1, 1, 04755, nullptr},
        {"a file capability", 0, 0, 0755, "cap_dac_read_search+ep"},
    };
    const QString refusal = QString::fromUtf8(platform::process::PrivilegedStartRefusedText);
    ASSERT_FALSE(refusal.contains(QLatin1Char('/')));   // it names no folder
    for (const Program& program : Programs) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(program.name) + ", " + kind.name);
            FirstStart shop;
            struct statvfs mount {};
            ASSERT_EQ(::statvfs(QFile::encodeName(shop.root.path()).constData(), &mount), 0);
            if (mount.f_flag & ST_NOSUID)
                GTEST_SKIP() << "the temporary folder's file system ignores set-id bits";
            const QString copy = shop.root.file(QStringLiteral("copia"));
            ASSERT_TRUE(QFile::copy(QString::fromLatin1(program.path), copy));
            const QByteArray path = QFile::encodeName(copy);
            ASSERT_EQ(::chown(path.constData(), kind.owner, kind.group), 0);
            ASSERT_EQ(::chmod(path.constData(), kind.mode), 0);
            if (kind.capability) {
                QProcess setcap;
                setcap.start(QStringLiteral("setcap"),
                             {QString::fromLatin1(kind.capability), copy});
                ASSERT_TRUE(setcap.waitForFinished(test_support::WaitBoundMs)
                            && setcap.exitStatus() == QProcess::NormalExit
                            && setcap.exitCode() == 0)
                    << "setcap (bash scripts/install-deps.sh): "
                    << setcap.readAllStandardError().toStdString();
            }
            shop.before = test_support::folderEntries(shop.root.path());

            const Outcome outcome =
                runStopped(shop, shop.environment(),
                           test_support::asShopUser(copy, {QStringLiteral("--sair-apos-abrir")}));
            expectRefused(shop, outcome, platform::process::RootRefusedExitCode, refusal);
        }
    }
}

// Started by the shop's user where no window can be shown: the status of a refused start and
// which display could not be opened, why, and what to do; before Qt, which would abort in
// English.
TEST(NoDisplay, everyProgramSaysWhyItCannotOpenItsDisplayAndEndsWithOne)
{
    using platform::process::DisplayCheck;
    using platform::process::DisplayProblem;
    // Another user's graphical session: its display lets in only the clients that show its
    // cookie, which is in that user's own file. runuser, su and sudo leave DISPLAY and
    // XAUTHORITY as they were; the shop's user cannot read that file. A test not run as root has
    // no other user to be: an Xauthority without the cookie stands for it.
    test_support::PrivateXServer session;
    ASSERT_FALSE(session.display().isEmpty()) << "Xvfb: " << session.log().toStdString();
    const QString sessionCookie =
        ::geteuid() == 0 ? session.xauthority() : QStringLiteral("/dev/null");
    const passwd* entry = ::getpwuid(::geteuid() == 0 ? test_support::ShopUserId : ::getuid());
    ASSERT_TRUE(entry);
    const std::string user = entry->pw_name;
    const QString noServer = QStringLiteral(":7919");
    ASSERT_FALSE(QFile::exists(QStringLiteral("/tmp/.X11-unix/X7919")));

    struct Way {
        const char* name;
        QString display;
        QString xauthority;
        DisplayCheck check;
    };
    const Way ways[] = {
        {"DISPLAY unset (a text console, ssh, su -)", {}, {},
         {DisplayProblem::NoneNamed, "DISPLAY", ""}},
        {"DISPLAY naming no server", noServer, {},
         {DisplayProblem::NoServer, "DISPLAY", noServer.toStdString()}},
        {"another user's session, as runuser leaves it", session.display(), sessionCookie,
         {DisplayProblem::Refused, "DISPLAY", session.display().toStdString()}},
    };
    for (const Program& program : Programs) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(program.name) + ", " + way.name);
            FirstStart shop;
            QProcessEnvironment env = shop.environment();
            for (const char* variable : {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "DISPLAY",
                                         "XAUTHORITY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
                env.remove(QString::fromLatin1(variable));
            if (!way.display.isEmpty())
                env.insert(QStringLiteral("DISPLAY"), way.display);
            if (!way.xauthority.isEmpty())
                env.insert(QStringLiteral("XAUTHORITY"), way.xauthority);
            const Outcome outcome = runStopped(
                shop, env,
                test_support::asShopUser(QString::fromLatin1(program.path),
                                         {QStringLiteral("--sair-apos-abrir")}));
            expectRefused(shop, outcome, platform::process::NoDisplayExitCode,
                          QString::fromStdString(platform::process::noDisplayText(way.check, user)));
        }
    }
}
