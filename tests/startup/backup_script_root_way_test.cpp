// The backup command (scripts/backup.py) run as root gives root a command that makes, gives,
// takes or changes the rights of a path only where every folder on the way to it is root's, no
// link, and written by root alone; root's restore of the shop user's folder does its work with
// that user's rights only; and the README's layout, each step followed as shown, copies and
// restores.
#include "tests/startup/backup_script_runs.h"
#include "tests/startup/whole_orders.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using startup_test::accountName;
using startup_test::backupScript;
using startup_test::copies;
using startup_test::dataFiles;
using startup_test::Entries;
using startup_test::entriesOf;
using startup_test::giveTree;
using startup_test::rootsFolder;
using startup_test::runToEnd;
using startup_test::ScriptRun;
using startup_test::ShopGroup;
using startup_test::ShopServer;
using startup_test::ShopUser;

namespace {

// Another person on the server (daemon): the owner of a private folder no advice may give away,
// and of a group the shop's user is not in.
constexpr uid_t OtherPerson = 1;

// The copy of the shop's folder on `server`, made by root's run into the shop user's destination.
QString copyOfTheShop(const ShopServer& server)
{
    const ScriptRun made = runToEnd(backupScript(),
                                    {QStringLiteral("--destino"), server.destination, server.data});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QStringList copied = copies(server.destination);
    return copied.size() == 1 ? QDir(server.destination).filePath(copied.front()) : QString();
}

// Lets the shop's user write `folder` through its access list (the group bits become the mask).
testing::AssertionResult listedForTheShop(const QString& folder)
{
    const ScriptRun set = runToEnd(QStringLiteral("setfacl"),
                                   {QStringLiteral("-m"), QStringLiteral("u:%1:rwx").arg(ShopUser),
                                    folder});
    if (set.exitCode != 0)
        return testing::AssertionFailure() << "setfacl: " << set.err.toStdString();
    return testing::AssertionSuccess();
}

// The shop user's run of `arguments` (a shell command line when `shell`).
ScriptRun asShopUser(const QStringList& arguments)
{
    return runToEnd(QStringLiteral("setpriv"),
                    QStringList{QStringLiteral("--reuid=%1").arg(ShopUser),
                                QStringLiteral("--regid=%1").arg(ShopGroup),
                                QStringLiteral("--clear-groups")}
                        + arguments);
}

} // namespace

// Run as root, a command that makes, gives or takes a path is given root only on a way only root
// controls: for a missing data folder (its parent written through an access list by the shop's
// user, a folder of that user's above a folder of root's, a parent a group writes that the copy's
// owner is not in), for a destination in a folder of the shop user's (by --destino and by
// VESTRINA_BACKUP_DESTINO), and for the script's own folder when it is the shop user's entry in a
// sticky folder, the message says why and gives no such command. A shared sticky folder holding
// another user's private folder and a ".TPS", a "VESTRINA.SAL" or a "RESTAURACAO.INCOMPLETA"
// someone put there is no data folder, for the copy and the restore: no advice gives it away.
// A bin/ of root's that an access list lets the shop's user write is told by that list, with the
// command that takes it back (the way to it is root's). Nothing on the server changes.
TEST(BackupScript, aCommandForRootIsGivenOnlyOnAWayOnlyRootControls)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the commands given root are given only to a run as root";
    const QString shop = accountName(ShopUser);
    struct Setup {
        QStringList arguments;
        QString why;                 // what the message says of the way
        QStringList given = {};      // the commands it must give (empty: none for root)
        QString script = {};         // the script run (empty: the installed one)
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    };
    struct Case {
        const char* what;
        std::function<Setup(ShopServer&, const QString& copy)> setUp;
    };
    // A folder of root's in a folder of the shop user's.
    const auto rootsInShops = [](ShopServer& s, const char* name) {
        const QString shops = s.path("loja");
        EXPECT_TRUE(QDir().mkpath(shops));
        EXPECT_TRUE(giveTree(shops, ShopUser, ShopGroup));
        const QString roots = QDir(shops).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(rootsFolder(roots, 0755));
        return roots;
    };
    // A shared folder with the sticky bit, root's, open to all, holding another user's private
    // folder and `planted`, put there by the shop's user.
    const auto sharedSticky = [](ShopServer& s, const char* planted) {
        const QString shared = s.path("tmp");
        EXPECT_TRUE(rootsFolder(shared, 01777));
        const QString theirs = QDir(shared).filePath(QStringLiteral("privado"));
        test_support::writeAll(QDir(theirs).filePath(QStringLiteral("carta.txt")), "do outro");
        EXPECT_TRUE(giveTree(theirs, OtherPerson, OtherPerson));
        EXPECT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0700), 0);
        const QString file = QDir(shared).filePath(QString::fromLatin1(planted));
        test_support::writeAll(file, "posto");
        EXPECT_TRUE(giveTree(file, ShopUser, ShopGroup));
        return shared;
    };
    const auto rootsDestination = [](ShopServer& s) {
        const QString destination = s.path("copias-do-root");
        EXPECT_TRUE(rootsFolder(destination, 0700));
        return destination;
    };
    const auto sharedWhy = [](const QString& shared) {
        return QStringLiteral("\"%1\" não é uma pasta de dados do sistema: qualquer usuário pode "
                              "gravar na pasta \"%1\", e uma pasta de dados é de um só usuário")
            .arg(shared);
    };
    // The installed script, copied into `folder`, root's.
    const auto scriptIn = [](const QString& folder) {
        const QString script = QDir(folder).filePath(QStringLiteral("backup.py"));
        EXPECT_TRUE(QFile::copy(backupScript(), script));
        EXPECT_EQ(::chmod(QFile::encodeName(script).constData(), 0755), 0);
        return script;
    };
    const Case cases[] = {
        {"uma pasta de dados que não existe, numa pasta do root com uma lista de acesso",
         [&](ShopServer& s, const QString& copy) {
             const QString parent = s.path("srv-com-acl");
             EXPECT_TRUE(rootsFolder(parent, 0755));
             EXPECT_TRUE(listedForTheShop(parent));
             return Setup{{QStringLiteral("--restaurar"), copy, QDir(parent).filePath("dados")},
                          QStringLiteral("a lista de acesso da pasta \"%1\" deixa o usuário %2 "
                                         "gravar nela")
                              .arg(parent, shop)};
         }},
        {"uma pasta de dados que não existe, numa pasta do root dentro de uma pasta da loja",
         [&](ShopServer& s, const QString& copy) {
             const QString parent = rootsInShops(s, "srv");
             return Setup{{QStringLiteral("--restaurar"), copy, QDir(parent).filePath("dados")},
                          QStringLiteral("a pasta \"%1\" é do usuário %2, que pode mudá-la")
                              .arg(s.path("loja"), shop)};
         }},
        {"uma pasta de dados que não existe, numa pasta do root que outro grupo grava",
         [&](ShopServer& s, const QString& copy) {
             const QString parent = s.path("srv-do-grupo");
             EXPECT_TRUE(rootsFolder(parent, 0775));
             EXPECT_EQ(::chown(QFile::encodeName(parent).constData(), 0, OtherPerson), 0);
             EXPECT_EQ(::chmod(QFile::encodeName(parent).constData(), 0775), 0);
             return Setup{{QStringLiteral("--restaurar"), copy, QDir(parent).filePath("dados")},
                          QStringLiteral("o grupo \"%1\" pode gravar na pasta \"%2\"")
                              .arg(accountName(OtherPerson), parent)};
         }},
        {"o destino, uma pasta do root dentro de uma pasta da loja",
         [&](ShopServer& s, const QString&) {
             const QString destination = rootsInShops(s, "copias");
             return Setup{{QStringLiteral("--destino"), destination, s.data},
                          QStringLiteral("a pasta \"%1\" é do usuário %2, que pode mudá-la")
                              .arg(s.path("loja"), shop)};
         }},
        {"o destino de VESTRINA_BACKUP_DESTINO, uma pasta do root dentro de uma pasta da loja",
         [&](ShopServer& s, const QString&) {
             Setup setup{{s.data},
                         QStringLiteral("a pasta \"%1\" é do usuário %2, que pode mudá-la")
                             .arg(s.path("loja"), shop)};
             setup.env.insert(QStringLiteral("VESTRINA_BACKUP_DESTINO"), rootsInShops(s, "copias"));
             return setup;
         }},
        {"a cópia de uma pasta compartilhada \"sticky\" com um .TPS posto ali",
         [&](ShopServer& s, const QString&) {
             const QString shared = sharedSticky(s, "X.TPS");
             return Setup{{QStringLiteral("--destino"), rootsDestination(s), shared},
                          sharedWhy(shared)};
         }},
        {"a restauração numa pasta compartilhada \"sticky\" com um VESTRINA.SAL posto ali",
         [&](ShopServer& s, const QString& copy) {
             const QString shared = sharedSticky(s, "VESTRINA.SAL");
             return Setup{{QStringLiteral("--restaurar"), copy, shared}, sharedWhy(shared)};
         }},
        {"a cópia de uma pasta compartilhada \"sticky\" com um RESTAURACAO.INCOMPLETA posto ali",
         [&](ShopServer& s, const QString&) {
             const QString shared = sharedSticky(s, "RESTAURACAO.INCOMPLETA");
             return Setup{{QStringLiteral("--destino"), rootsDestination(s), shared},
                          sharedWhy(shared)};
         }},
        {"o script na pasta da loja dentro de uma pasta \"sticky\"",
         [&](ShopServer& s, const QString&) {
             const QString shared = s.path("tmp");
             EXPECT_TRUE(rootsFolder(shared, 01777));
             const QString bin = QDir(shared).filePath(QStringLiteral("bin-da-loja"));
             EXPECT_TRUE(QDir().mkdir(bin));
             EXPECT_EQ(::chown(QFile::encodeName(bin).constData(), ShopUser, ShopGroup), 0);
             Setup setup{{QStringLiteral("--destino"), s.destination, s.data},
                         QStringLiteral("Nenhum comando é dado ao root para a pasta \"%1\", pois "
                                        "qualquer usuário pode gravar na pasta \"%2\"")
                             .arg(bin, shared)};
             setup.script = scriptIn(bin);
             return setup;
         }},
        {"o bin/ do root com uma lista de acesso para o usuário da loja",
         [&](ShopServer& s, const QString&) {
             const QString bin = s.path("bin-com-acl");
             EXPECT_TRUE(rootsFolder(bin, 0755));
             Setup setup{{QStringLiteral("--destino"), s.destination, s.data},
                         QStringLiteral("a lista de acesso da pasta \"%1\" deixa o usuário %2 "
                                        "gravar nela")
                             .arg(bin, shop),
                         {QStringLiteral("chown root:root \"%1\" && chmod go-w \"%1\"").arg(bin)}};
             setup.script = scriptIn(bin);
             EXPECT_TRUE(listedForTheShop(bin));
             return setup;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopServer server;
        const QString copy = copyOfTheShop(server);
        ASSERT_FALSE(copy.isEmpty());
        Setup setup = c.setUp(server, copy);
        const Entries before = entriesOf(server.base.path());
        const ScriptRun run = runToEnd(setup.script.isEmpty() ? backupScript() : setup.script,
                                       setup.arguments, setup.env);
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(setup.why)) << run.err.toStdString();
        for (const QString& command : setup.given) {
            EXPECT_TRUE(run.err.contains(command)) << run.err.toStdString();
        }
        if (setup.given.isEmpty()) {
            for (const char* command :
                 {"install -d", "chown", "chmod", "mkdir", "ln -s", "terminal, como root"})
                EXPECT_FALSE(run.err.contains(QLatin1String(command))) << run.err.toStdString();
        }
        EXPECT_EQ(entriesOf(server.base.path()), before);
    }
}

// Run as root on the shop user's folder, kept in a folder of that user's (a way only root and
// that user can change), the restore does its work as that user, in its own process: a file of
// the copy that user cannot read (root's, listed in the copy's list as it is) is not read, and
// the restore refuses, naming it, with nothing of the folder changed; the whole copy is
// restored, every file and folder made that user's. No runuser, su or sudo is said.
TEST(BackupScript, aRootRestoreOfTheShopUsersFolderIsDoneWithItsOwnersRightsOnly)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a restore run as root needs root";
    const QString shop = accountName(ShopUser);
    ShopServer server;
    const QString copy = copyOfTheShop(server);
    ASSERT_FALSE(copy.isEmpty());
    const QString home = server.path("casa-da-loja");
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(giveTree(home, ShopUser, ShopGroup));
    const QString data = QDir(home).filePath(QStringLiteral("dados"));
    ASSERT_TRUE(QDir().rename(server.data, data));
    test_support::writeAll(QDir(data).filePath(QStringLiteral("NOVO.TPS")), "depois da cópia");
    ASSERT_TRUE(giveTree(data, ShopUser, ShopGroup));
    const auto copiedFiles = dataFiles(copy);

    // A file of root's in the copy, that root's rights alone could read, listed as it is.
    const QString secret = QDir(copy).filePath(QStringLiteral("SEGREDO.TXT"));
    const QByteArray secretBytes = startup_test::RootMark + "SEGREDO.TXT";
    test_support::writeAll(secret, secretBytes);
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString listPath = QDir(copy).filePath(QStringLiteral("LISTA-DA-COPIA.json"));
    const QByteArray listBytes = test_support::readAll(listPath);
    QJsonObject list = QJsonDocument::fromJson(listBytes).object();
    QJsonArray files = list.value(QStringLiteral("arquivos")).toArray();
    files.append(QJsonObject{
        {QStringLiteral("nome"), QStringLiteral("SEGREDO.TXT")},
        {QStringLiteral("tamanho"), secretBytes.size()},
        {QStringLiteral("sha256"),
         QString::fromLatin1(QCryptographicHash::hash(secretBytes, QCryptographicHash::Sha256).toHex())}});
    list.insert(QStringLiteral("arquivos"), files);
    test_support::writeAll(listPath, QJsonDocument(list).toJson());
    const Entries before = entriesOf(data);

    const ScriptRun refused = runToEnd(backupScript(), {QStringLiteral("--restaurar"), copy, data});
    EXPECT_EQ(refused.exitCode, 1) << refused.out.toStdString();
    EXPECT_EQ(refused.err.toStdString(),
              QStringLiteral("Não foi possível ler \"%1\" da cópia como o usuário %2, que faz a "
                             "restauração, dono da pasta de dados: sem permissão de acesso. Nada "
                             "foi restaurado.\n")
                  .arg(secret, shop)
                  .toStdString());
    EXPECT_EQ(entriesOf(data), before);

    // The copy as it was made: restored, as the shop's user.
    ASSERT_TRUE(QFile::remove(secret));
    test_support::writeAll(listPath, listBytes);
    const ScriptRun restored = runToEnd(backupScript(), {QStringLiteral("--restaurar"), copy, data});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_TRUE(restored.out.startsWith(QStringLiteral("Restauração feita"))) << restored.out.toStdString();
    EXPECT_EQ(dataFiles(data), copiedFiles);
    for (const auto& [name, entry] : entriesOf(data)) {
        EXPECT_EQ(std::get<0>(entry), ShopUser) << name.toStdString();
    }
    for (const ScriptRun& run : {refused, restored})
        for (const char* other : {"runuser", "sudo", "su "})
            EXPECT_FALSE((run.out + run.err).contains(QLatin1String(other)));
}

namespace {

// The README, as the technician reads it.
QString readme()
{
    return QString::fromUtf8(test_support::readAll(QStringLiteral(README_FILE)));
}

// The lines of each block indented as code in `text` from `heading` on, block by block, until
// `blocks` blocks are read.
QList<QStringList> codeBlocks(const QString& text, const QString& heading, int blocks)
{
    QList<QStringList> found;
    const qsizetype at = text.indexOf(heading);
    if (at < 0)
        return found;
    QStringList block;
    for (const QString& line : text.mid(at).split(QLatin1Char('\n')).mid(1)) {
        if (line.trimmed().isEmpty())
            continue;
        qsizetype indent = 0;
        while (indent < line.size() && line.at(indent) == QLatin1Char(' '))
            ++indent;
        // Code: indented 4 at the top level, 7 in a numbered step (its prose is indented less).
        if (indent == 4 || indent >= 7) {
            block << line.trimmed();
            continue;
        }
        if (!block.isEmpty()) {
            found << block;
            block.clear();
            if (found.size() == blocks)
                break;
        }
    }
    return found;
}

} // namespace

// The README's layout, each step as shown (its paths in a folder of the test standing for /):
// the install's folders made by root and given to the shop's user ("sudo" left out: the test
// is root), root's copy to the shop user's copy disk, the restore's step 2 (the folder made in
// the shop user's own session, then root's copy into it) and step 3 (root's restore): each
// works, the restored folder holds the copy and every file in it is the shop user's. The
// documents hand root no runuser, su or sudo -u line, and no chown on the shop user's copy disk.
TEST(BackupScript, theReadmesLayoutFollowedAsShownCopiesAndRestores)
{
    const QString text = readme();
    const QString backupDoc = QString::fromUtf8(test_support::readAll(QStringLiteral(BACKUP_DOC_FILE)));
    for (const QString& document : {text, backupDoc})
        for (const char* other : {"runuser -", "sudo -u ", "su -c ", "su - ",
                                  "chown --reference=/srv/vestrina/dados /media"})
            EXPECT_FALSE(document.contains(QLatin1String(other))) << other;
    if (::geteuid() != 0)
        GTEST_SKIP() << "the layout's owners need root";
    const test_support::SharedFolder root;   // "/"
    ASSERT_TRUE(rootsFolder(root.file(QStringLiteral("media")), 0755));
    const QString disk = root.file(QStringLiteral("media/backup"));
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(giveTree(disk, ShopUser, ShopGroup));   // the shop user's copy disk
    const auto inLayout = [&](QString line) {
        line.replace(QStringLiteral("/opt/vestrina/bin/backup.py"), backupScript());
        for (const char* top : {"/srv/", "/media/"})
            line.replace(QString::fromLatin1(top), root.path() + QString::fromLatin1(top));
        line.replace(QStringLiteral("loja:loja"), QStringLiteral("%1:%2").arg(ShopUser).arg(ShopGroup));
        if (line.startsWith(QStringLiteral("sudo ")))
            line = line.mid(5);
        return line;
    };
    const auto sh = [](const QString& line) {
        return runToEnd(QStringLiteral("sh"), {QStringLiteral("-c"), line});
    };
    // The install's folders.
    const QList<QStringList> install = codeBlocks(text, QStringLiteral("cmake -S . -B build-loja"), 1);
    ASSERT_EQ(install.size(), 1);
    int made = 0;
    for (const QString& line : install.front())
        if (line.startsWith(QStringLiteral("sudo mkdir")) || line.startsWith(QStringLiteral("sudo chown"))) {
            EXPECT_EQ(sh(inLayout(line)).exitCode, 0) << line.toStdString();
            ++made;
        }
    EXPECT_EQ(made, 2);
    const QString data = root.file(QStringLiteral("srv/vestrina/dados"));
    startup_test::seedWholeOrders(data, 2);
    ASSERT_TRUE(giveTree(data, ShopUser, ShopGroup));   // as the first start makes them
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(root.file(QStringLiteral("srv/vestrina"))).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, uid_t{0});

    // The copy, as root.
    const QList<QStringList> copy = codeBlocks(text, QStringLiteral("**Copy.**"), 1);
    ASSERT_EQ(copy.size(), 1);
    const ScriptRun copied = sh(inLayout(copy.front().front()));
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    ASSERT_EQ(copies(disk).size(), 1);
    const QString backup = QDir(disk).filePath(copies(disk).front());
    test_support::writeAll(QDir(data).filePath(QStringLiteral("NOVO.TPS")), "depois da cópia");
    ASSERT_TRUE(giveTree(data, ShopUser, ShopGroup));

    // Step 2: the folder made in the shop user's session, then root's copy into it.
    const QList<QStringList> step2 =
        codeBlocks(text, QStringLiteral("2. Copy the folder about to be replaced"), 2);
    ASSERT_EQ(step2.size(), 2);
    for (const QString& line : step2.at(0)) {
        const ScriptRun byShop = asShopUser({QStringLiteral("sh"), QStringLiteral("-c"), inLayout(line)});
        EXPECT_EQ(byShop.exitCode, 0) << line.toStdString() << byShop.err.toStdString();
    }
    for (const QString& line : step2.at(1)) {
        const ScriptRun byRoot = sh(inLayout(line));
        EXPECT_EQ(byRoot.exitCode, 0) << line.toStdString() << byRoot.err.toStdString();
    }
    EXPECT_EQ(copies(QDir(disk).filePath(QStringLiteral("danificada"))).size(), 1);

    // Step 3: root's restore of the copy.
    const QList<QStringList> step3 =
        codeBlocks(text, QStringLiteral("3. Only then put the backup in its place"), 1);
    ASSERT_EQ(step3.size(), 1);
    QString restore = inLayout(step3.front().front());
    restore.replace(QDir(disk).filePath(QStringLiteral("VESTRINA-…")), backup);
    const ScriptRun restored = sh(restore);
    EXPECT_EQ(restored.exitCode, 0) << restore.toStdString() << restored.err.toStdString();
    EXPECT_EQ(dataFiles(data), dataFiles(backup));
    for (const auto& [name, entry] : entriesOf(data)) {
        EXPECT_EQ(std::get<0>(entry), ShopUser) << name.toStdString();
    }
}
