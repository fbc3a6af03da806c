// The backup command (scripts/backup.py) run as root where a shop user has put things in its way:
// the window programs and libraries its PATH and environment name, a link in place of a folder
// root gave it, a link to the script in its own folder, a process of that user's on root's
// terminal; and the messages that name a file whose name is not UTF-8, run as anyone.
#include "platform/tables/restore_mark.h"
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
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using startup_test::accountName;
using startup_test::backupScript;
using startup_test::copies;
using startup_test::entriesOf;
using startup_test::giveTree;
using startup_test::rootsFolder;
using startup_test::runToEnd;
using startup_test::ScriptRun;
using startup_test::ShopGroup;
using startup_test::ShopServer;
using startup_test::ShopUser;

namespace {

// A shop user's desktop as root meets it when it keeps that user's environment (Debian's `su`
// without "-"): a folder of the user's whose bin/, first in PATH, holds a `zenity`, a `kdialog`
// and an `xmessage` of its own, each noting who ran it and with what (then ending at once), and
// GTK, GIO and XDG variables naming the user's folders, with DISPLAY set.
struct ShopDesktop {
    QString home;
    QString shown;   // what the window programs noted: "janela de UID", then the arguments
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    explicit ShopDesktop(const ShopServer& server)
    {
        home = server.path("home-loja");
        shown = QDir(home).filePath(QStringLiteral("janelas"));
        const QString bin = QDir(home).filePath(QStringLiteral("bin"));
        EXPECT_TRUE(QDir().mkpath(bin));
        for (const char* name : {"zenity", "kdialog", "xmessage"}) {
            const QString program = QDir(bin).filePath(QString::fromLatin1(name));
            test_support::writeAll(program, QStringLiteral("#!/bin/sh\n{ echo \"janela de $(id "
                                                           "-u)\"; printf '%s|' \"$0\" \"$@\"; "
                                                           "echo; } >> '%1'\n")
                                                .arg(shown)
                                                .toUtf8());
            EXPECT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
        }
        for (const char* folder : {"gtk/modules", "gio/modules", "share"})
            EXPECT_TRUE(QDir().mkpath(QDir(home).filePath(QString::fromLatin1(folder))));
        EXPECT_TRUE(giveTree(home, ShopUser, ShopGroup));
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + QFileInfo(python).absolutePath()
                                               + QStringLiteral(":/usr/bin:/bin"));
        env.insert(QStringLiteral("VESTRINA_JANELA_TESTE"), QStringLiteral("1"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
        env.insert(QStringLiteral("GTK_MODULES"), QStringLiteral("loja"));
        env.insert(QStringLiteral("GTK_PATH"), QDir(home).filePath(QStringLiteral("gtk")));
        env.insert(QStringLiteral("GIO_EXTRA_MODULES"),
                   QDir(home).filePath(QStringLiteral("gio/modules")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"),
                   QDir(home).filePath(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
    }

    // The users the window programs ran as, one for each window started.
    QStringList windowUsers() const
    {
        QStringList users;
        for (const QByteArray& line : windows().split('\n'))
            if (line.startsWith("janela de "))
                users << QString::fromLatin1(line.mid(10));
        return users;
    }
    QByteArray windows() const
    {
        return QFileInfo::exists(shown) ? test_support::readAll(shown) : QByteArray();
    }
};

// The backup command run to the end of every process it started, a window left open on its own
// included (run_to_last_child.py): what a window program noted is then all there is. `asUser`:
// the uid and gid to run as (0: as the test runs).
ScriptRun runToLastChild(const QStringList& arguments, const QProcessEnvironment& env,
                         uid_t asUser = 0, gid_t asGroup = 0)
{
    QStringList command{QStringLiteral(RUN_TO_LAST_CHILD)};
    if (asUser != 0)
        command << QStandardPaths::findExecutable(QStringLiteral("setpriv"))
                << QStringLiteral("--reuid=%1").arg(asUser)
                << QStringLiteral("--regid=%1").arg(asGroup) << QStringLiteral("--clear-groups");
    return runToEnd(QStandardPaths::findExecutable(QStringLiteral("python3")),
                    command << backupScript() << arguments, env);
}

// A folder of root's alone (0755) with a shop's data folder in it.
QString rootsDataFolder(const ShopServer& server)
{
    const QString data = server.path("dados-do-root");
    EXPECT_TRUE(rootsFolder(data, 0755));
    startup_test::seedWholeOrders(data, 1);
    return data;
}

const QString RootNeedsFolderText = QStringLiteral(
    "Como root, a cópia só é feita da pasta de dados dada no comando (backup.py PASTA_DE_DADOS): o "
    "GUARDIX.INI da pasta do programa, onde ela seria procurada, pode ser mudado pelos usuários "
    "da loja. Nada foi copiado.\n");

} // namespace

// Run as root with a shop user's PATH, DISPLAY set and its output not a terminal, the copy starts
// no program of that user's, nor one the user's GTK and GIO variables would load code into: no
// window before the run has become the data folder's owner (no data folder named, even with a
// GUARDIX.INI naming one; a missing one; a restore without its folder; a folder of root's that
// another user writes), and none from a run that stays root on a folder of root's, which says its
// outcome on its output and in backup.log. Once the run is the owner's, the window is that
// user's own, as it is for the user's own runs.
TEST(BackupScript, aRootRunStartsNoWindowProgramOfTheCallersWhileItIsRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "what root starts matters only to a run as root";
    struct Setup {
        QStringList arguments;
        int exitCode;
        QString err;            // all the run says on its error output (empty: not checked)
        QString out = {};       // how its output starts (empty: nothing)
        QStringList windows = {};   // who each window ran as
        QString log = {};       // a backup.log that holds the outcome
        uid_t asUser = 0;
        QProcessEnvironment env = {};
    };
    struct Case {
        const char* what;
        std::function<Setup(ShopServer&, ShopDesktop&)> setUp;
    };
    const QString shop = QString::number(ShopUser);
    const Case cases[] = {
        {"nenhuma pasta de dados dada, um GUARDIX.INI da pasta do programa nomeando uma",
         [](ShopServer& s, ShopDesktop& d) {
             const QString program = s.path("programa");
             test_support::writeAll(QDir(program).filePath(QStringLiteral("GUARDIX.INI")),
                                    QStringLiteral("[Diretório Cópia]\nDiretórioPath=%1\n")
                                        .arg(s.data)
                                        .toUtf8());
             EXPECT_TRUE(giveTree(program, ShopUser, ShopGroup));
             Setup setup{{QStringLiteral("--destino"), s.destination}, 1, RootNeedsFolderText};
             setup.env = d.env;
             setup.env.insert(QStringLiteral("VESTRINA_PASTA_PROGRAMA"), program);
             return setup;
         }},
        {"uma pasta de dados que não existe",
         [](ShopServer& s, ShopDesktop&) {
             return Setup{{QStringLiteral("--destino"), s.destination, s.path("nao-existe")},
                          1,
                          QStringLiteral("A pasta de dados \"%1\" não existe.\n")
                              .arg(s.path("nao-existe"))};
         }},
        {"--restaurar sem a pasta de dados",
         [](ShopServer& s, ShopDesktop&) {
             return Setup{{QStringLiteral("--restaurar"), s.destination}, 1, QString()};
         }},
        {"uma pasta de dados do root que o grupo da loja grava",
         [](ShopServer& s, ShopDesktop&) {
             const QString data = rootsDataFolder(s);
             EXPECT_EQ(::chown(QFile::encodeName(data).constData(), 0, ShopGroup), 0);
             EXPECT_EQ(::chmod(QFile::encodeName(data).constData(), 0775), 0);
             return Setup{{QStringLiteral("--destino"), s.destination, data}, 1, QString()};
         }},
        {"uma pasta de dados do root copiada como root",
         [](ShopServer& s, ShopDesktop&) {
             const QString destination = s.path("copias-do-root");
             EXPECT_TRUE(rootsFolder(destination, 0700));
             Setup setup{{QStringLiteral("--destino"), destination, rootsDataFolder(s)}, 0,
                         QString(),
                         QStringLiteral("Cópia de segurança feita em %1/VESTRINA-")
                             .arg(destination)};
             setup.log = QDir(destination).filePath(QStringLiteral("backup.log"));
             return setup;
         }},
        {"uma pasta de dados do root, o destino dado não existe",
         [](ShopServer& s, ShopDesktop&) {
             const QString destination = s.path("disco-desligado");
             return Setup{{QStringLiteral("--destino"), destination, rootsDataFolder(s)}, 1,
                          QStringLiteral("O destino \"%1\" não existe: ligue o disco de cópia ou "
                                         "crie a pasta. Nada foi copiado.\n")
                              .arg(destination)};
         }},
        // The window programs are there, and run by the runs that show a window.
        {"o usuário da loja, na sua pasta de dados",
         [&](ShopServer& s, ShopDesktop&) {
             Setup setup{{QStringLiteral("--destino"), s.destination, s.data}, 0, QString(),
                         QStringLiteral("Cópia de segurança feita em %1/VESTRINA-")
                             .arg(s.destination),
                         {shop}};
             setup.asUser = ShopUser;
             return setup;
         }},
        {"root, na pasta de dados da loja: a janela, depois de passar a ser o dono",
         [&](ShopServer& s, ShopDesktop&) {
             return Setup{{QStringLiteral("--destino"), s.destination, s.data}, 0, QString(),
                          QStringLiteral("Cópia de segurança feita em %1/VESTRINA-")
                              .arg(s.destination),
                          {shop}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopServer server;
        ShopDesktop desktop(server);
        Setup setup = c.setUp(server, desktop);
        if (setup.env.isEmpty())
            setup.env = desktop.env;
        const startup_test::Entries dataBefore = entriesOf(server.data);
        const ScriptRun run = runToLastChild(setup.arguments, setup.env, setup.asUser,
                                             setup.asUser ? ShopGroup : 0);
        EXPECT_EQ(run.exitCode, setup.exitCode) << run.out.toStdString() << run.err.toStdString();
        if (!setup.err.isEmpty()) {
            EXPECT_EQ(run.err, setup.err);
        } else if (setup.exitCode != 0) {
            EXPECT_TRUE(run.err.contains(QStringLiteral("Nada foi"))) << run.err.toStdString();
        }
        EXPECT_TRUE(setup.out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(setup.out))
            << run.out.toStdString();
        EXPECT_EQ(desktop.windowUsers(), setup.windows) << desktop.windows().toStdString();
        if (!setup.log.isEmpty()) {
            EXPECT_TRUE(test_support::readAll(setup.log).contains(setup.out.toUtf8()))
                << test_support::readAll(setup.log).toStdString();
        }
        if (setup.exitCode != 0) {
            EXPECT_TRUE(copies(server.destination).isEmpty());
            EXPECT_EQ(entriesOf(server.data), dataBefore);
        }
    }
}

// A message that names a file whose name is not UTF-8 (a link or a pipe put in the data folder as
// "FOTOS/\xff.jpg", a data folder itself so named) names it with that byte written as "\xff", on
// the output, in backup.log and in the window, and the run ends with its status: refused (1)
// with nothing copied, or the copy made and told (0). Run as the shop's user where the tests run
// as root: a run as root shows no window.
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

// Run as root, the README's restore step 2 makes a folder in the shop user's destination and gives
// it to that user (the data folder's owner, as whom the copy is made); the user swaps it for a
// link to another user's home, a folder in it, or a service's settings. The copy is refused
// naming the link and where it leads, with no advice to give that folder to the shop's user (a
// technician runs what the message prints); nothing is made there, nor changed.
TEST(BackupScript, aRootCopyLedByTheShopUsersLinkToAnotherUsersFolderGivesNoFolderAway)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "where a shop user's link leads a copy matters only to a copy run as root";
    struct Case {
        const char* what;
        const char* top;        // the other user's folder, in the server's folder
        const char* target;     // where the link leads, in it
        uid_t owner;            // the other user (daemon; www-data)
        mode_t mode;            // the target's
    };
    const Case cases[] = {
        {"a pasta pessoal de outro usuário", "home-outro", "", 1, 0755},
        {"uma pasta privada dentro dela", "home-outro", "privado", 1, 0700},
        {"a pasta de configuração de um serviço", "etc-servico", "", 33, 0755},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopServer server;
        const QString top = server.path(c.top);
        const QString target = QDir(top).filePath(QString::fromLatin1(c.target));
        test_support::writeAll(QDir(target).filePath(QStringLiteral("config")), "de outro\n");
        ASSERT_TRUE(giveTree(top, c.owner, c.owner));
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.mode), 0);
        const startup_test::Entries theirs = entriesOf(top);
        // Made by root and given to the shop's user, then swapped by that user for a link.
        const QString step2 = QDir(server.destination).filePath(QStringLiteral("danificada"));
        ASSERT_TRUE(QDir().mkdir(step2));
        ASSERT_EQ(::chown(QFile::encodeName(step2).constData(), ShopUser, ShopGroup), 0);
        ASSERT_TRUE(QDir().rename(step2, step2 + QStringLiteral(".velha")));
        ASSERT_TRUE(QFile::link(target, step2));
        ASSERT_EQ(::lchown(QFile::encodeName(step2).constData(), ShopUser, ShopGroup), 0);

        const ScriptRun run = runToEnd(backupScript(),
                                       {QStringLiteral("--destino"), step2, server.data});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.err,
                  QStringLiteral(
                      "Não foi possível usar o destino \"%1\": o caminho passa pelo link "
                      "simbólico \"%1\", do usuário %2, e leva à pasta \"%3\", do usuário %4; a "
                      "cópia é feita pelo usuário %2, dono da pasta de dados, que não pode gravar "
                      "ali. Por segurança, não dê essa pasta a esse usuário: o link pode ter sido "
                      "posto para levar a cópia até ela. Veja quem fez o link e para onde ele "
                      "leva, e dê como destino uma pasta desse usuário sem link no caminho; então "
                      "repita a cópia. Nada foi copiado.\n")
                      .arg(step2, accountName(ShopUser), QFileInfo(target).canonicalFilePath(),
                           accountName(c.owner)));
        EXPECT_FALSE(run.err.contains(QStringLiteral("chown"))) << run.err.toStdString();
        EXPECT_EQ(entriesOf(top), theirs);
    }
}

// Run as root through a link root made in the shop user's folder, the script is refused (that
// user could swap the link), with the advice to run it by its installed path: not to give that
// folder to root, which would take it from its user. Through root's link in a folder of root's
// it runs.
TEST(BackupScript, aRootRunThroughALinkInTheShopUsersFolderIsToldToUseTheInstalledPath)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "what root runs matters only to a run as root";
    struct Case {
        const char* what;
        const char* folder;     // where root puts the link, in the server's folder
        int exitCode;
        QString err;
    };
    ShopServer server;
    const QString inShops = QDir(server.media).filePath(QStringLiteral("backup.py"));
    ASSERT_TRUE(rootsFolder(server.path("atalhos"), 0755));
    const Case cases[] = {
        {"na pasta do usuário da loja", "midia", 1,
         QStringLiteral(
             "Por segurança, este script não roda como root: a pasta \"%1\" é do usuário %2, que "
             "pode mudá-la (o que outro usuário pusesse ali rodaria como root). Rode o script "
             "pelo caminho em que ele está instalado, \"%3\", não pelo link \"%4\", que fica "
             "nessa pasta (não tire a pasta do seu usuário); confira se o que está ali é o que "
             "foi instalado (ou instale de novo) e repita. Os programas e este script ficam numa "
             "pasta só do root; a pasta do programa, que os usuários da loja gravam, fica fora "
             "dela (veja a instalação no README). Nada foi feito.\n")
             .arg(server.media, accountName(ShopUser), backupScript(), inShops)},
        {"numa pasta do root", "atalhos", 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString link = server.path(c.folder) + QStringLiteral("/backup.py");
        ASSERT_TRUE(QFile::link(backupScript(), link));   // root's
        const startup_test::Entries shops = entriesOf(server.media);
        const ScriptRun run =
            runToEnd(link, {QStringLiteral("--destino"), server.destination, server.data});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.err, c.err);
        if (c.exitCode != 0) {
            EXPECT_EQ(entriesOf(server.media), shops);
        }
        EXPECT_TRUE(QFile::remove(link));
    }
}

// The commands a message gives root to complete a restore cut short in the shop's folder (the
// script's copy refused on the marked folder, and the programs, give it) are root's own run of
// the installed script, with no runuser, su or sudo -u in them: that run does the work as the
// folder's owner inside its own process, which that user can neither trace nor reach root's
// terminal through. Each is typed in root's shell on a terminal of its own, with the shop user's
// moves made while the run, already that user's, restores: out of root's session, the user tries
// to open the run's terminal through /proc (to push a line into its input with TIOCSTI) and to
// attach to it (ptrace); neither is allowed, nothing reaches root's shell, and the restore
// completes.
TEST(BackupScript, aCommandGivenToRootHandsRootsTerminalToNoShopUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a command typed by root is run only as root";
    // The script beside the programs, in a folder of root's alone, as the install puts it.
    const test_support::SharedFolder programsFolder;
    const QString installed = programsFolder.file(QStringLiteral("backup.py"));
    ASSERT_TRUE(QFile::copy(backupScript(), installed));
    ASSERT_EQ(::chmod(QFile::encodeName(installed).constData(), 0755), 0);
    const QString script = QLatin1Char('\'') + QFileInfo(installed).canonicalFilePath()
        + QLatin1Char('\'');
    // Where the command is typed as root, and what follows it.
    const auto commandIn = [](const QString& said, const QString& from, const QString& to) {
        const qsizetype at = said.indexOf(from);
        if (at < 0)
            return QString();
        const qsizetype begin = at + from.size();
        return said.mid(begin, said.indexOf(to, begin) - begin);
    };
    struct Case {
        const char* what;
        std::function<QString(const ShopServer&)> command;
    };
    const Case cases[] = {
        {"a do script, na recusa da cópia",
         [&](const ShopServer& s) {
             const ScriptRun refused =
                 runToEnd(installed, {QStringLiteral("--destino"), s.destination, s.data});
             EXPECT_EQ(refused.exitCode, 3) << refused.err.toStdString();
             return commandIn(refused.err, QStringLiteral("(no terminal, como root: "),
                              QStringLiteral(");"));
         }},
        {"a dos programas",
         [&](const ShopServer& s) {
             const auto found = platform::tables::unfinishedRestore(s.data);
             EXPECT_TRUE(found);
             return found ? commandIn(platform::tables::unfinishedRestoreText(
                                          s.data, *found, true, programsFolder.path()),
                                      QStringLiteral("(no terminal, como root):\n\n"),
                                      QStringLiteral("\n"))
                          : QString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopServer server;
        const ScriptRun made = runToEnd(
            backupScript(), {QStringLiteral("--destino"), server.destination, server.data});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        const QString copy = QDir(server.destination).filePath(copies(server.destination).front());
        const QString mark = QDir(server.data).filePath(QStringLiteral("RESTAURACAO.INCOMPLETA"));
        test_support::writeAll(mark, QStringLiteral("{\"formato\": 2, \"copia\": \"%1\"}\n")
                                         .arg(QFileInfo(copy).canonicalFilePath())
                                         .toUtf8());
        ASSERT_EQ(::chown(QFile::encodeName(mark).constData(), ShopUser, ShopGroup), 0);
        QString command = c.command(server);
        for (const char* other : {"runuser", "su ", "sudo"})
            EXPECT_FALSE(command.contains(QLatin1String(other))) << command.toStdString();
        ASSERT_TRUE(command.startsWith(script)) << command.toStdString();

        // The shop user's tries, from a session of its own, against the run that restores (the
        // process whose command line names the moves), noted in its folder.
        const QString tries = QDir(server.media).filePath(QStringLiteral("tentativas"));
        const QString attack = QDir(server.media).filePath(QStringLiteral("ataque.py"));
        test_support::writeAll(
            attack,
            QStringLiteral(
                "import ctypes, fcntl, os, sys, termios\n"
                "os.setsid()\n"
                "pid = os.getppid()\n"
                "while b'backup_with_moves' not in open('/proc/%d/cmdline' % pid, 'rb').read():\n"
                "    pid = int(open('/proc/%d/stat' % pid).read().rsplit(')', 1)[1].split()[1])\n"
                "said = ['uid %d' % os.getuid(), 'alvo %d' % os.stat('/proc/%d' % pid).st_uid]\n"
                "try:\n"
                "    fd = os.open('/proc/%d/fd/0' % pid, os.O_RDWR | os.O_NOCTTY)\n"
                "    for b in b\"echo INJE''TADO\\n\":\n"
                "        fcntl.ioctl(fd, termios.TIOCSTI, bytes([b]))\n"
                "    said.append('terminal aberto')\n"
                "except OSError as e:\n"
                "    said.append('terminal recusado %d' % e.errno)\n"
                "libc = ctypes.CDLL(None, use_errno=True)\n"
                "said.append('ptrace %d %d' % (libc.ptrace(16, pid, None, None), "
                "ctypes.get_errno()))\n"
                "open('%1', 'w').write('\\n'.join(said) + '\\n')\n")
                .arg(tries)
                .toUtf8());
        ASSERT_TRUE(giveTree(server.media, ShopUser, ShopGroup));
        command.replace(0, script.size(),
                        QStringLiteral("python3 '%1' 'restore_file:1:antes:exec python3 %2 "
                                       "</dev/null' %3")
                            .arg(QStringLiteral(BACKUP_WITH_MOVES), attack, script));

        const ScriptRun typed = runToEnd(QStandardPaths::findExecutable(QStringLiteral("python3")),
                                         {QStringLiteral(ROOT_TERMINAL), command});
        ASSERT_EQ(typed.exitCode, 0) << typed.out.toStdString() << typed.err.toStdString();
        EXPECT_TRUE(typed.out.contains(QStringLiteral("\nstatus 0\n"))) << typed.out.toStdString();
        EXPECT_TRUE(typed.out.contains(QStringLiteral("Restauração feita")))
            << typed.out.toStdString();
        EXPECT_FALSE(typed.out.contains(QStringLiteral("INJETADO"))) << typed.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(mark));
        EXPECT_EQ(QString::fromUtf8(test_support::readAll(tries)),
                  QStringLiteral("uid %1\nalvo %1\nterminal recusado 13\nptrace -1 1\n")
                      .arg(ShopUser));
    }
}

// A command the script gives root names the script by its path only where root alone can change
// it and every folder on its way (the installed one, beside the programs): the shop user's own
// copy of the script, run by that user on the shop's folder a restore was cut short in, gives
// the command with a placeholder, where the install puts the script and why this one does not
// serve; the installed one, run by the same user, names itself.
TEST(BackupScript, aCommandForRootNamesOnlyAScriptRootAloneCanChange)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the shop user's runs are made from root";
    ShopServer server;
    const QString mark = QDir(server.data).filePath(QStringLiteral("RESTAURACAO.INCOMPLETA"));
    const QString copy =
        QDir(server.destination).filePath(QStringLiteral("VESTRINA-2026-12-15-070000"));
    test_support::writeAll(mark,
                           QStringLiteral("{\"formato\": 2, \"copia\": \"%1\"}\n").arg(copy).toUtf8());
    ASSERT_EQ(::chown(QFile::encodeName(mark).constData(), ShopUser, ShopGroup), 0);
    const QString shops = QDir(server.media).filePath(QStringLiteral("backup.py"));
    ASSERT_TRUE(QFile::copy(backupScript(), shops));
    ASSERT_TRUE(giveTree(shops, ShopUser, ShopGroup));
    const QString elsewhere = QDir(server.media).filePath(QStringLiteral("outro-destino"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    ASSERT_TRUE(giveTree(elsewhere, ShopUser, ShopGroup));
    const QString command = QStringLiteral("'%1' --restaurar '%2' '%3'");
    const struct {
        const char* what;
        QString script;
        QString said;   // what the refusal gives as the command, with what follows it
    } cases[] = {
        {"a cópia do script do usuário da loja", shops,
         command.arg(QStringLiteral("/caminho/do/backup.py"), copy, server.data)
             + QStringLiteral(", com o script instalado no lugar de \"/caminho/do/backup.py\": a "
                              "instalação o põe ao lado dos programas, em bin/backup.py, numa "
                              "pasta só do root, e este, \"%1\", não serve para o root, pois a "
                              "pasta \"%2\" é do usuário %3, que pode mudá-la); se essa cópia")
                   .arg(shops, server.media, accountName(ShopUser))},
        {"o script instalado", backupScript(),
         command.arg(QFileInfo(backupScript()).canonicalFilePath(), copy, server.data)
             + QStringLiteral("); se essa cópia")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScriptRun refused = runToEnd(
            QStandardPaths::findExecutable(QStringLiteral("setpriv")),
            {QStringLiteral("--reuid=%1").arg(ShopUser), QStringLiteral("--regid=%1").arg(ShopGroup),
             QStringLiteral("--clear-groups"), c.script, QStringLiteral("--destino"), elsewhere,
             server.data});
        EXPECT_EQ(refused.exitCode, 3) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("(no terminal, como root: ") + c.said))
            << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains(QLatin1Char('\'') + shops + QLatin1Char('\'')))
            << refused.err.toStdString();
    }
}

// Run as root, the restore opens the data folder one level at a time from /, each level checked to
// be what it looked at before: a level the shop user swaps between that look and its open, for
// another folder or for a link to another user's folder, is refused as a way that changed, with
// nothing of the shop's folder, of what was swapped in or of the other user's folder changed, and
// no mark anywhere.
TEST(BackupScript, aRootRestoreRefusesALevelSwappedBetweenItsLookAndItsOpen)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "how root opens the way to the data folder matters only to a run as root";
    struct Case {
        const char* what;
        const char* swap;   // the shop user's shell command: "%1" the level, "%2" the other's
    };
    const Case cases[] = {
        {"por outra pasta", "mv '%1' '%1.velha' && mkdir '%1' && echo nova > '%1/nova.txt'"},
        {"por um link para a pasta de outro usuário", "mv '%1' '%1.velha' && ln -s '%2' '%1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopServer server;
        const ScriptRun made = runToEnd(backupScript(), {QStringLiteral("--destino"),
                                                         server.destination, server.data});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        ASSERT_EQ(copies(server.destination).size(), 1);
        const QString copy = QDir(server.destination).filePath(copies(server.destination).front());
        // The shop's folder in a folder of the shop user's, who may rename what is in it.
        const QString home = server.path("loja");
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(giveTree(home, ShopUser, ShopGroup));
        const QString level = QFileInfo(home).canonicalFilePath() + QStringLiteral("/dados");
        ASSERT_TRUE(QDir().rename(server.data, level));
        const QString theirs = server.path("do-outro");
        test_support::writeAll(QDir(theirs).filePath(QStringLiteral("carta.txt")), "do outro");
        ASSERT_TRUE(giveTree(theirs, 1, 1));
        ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0700), 0);
        const startup_test::Entries shops = entriesOf(level);
        const startup_test::Entries others = entriesOf(theirs);
        // The level is the last of the path: its open is the last one of the way.
        const qsizetype opens = level.split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
        const QString move = QStringLiteral("open_folder_in:%1:antes:").arg(opens)
            + QString::fromLatin1(c.swap).arg(level, theirs);

        const ScriptRun run =
            runToEnd(QStandardPaths::findExecutable(QStringLiteral("python3")),
                     {QStringLiteral(BACKUP_WITH_MOVES), move, backupScript(),
                      QStringLiteral("--restaurar"), copy, level});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.err.toStdString(),
                  QStringLiteral("A pasta \"%1\", no caminho da pasta de dados, mudou enquanto a "
                                 "restauração a abria (foi trocada por outra pasta ou por um "
                                 "link): por segurança, a restauração não segue o que está ali "
                                 "agora. Veja quem mudou a pasta e repita a restauração. Nada foi "
                                 "restaurado.\n")
                      .arg(level)
                      .toStdString());
        EXPECT_EQ(entriesOf(level + QStringLiteral(".velha")), shops);
        EXPECT_EQ(entriesOf(theirs), others);
        if (!QFileInfo(level).isSymLink()) {
            EXPECT_EQ(QDir(level).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("nova.txt")});
        }
    }
}
