// The backup command's walks of folders deep and wide: a data folder 1,100 levels deep or with
// 1,100 sub-folders copied and restored under the usual limit of 1,024 open files; entries
// sorting after a folder of many folders, after a chain of 1,100 levels and in a tree of 20,000
// folders copied, restored, and restored after a stop, under a limit of 256; a path longer than
// any path can be refused in words before anything is removed; a copy's list naming what the
// restore cannot or must not make refused before anything is removed.
#include "tests/startup/backup_script_runs.h"
#include "tests/startup/whole_orders.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace startup_test;

namespace {

const QString RestoreMark = QStringLiteral("RESTAURACAO.INCOMPLETA");
const QString CopyList = QStringLiteral("LISTA-DA-COPIA.json");

// The bound of a run on a folder of many thousands of folders: each folder the copy or the
// restore makes is put on the disk, one at a time, which a loaded machine takes minutes for.
constexpr int ManyFoldersBoundMs = 30 * 60 * 1000;

// `program` run with `arguments` as the shop's user (asShopsUser), with at most `files` files
// open, waited for ManyFoldersBoundMs at most.
ScriptRun runWithLimit(int files, const QString& program, const QStringList& arguments)
{
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    EXPECT_FALSE(prlimit.isEmpty());
    return runToEnd(prlimit,
                    QStringList{QStringLiteral("--nofile=%1:%1").arg(files), QStringLiteral("--")}
                        + asShopsUser(program, arguments),
                    QProcessEnvironment::systemEnvironment(), ManyFoldersBoundMs);
}

// The backup command run with `arguments` as the shop's user, with at most 1,024 files open, the
// usual limit of a session.
ScriptRun runWithUsualLimit(const QStringList& arguments)
{
    return runWithLimit(1024, backupScript(), arguments);
}

// A data folder of one order, and a destination for its copies, in a folder every user reaches.
struct Shop {
    test_support::SharedFolder base;
    QString data = base.file(QStringLiteral("dados"));
    QString destination = base.file(QStringLiteral("backup"));

    Shop()
    {
        QDir().mkpath(data);
        QDir().mkpath(destination);
        startup_test::seedWholeOrders(data, 1);
    }

    // The copy the script makes of the data folder; empty when none was made.
    QString copy() const
    {
        const ScriptRun made =
            runWithUsualLimit({QStringLiteral("--destino"), destination, data});
        EXPECT_EQ(made.exitCode, 0) << made.out.toStdString() << made.err.toStdString();
        const QStringList found = copies(destination);
        return found.size() == 1 ? QDir(destination).filePath(found.front()) : QString();
    }
};

// `levels` folders, each inside the one before, under the folder `root`, each named `name`;
// made one step at a time in the opened folder before it, so that the whole path may be longer
// than any path. False when one could not be made.
bool nestFolders(const QString& root, const QByteArray& name, int levels)
{
    int folder = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
    for (int n = 0; n < levels && folder >= 0; ++n) {
        const int next = ::mkdirat(folder, name.constData(), 0755) == 0
            ? ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY)
            : -1;
        ::close(folder);
        folder = next;
    }
    if (folder < 0)
        return false;
    ::close(folder);
    return true;
}

// Whether `found` holds exactly the entries `wanted` does, each as it is there; otherwise the first
// entry that differs (a tree of thousands of folders is not printed whole).
testing::AssertionResult sameEntries(const Entries& found, const Entries& wanted)
{
    auto f = found.begin();
    auto w = wanted.begin();
    for (; f != found.end() && w != wanted.end() && *f == *w; ++f, ++w) {
    }
    if (f == found.end() && w == wanted.end())
        return testing::AssertionSuccess();
    if (w == wanted.end() || (f != found.end() && f->first < w->first))
        return testing::AssertionFailure() << "\"" << f->first.toStdString() << "\" is there too";
    if (f == found.end() || w->first < f->first)
        return testing::AssertionFailure() << "\"" << w->first.toStdString() << "\" is missing";
    return testing::AssertionFailure() << "\"" << f->first.toStdString() << "\" differs";
}

// A data folder of one order whose photos of a year (FOTOS/2025) are made by `make`, with entries
// sorting after them: the next year's photo (FOTOS/2026/0001.JPG) and a table at the top
// (ZZ.TPS); all of it the shop user's, as its destination is. Copied, the copy holds every folder
// and file; restored in place (a photo of 2026 removed, another put there since), the folder
// holds the copy again; and a restore stopped dead at its first removal and at the last folder
// it makes (restore_cut_short.py) leaves the folder marked: the copy of it refuses it (status 3)
// with the command that completes the restore, on a line of its own, which typed does. Every run
// with at most 256 files open, as a tight session allows.
void copiedRestoredAndCompletedAfterAStop(const std::function<void(const QString&)>& make)
{
    constexpr int Files = 256;
    test_support::SharedFolder base;
    const QString data = base.file(QStringLiteral("dados"));
    const QString destination = base.file(QStringLiteral("backup"));
    const QString elsewhere = base.file(QStringLiteral("outro-disco"));
    ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(destination) && QDir().mkpath(elsewhere));
    startup_test::seedWholeOrders(data, 1);
    make(QDir(data).filePath(QStringLiteral("FOTOS/2025")));
    const QString later = QDir(data).filePath(QStringLiteral("FOTOS/2026/0001.JPG"));
    test_support::writeAll(later, "foto de 2026");
    test_support::writeAll(QDir(data).filePath(QStringLiteral("ZZ.TPS")), "tabela depois");
    ASSERT_TRUE(giveTree(base.path(), ShopUser, ShopGroup));
    const auto copied = [](const QString& copy) {
        Entries entries = entriesOf(copy);
        entries.erase(CopyList);
        return entries;
    };
    const auto holdsTheCopy = [&](const QString& copy) {
        EXPECT_TRUE(sameEntries(withoutLocks(entriesOf(data)), copied(copy)));
        EXPECT_FALSE(QFileInfo::exists(QDir(data).filePath(RestoreMark)));
    };

    const Entries original = withoutLocks(entriesOf(data));
    const ScriptRun made =
        runWithLimit(Files, backupScript(), {QStringLiteral("--destino"), destination, data});
    ASSERT_EQ(made.exitCode, 0) << made.out.toStdString() << made.err.toStdString();
    ASSERT_EQ(copies(destination).size(), 1);
    const QString copy = QDir(destination).filePath(copies(destination).front());
    EXPECT_TRUE(sameEntries(copied(copy), original));

    const auto changeSinceTheCopy = [&] {
        EXPECT_TRUE(QFile::remove(later) || !QFileInfo::exists(later));
        test_support::writeAll(QDir(data).filePath(QStringLiteral("FOTOS/2026/depois.JPG")),
                               "depois da cópia");
        EXPECT_TRUE(giveTree(data, ShopUser, ShopGroup));
    };
    changeSinceTheCopy();
    const ScriptRun inPlace =
        runWithLimit(Files, backupScript(), {QStringLiteral("--restaurar"), copy, data});
    EXPECT_EQ(inPlace.exitCode, 0) << inPlace.out.toStdString() << inPlace.err.toStdString();
    holdsTheCopy(copy);

    int folders = 0;
    for (QDirIterator it(copy, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++folders;
    for (const QString& point :
         {QStringLiteral("1:removal"), QStringLiteral("%1:folder").arg(folders)}) {
        SCOPED_TRACE(point.toStdString());
        changeSinceTheCopy();
        const ScriptRun cut = runWithLimit(
            Files, QStandardPaths::findExecutable(QStringLiteral("python3")),
            {sharedCopy(QStringLiteral(RESTORE_CUT_SHORT)), point, backupScript(),
             QStringLiteral("--restaurar"), copy, data});
        ASSERT_EQ(cut.exitCode, -1) << cut.out.toStdString() << cut.err.toStdString();
        ASSERT_TRUE(QFileInfo::exists(QDir(data).filePath(RestoreMark)));
        const ScriptRun refused =
            runWithLimit(Files, backupScript(), {QStringLiteral("--destino"), elsewhere, data});
        EXPECT_EQ(refused.exitCode, 3) << refused.out.toStdString() << refused.err.toStdString();
        EXPECT_TRUE(copies(elsewhere).isEmpty());
        const QStringList lines = refused.err.split(QLatin1Char('\n'));
        const qsizetype at =
            lines.indexOf(QRegularExpression(QStringLiteral(".*digite no terminal:$")));
        ASSERT_TRUE(at >= 0 && at + 1 < lines.size()) << refused.err.toStdString();
        const ScriptRun completed = runWithLimit(Files, QStringLiteral("/bin/sh"),
                                                 {QStringLiteral("-c"), lines[at + 1]});
        EXPECT_EQ(completed.exitCode, 0) << completed.out.toStdString()
                                         << completed.err.toStdString();
        holdsTheCopy(copy);
    }
}

// `list` (a copy's list) with `folders` named as folders too.
QByteArray withFolders(const QByteArray& list, const QStringList& folders)
{
    QJsonObject record = QJsonDocument::fromJson(list).object();
    QJsonArray named = record.value(QStringLiteral("pastas")).toArray();
    for (const QString& folder : folders)
        named.append(folder);
    record.insert(QStringLiteral("pastas"), named);
    return QJsonDocument(record).toJson();
}

} // namespace

// A photo folder 1,100 levels deep, and one of 1,100 sub-folders: the copy takes every folder and
// file, and the restore of that copy into the folder (the deep or wide folder still there, with a
// file the copy lacks) removes that file and puts the copy's back, each with no more than the
// usual 1,024 files open, and without a traceback.
TEST(BackupScriptWalks, aFolderDeepOrWideIsCopiedAndRestored)
{
    struct Case {
        const char* what;
        std::function<QString(const QString&)> make;   // the deepest folder made, in the data
    };
    const Case cases[] = {
        {"1.100 níveis",
         [](const QString& data) {
             QString deepest = QStringLiteral("FOTOS");
             for (int n = 0; n < 1100; ++n)
                 deepest += QStringLiteral("/a");
             EXPECT_TRUE(QDir(data).mkpath(deepest));
             return deepest;
         }},
        {"1.100 pastas",
         [](const QString& data) {
             for (int n = 0; n < 1100; ++n)
                 EXPECT_TRUE(QDir(data).mkpath(
                     QStringLiteral("FOTOS/c%1").arg(n, 4, 10, QLatin1Char('0'))));
             return QStringLiteral("FOTOS/c1099");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shop shop;
        const QString deepest = c.make(shop.data);
        const QString photo = QDir(shop.data).filePath(deepest + QStringLiteral("/0001.JPG"));
        test_support::writeAll(photo, "foto");
        const QString copy = shop.copy();
        ASSERT_FALSE(copy.isEmpty());
        EXPECT_EQ(test_support::readAll(QDir(copy).filePath(deepest + QStringLiteral("/0001.JPG"))),
                  QByteArray("foto"));

        const QString stray = QDir(shop.data).filePath(deepest + QStringLiteral("/depois.JPG"));
        test_support::writeAll(stray, "depois da cópia");
        ASSERT_TRUE(QFile::remove(photo));
        const ScriptRun run = runWithUsualLimit({QStringLiteral("--restaurar"), copy, shop.data});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("Traceback"))) << run.err.toStdString();
        EXPECT_EQ(test_support::readAll(photo), QByteArray("foto"));
        EXPECT_FALSE(QFileInfo::exists(stray));
        EXPECT_FALSE(QFileInfo::exists(QDir(shop.data).filePath(RestoreMark)));
    }
}

// A photo folder of a year holding 63, 64, 65 or 200 order folders, with the next year's folder
// and a table sorting after it (copiedRestoredAndCompletedAfterAStop): each copied, restored in
// place, and restored after a stop, completed by the command given.
TEST(BackupScriptWalks, entriesAfterAFolderOfManyFoldersAreCopiedAndRestoredAfterAStopToo)
{
    for (const int count : {63, 64, 65, 200}) {
        SCOPED_TRACE(count);
        copiedRestoredAndCompletedAfterAStop([count](const QString& year) {
            for (int n = 1; n <= count; ++n) {
                test_support::writeAll(QDir(year).filePath(QStringLiteral("%1/foto.jpg")
                                                                .arg(n, 4, 10, QLatin1Char('0'))),
                                       "foto");
            }
        });
    }
}

// A photo folder 1,100 levels deep, each level holding a photo that sorts after its sub-folder
// (a/, then b.jpg), with the next year's folder and a table after it: copied, restored in place,
// and restored after a stop, completed by the command given.
TEST(BackupScriptWalks, entriesAfterAChainOf1100LevelsAreCopiedAndRestoredAfterAStopToo)
{
    copiedRestoredAndCompletedAfterAStop([](const QString& year) {
        QString level = year;
        for (int n = 0; n < 1100; ++n) {
            test_support::writeAll(QDir(level).filePath(QStringLiteral("b.jpg")), "foto");
            level = QDir(level).filePath(QStringLiteral("a"));
        }
        EXPECT_TRUE(QDir().mkpath(level));
    });
}

// A photo folder of 20,000 folders (50 of 400, a photo in one of ten), with the next year's folder
// and a table after it: copied, restored in place, and restored after a stop, completed by the
// command given, with at most 256 files open.
TEST(BackupScriptWalks, aTreeOf20000FoldersIsCopiedAndRestoredAfterAStopToo)
{
    copiedRestoredAndCompletedAfterAStop([](const QString& year) {
        for (int n = 0; n < 20000; ++n) {
            const QString folder =
                QDir(year).filePath(QStringLiteral("m%1/p%2")
                                        .arg(n % 50, 2, 10, QLatin1Char('0'))
                                        .arg(n / 50, 3, 10, QLatin1Char('0')));
            if (n % 10 == 0)
                test_support::writeAll(QDir(folder).filePath(QStringLiteral("foto.jpg")), "foto");
            else
                EXPECT_TRUE(QDir().mkpath(folder));
        }
    });
}

// A copy's list naming 1,100 folders the copy lacks (empty folders an earlier version left out):
// the restore makes each, with no more than the usual 1,024 files open.
TEST(BackupScriptWalks, aListNamingManyFoldersTheCopyLacksIsRestoredWhole)
{
    Shop shop;
    const QString copy = shop.copy();
    ASSERT_FALSE(copy.isEmpty());
    QStringList folders{QStringLiteral("VAZIA")};
    for (int n = 0; n < 1100; ++n)
        folders << QStringLiteral("VAZIA/p%1").arg(n);
    const QString listPath = QDir(copy).filePath(CopyList);
    test_support::writeAll(listPath, withFolders(test_support::readAll(listPath), folders));
    const ScriptRun run = runWithUsualLimit({QStringLiteral("--restaurar"), copy, shop.data});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(QDir(QDir(shop.data).filePath(QStringLiteral("VAZIA")))
                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                  .size(),
              1100);
    EXPECT_FALSE(QFileInfo::exists(QDir(shop.data).filePath(RestoreMark)));
}

// A path longer than any path can be (45 folders of 100 letters, 4,545 bytes), in the data folder
// or in a copy: the copy of that folder, the restore into it and the restore of a copy holding
// it are refused in words, status 1, with nothing copied and nothing of the data folder changed.
TEST(BackupScriptWalks, aPathLongerThanAnyPathIsRefusedBeforeAnythingIsRemoved)
{
    const QByteArray name(100, 'p');
    Shop withCopy, withFolder;   // a copy holding the path, and a data folder holding it
    const QString copy = withCopy.copy();
    const QString good = withFolder.copy();
    ASSERT_FALSE(copy.isEmpty() || good.isEmpty());
    // What no path reaches is taken out step by step (rm does), before the folders are removed.
    struct TakenOut {
        QStringList paths;
        ~TakenOut()
        {
            QProcess::execute(QStringLiteral("rm"), QStringList{QStringLiteral("-rf")} + paths);
        }
    } takenOut{{QDir(copy).filePath(QStringLiteral("FUNDO")),
                QDir(withFolder.data).filePath(QStringLiteral("FUNDO"))}};
    const QString tooDeep = QStringLiteral("\"FUNDO/") + QString::fromLatin1(name);
    const auto refused = [](const ScriptRun& run, const QString& said, const QString& last) {
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(said)) << run.err.toStdString();
        EXPECT_TRUE(run.err.trimmed().endsWith(last)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("Traceback"))) << run.err.toStdString();
    };

    // In a copy: the restore of that copy.
    ASSERT_TRUE(nestFolders(copy, "FUNDO", 1));
    ASSERT_TRUE(nestFolders(QDir(copy).filePath(QStringLiteral("FUNDO")), name, 45));
    Entries before = entriesOf(withCopy.data);
    refused(runWithUsualLimit({QStringLiteral("--restaurar"), copy, withCopy.data}), tooDeep,
            QStringLiteral("nada foi restaurado."));
    EXPECT_EQ(entriesOf(withCopy.data), before);

    // In the data folder: its copy, and the restore of a good copy into it.
    ASSERT_TRUE(nestFolders(withFolder.data, "FUNDO", 1));
    ASSERT_TRUE(nestFolders(QDir(withFolder.data).filePath(QStringLiteral("FUNDO")), name, 45));
    before = entriesOf(withFolder.data);
    refused(runWithUsualLimit({QStringLiteral("--destino"), withFolder.destination,
                               withFolder.data}),
            tooDeep, QStringLiteral("Nada foi copiado."));
    EXPECT_EQ(copies(withFolder.destination), QStringList{QFileInfo(good).fileName()});
    refused(runWithUsualLimit({QStringLiteral("--restaurar"), good, withFolder.data}),
            QStringLiteral("fica fundo demais na pasta de dados"),
            QStringLiteral("Nada foi restaurado."));
    EXPECT_EQ(entriesOf(withFolder.data), before);
}

// A copy's list naming what the restore cannot or must not make in the data folder: a name longer
// than the folder's disk takes, a lock file's name the folder keeps (a table's, or a station's
// mark in CONECTADOS: the lock stays),
// the copy's list's own name or a copy's name for a folder (every later copy, or the restore of
// every other copy, would take the folder for a copy, or for one keeping copies), a name both a
// file and a folder. Each refused as a copy that does not match its list, status 1, before
// anything is removed: the folder as it was, no mark.
TEST(BackupScriptWalks, aListNamingWhatTheRestoreCannotMakeIsRefusedBeforeAnythingIsRemoved)
{
    Shop shop;
    test_support::writeAll(QDir(shop.data).filePath(QStringLiteral("T01.TPS")), "tabela");
    test_support::writeAll(QDir(shop.data).filePath(QStringLiteral("T01.TPS.lck")), "");
    test_support::writeAll(QDir(shop.data).filePath(QStringLiteral("CONECTADOS/EST01.lck")), "");
    test_support::writeAll(QDir(shop.data).filePath(QStringLiteral("FOTOS/0001.JPG")), "foto");
    const QString copy = shop.copy();
    ASSERT_FALSE(copy.isEmpty());
    const QString listPath = QDir(copy).filePath(CopyList);
    const QByteArray listed = test_support::readAll(listPath);
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(QFile::encodeName(shop.data).constData(), &disk), 0);
    const QString longName(300, QLatin1Char('N'));
    const QString copyName = QStringLiteral("VESTRINA-2025-01-01-000000");
    struct Case {
        const char* what;
        QString folder;
        QString said;
    };
    const Case cases[] = {
        {"um nome de 300 bytes", QStringLiteral("FOTOS/") + longName,
         QStringLiteral("\"FOTOS/%1\" tem um nome de 300 bytes, e o disco da pasta de dados aceita "
                        "nomes de até %2")
             .arg(longName)
             .arg(disk.f_namemax)},
        {"a trava de uma tabela", QStringLiteral("T01.TPS.lck"),
         QStringLiteral("\"T01.TPS.lck\" tem o nome de uma trava das estações (\".lck\"), que a "
                        "pasta de dados guarda e a restauração não troca")},
        {"a trava de uma estação", QStringLiteral("CONECTADOS/EST01.lck"),
         QStringLiteral("\"CONECTADOS/EST01.lck\" tem o nome de uma trava das estações "
                        "(\".lck\"), que a pasta de dados guarda e a restauração não troca")},
        {"a lista da cópia", CopyList,
         QStringLiteral("\"%1\" seria uma pasta com o nome da lista de uma cópia, e a pasta de "
                        "dados seria tomada por uma cópia")
             .arg(CopyList)},
        {"o nome de uma cópia", QStringLiteral("FOTOS/") + copyName,
         QStringLiteral("\"FOTOS/%1\" seria uma pasta com o nome de uma cópia de segurança, e a "
                        "pasta de dados seria tomada por uma pasta que guarda cópias")
             .arg(copyName)},
        {"um arquivo e uma pasta", QStringLiteral("FOTOS/0001.JPG"),
         QStringLiteral("a lista nomeia como arquivo \"FOTOS/0001.JPG\" duas vezes, ou também "
                        "como pasta")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::writeAll(listPath, withFolders(listed, {c.folder}));
        const Entries before = entriesOf(shop.data);
        const ScriptRun run =
            runWithUsualLimit({QStringLiteral("--restaurar"), copy, shop.data});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.err.toStdString(), listMismatchText(copy, c.said).toStdString());
        EXPECT_EQ(entriesOf(shop.data), before);
    }
}

// A whole copy whose paths fit at its own place, but pass 4,095 bytes at the data folder's, whose
// path is longer: the restore says that the data folder's path cannot hold this copy's names (any
// other copy of the shop's meets the same limit) and what to do, a data folder of a shorter path;
// never that the copy was changed or damaged, which would send the shop from copy to copy. Status
// 1, nothing of the data folder changed; into a data folder of a shorter path it is restored.
TEST(BackupScriptWalks, aCopyWhosePathsTheDataFolderCannotHoldIsSaidAsTheFoldersLimit)
{
    Shop shop;
    const QByteArray name(100, 'p');
    ASSERT_TRUE(nestFolders(shop.data, "FUNDO", 1));
    ASSERT_TRUE(nestFolders(QDir(shop.data).filePath(QStringLiteral("FUNDO")), name, 38));
    const QString copy = shop.copy();
    ASSERT_FALSE(copy.isEmpty());
    const QString deep = shop.base.file(QString(250, QLatin1Char('d')));
    ASSERT_TRUE(QDir().mkpath(deep));
    startup_test::seedWholeOrders(deep, 1);
    const Entries before = entriesOf(deep);
    const ScriptRun run = runWithUsualLimit({QStringLiteral("--restaurar"), copy, deep});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    const QString said = run.err;
    EXPECT_TRUE(said.startsWith(QStringLiteral("A pasta de dados \"%1\" (do usuário ").arg(deep)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("não comporta os nomes da cópia \"%1\": \"FUNDO/")
                                  .arg(copy)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("teria na pasta de dados um caminho de mais de 4095 "
                                             "bytes")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Restaure-a numa pasta de dados de caminho mais "
                                             "curto")))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("Nada foi restaurado.\n"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("danificada"))) << said.toStdString();
    EXPECT_EQ(entriesOf(deep), before);

    const QString shorter = shop.base.file(QStringLiteral("d"));
    const ScriptRun restored = runWithUsualLimit({QStringLiteral("--restaurar"), copy, shorter});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(dataFiles(shorter), dataFiles(copy));
}
