// Start benchmark: vestrina started offscreen as the operator starts it, on an install of its
// own whose preserved data folder holds every registered table (sealed ones included), timed
// from the start of the process to its login window on screen. The login window must
// show within 1 s (the median of the starts); the owner keys are derived meanwhile, and the time
// each process took to end (which waits for them) is printed beside it. The program says which
// window it opened from a timer of 50 ms, so each figure may be up to 50 ms late. The programs
// refuse root: run by root, the benchmark starts vestrina as the user nobody (the tests'
// as_user launcher), its install given to that user.

#include "benchmarks/summary.h"
#include "platform/tables/table.h"
#include "startup/table_registry.h"
#include "tests/support/session_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t ShopUser = 65534;   // "nobody", the shop's user of a run as root

constexpr int Starts = 5;
constexpr double LimitSeconds = 1.0;
const QByteArray LoginShown = "janela aberta: shell::SplashLogin";

struct Install {
    QTemporaryDir root;
    QString program = root.filePath(QStringLiteral("programa"));
    QString data = root.filePath(QStringLiteral("dados"));
    QString home = root.filePath(QStringLiteral("home"));

    Install()
    {
        if (!root.isValid())
            benchmarks::die("no temporary folder");
        for (const QString& folder : {program, data})
            QDir().mkpath(folder);
        test_support::makeSessionFolders(home);
        QFile ini(QDir(program).filePath(QStringLiteral("vestrina.INI")));
        if (!ini.open(QIODevice::WriteOnly))
            benchmarks::die("cannot write vestrina.INI");
        ini.write(QStringLiteral("[Preserved]\r\nGLO:DefaultPath=%1\r\nGLO:SetDefaultPath=1\r\n")
                      .arg(data)
                      .toUtf8());
        // The shop's tables, as a folder in use holds them (default owner passwords).
        platform::tables::TableSet set(data);
        for (const platform::tables::TableDecl* decl : startup::registeredDeclarations())
            benchmarks::check(set.instance(*decl).create(), "create a registered table");
        if (::geteuid() == 0)
            giveToShopUser();
    }

    // The install, the user nobody's; the temporary folder above it open to every user.
    void giveToShopUser() const
    {
        if (::chmod(QFile::encodeName(root.path()).constData(), 0755) != 0)
            benchmarks::die("cannot open the temporary folder to the user nobody");
        for (const QString& folder : {program, data, home}) {
            QStringList paths{folder};
            QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                paths << it.next();
            for (const QString& path : paths)
                if (::lchown(QFile::encodeName(path).constData(), ShopUser, ShopUser) != 0)
                    benchmarks::die("cannot give " + path.toStdString() + " to the user nobody");
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VESTRINA_PASTA_PROGRAMA"), program);
        test_support::putSessionFolders(env, home);
        return env;
    }
};

struct StartTimes {
    double loginShown = 0;
    double ended = 0;
};

// One start: seconds to the login window and to the end of the process.
StartTimes start(const Install& install)
{
    QProcess process;
    process.setProcessEnvironment(install.environment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(install.program);
    QElapsedTimer clock;
    clock.start();
    if (::geteuid() == 0)
        process.start(QStringLiteral(AS_USER_PROGRAM),
                      {QString::number(ShopUser), QString::number(ShopUser),
                       QStringLiteral(VESTRINA_PROGRAM), QStringLiteral("--sair-apos-abrir")});
    else
        process.start(QStringLiteral(VESTRINA_PROGRAM), {QStringLiteral("--sair-apos-abrir")});
    QByteArray output;
    StartTimes t;
    while (t.loginShown == 0 && process.waitForReadyRead(30000)) {
        output += process.readAll();
        if (output.contains(LoginShown))
            t.loginShown = double(clock.nsecsElapsed()) / 1e9;
    }
    if (!process.waitForFinished(30000))
        process.kill();
    t.ended = double(clock.nsecsElapsed()) / 1e9;
    output += process.readAll();
    if (t.loginShown == 0)
        benchmarks::die("the login window did not show:\n" + output.toStdString());
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    Install install;
    std::vector<double> shown;
    std::printf("start -> login window, offscreen (%d starts on one install)\n", Starts);
    for (int i = 0; i < Starts; ++i) {
        const StartTimes t = start(install);
        shown.push_back(t.loginShown);
        std::printf("  start %d: login window at %.3f s, process ended at %.3f s\n", i + 1,
                    t.loginShown, t.ended);
    }
    std::vector<double> sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    benchmarks::Verdict verdict;
    char figures[160];
    std::snprintf(figures, sizeof figures,
                  "median %.3f s, best %.3f s, worst %.3f s (target < %.1f s)", median,
                  sorted.front(), sorted.back(), LimitSeconds);
    verdict.expect("start -> login window within 1 s", median < LimitSeconds, figures);
    verdict.print();
    return 0;
}
