// The backup command (scripts/backup.py) run by root: refused at once in every form, with nothing
// read or changed; and the messages that name a file whose name is not UTF-8, run by the shop's
// user.
#include "tests/startup/backup_script_runs.h"
#include "tests/startup/whole_orders.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using startup_test::backupScript;
using startup_test::copies;
using startup_test::entriesOf;
using startup_test::runToEnd;
using startup_test::ScriptRun;
using startup_test::ShopGroup;
using startup_test::ShopUser;

namespace {

const QString RootRefusedText = QStringLiteral(
    "Este script não roda como root. Quem o roda é o dono da pasta de dados (o usuário do sistema "
    "da loja), na sessão desse usuário: as estações ao fechar, à mão ou pelo crontab desse "
    "usuário. Para rodá-lo à mão, entre no computador como esse usuário (não com su a partir do "
    "terminal do root) e rode-o de lá. Nada foi feito.\n");

} // namespace

// Root's run, in every form (a copy, one at closing, a restore, none named, a restore without its
// folder, words it does not know), with root as the real and effective user, as the effective one
// only or as the real one only: status 4 and one fixed message naming no path, before anything
// is read. Nothing is made nor changed: no copy, no lock file, no backup.log, no default
// destination in the home, no mark; no window program is started (one in PATH notes any start,
// with DISPLAY set); the program folder's GUARDIX.INI is never read (a pipe there would hold a
// reader until its end).
TEST(BackupScript, everyRunOfRootsIsRefusedAtOnceWithNothingReadNorChanged)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a run as root needs root";
    test_support::SharedFolder base;
    const QString data = base.file(QStringLiteral("dados"));
    const QString destination = base.file(QStringLiteral("copias"));
    const QString program = base.file(QStringLiteral("programa"));
    const QString home = base.file(QStringLiteral("casa"));
    ASSERT_TRUE(QDir().mkpath(destination) && QDir().mkpath(program) && QDir().mkpath(home)
                && QDir().mkpath(data));
    startup_test::seedWholeOrders(data, 1);
    // A whole copy of the folder, made by its owner's run, for the restores.
    ASSERT_TRUE(startup_test::giveTree(base.path(), ShopUser, ShopGroup));
    const ScriptRun made = runToEnd(backupScript(), {QStringLiteral("--destino"), destination, data});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    ASSERT_EQ(copies(destination).size(), 1);
    const QString copy = QDir(destination).filePath(copies(destination).front());
    ASSERT_TRUE(QFile::remove(QDir(destination).filePath(QStringLiteral("backup.log"))));
    ASSERT_TRUE(QFile::remove(QDir(destination).filePath(QStringLiteral("backup.lck"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(program).filePath(QStringLiteral("GUARDIX.INI")))
                           .constData(),
                       0644),
              0);
    const QString noted = base.file(QStringLiteral("janelas"));
    const QString bin = base.file(QStringLiteral("bin"));
    for (const char* name : {"zenity", "kdialog", "xmessage"}) {
        const QString window = QDir(bin).filePath(QString::fromLatin1(name));
        test_support::writeAll(window,
                               QStringLiteral("#!/bin/sh\necho \"$0\" >> '%1'\n").arg(noted).toUtf8());
        ASSERT_EQ(::chmod(QFile::encodeName(window).constData(), 0755), 0);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    env.insert(QStringLiteral("VESTRINA_JANELA_TESTE"), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("VESTRINA_PASTA_PROGRAMA"), program);
    env.insert(QStringLiteral("VESTRINA_BACKUP_DESTINO"), destination);
    const startup_test::Entries before = entriesOf(base.path());

    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    struct Who {
        const char* name;
        QStringList prefix;   // how the run is started
    };
    const Who users[] = {
        {"root", {}},
        {"root as the effective user only",
         {setpriv, QStringLiteral("--ruid=%1").arg(ShopUser), QStringLiteral("--euid=0"),
          QStringLiteral("--")}},
        {"root as the real user only",
         {setpriv, QStringLiteral("--ruid=0"), QStringLiteral("--euid=%1").arg(ShopUser),
          QStringLiteral("--")}},
    };
    struct Form {
        const char* name;
        QStringList arguments;
    };
    const Form forms[] = {
        {"a copy", {QStringLiteral("--destino"), destination, data}},
        {"a copy at closing", {QStringLiteral("--ao-fechar"), data}},
        {"a restore", {QStringLiteral("--restaurar"), copy, data}},
        {"a restore into a folder not there",
         {QStringLiteral("--restaurar"), copy, base.file(QStringLiteral("nova"))}},
        {"no folder named", {}},
        {"a restore without its folder", {QStringLiteral("--restaurar"), copy}},
        {"words it does not know", {QStringLiteral("--nada"), data}},
    };
    for (const Who& who : users) {
        for (const Form& form : forms) {
            SCOPED_TRACE(std::string(who.name) + ", " + form.name);
            QProcess script;
            script.setProcessEnvironment(env);
            const QStringList command = who.prefix + QStringList{backupScript()} + form.arguments;
            script.start(command.front(), command.mid(1));
            const ScriptRun run = startup_test::finish(script);
            EXPECT_EQ(run.exitCode, 4) << run.out.toStdString() << run.err.toStdString();
            EXPECT_EQ(run.err, RootRefusedText);
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            EXPECT_EQ(entriesOf(base.path()), before);
            EXPECT_FALSE(QFileInfo::exists(noted));
        }
    }
}

// A message that names a file whose name is not UTF-8 (a link or a pipe put in the data folder as
// "FOTOS/\xff.jpg", a data folder itself so named) names it with that byte written as "\xff", on
// the output, in backup.log and in the window, and the run ends with its status: refused (1)
// with nothing copied, or the copy made and told (0). Run as the shop's user where the tests run
// as root: the script refuses root.
TEST(BackupScript, aNameThatIsNotUtf8IsToldWithItsByteEscapedEverywhere)
{
    struct Case {
        const char* what;
        const char* folder;     // the data folder's name, as printf(1) writes it
        int (*plant)(const char* photo);
        int exitCode;
        const char* said;       // how what it says starts ("%1": the destination)
    };
    const Case cases[] = {
        {"um link \"FOTOS/\\xff.jpg\"", "dados", [](const char* p) { return ::symlink("x", p); },
         1,
         "\"FOTOS/\\xff.jpg\" na pasta de dados é um link simbólico; por segurança ele não é "
         "copiado. Nada foi copiado."},
        {"um pipe \"FOTOS/\\xff.jpg\"", "dados", [](const char* p) { return ::mkfifo(p, 0644); },
         1,
         "\"FOTOS/\\xff.jpg\" na pasta de dados não é um arquivo comum; por segurança ele não é "
         "copiado. Nada foi copiado."},
        {"uma foto \"FOTOS/\\xff.jpg\" na pasta \"dados-\\xff\"", "dados-\\377",
         [](const char* p) {
             const int fd = ::open(p, O_WRONLY | O_CREAT | O_EXCL, 0644);
             return fd >= 0 && ::write(fd, "foto", 4) == 4 ? ::close(fd) : -1;
         },
         0, "Cópia de segurança feita em %1/VESTRINA-"},
    };
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::SharedFolder base;
        const QString destination = base.file(QStringLiteral("copias"));
        ASSERT_TRUE(QDir().mkpath(destination));
        // The folder is made under a name Qt can write, then renamed to its own.
        const QString made = base.file(QStringLiteral("feita"));
        ASSERT_TRUE(QDir().mkpath(QDir(made).filePath(QStringLiteral("FOTOS"))));
        startup_test::seedWholeOrders(made, 1);
        const QByteArray data = QFile::encodeName(base.path()) + '/'
            + QByteArray(c.folder).replace("\\377", "\xff");
        ASSERT_EQ(::rename(QFile::encodeName(made).constData(), data.constData()), 0);
        ASSERT_EQ(c.plant((data + "/FOTOS/\xff.jpg").constData()), 0);
        // A window program that notes what it was given, the only one in PATH.
        const QString window = base.file(QStringLiteral("janela"));
        const QString zenity = base.file(QStringLiteral("bin/zenity"));
        test_support::writeAll(
            zenity, QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" >> '%1'\n").arg(window).toUtf8());
        ASSERT_EQ(::chmod(QFile::encodeName(zenity).constData(), 0755), 0);
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QStringList command{python, QStringLiteral(RUN_TO_LAST_CHILD)};
        if (root) {
            QProcess chown;
            chown.start(QStringLiteral("chown"),
                        {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(ShopUser).arg(ShopGroup),
                         base.path()});
            ASSERT_TRUE(chown.waitForFinished(20000) && chown.exitCode() == 0);
            command << QStandardPaths::findExecutable(QStringLiteral("setpriv"))
                    << QStringLiteral("--reuid=%1").arg(ShopUser)
                    << QStringLiteral("--regid=%1").arg(ShopGroup)
                    << QStringLiteral("--clear-groups");
        }
        command << backupScript() << QStringLiteral("--destino") << destination;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"),
                   QFileInfo(zenity).absolutePath() + QStringLiteral(":/usr/bin:/bin"));
        env.insert(QStringLiteral("VESTRINA_JANELA_TESTE"), QStringLiteral("1"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
        // The data folder's name is given by a shell: a QString cannot hold it.
        const ScriptRun run = runToEnd(
            python,
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("import os, sys; os.execv(sys.argv[2], sys.argv[2:] + "
                                       "[os.fsencode(sys.argv[1]) + b'/' + b'%1'])")
                            .arg(QString::fromLatin1(c.folder).replace(QStringLiteral("\\377"),
                                                                       QStringLiteral("\\xff"))),
                        base.path()}
                + command,
            env);
        QString said = QString::fromUtf8(c.said);
        if (said.contains(QStringLiteral("%1")))
            said = said.arg(destination);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE((c.exitCode == 0 ? run.out : run.err).startsWith(said))
            << run.out.toStdString() << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("Traceback"))) << run.err.toStdString();
        const QByteArray log = test_support::readAll(QDir(destination).filePath(
            QStringLiteral("backup.log")));
        EXPECT_TRUE(log.contains(said.toUtf8())) << log.toStdString();
        EXPECT_TRUE(log.contains("\\xff")) << log.toStdString();
        const QByteArray shown = QFileInfo::exists(window) ? test_support::readAll(window)
                                                           : QByteArray();
        EXPECT_TRUE(shown.contains(said.left(20).toUtf8())) << shown.toStdString();
        EXPECT_TRUE(shown.contains("\\xff")) << shown.toStdString();
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.out.contains(
                QStringLiteral("da pasta %1/dados-\\xff.").arg(base.path())))
                << run.out.toStdString();
            ASSERT_EQ(copies(destination).size(), 1);
            const QByteArray copied =
                QFile::encodeName(QDir(destination).filePath(copies(destination).front()))
                + "/FOTOS/\xff.jpg";
            EXPECT_EQ(::access(copied.constData(), F_OK), 0);
        } else {
            EXPECT_TRUE(copies(destination).isEmpty());
        }
        // What Qt cannot name is removed here; the rest goes with the temporary folder.
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(data.toStdString()), ignored);
        std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(destination)
                                                              .toStdString()),
                                    ignored);
    }
}
