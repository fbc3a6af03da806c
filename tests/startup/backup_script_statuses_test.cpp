// What each exit status of the backup command means, as the documents give them: arguments it
// does not take end with words of its own and status 5 (2 is "in use"); a restore ends with 2
// only with nothing removed and no mark left, and once anything is removed whatever stops it is
// a stopped restore (status 1, the folder marked, the command that completes it); a station at
// work on a table the copy brings meets it held; a copy that does not fit on the data folder's
// disk is refused before anything is removed.
#include "tests/startup/backup_script_runs.h"
#include "tests/startup/whole_orders.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace startup_test;

namespace {

const QString RestoreMark = QStringLiteral("RESTAURACAO.INCOMPLETA");

// The command line a message gives, on the line after the words that lead to it.
QString commandLine(const QString& said)
{
    const QString lead = QStringLiteral("digite no terminal:\n");
    const qsizetype at = said.indexOf(lead);
    if (at < 0)
        return {};
    return said.mid(at + lead.size()).section(QLatin1Char('\n'), 0, 0);
}

} // namespace

// Arguments the script does not take end in Portuguese, with the usage and status 5, before
// anything is read or made: never argparse's English, nor its status 2, which the documents give
// to a system in use. An option given in part ("--dest") is no option.
TEST(BackupScriptStatuses, argumentsNotTakenEndWithWordsAndAStatusOfTheirOwn)
{
    ShopServer server;
    struct Case {
        const char* what;
        QStringList arguments;
        QString cause;
    };
    const Case cases[] = {
        {"opção que não existe", {QStringLiteral("--copiar"), server.data},
         QStringLiteral("a opção \"--copiar\" não existe")},
        {"opção dada em parte",
         {QStringLiteral("--dest"), server.destination, server.data},
         QStringLiteral("a opção \"--dest\" não existe")},
        {"--destino sem valor", {server.data, QStringLiteral("--destino")},
         QStringLiteral("a opção --destino pede um valor, no argumento seguinte (um nome que "
                        "começa com \"-\" é dado como \"./-…\")")},
        {"cópia que começa com -",
         {QStringLiteral("--restaurar"), QStringLiteral("-rf"), server.data},
         QStringLiteral("a opção --restaurar pede um valor, no argumento seguinte (um nome que "
                        "começa com \"-\" é dado como \"./-…\")")},
        {"uma pasta a mais", {server.data, server.media},
         QStringLiteral("há argumentos demais (\"%1\")").arg(server.media)},
        {"--restaurar com --destino",
         {QStringLiteral("--restaurar"), server.destination, QStringLiteral("--destino"),
          server.destination, server.data},
         QStringLiteral("--restaurar não se usa com --destino nem com --ao-fechar")},
        // An empty value (an empty variable of a crontab line) is no value: never the option
        // left out, which would copy where nobody asked, or make a copy in place of a restore.
        {"--restaurar vazio", {QStringLiteral("--restaurar"), QString(), server.data},
         QStringLiteral("a opção --restaurar pede um valor, e o valor dado está vazio")},
        {"--restaurar= vazio", {QStringLiteral("--restaurar="), server.data},
         QStringLiteral("a opção --restaurar pede um valor, e o valor dado está vazio")},
        {"--destino vazio", {QStringLiteral("--destino"), QString(), server.data},
         QStringLiteral("a opção --destino pede um valor, e o valor dado está vazio")},
        {"--destino= vazio", {QStringLiteral("--destino="), server.data},
         QStringLiteral("a opção --destino pede um valor, e o valor dado está vazio")},
        {"pasta de dados vazia", {QString()},
         QStringLiteral("a pasta de dados foi dada vazia (\"\")")},
        {"--restaurar sem a pasta de dados", {QStringLiteral("--restaurar"), server.destination},
         QStringLiteral("--restaurar pede também a pasta de dados em que a cópia vai ser posta, "
                        "depois da cópia")},
        // After "--" every word is a folder, whatever it starts with: "--" is no option.
        {"-- e duas pastas", {QStringLiteral("--"), QStringLiteral("./-x"), QStringLiteral("-y")},
         QStringLiteral("há argumentos demais (\"-y\")")},
    };
    // A desktop's window program, which a run without a terminal would start: arguments not
    // taken are said on the output alone, as every argument error is.
    test_support::SharedFolder tools;
    const QString windowSaid = tools.file(QStringLiteral("xmessage.args"));
    test_support::writeAll(tools.file(QStringLiteral("xmessage")),
                           QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n")
                               .arg(windowSaid)
                               .toUtf8());
    ASSERT_EQ(::chmod(QFile::encodeName(tools.file(QStringLiteral("xmessage"))).constData(), 0755),
              0);
    ASSERT_EQ(::chmod(QFile::encodeName(tools.path()).constData(), 0777), 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VESTRINA_JANELA_TESTE"), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    env.insert(QStringLiteral("PATH"), tools.path() + QStringLiteral(":/usr/bin:/bin"));
    const Entries before = entriesOf(server.base.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScriptRun run = runToEnd(backupScript(), c.arguments, env);
        EXPECT_EQ(run.exitCode, 5) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.err, QStringLiteral("Os argumentos não foram entendidos: %1. Nada foi "
                                          "feito.\nUso:\n"
                                          "  backup.py [--destino PASTA] [--ao-fechar] "
                                          "[PASTA_DE_DADOS]\n"
                                          "  backup.py --restaurar COPIA PASTA_DE_DADOS\n")
                               .arg(c.cause));
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(windowSaid))
            << test_support::readAll(windowSaid).toStdString();
        EXPECT_EQ(entriesOf(server.base.path()), before);
    }
}

// A file of a station's made during the emptying, once something is already removed (in a
// sub-folder the emptying has not reached yet): the restore stops as any failure stops it, with
// status 1, the folder marked and the command that completes it on a line of its own; never
// status 2, which says nothing was removed. The command, typed, completes the restore.
TEST(BackupScriptStatuses, aFileMadeOnceTheEmptyingRemovedSomethingIsARestoreStopped)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the shop user's station beside a restore is played from root";
    ShopServer server;
    const QString copy = copyOf(server.data, server.destination);
    ASSERT_FALSE(copy.isEmpty());
    const QString made = QDir(server.data).filePath(QStringLiteral("sub/NOVA.TPS"));
    const ScriptRun run =
        runWithMoves({QStringLiteral("remove_file:1:depois:printf 'linha' > '%1'").arg(made)},
                     {QStringLiteral("--restaurar"), copy, server.data});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("A restauração parou: \"%1\"").arg(made)))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("A pasta de dados %1 ficou em parte apagada, "
                                                "marcada como restauração incompleta")
                                     .arg(server.data)))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("Nada foi restaurado"))) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(server.data).filePath(RestoreMark)));
    const QString command = commandLine(run.err);
    ASSERT_FALSE(command.isEmpty()) << run.err.toStdString();
    const ScriptRun typed = runToEnd(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=%1").arg(ShopUser), QStringLiteral("--regid=%1").arg(ShopGroup),
         QStringLiteral("--clear-groups"), QStringLiteral("sh"), QStringLiteral("-c"), command});
    EXPECT_EQ(typed.exitCode, 0) << command.toStdString() << typed.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(server.data).filePath(RestoreMark)));
    EXPECT_EQ(dataFiles(server.data), dataFiles(copy));
}

// A station whose start looked at the folder before the restore marked it, and that makes a
// table the copy brings and the folder lacks (the closed-dates table, made on its first use)
// while the folder is emptied: the restore holds the copy's tables with the folder's own before
// the mark, so the station cannot take the table's creation (it never says "criando") and makes
// nothing; the restore puts the copy's table in place. Never a table's creation taken by a
// station in a folder being emptied, which stops the restore where nothing of the copy is in yet.
TEST(BackupScriptStatuses, aTableTheCopyBringsIsHeldBeforeTheFolderIsEmptied)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the shop user's station beside a restore is played from root";
    ShopServer server;
    const QString station = sharedCopy(QStringLiteral(OPENING_CHILD));
    // The station's creation, as the shop's user: it takes the creation, then makes the table.
    const QString creation =
        QStringLiteral("printf 'cria\\n' | '%1' '%2' FECHAMENTO criando").arg(station, server.data);
    const ScriptRun first = runToEnd(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=%1").arg(ShopUser), QStringLiteral("--regid=%1").arg(ShopGroup),
         QStringLiteral("--clear-groups"), QStringLiteral("sh"), QStringLiteral("-c"), creation});
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
    const QString table = QDir(server.data).filePath(QStringLiteral("FECHAMEN.TPS"));
    ASSERT_TRUE(QFileInfo::exists(table));
    const QString copy = copyOf(server.data, server.destination);
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_TRUE(QFile::remove(table));
    QFile::remove(table + QStringLiteral(".lck"));

    const QString said = QDir(server.media).filePath(QStringLiteral("estacao.txt"));
    const ScriptRun run = runWithMoves(
        {QStringLiteral("remove_file:1:depois:%1 > '%2' 2>&1; true").arg(creation, said)},
        {QStringLiteral("--restaurar"), copy, server.data});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(said));
    EXPECT_FALSE(test_support::readAll(said).contains("criando")) << test_support::readAll(said).toStdString();
    EXPECT_EQ(dataFiles(server.data), dataFiles(copy));
    EXPECT_FALSE(QFileInfo::exists(QDir(server.data).filePath(RestoreMark)));
}

// A data folder on a disk of its own of `bytes`, and beside it (on the test's disk) a folder to
// copy from and the copies' destination.
namespace {

struct SmallDiskFolders {
    explicit SmallDiskFolders(int bytes) : small(disk, bytes) {}
    bool made() const
    {
        return QDir().mkpath(origin) && QDir().mkpath(destination) && QDir().mkpath(data);
    }

    test_support::SharedFolder base;
    const QString disk = base.file(QStringLiteral("disco"));
    test_support::SmallDisk small;
    const QString origin = base.file(QStringLiteral("origem"));
    const QString destination = base.file(QStringLiteral("backup"));
    const QString data = QDir(disk).filePath(QStringLiteral("dados"));
};

} // namespace

// A copy larger than the room the data folder's disk will have (what is free there, with what
// the emptying gives back) is refused before anything is removed: "Nada foi restaurado", the
// folder as it was.
TEST(BackupScriptStatuses, aCopyThatDoesNotFitIsRefusedBeforeAnythingIsRemoved)
{
    SmallDiskFolders folders(1 << 20);
    if (!folders.small.active())
        GTEST_SKIP() << "a disk of its own needs root";
    ASSERT_TRUE(folders.made());
    const test_support::SharedFolder& base = folders.base;
    const QString& origin = folders.origin;
    const QString& destination = folders.destination;
    const QString& data = folders.data;
    startup_test::seedWholeOrders(origin, 2);
    test_support::writeAll(QDir(origin).filePath(QStringLiteral("FOTOS/GRANDE.JPG")),
                           QByteArray(3 << 20, 'f'));
    startup_test::seedWholeOrders(data, 2);
    ASSERT_TRUE(giveTree(base.path(), ShopUser, ShopGroup));
    const QString copy = copyOf(origin, destination);
    ASSERT_FALSE(copy.isEmpty());
    const Entries before = withoutLocks(entriesOf(data));
    const ScriptRun run = runToEnd(backupScript(), {QStringLiteral("--restaurar"), copy, data});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("A cópia \"%1\" não cabe no disco da pasta de "
                                                  "dados \"%2\"")
                                       .arg(copy, data)))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("Nada foi restaurado.\n"))) << run.err.toStdString();
    EXPECT_EQ(withoutLocks(entriesOf(data)), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(data).filePath(RestoreMark)));
}

// The crontab line the README and BACKUP.md give (the same line in both): five time fields, an
// hour of the night, then the installed script with "--destino" naming the copy disk and the
// data folder. Run as cron runs it (the shop's user, no terminal, no display), with this test's
// folders in place of the example's, it makes the copy, and its outcome is in backup.log in the
// destination.
TEST(BackupScriptStatuses, theDocumentsCrontabLineCopiesAndLogsWithoutADisplay)
{
    const QRegularExpression line(QStringLiteral(
        "\n    (\\d{1,2}) (\\d{1,2}) \\* \\* \\* (/opt/vestrina/bin/backup\\.py --destino (\\S+) "
        "(\\S+))\n"));
    QStringList found;
    for (const char* document : {README_FILE, BACKUP_DOC_FILE}) {
        const QString text = QString::fromUtf8(test_support::readAll(QString::fromUtf8(document)));
        EXPECT_TRUE(text.contains(QStringLiteral("crontab -e"))) << document;
        const QRegularExpressionMatch m = line.match(text);
        ASSERT_TRUE(m.hasMatch()) << document;
        EXPECT_LT(m.captured(1).toInt(), 60);
        EXPECT_LT(m.captured(2).toInt(), 24);
        EXPECT_EQ(m.captured(4), QStringLiteral("/media/backup"));
        EXPECT_EQ(m.captured(5), QStringLiteral("/srv/vestrina/dados"));
        found << m.captured(0);
    }
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0], found[1]);
    if (::geteuid() != 0)
        GTEST_SKIP() << "cron's run as the shop's user is played from root";
    ShopServer server;
    QString command = line.match(found[0]).captured(3);
    command.replace(QStringLiteral("/opt/vestrina/bin/backup.py"), backupScript());
    command.replace(QStringLiteral("/media/backup"), server.destination);
    command.replace(QStringLiteral("/srv/vestrina/dados"), server.data);
    QProcessEnvironment env;   // cron's: no display, no terminal
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), server.base.path());
    const ScriptRun run = runToEnd(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=%1").arg(ShopUser), QStringLiteral("--regid=%1").arg(ShopGroup),
         QStringLiteral("--clear-groups"), QStringLiteral("sh"), QStringLiteral("-c"),
         command + QStringLiteral(" < /dev/null")},
        env);
    EXPECT_EQ(run.exitCode, 0) << command.toStdString() << run.err.toStdString();
    ASSERT_EQ(copies(server.destination).size(), 1);
    const QByteArray log =
        test_support::readAll(QDir(server.destination).filePath(QStringLiteral("backup.log")));
    EXPECT_TRUE(QString::fromUtf8(log).contains(
        QStringLiteral("Cópia de segurança feita em %1/%2")
            .arg(server.destination, copies(server.destination).front())))
        << log.toStdString();
}

// A folder under the mark's name that keeps a table's lock file (a station's, which the restore
// never removes) cannot give the mark its place: the restore says why in words (errno 39,
// "a pasta não está vazia"), never by the system's number, and removes nothing.
TEST(BackupScriptStatuses, aFolderUnderTheMarksNameThatCannotBeEmptiedIsSaidInWords)
{
    ShopServer server;
    const QString copy = copyOf(server.data, server.destination);
    ASSERT_FALSE(copy.isEmpty());
    const QString underMark = QDir(server.data).filePath(RestoreMark);
    test_support::writeAll(QDir(underMark).filePath(QStringLiteral("T01.TPS.lck")), "");
    ASSERT_TRUE(giveTree(server.data, ShopUser, ShopGroup));
    const Entries before = withoutLocks(entriesOf(server.data));
    const ScriptRun run =
        runToEnd(backupScript(), {QStringLiteral("--restaurar"), copy, server.data});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.err, QStringLiteral("Não foi possível restaurar: não foi possível apagar "
                                      "\"%1\" (a pasta não está vazia). Nada foi restaurado.\n")
                           .arg(underMark));
    EXPECT_EQ(withoutLocks(entriesOf(server.data)), before);
}

// The room a restore needs counts the mark's own block, which stays on the disk from the first
// removal to the last file: with the room free exactly that of the copy's files, the restore is
// refused before anything is removed, and the data folder stays as it was byte for byte, lock
// files included (none made for the copy's tables, which it lacks); with one block more, the
// copy is restored whole.
TEST(BackupScriptStatuses, theRoomARestoreNeedsCountsItsMarkAndARefusalLeavesTheFolderAsItWas)
{
    SmallDiskFolders folders(4 << 20);
    if (!folders.small.active())
        GTEST_SKIP() << "a disk of its own needs root";
    ASSERT_TRUE(folders.made());
    const test_support::SharedFolder& base = folders.base;
    const QString& disk = folders.disk;
    const QString& origin = folders.origin;
    const QString& destination = folders.destination;
    const QString& data = folders.data;
    startup_test::seedWholeOrders(origin, 2);
    test_support::writeAll(QDir(origin).filePath(QStringLiteral("FOTOS/0001.JPG")),
                           QByteArray(100000, 'f'));
    test_support::writeAll(QDir(data).filePath(QStringLiteral("ANTIGA.TPS")), "tabela antiga");
    ASSERT_TRUE(giveTree(base.path(), ShopUser, ShopGroup));
    const QString copy = copyOf(origin, destination);
    ASSERT_FALSE(copy.isEmpty());
    // The disk's room, in its blocks: what the copy's files take there, and what is free.
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(QFile::encodeName(disk).constData(), &fs), 0);
    const long long block = static_cast<long long>(fs.f_frsize);
    long long copysBlocks = 0;
    for (const auto& [name, bytes] : dataFiles(copy))
        copysBlocks += (bytes.size() + block - 1) / block;
    struct stat old {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(data).filePath(QStringLiteral("ANTIGA.TPS")))
                         .constData(),
                     &old),
              0);
    const long long freedBlocks = static_cast<long long>(old.st_blocks) * 512 / block;
    const QString filler = QDir(disk).filePath(QStringLiteral("enchimento"));
    // Fills the disk so that `blocks` are free, the old table's own given back by the emptying.
    const auto leaveFree = [&](long long blocks) {
        QFile::remove(filler);
        struct statvfs now {};
        ASSERT_EQ(::statvfs(QFile::encodeName(disk).constData(), &now), 0);
        const long long fill = static_cast<long long>(now.f_bavail) - (blocks - freedBlocks);
        ASSERT_GE(fill, 0);
        test_support::writeAll(filler, QByteArray(fill * block, 'x'));
        ASSERT_EQ(::statvfs(QFile::encodeName(disk).constData(), &now), 0);
        ASSERT_EQ(static_cast<long long>(now.f_bavail), blocks - freedBlocks);
    };

    ASSERT_NO_FATAL_FAILURE(leaveFree(copysBlocks));
    const Entries before = entriesOf(data);
    const ScriptRun refused = runToEnd(backupScript(), {QStringLiteral("--restaurar"), copy, data});
    EXPECT_EQ(refused.exitCode, 1) << refused.out.toStdString();
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("A cópia \"%1\" não cabe no disco da pasta "
                                                      "de dados \"%2\"")
                                           .arg(copy, data)))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.endsWith(QStringLiteral("Nada foi restaurado.\n")))
        << refused.err.toStdString();
    EXPECT_EQ(entriesOf(data), before);

    ASSERT_NO_FATAL_FAILURE(leaveFree(copysBlocks + 1));
    const ScriptRun restored = runToEnd(backupScript(), {QStringLiteral("--restaurar"), copy, data});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(dataFiles(data), dataFiles(copy));
}
