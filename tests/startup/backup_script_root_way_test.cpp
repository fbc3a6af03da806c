// The README's layout, each step followed as shown (the install by root, the copies and the
// restore by the shop's user in that user's session), copies and restores; and the documents
// give no command to paste where only the computer's administrator can help.
#include "tests/startup/backup_script_runs.h"
#include "tests/startup/whole_orders.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

using startup_test::backupScript;
using startup_test::copies;
using startup_test::dataFiles;
using startup_test::entriesOf;
using startup_test::giveTree;
using startup_test::rootsFolder;
using startup_test::runToEnd;
using startup_test::ScriptRun;
using startup_test::ShopGroup;
using startup_test::ShopUser;

namespace {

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
// the install's folders made by root and given to the shop's user ("sudo" left out: the test is
// root); then, logged in as the shop's user, the copy to that user's copy disk, the restore's step
// 2 (the folder made, the copy into it) and step 3 (the restore): each works, the restored folder
// holds the copy and every file in it is the shop user's. Root appears in no backup step: no
// line of the README's backup section nor of BACKUP.md runs the script through sudo, su or
// runuser, and neither document gives a command for what only the computer's administrator can
// mend (umount, chown, chmod, install -d, mv -T, ln -sfn).
TEST(BackupScript, theReadmesLayoutFollowedAsShownCopiesAndRestores)
{
    const QString text = readme();
    const QString backupDoc = QString::fromUtf8(test_support::readAll(QStringLiteral(BACKUP_DOC_FILE)));
    const QString backupSection = text.mid(text.indexOf(QStringLiteral("\n## Backup\n")));
    ASSERT_FALSE(backupSection.isEmpty());
    for (const QString& document : {backupSection, backupDoc}) {
        for (const char* other : {"runuser", "sudo", "su -c ", "su - ", "umount", "chown", "chmod",
                                  "install -d", "mv -T", "ln -sfn", "no terminal, como root"})
            EXPECT_FALSE(document.contains(QLatin1String(other))) << other;
    }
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
    const auto byRoot = [](const QString& line) {
        return runToEnd(QStringLiteral("sh"), {QStringLiteral("-c"), line});
    };
    const auto byShop = [](const QString& line) {
        return asShopUser({QStringLiteral("sh"), QStringLiteral("-c"), line});
    };
    // The install's folders, by root.
    const QList<QStringList> install = codeBlocks(text, QStringLiteral("cmake -S . -B build-loja"), 1);
    ASSERT_EQ(install.size(), 1);
    int made = 0;
    for (const QString& line : install.front())
        if (line.startsWith(QStringLiteral("sudo mkdir")) || line.startsWith(QStringLiteral("sudo chown"))) {
            EXPECT_EQ(byRoot(inLayout(line)).exitCode, 0) << line.toStdString();
            ++made;
        }
    EXPECT_EQ(made, 2);
    const QString data = root.file(QStringLiteral("srv/vestrina/dados"));
    startup_test::seedWholeOrders(data, 2);
    ASSERT_TRUE(giveTree(data, ShopUser, ShopGroup));   // as the first start makes them
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(root.file(QStringLiteral("srv/vestrina"))).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, uid_t{0});

    // The copy, by the shop's user.
    const QList<QStringList> copy = codeBlocks(text, QStringLiteral("**Copy.**"), 1);
    ASSERT_EQ(copy.size(), 1);
    const ScriptRun copied = byShop(inLayout(copy.front().front()));
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    ASSERT_EQ(copies(disk).size(), 1);
    const QString backup = QDir(disk).filePath(copies(disk).front());
    test_support::writeAll(QDir(data).filePath(QStringLiteral("NOVO.TPS")), "depois da cópia");
    ASSERT_TRUE(giveTree(data, ShopUser, ShopGroup));

    // Step 2: the folder made, then the copy into it.
    const QList<QStringList> step2 =
        codeBlocks(text, QStringLiteral("2. Copy the folder about to be replaced"), 1);
    ASSERT_EQ(step2.size(), 1);
    ASSERT_EQ(step2.front().size(), 2);
    for (const QString& line : step2.front()) {
        const ScriptRun run = byShop(inLayout(line));
        EXPECT_EQ(run.exitCode, 0) << line.toStdString() << run.err.toStdString();
    }
    EXPECT_EQ(copies(QDir(disk).filePath(QStringLiteral("danificada"))).size(), 1);

    // Step 3: the restore of the copy.
    const QList<QStringList> step3 =
        codeBlocks(text, QStringLiteral("3. Only then put the backup in its place"), 1);
    ASSERT_EQ(step3.size(), 1);
    QString restore = inLayout(step3.front().front());
    restore.replace(QDir(disk).filePath(QStringLiteral("VESTRINA-…")), backup);
    const ScriptRun restored = byShop(restore);
    EXPECT_EQ(restored.exitCode, 0) << restore.toStdString() << restored.err.toStdString();
    EXPECT_EQ(dataFiles(data), dataFiles(backup));
    for (const auto& [name, entry] : entriesOf(data)) {
        EXPECT_EQ(std::get<0>(entry), ShopUser) << name.toStdString();
    }
}
