// What other users could change, as the backup command takes it: a copy of another user number
// (the shop's copy brought to a new computer) is named by its owner before anything in it is
// read, and restored once the administrator gave it to the shop's user; a copy in which other
// users may write is refused before anything is removed, whatever they swapped in it after the
// check; a destination reached through a folder of another user's, or one anyone may write
// without the sticky bit, is refused. And a folder of the data folder changed while the copy
// reads it, or while a restore looks at it again, is said as such.
#include "tests/startup/backup_script_runs.h"
#include "tests/startup/whole_orders.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace startup_test;

namespace {

const QString RestoreMark = QStringLiteral("RESTAURACAO.INCOMPLETA");

// Another user of the computer, with an account on it (daemon).
constexpr uid_t OtherUser = 1;

// A user number without an account on this computer: the shop's user of another computer.
uid_t numberWithoutAccount()
{
    uid_t uid = 1010;
    while (::getpwuid(uid) != nullptr)
        ++uid;
    return uid;
}

// Runs `command` (a program and its arguments) to its end; whether it ended well.
bool ran(const QStringList& command)
{
    QProcess p;
    p.start(command.front(), command.mid(1));
    return p.waitForFinished(ChildBoundMs) && p.exitStatus() == QProcess::NormalExit
        && p.exitCode() == 0;
}

// `copy` copied whole, as it is (owners and modes kept), to `to`.
bool copied(const QString& copy, const QString& to)
{
    return ran({QStringLiteral("cp"), QStringLiteral("-a"), copy, to});
}

} // namespace

// The shop's copy brought to a new computer, where the shop's user has another number: every
// entry of it belongs to a number without an account here. Unreadable to the shop's user (the
// copy's folder 0700, as the script makes it) or readable, the restore names that number before
// reading anything, and says the way on (the administrator gives the copy to this user); nothing
// of the data folder changes. Given to the shop's user, as BACKUP.md says, the same copy is
// restored.
TEST(BackupScriptOthers, aCopyOfAnotherUserNumberIsNamedAndRestoredOnceGivenToTheShopsUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a copy of another user number needs root";
    ShopServer server;
    const QString copy = copyOf(server.data, server.destination);
    ASSERT_FALSE(copy.isEmpty());
    const uid_t stranger = numberWithoutAccount();
    struct Case {
        const char* what;
        const char* folderMode;
        const char* fileMode;
    };
    const Case cases[] = {
        {"ilegível para a loja", "0700", "0600"},
        {"legível para a loja", "0755", "0644"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString brought =
            QDir(server.destination).filePath(QStringLiteral("VESTRINA-2020-01-01-00000%1").arg(++n));
        ASSERT_TRUE(copied(copy, brought));
        ASSERT_TRUE(giveTree(brought, stranger, stranger));
        ASSERT_TRUE(ran({QStringLiteral("find"), brought, QStringLiteral("-type"),
                         QStringLiteral("d"), QStringLiteral("-exec"), QStringLiteral("chmod"),
                         QString::fromLatin1(c.folderMode), QStringLiteral("{}"),
                         QStringLiteral("+")}));
        ASSERT_TRUE(ran({QStringLiteral("find"), brought, QStringLiteral("-type"),
                         QStringLiteral("f"), QStringLiteral("-exec"), QStringLiteral("chmod"),
                         QString::fromLatin1(c.fileMode), QStringLiteral("{}"),
                         QStringLiteral("+")}));
        const Entries before = entriesOf(server.data);
        const ScriptRun run = asShopUserAlone({QStringLiteral("--restaurar"), brought, server.data});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.err.toStdString(),
                  QStringLiteral("A cópia \"%1\" não é só do usuário %2, que faz a restauração: a "
                                 "pasta da cópia é do usuário número %3, sem conta neste "
                                 "computador, e esse usuário pode tê-la mudado depois de feita "
                                 "(o que ele pôs nela iria para a pasta de dados como se fosse da "
                                 "loja). Só é restaurada uma cópia toda deste usuário, como as que "
                                 "ele mesmo faz. Se a cópia veio de outro computador (num "
                                 "computador novo, o usuário da loja tem outro número) ou de outro "
                                 "usuário, peça ao administrador do computador que a passe inteira "
                                 "para este usuário, e restaure-a então. Nada foi restaurado.\n")
                      .arg(brought, accountName(ShopUser))
                      .arg(stranger)
                      .toStdString());
        EXPECT_EQ(entriesOf(server.data), before);

        // The administrator gives the copy to the shop's user; that user restores it.
        ASSERT_TRUE(giveTree(brought, ShopUser, ShopGroup));
        const ScriptRun restored =
            asShopUserAlone({QStringLiteral("--restaurar"), brought, server.data});
        EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
        EXPECT_EQ(dataFiles(server.data), dataFiles(brought));
    }
}

// A copy of the shop user's own in which others may write where they reach (its folder open to
// all, a photo folder 0777 in it), with a list or without one (an earlier version's copy): a file
// swapped after the check (here as the restore holds the tables) never reaches the data folder,
// for the copy is refused before anything is removed, naming the folder others write. Under the
// copy's own folder of 0700, as the script makes it, nobody else reaches the photo folder: the
// same copy is restored.
TEST(BackupScriptOthers, aCopyOthersMayWriteIsRefusedBeforeAnythingIsRemoved)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the shop user's copies are played from root";
    ShopServer server;
    test_support::writeAll(QDir(server.data).filePath(QStringLiteral("FOTOS/0001.JPG")), "foto");
    ASSERT_TRUE(giveTree(server.data, ShopUser, ShopGroup));
    const QString copy = copyOf(server.data, server.destination);
    ASSERT_FALSE(copy.isEmpty());
    struct Case {
        const char* what;
        bool withList;
        mode_t copyMode;
        bool refused;
    };
    const Case cases[] = {
        {"com a lista", true, 0755, true},
        {"sem a lista (versão anterior)", false, 0755, true},
        {"sob a pasta da cópia só do dono", true, 0700, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString lent =
            QDir(server.destination).filePath(QStringLiteral("VESTRINA-2021-01-01-00000%1").arg(++n));
        ASSERT_TRUE(copied(copy, lent));
        if (!c.withList) {
            ASSERT_TRUE(QFile::remove(QDir(lent).filePath(QStringLiteral("LISTA-DA-COPIA.json"))));
        }
        const QString photos = QDir(lent).filePath(QStringLiteral("FOTOS"));
        const QString photo = QDir(photos).filePath(QStringLiteral("0001.JPG"));
        ASSERT_EQ(::chmod(QFile::encodeName(photos).constData(), 0777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(lent).constData(), c.copyMode), 0);
        const Entries before = entriesOf(server.data);
        if (!c.refused) {
            const ScriptRun run = runToEnd(backupScript(), {QStringLiteral("--restaurar"), lent,
                                                            server.data});
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(dataFiles(server.data), dataFiles(lent));
            continue;
        }
        const ScriptRun run = runWithMoves(
            {QStringLiteral("hold_tables:1:antes:printf 'de outro' > '%1.novo' && mv '%1.novo' '%1'")
                 .arg(photo)},
            {QStringLiteral("--restaurar"), lent, server.data});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.err.toStdString(),
                  QStringLiteral("A cópia \"%1\" não é só do usuário %2, que faz a restauração: "
                                 "\"%3\", na cópia, é do usuário %2, mas qualquer usuário pode "
                                 "gravar ali, e outro usuário pode tê-la mudado depois de feita, "
                                 "ou mudá-la durante a restauração (o que ele pusesse nela iria "
                                 "para a pasta de dados como se fosse da loja). Só é restaurada "
                                 "uma cópia que só este usuário pode mudar, como as que ele mesmo "
                                 "faz (cada uma numa pasta só dele). Restaure outra cópia, ou peça "
                                 "ao administrador do computador que confira esta e a deixe só "
                                 "para este usuário, e restaure-a então. Nada foi restaurado.\n")
                      .arg(lent, accountName(ShopUser), photos)
                      .toStdString());
        EXPECT_EQ(entriesOf(server.data), before);
        EXPECT_FALSE(QFileInfo::exists(QDir(server.data).filePath(RestoreMark)));
    }
}

// A destination whose way passes through a folder another user may change (that user's folder,
// or one anyone may write without the sticky bit, where anyone renames what is in it) is refused,
// naming that folder, with nothing made there; in a folder with the sticky bit, the shop user's
// own folder is a destination, another user's on the way is not.
TEST(BackupScriptOthers, aDestinationUnderAFolderOthersMayChangeIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "folders of other users need root";
    ShopServer server;
    struct Case {
        const char* what;
        QString way;      // made root's, below the server's folder
        mode_t wayMode;
        uid_t wayOwner;
        QString why;      // empty: the copy is made
    };
    const QString otherName = accountName(OtherUser);
    const std::vector<Case> cases = {
        {"pasta de outro usuário", QStringLiteral("de-outro"), 0755, OtherUser,
         QStringLiteral("a pasta \"%1\", no caminho até ele, é do usuário %2, que pode tirar ou "
                        "trocar o que há nela")},
        {"pasta 0777", QStringLiteral("de-todos"), 0777, 0,
         QStringLiteral("a pasta \"%1\", no caminho até ele, é do usuário root, e qualquer "
                        "usuário pode gravar nela sem o bit \"sticky\" (qualquer um deles pode "
                        "tirar ou trocar o que há nela)")},
        {"pasta de outro usuário numa pasta sticky", QStringLiteral("sticky/de-outro"), 0755,
         OtherUser,
         QStringLiteral("\"%1\", no caminho até ele, é do usuário %2, numa pasta com o bit "
                        "\"sticky\" em que outros gravam: esse usuário pode tirá-lo ou trocá-lo")},
        {"pasta sticky", QStringLiteral("sticky2"), 01777, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString way = server.path(c.way.toUtf8().constData());
        ASSERT_TRUE(rootsFolder(way, c.wayMode));
        if (c.way.startsWith(QStringLiteral("sticky/"))) {
            ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(way).path()).constData(), 01777), 0);
        }
        ASSERT_EQ(::chown(QFile::encodeName(way).constData(), c.wayOwner, c.wayOwner), 0);
        const QString destination = QDir(way).filePath(QStringLiteral("copias"));
        ASSERT_TRUE(QDir().mkpath(destination));
        ASSERT_EQ(::chown(QFile::encodeName(destination).constData(), ShopUser, ShopGroup), 0);
        const ScriptRun run =
            runToEnd(backupScript(), {QStringLiteral("--destino"), destination, server.data});
        if (c.why.isEmpty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(copies(destination).size(), 1);
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.err.toStdString(),
                  QStringLiteral("Não foi possível usar o destino \"%1\": %2. Por segurança, a "
                                 "cópia não é feita onde outro usuário pode trocá-la por uma sua, "
                                 "com o mesmo nome. Dê como destino uma pasta do usuário %3, que "
                                 "faz a cópia, em que só ele grave, ou peça ao administrador do "
                                 "computador uma pasta assim (num disco partilhado, uma pasta com "
                                 "o bit \"sticky\", em que cada usuário só tira ou muda o que é "
                                 "seu), e repita a cópia. Nada foi copiado.\n")
                      .arg(destination, c.why.arg(way, otherName), accountName(ShopUser))
                      .toStdString());
        EXPECT_TRUE(QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

// A photo folder renamed, removed or swapped (for another folder, or for a link) once the copy
// listed it, before it copies the photos: the copy says that the folder changed during the copy
// and to repeat it, status 1, with nothing copied; whether the folder was still open from the
// listing (a few folders) or is opened again by its name (after seventy more).
TEST(BackupScriptOthers, aFolderChangedDuringTheCopyIsSaidAsSuch)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the shop user's moves are played from root";
    struct Case {
        const char* what;
        bool manyFolders;
        const char* move;   // %1: the photo folder
        const char* how;
    };
    const Case cases[] = {
        {"apagada, ainda aberta", false, "rm -rf '%1'", "foi apagada ou mudada de nome"},
        {"apagada", true, "rm -rf '%1'", "foi apagada ou mudada de nome"},
        {"mudada de nome", true, "mv '%1' '%1-velha'", "foi apagada ou mudada de nome"},
        {"trocada por outra pasta", true, "mv '%1' '%1-velha' && mkdir '%1' && cp '%1-velha/0001.JPG' '%1/'",
         "foi trocada por outra pasta ou por um link"},
        {"trocada por um link", true, "mv '%1' '%1-velha' && ln -s '%1-velha' '%1'",
         "foi trocada por outra pasta ou por um link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopServer server;
        const QString photos = QDir(server.data).filePath(QStringLiteral("FOTOS"));
        test_support::writeAll(QDir(photos).filePath(QStringLiteral("0001.JPG")), "foto");
        for (int n = 0; c.manyFolders && n < 70; ++n)
            ASSERT_TRUE(QDir(server.data).mkdir(QStringLiteral("PASTA%1").arg(n, 2, 10,
                                                                          QLatin1Char('0'))));
        ASSERT_TRUE(giveTree(server.data, ShopUser, ShopGroup));
        const ScriptRun run = runWithMoves(
            {QStringLiteral("make_folders:1:antes:") + QString::fromLatin1(c.move).arg(photos)},
            {QStringLiteral("--destino"), server.destination, server.data});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.err.toStdString(),
                  QStringLiteral("A pasta \"FOTOS\" da pasta de dados mudou durante a cópia (%1): "
                                 "por segurança, nada foi copiado. Repita a cópia.\n")
                      .arg(QString::fromLatin1(c.how))
                      .toStdString());
        EXPECT_TRUE(QDir(server.destination)
                        .entryList({QStringLiteral("*VESTRINA-*")}, QDir::Dirs | QDir::Hidden)
                        .isEmpty());
    }
}

// A photo folder swapped for another once the restore has marked the data folder, before its
// first removal: the restore says the folder changed after its check (a station at work), status
// 2, with nothing removed and no mark left; never that the folder "apareceu".
TEST(BackupScriptOthers, aFolderSwappedBeforeTheFirstRemovalIsSaidAsChanged)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the shop user's moves are played from root";
    ShopServer server;
    const QString photos = QDir(server.data).filePath(QStringLiteral("FOTOS"));
    test_support::writeAll(QDir(photos).filePath(QStringLiteral("0001.JPG")), "foto");
    ASSERT_TRUE(giveTree(server.data, ShopUser, ShopGroup));
    const QString copy = copyOf(server.data, server.destination);
    ASSERT_FALSE(copy.isEmpty());
    const ScriptRun run = runWithMoves(
        {QStringLiteral("write_restore_mark:1:depois:mv '%1' '%2' && mkdir '%1'")
             .arg(photos, QDir(server.data).filePath(QStringLiteral("ZZ")))},
        {QStringLiteral("--restaurar"), copy, server.data});
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_TRUE(run.err.startsWith(
        QStringLiteral("A pasta \"%1\" da pasta de dados mudou depois que a restauração a conferiu "
                       "(foi trocada por outra pasta ou por um link): alguma estação está "
                       "trabalhando nela, o sistema está em uso.\n")
            .arg(photos)))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("apareceu"))) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(server.data).filePath(QStringLiteral("ZZ/0001.JPG"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(server.data).filePath(RestoreMark)));
}
