// The restore and the copy at their edges: a station that began writing before the restore held
// the tables and writes on once the mark is on the disk, a destination's record or log under a
// sub-folder or as a folder, and the commands the messages give, whatever the names in them
// hold.
#include "tests/startup/backup_script_runs.h"
#include "tests/startup/whole_orders.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <map>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace startup_test;

namespace {

const QString RestoreMark = QStringLiteral("RESTAURACAO.INCOMPLETA");
const QString CopyList = QStringLiteral("LISTA-DA-COPIA.json");

} // namespace

// A table the folder never had (one a newer program adds), made by a station after the
// restore's last survey, before the mark: its write, begun before the tables were held, goes on
// once the mark is on the disk. The restore looks at the folder once more with its mark there,
// before it removes anything: the station at work is told as the system in use (status 2),
// nothing is removed, the mark is gone, and the table keeps every row the station wrote. With
// the table's name sorting first, last, and in a sub-folder.
TEST(BackupScriptRestoreEdges, aTableMadeAfterTheLastSurveyStopsTheRestoreAsAStationAtWork)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the shop user's station beside a restore is played from root";
    const char* const tables[] = {"A-NOVA.TPS", "ZZ-NOVA.TPS", "sub/NOVA.TPS"};
    ShopServer server;
    const QString copy = copyOf(server.data, server.destination);
    ASSERT_FALSE(copy.isEmpty());
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        const Entries before = entriesOf(server.data);
        const QString madeTable = QDir(server.data).filePath(QString::fromLatin1(table));
        // The station's rows, written between the last survey and the mark (the mark's writing
        // is the seam), as the shop's user.
        const QByteArray rows = "linha 1 da estação\nlinha 2 da estação\n";
        const ScriptRun run = runWithMoves(
            {QStringLiteral("write_restore_mark:1:antes:printf '%1' > '%2'")
                 .arg(QString::fromUtf8(rows).replace(QLatin1Char('\n'), QStringLiteral("\\n")),
                      madeTable)},
            {QStringLiteral("--restaurar"), copy, server.data});
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(
            QStringLiteral("\"%1\" apareceu na pasta de dados depois que a restauração a "
                           "conferiu: alguma estação está trabalhando nela, o sistema está em "
                           "uso.\nFeche o sistema em todas as estações")
                .arg(madeTable)))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(QStringLiteral("Nada foi restaurado.\n")))
            << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(server.data).filePath(RestoreMark)));
        EXPECT_EQ(test_support::readAll(madeTable), rows);
        Entries after = entriesOf(server.data);
        after.erase(QString::fromLatin1(table));
        EXPECT_EQ(withoutLocks(after), withoutLocks(before));
        // The folder as it was, for the next case.
        EXPECT_TRUE(QFile::remove(madeTable));
    }
}

// A folder named as a destination's record ("backup.lck") is no record and no lock: the copy
// makes that record as a file. In the data folder, at its top and in a sub-folder beside a
// letter, it is a folder of the shop's like any other: copied with what it holds, and restored
// from the copy (what changed in it since is put back as the copy has it). Only a record or a
// log at a folder's top marks a destination: as files in a sub-folder of the data folder, which
// the copy does not have, they are removed with the rest.
TEST(BackupScriptRestoreEdges, aFolderUnderTheRecordsNameIsTheShopsOwn)
{
    OrdersAndCopy f([](const QString& data) {
        test_support::writeAll(QDir(data).filePath(QStringLiteral("backup.lck/carta.txt")),
                               "carta no topo");
        test_support::writeAll(QDir(data).filePath(QStringLiteral("sub/backup.lck/carta.txt")),
                               "carta dentro");
        test_support::writeAll(QDir(data).filePath(QStringLiteral("sub/carta.txt")),
                               "carta ao lado");
    });
    ASSERT_FALSE(f.copy.isEmpty());
    const Entries copied = entriesOf(f.copy);
    for (const char* name : {"backup.lck/carta.txt", "sub/backup.lck/carta.txt", "sub/carta.txt"})
        EXPECT_TRUE(copied.contains(QString::fromLatin1(name))) << name;
    test_support::writeAll(QDir(f.data).filePath(QStringLiteral("backup.lck/carta.txt")),
                           "mudada");
    test_support::writeAll(QDir(f.data).filePath(QStringLiteral("sub/carta.txt")), "mudada");
    test_support::writeAll(QDir(f.data).filePath(QStringLiteral("sub/backup.lck/nova.txt")),
                           "nova");
    // A record and a log below the top, as files: the shop's own, taken out with the rest.
    test_support::writeAll(QDir(f.data).filePath(QStringLiteral("FOTOS/backup.log")), "registro");
    test_support::writeAll(QDir(f.data).filePath(QStringLiteral("FOTOS/backup.lck")), "{}");
    const ScriptRun run = runToEnd(backupScript(), {QStringLiteral("--restaurar"), f.copy, f.data});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    Entries restored = withoutLocks(entriesOf(f.data));
    Entries wanted = copied;
    wanted.erase(CopyList);
    const auto bytesOnly = [](const Entries& entries) {
        std::map<QString, QByteArray> out;
        for (const auto& [name, entry] : entries)
            out[name] = std::get<3>(entry);
        return out;
    };
    EXPECT_EQ(bytesOnly(restored), bytesOnly(wanted));
    EXPECT_FALSE(QFileInfo::exists(QDir(f.data).filePath(QStringLiteral("FOTOS/backup.log"))));
}

// Every command a message gives (the restore to repeat, told by a copy of a marked folder; the
// restore stopped as it put the copy in; the copy changed during the restore) stands on a line of
// its own, and names each path as one shell word, whatever the folder's and the copy's names
// hold: "$(…)", backquotes, both quotes, a backslash, a newline, U+2028, a leading "-" (a copy
// named "-rf" given as "./-rf"). Each line is typed in bash by the folder's
// owner, with the script replaced by a stand-in that notes its arguments: it gets exactly the
// option and the paths, and nothing else runs.
TEST(BackupScriptRestoreEdges, everyCommandGivenNamesEachPathAsOneWord)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the folder's owner is played from root";
    test_support::SharedFolder base;
    const QString odd = QStringLiteral("-n $(touch FEITO1) `touch FEITO2` 'a' \"b\" \\c\nd") + QChar(0x2028)
        + QStringLiteral("e");
    const QString data = QDir(base.file(odd)).filePath(QStringLiteral("dados"));
    const QString destination = QDir(base.file(QStringLiteral("copias ") + odd)).filePath(odd);
    ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(destination));
    startup_test::seedWholeOrders(data, 1);
    ASSERT_TRUE(giveTree(base.path(), ShopUser, ShopGroup));
    // The command and its package in a folder of root's, as the install puts them.
    const QString script = installBackupCommand(base.file(QStringLiteral("bin")));
    ASSERT_FALSE(script.isEmpty());
    const auto run = [&](const QStringList& arguments) {
        return runAsShopsUser(script, arguments);
    };
    const ScriptRun made = run({QStringLiteral("--destino"), destination, data});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    ASSERT_EQ(copies(destination).size(), 1);
    const QString copy = QDir(destination).filePath(copies(destination).front());
    const QString firstFile = QStringLiteral("ITENS.TPS");
    // A move on the copy's first file, named to the move's shell as "$ALVO".
    const QString unreadable = QDir(copy).filePath(firstFile);
    const auto withMoves = [&](const QString& moveCommand) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ALVO"), unreadable);
        return runAsShopsUser(QStandardPaths::findExecutable(QStringLiteral("python3")),
                              {startup_test::sharedCopy(QStringLiteral(BACKUP_WITH_MOVES)), moveCommand, script,
                               QStringLiteral("--restaurar"), copy, data},
                              env);
    };
    // The command a message gives, from what comes before it to what comes after.
    const auto commandIn = [](const QString& said, const QString& before, const QString& after) {
        const qsizetype at = said.indexOf(before);
        const qsizetype end = said.indexOf(after, at + 1);
        EXPECT_TRUE(at >= 0 && end > at) << said.toStdString();
        return at < 0 || end < at ? QString() : said.mid(at + before.size(), end - at - before.size());
    };
    const QString typed = QStringLiteral("digite no terminal:\n");
    struct Given {
        const char* what;
        QString command;
        QStringList arguments;   // what the command gives the script
    };
    std::vector<Given> given;

    // The restore stopped as it put the copy in (the copy's first file unreadable): the folder
    // marked, the command to repeat it.
    const ScriptRun stopped = withMoves(QStringLiteral("restore_file:1:antes:chmod 000 \"$ALVO\""));
    EXPECT_EQ(stopped.exitCode, 1) << stopped.err.toStdString();
    given.push_back({"a restauração parada", commandIn(stopped.err, typed, QStringLiteral("\n")),
                     {QStringLiteral("--restaurar"), copy, data}});
    ASSERT_EQ(::chmod(QFile::encodeName(unreadable).constData(), 0644), 0);
    // A copy of the marked folder, refused.
    const ScriptRun marked = run({QStringLiteral("--destino"), destination, data});
    EXPECT_EQ(marked.exitCode, 3) << marked.err.toStdString();
    given.push_back({"a cópia da pasta marcada",
                     commandIn(marked.err, typed, QStringLiteral("\nSe essa cópia")),
                     {QStringLiteral("--restaurar"), copy, data}});
    // The copy changed during the restore: another copy in place of COPIA.
    const ScriptRun changed =
        withMoves(QStringLiteral("restore_file:1:antes:echo mudada >> \"$ALVO\""));
    EXPECT_EQ(changed.exitCode, 1) << changed.err.toStdString();
    given.push_back({"a cópia mudada", commandIn(changed.err, typed, QStringLiteral("\nPonha nele")),
                     {QStringLiteral("--restaurar"), QStringLiteral("COPIA"), data}});
    // A mark naming a copy whose name starts with "-" (one the shop user wrote by hand): given
    // as "./-rf", never as a word the script would take for an option.
    const QString mark = QDir(data).filePath(QStringLiteral("RESTAURACAO.INCOMPLETA"));
    test_support::writeAll(mark, "{\"formato\": 2, \"copia\": \"-rf\"}\n");
    ASSERT_EQ(::chown(QFile::encodeName(mark).constData(), ShopUser, ShopGroup), 0);
    const ScriptRun dashed = run({QStringLiteral("--destino"), destination, data});
    EXPECT_EQ(dashed.exitCode, 3) << dashed.err.toStdString();
    given.push_back({"a marca com uma cópia que começa com \"-\"",
                     commandIn(dashed.err, typed, QStringLiteral("\nSe essa cópia")),
                     {QStringLiteral("--restaurar"), QStringLiteral("./-rf"), data}});

    // The stand-in notes its arguments, each ended by a NUL.
    const QString noted = base.file(QStringLiteral("argumentos"));
    test_support::writeAll(script, QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1'\n")
                                       .arg(noted)
                                       .toUtf8());
    for (const Given& g : given) {
        SCOPED_TRACE(g.what);
        QFile::remove(noted);
        const ScriptRun shell = runToEnd(
            QStringLiteral("setpriv"),
            {QStringLiteral("--reuid=%1").arg(ShopUser), QStringLiteral("--regid=%1").arg(ShopGroup),
             QStringLiteral("--clear-groups"), QStringLiteral("bash"), QStringLiteral("-c"),
             QStringLiteral("cd '%1' && ").arg(base.path()) + g.command});
        EXPECT_EQ(shell.exitCode, 0) << g.command.toStdString() << shell.err.toStdString();
        QByteArray wanted;
        for (const QString& argument : g.arguments)
            wanted += QFile::encodeName(argument) + '\0';
        EXPECT_EQ(test_support::readAll(noted), wanted) << g.command.toStdString();
        for (const char* planted : {"FEITO1", "FEITO2"})
            EXPECT_FALSE(QFileInfo::exists(base.file(QString::fromLatin1(planted)))) << planted;
    }
}

// A table a station makes while the restore puts the copy in (an empty one, as a station's first
// open makes it) stays in the folder: the restore's last word names it beside the copy's files,
// instead of saying the folder holds only the copy.
TEST(BackupScriptRestoreEdges, aTableMadeDuringTheRestoreIsNamedByItsLastWord)
{
    OrdersAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    const QString made = QDir(f.data).filePath(QStringLiteral("NOVA.TPS"));
    const ScriptRun run = runWithMoves({QStringLiteral("restore_file:2:antes:touch '%1'").arg(made)},
                                       {QStringLiteral("--restaurar"), f.copy, f.data});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Restauração feita: a pasta de dados %1 tem "
                                                  "agora os ")
                                       .arg(f.data)))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("\nA pasta de dados tem também \"%1\", que não é "
                                                "da cópia: alguma estação o fez durante a "
                                                "restauração.\n")
                                     .arg(made)))
        << run.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(made));
}

// What the shop's user cannot mend in the destination is told with what is wrong, whose it is and
// who can mend it, the name escaped, and no command to paste: a folder of root's, and another
// user's record in a shared sticky folder, which only that user or the computer's administrator
// can take out. So is a destination another user could change (that user's folder or link, a
// folder everyone writes without the sticky bit), and another user's record, log or link at the
// record's name in a sticky folder, even one everyone may write: that user could have forged it.
// Nothing is made or changed there.
TEST(BackupScriptRestoreEdges, aDestinationTheUserCannotWriteAsksTheAdministratorWithNoCommand)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "folders of root's and another user's file need root";
    test_support::SharedFolder base;
    const QString data = base.file(QStringLiteral("dados"));
    ASSERT_TRUE(QDir().mkpath(data));
    startup_test::seedWholeOrders(data, 1);
    ASSERT_TRUE(giveTree(data, ShopUser, ShopGroup));
    const QString shop = accountName(ShopUser);
    const QString rootsFolder = base.file(QStringLiteral("do-root"));
    const QString escapedName = QStringLiteral("do-root\x1b[2J");
    const QString rootsEscaped = base.file(escapedName);
    const QString shared = base.file(QStringLiteral("compartilhada"));
    for (const QString& folder : {rootsFolder, rootsEscaped, shared})
        ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString theirs = QDir(shared).filePath(QStringLiteral("backup.lck"));
    test_support::writeAll(theirs, "{}");
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 1, 1), 0);
    // A shared disk's folders: one another user owns and everyone writes, one of the shop
    // user's that everyone writes without the sticky bit, and sticky ones of root's holding that
    // user's record, log, or link at the record's name, made writable by all; and that user's
    // link, in a sticky folder, to a folder of the shop user's own.
    const QString other = accountName(1);
    const auto folderOf = [&](const char* name, mode_t mode, uid_t owner) {
        const QString folder = base.file(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), owner, owner), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        return folder;
    };
    const QString othersOpen = folderOf("de-outro-aberta", 0777, 1);
    const QString shopsOpen = folderOf("da-loja-aberta", 0777, ShopUser);
    const QString shopsOwn = folderOf("da-loja", 0700, ShopUser);
    const QString linkFolder = folderOf("links", 01777, 0);
    const QString othersLink = QDir(linkFolder).filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QFile::link(shopsOwn, othersLink));
    ASSERT_EQ(::lchown(QFile::encodeName(othersLink).constData(), 1, 1), 0);
    const auto sharedWith = [&](const char* name, const char* file, bool link) {
        const QString folder = folderOf(name, 01777, 0);
        const QString path = QDir(folder).filePath(QString::fromLatin1(file));
        if (link) {
            EXPECT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), path));
        } else {
            test_support::writeAll(path, "{\"copia\": {}}\n");
            EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
        }
        EXPECT_EQ(::lchown(QFile::encodeName(path).constData(), 1, 1), 0);
        return folder;
    };
    const QString othersRecord = sharedWith("record-de-outro", "backup.lck", false);
    const QString othersLog = sharedWith("log-de-outro", "backup.log", false);
    const QString othersRecordLink = sharedWith("link-de-outro", "backup.lck", true);
    const QString stickyAdvice = QStringLiteral(
        "Só o usuário %1 (a pasta tem o bit \"sticky\": nela, só o dono de um arquivo o tira ou "
        "muda de nome) ou o administrador do computador pode tirá-lo dali: peça a ele, ou ao "
        "administrador do computador, que o tire, ou dê outro destino, e repita a cópia.")
        .arg(other);
    const QString untrusted = QStringLiteral(
        "Não foi possível usar o destino \"%1\": %2. Por segurança, a cópia não é feita onde "
        "outro usuário pode trocá-la por uma sua, com o mesmo nome. Dê como destino uma pasta do "
        "usuário %3, que faz a cópia, em que só ele grave, ou peça ao administrador do computador "
        "uma pasta assim (num disco partilhado, uma pasta com o bit \"sticky\", em que cada "
        "usuário só tira ou muda o que é seu), e repita a cópia. Nada foi copiado.\n");
    const QString othersFile = QStringLiteral(
        "Não foi possível usar o destino \"%1\": o arquivo \"%2\" é do usuário %3, não do "
        "usuário %4, que faz a cópia, e por segurança a cópia não usa um arquivo que outro "
        "usuário pode ter mudado. %5 Nada foi copiado.\n");
    const QString folderAdvice = QStringLiteral(
        "Não foi possível usar o destino \"%1\": a pasta \"%1\" é do usuário root, e o usuário "
        "%2, que faz a cópia, não pode gravar ali. Dê como destino uma pasta em que esse usuário "
        "grave, ou peça ao administrador do computador uma pasta para as cópias em que ele grave "
        "(ou que monte o disco de cópia para ele), e repita a cópia. Nada foi copiado.\n");
    struct Case {
        const char* what;
        QString destination;
        QString said;
    };
    const Case cases[] = {
        {"uma pasta do root", rootsFolder, folderAdvice.arg(rootsFolder, shop)},
        {"uma pasta do root de nome com um escape", rootsEscaped,
         folderAdvice.arg(base.file(QStringLiteral("do-root\\x1b[2J")), shop)},
        {"o registro de outro usuário numa pasta sticky", shared,
         QStringLiteral("Não foi possível usar o destino \"%1\": o arquivo \"%2\" é do usuário %3, "
                        "e o usuário %4, que faz a cópia, não pode gravar ali. Só o usuário %3 (a "
                        "pasta tem o bit \"sticky\": nela, só o dono de um arquivo o tira ou muda de "
                        "nome) ou o administrador do computador pode tirá-lo dali: peça a ele, ou "
                        "ao administrador do computador, que o tire, ou dê outro destino, e repita "
                        "a cópia. Nada foi copiado.\n")
             .arg(shared, theirs, accountName(1), shop)},
        {"uma pasta de outro usuário em que todos gravam", othersOpen,
         untrusted.arg(othersOpen, QStringLiteral("a pasta \"%1\" é do usuário %2")
                                       .arg(othersOpen, other),
                       shop)},
        {"uma pasta do usuário da loja em que todos gravam, sem o bit sticky", shopsOpen,
         untrusted.arg(shopsOpen,
                       QStringLiteral("a pasta \"%1\" é do usuário %2, e qualquer usuário pode "
                                      "gravar nela sem o bit \"sticky\" (qualquer um deles pode "
                                      "tirar ou trocar o que há nela)")
                           .arg(shopsOpen, shop),
                       shop)},
        {"um link de outro usuário para uma pasta do usuário da loja", othersLink,
         untrusted.arg(othersLink,
                       QStringLiteral("o link \"%1\", no caminho até ele, é do usuário %2, que "
                                      "pode mudar para onde ele leva")
                           .arg(othersLink, other),
                       shop)},
        {"o registro de outro usuário, que todos gravam, numa pasta sticky", othersRecord,
         othersFile.arg(othersRecord, QDir(othersRecord).filePath(QStringLiteral("backup.lck")),
                        other, shop, stickyAdvice)},
        {"o log de outro usuário, que todos gravam, numa pasta sticky", othersLog,
         othersFile.arg(othersLog, QDir(othersLog).filePath(QStringLiteral("backup.log")), other,
                        shop, stickyAdvice)},
        {"um link de outro usuário no lugar do registro, numa pasta sticky", othersRecordLink,
         QStringLiteral("\"%1\" é um link simbólico: por segurança, a cópia não o usa. %2 Nada "
                        "foi copiado.\n")
             .arg(QDir(othersRecordLink).filePath(QStringLiteral("backup.lck")), stickyAdvice)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Entries before = entriesOf(c.destination);
        const ScriptRun run =
            runToEnd(backupScript(), {QStringLiteral("--destino"), c.destination, data});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.err.toStdString(), c.said.toStdString());
        for (const char* command : {"chown", "chmod", "install", "mv ", "umount", "ln -s", "sudo"})
            EXPECT_FALSE(run.err.contains(QLatin1String(command))) << command;
        EXPECT_EQ(entriesOf(c.destination), before);
    }
}
