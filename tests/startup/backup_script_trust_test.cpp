// What the backup command takes as the shop user's own: the copy and the restore give no file or
// folder a setuid, setgid or sticky bit, nor more writing for others than the data folder gives;
// only a copy wholly of the user who restores it is restored; and the command that repeats a
// restore is given by the script exactly when the programs give it.
#include "platform/tables/restore_mark.h"
#include "tests/startup/backup_script_runs.h"
#include "tests/startup/whole_orders.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace startup_test;

namespace {

// Another user of the computer, with an account on it (daemon).
constexpr uid_t OtherUser = 1;

mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 07777 + 1;   // no such entry: no mode matches it
    return st.st_mode & 07777;
}

testing::AssertionResult setMode(const QString& path, mode_t mode)
{
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        return testing::AssertionFailure() << "chmod " << path.toStdString();
    return testing::AssertionSuccess();
}

// The shop's data folder `data` (made, with what `fill` puts in it) and its destination, both
// the shop user's when the tests run as root.
void makeShopFolders(const QString& data, const QString& destination)
{
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(destination));
    if (::geteuid() == 0) {
        ASSERT_TRUE(giveTree(data, ShopUser, ShopGroup));
        ASSERT_TRUE(giveTree(destination, ShopUser, ShopGroup));
    }
}

// The one copy the script made in `destination`; empty when there is not exactly one.
QString onlyCopy(const QString& destination)
{
    const QStringList made = copies(destination);
    return made.size() == 1 ? QDir(destination).filePath(made.front()) : QString();
}

} // namespace

// A data folder whose files carry setuid, setgid or anyone's writing (a program someone made
// setuid among the photos, a table made writable by all): its copy, and the restore of a copy
// that holds them, give no entry a setuid, setgid or sticky bit, and give the group and the others
// no more writing than the data folder itself gives them. A folder shared with the shop's group
// keeps its group's writing; a folder everyone writes keeps everyone's.
TEST(BackupScriptTrust, theCopyAndTheRestoreGiveNoSpecialBitNorMoreWritingThanTheFolder)
{
    struct Entry {
        const char* name;
        mode_t original;
        bool folder;
    };
    const Entry entries[] = {
        {"FOTOS", 03777, true},
        {"FOTOS/programa", 04755, false},
        {"grupo", 02755, false},
        {"TODOS.TPS", 0666, false},
    };
    struct Case {
        const char* what;
        mode_t folderMode;
        std::map<QString, mode_t> given;   // each entry's mode in the copy and once restored
        // Once restored, where it differs: a folder made in a setgid data folder takes the bit
        // from it, as any folder made there does (the data folder's own sharing of its group).
        std::map<QString, mode_t> restored = {};
    };
    const Case cases[] = {
        {"uma pasta só do dono", 0700,
         {{"FOTOS", 0755}, {"FOTOS/programa", 0755}, {"grupo", 0755}, {"TODOS.TPS", 0644}}},
        {"uma pasta do grupo da loja", 02770,
         {{"FOTOS", 0775}, {"FOTOS/programa", 0755}, {"grupo", 0755}, {"TODOS.TPS", 0664}},
         {{"FOTOS", 02775}}},
        {"uma pasta em que todos gravam", 0777,
         {{"FOTOS", 0777}, {"FOTOS/programa", 0755}, {"grupo", 0755}, {"TODOS.TPS", 0666}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::SharedFolder base;
        const QString data = base.file(QStringLiteral("dados"));
        const QString destination = base.file(QStringLiteral("backup"));
        ASSERT_TRUE(QDir().mkpath(QDir(data).filePath(QStringLiteral("FOTOS"))));
        test_support::writeAll(QDir(data).filePath(QStringLiteral("VESTRINA.SAL")), "sal");
        for (const Entry& e : entries)
            if (!e.folder)
                test_support::writeAll(QDir(data).filePath(QString::fromLatin1(e.name)), e.name);
        ASSERT_NO_FATAL_FAILURE(makeShopFolders(data, destination));
        // The bits after the owner: a change of owner takes setuid and setgid away.
        for (const Entry& e : entries)
            ASSERT_TRUE(setMode(QDir(data).filePath(QString::fromLatin1(e.name)), e.original));
        ASSERT_TRUE(setMode(data, c.folderMode));

        const ScriptRun made = runToEnd(backupScript(), {QStringLiteral("--destino"), destination,
                                                         data});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        const QString copy = onlyCopy(destination);
        ASSERT_FALSE(copy.isEmpty());
        for (const auto& [name, mode] : c.given)
            EXPECT_EQ(modeOf(QDir(copy).filePath(name)), mode) << "cópia: " << name.toStdString();

        // A copy holding the bits as the original has them (one made by an earlier version).
        for (const Entry& e : entries)
            ASSERT_TRUE(setMode(QDir(copy).filePath(QString::fromLatin1(e.name)), e.original));
        const ScriptRun restored = runToEnd(backupScript(), {QStringLiteral("--restaurar"), copy,
                                                             data});
        ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
        for (const auto& [name, mode] : c.given)
            EXPECT_EQ(modeOf(QDir(data).filePath(name)),
                      c.restored.contains(name) ? c.restored.at(name) : mode)
                << "restaurado: " << name.toStdString();
        EXPECT_EQ(modeOf(data), c.folderMode);
    }
}

// A copy that is not wholly the restoring user's (its folder, its list, a table, a sub-folder
// or a photo another user's, which that user could have changed) is refused before anything is
// removed, naming whose the entry is and how a copy from elsewhere is restored; the same copy,
// wholly the user's, is restored.
TEST(BackupScriptTrust, onlyACopyWhollyOfTheRestoringUserIsRestored)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's entries in a copy need root";
    test_support::SharedFolder base;
    const QString data = base.file(QStringLiteral("dados"));
    const QString destination = base.file(QStringLiteral("backup"));
    ASSERT_TRUE(QDir().mkpath(data));
    seedWholeOrders(data, 2);
    test_support::writeAll(QDir(data).filePath(QStringLiteral("FOTOS/0001.JPG")), "foto");
    ASSERT_NO_FATAL_FAILURE(makeShopFolders(data, destination));
    const ScriptRun made = runToEnd(backupScript(), {QStringLiteral("--destino"), destination,
                                                     data});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString copy = onlyCopy(destination);
    ASSERT_FALSE(copy.isEmpty());
    // A table of the copy, whichever the seed made first.
    const QStringList tables = QDir(copy).entryList({QStringLiteral("*.TPS")}, QDir::Files,
                                                    QDir::Name);
    ASSERT_FALSE(tables.isEmpty());
    const QString table = tables.front();

    struct Case {
        QString entry;   // made the other user's; empty: the copy's own folder
        QString named;   // how the refusal names it
    };
    const std::vector<Case> cases = {
        {QString(), QStringLiteral("a pasta da cópia")},
        {QStringLiteral("LISTA-DA-COPIA.json"),
         QStringLiteral("a lista da cópia (\"LISTA-DA-COPIA.json\")")},
        {table, QStringLiteral("\"%1\", na cópia,")},
        {QStringLiteral("FOTOS"), QStringLiteral("\"%1\", na cópia,")},
        {QStringLiteral("FOTOS/0001.JPG"), QStringLiteral("\"%1\", na cópia,")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.toStdString() + " " + c.entry.toStdString());
        const QString theirs =
            QDir(destination).filePath(QStringLiteral("VESTRINA-2020-01-01-00000%1").arg(++n));
        QProcess cp;
        cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), copy, theirs});
        ASSERT_TRUE(cp.waitForFinished(ChildBoundMs) && cp.exitCode() == 0);
        const QString path = c.entry.isEmpty() ? theirs : QDir(theirs).filePath(c.entry);
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), OtherUser, OtherUser), 0);
        // Open to the shop's user to read, as a copy another user lends is.
        ASSERT_TRUE(setMode(path, QFileInfo(path).isDir() ? 0755 : 0644));
        const Entries before = entriesOf(data);
        const ScriptRun run = asShopUserAlone({QStringLiteral("--restaurar"), theirs, data});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        const QString named = c.named.contains(QStringLiteral("%1"))
            ? c.named.arg(QDir(theirs).filePath(c.entry))
            : c.named;
        EXPECT_EQ(run.err.toStdString(),
                  QStringLiteral("A cópia \"%1\" não é só do usuário %2, que faz a restauração: "
                                 "%3 é do usuário %4, e esse usuário pode tê-la mudado depois de "
                                 "feita (o que ele pôs nela iria para a pasta de dados como se "
                                 "fosse da loja). Só é restaurada uma cópia toda deste usuário, "
                                 "como as que ele mesmo faz. Se a cópia veio de outro computador "
                                 "(num computador novo, o usuário da loja tem outro número) ou de "
                                 "outro usuário, peça ao administrador do computador que a passe "
                                 "inteira para este usuário, e restaure-a então. Nada foi "
                                 "restaurado.\n")
                      .arg(theirs, accountName(ShopUser), named, accountName(OtherUser))
                      .toStdString());
        EXPECT_EQ(entriesOf(data), before);
    }
    // The copy wholly the shop user's is restored by the same run.
    const ScriptRun restored = asShopUserAlone({QStringLiteral("--restaurar"), copy, data});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
}

// Who is given the command that repeats a restore cut short: one rule, the programs'. A folder
// its group or anyone else may write gets no command, neither from a copy's refusal nor from the
// program; the owner's own folder gets it from both.
TEST(BackupScriptTrust, theScriptAndTheProgramsGiveTheRestoreCommandForTheSameFolders)
{
    struct Case {
        mode_t mode;
        bool command;
    };
    const Case cases[] = {
        {0700, true}, {0750, true}, {0755, true}, {02750, true},
        {0770, false}, {02770, false}, {0775, false}, {0757, false}, {0777, false}, {01777, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.mode, 8).toStdString());
        test_support::SharedFolder base;
        const QString data = base.file(QStringLiteral("dados"));
        const QString destination = base.file(QStringLiteral("backup"));
        const QString copyPath = base.file(QStringLiteral("VESTRINA-2020-01-01-000000"));
        ASSERT_TRUE(QDir().mkpath(data));
        test_support::writeAll(QDir(data).filePath(QStringLiteral("RESTAURACAO.INCOMPLETA")),
                               QStringLiteral("{\"formato\": 2, \"copia\": \"%1\", \"pasta\": "
                                              "\"%2\"}\n")
                                   .arg(copyPath, QFileInfo(data).canonicalFilePath())
                                   .toUtf8());
        ASSERT_NO_FATAL_FAILURE(makeShopFolders(data, destination));
        ASSERT_TRUE(setMode(data, c.mode));

        const ScriptRun refused = runToEnd(backupScript(), {QStringLiteral("--destino"),
                                                            destination, data});
        EXPECT_EQ(refused.exitCode, 3) << refused.err.toStdString();
        const auto mark = platform::tables::unfinishedRestore(data);
        ASSERT_TRUE(mark);
        const QString program = platform::tables::unfinishedRestoreText(data, *mark);
        // The command, as each builds it: the script, the option, then the copy as one word.
        const QString command = QStringLiteral("--restaurar '%1'").arg(copyPath);
        EXPECT_EQ(refused.err.contains(command), c.command) << refused.err.toStdString();
        EXPECT_EQ(program.contains(command), c.command) << program.toStdString();
        if (!c.command) {
            for (const QString& said : {refused.err, program})
                EXPECT_TRUE(said.contains(QStringLiteral("pode gravar nela, além do dono dela")))
                    << said.toStdString();
        }
    }
}

// The shop user's record in a shared sticky destination, left writable by all (a umask of 0):
// while a closing run waits there behind another run, another user writes into it a whole copy of
// this folder made since, naming a folder of that user's. The closing run takes no copy of
// another user's as made for its station: it makes its own.
TEST(BackupScriptTrust, aCopyOfAnotherUserNeverCountsAsMadeForAClosingStation)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder needs root";
    test_support::SharedFolder base;
    const QString data = base.file(QStringLiteral("dados"));
    const QString destination = base.file(QStringLiteral("backup"));
    ASSERT_TRUE(QDir().mkpath(data));
    seedWholeOrders(data, 1);
    const QString record = QDir(destination).filePath(QStringLiteral("backup.lck"));
    test_support::writeAll(record, "{}\n");
    ASSERT_NO_FATAL_FAILURE(makeShopFolders(data, destination));
    ASSERT_TRUE(setMode(destination, 01777));
    ASSERT_TRUE(setMode(record, 0666));
    // The destination held, as a run copying into it holds it (byte 0 of its record).
    const int held = ::open(QFile::encodeName(record).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock hold {};
    hold.l_type = F_WRLCK;
    hold.l_whence = SEEK_SET;
    hold.l_start = 0;
    hold.l_len = 1;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &hold), 0);

    QProcess closing;
    closing.setProcessEnvironment(runEnvironment(QProcessEnvironment::systemEnvironment()));
    const QStringList command = asShopsUser(
        backupScript(), {QStringLiteral("--ao-fechar"), QStringLiteral("--destino"), destination,
                         data});
    closing.start(command.front(), command.mid(1));
    const auto queued = [&] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly)
            && QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("fila"))
                   .toInt() > 0;
    };
    QElapsedTimer clock;
    clock.start();
    while (!queued() && closing.state() != QProcess::NotRunning && clock.elapsed() < ChildBoundMs)
        QThread::msleep(20);
    ASSERT_TRUE(queued()) << closing.readAllStandardError().toStdString();

    const QString theirs = QStringLiteral("VESTRINA-2020-01-01-000000");
    ASSERT_TRUE(QDir().mkpath(QDir(destination).filePath(theirs)));
    ASSERT_EQ(::chown(QFile::encodeName(QDir(destination).filePath(theirs)).constData(), OtherUser,
                      OtherUser),
              0);
    const QJsonObject made{{QStringLiteral("pasta"), QFileInfo(data).canonicalFilePath()},
                           {QStringLiteral("nome"), theirs},
                           {QStringLiteral("fila"), 1}};
    test_support::writeAll(record, QJsonDocument(QJsonObject{{QStringLiteral("fila"), 1},
                                                             {QStringLiteral("copia"), made}})
                                       .toJson(QJsonDocument::Compact));
    ::close(held);

    const ScriptRun run = finish(closing);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("já feita por outra estação")))
        << run.out.toStdString();
    QStringList own = copies(destination);
    own.removeAll(theirs);
    ASSERT_EQ(own.size(), 1) << run.out.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(destination).filePath(own.front())).constData(), &st),
              0);
    EXPECT_EQ(st.st_uid, ShopUser);
}
