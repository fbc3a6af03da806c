// The restore at its edges: a station that began writing before the restore held the tables and
// writes on once the mark is on the disk, a copy whose list does not say its form, a folder under
// the name of a destination's record, and a link swapped for a folder as root's restore opens
// the way to the data folder.
#include "tests/startup/backup_script_runs.h"
#include "tests/startup/whole_orders.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStandardPaths>

#include <algorithm>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace startup_test;

namespace {

const QString RestoreMark = QStringLiteral("RESTAURACAO.INCOMPLETA");
const QString CopyList = QStringLiteral("LISTA-DA-COPIA.json");

// The backup command run with the shop user's moves made at fixed points (backup_with_moves.py).
ScriptRun runWithMoves(const QStringList& moves, const QStringList& arguments)
{
    return runToEnd(QStandardPaths::findExecutable(QStringLiteral("python3")),
                    QStringList{QStringLiteral(BACKUP_WITH_MOVES)} << moves << backupScript()
                                                                   << arguments);
}

// The copy of `data` the script makes into `destination`; empty when none was made.
QString copyOf(const QString& data, const QString& destination)
{
    const ScriptRun made =
        runToEnd(backupScript(), {QStringLiteral("--destino"), destination, data});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QStringList found = copies(destination);
    return found.size() == 1 ? QDir(destination).filePath(found.front()) : QString();
}

// The entries without the tables' lock files (files, which a restore keeps in the data folder).
Entries withoutLocks(Entries entries)
{
    std::erase_if(entries, [](const auto& entry) {
        return entry.first.endsWith(QStringLiteral(".lck")) && S_ISREG(std::get<2>(entry.second));
    });
    return entries;
}

// A data folder of two orders with a photo, and the script's copy of it.
struct FolderAndCopy {
    test_support::SharedFolder base;
    QString data = base.file(QStringLiteral("dados"));
    QString destination = base.file(QStringLiteral("backup"));
    QString copy;

    explicit FolderAndCopy(const std::function<void(const QString&)>& more = {})
    {
        QDir().mkpath(data);
        QDir().mkpath(destination);
        startup_test::seedWholeOrders(data, 2);
        test_support::writeAll(QDir(data).filePath(QStringLiteral("FOTOS/0001.JPG")), "foto");
        if (more)
            more(data);
        copy = copyOf(data, destination);
    }
};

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

// A copy's list that does not say its form ("formato"), or says another, is not a list this
// script wrote: the copy is refused as one that does not match its list, and nothing of the
// folder changes.
TEST(BackupScriptRestoreEdges, aCopysListWithoutItsFormIsNoList)
{
    struct Case {
        const char* what;
        std::function<void(QJsonObject&)> change;
        const char* said;
    };
    const Case cases[] = {
        {"sem \"formato\"", [](QJsonObject& list) { list.remove(QStringLiteral("formato")); },
         "a lista não diz o seu formato"},
        {"outro formato",
         [](QJsonObject& list) { list.insert(QStringLiteral("formato"), 2); },
         "a lista é de um formato que esta versão não lê (2)"},
        {"formato true",
         [](QJsonObject& list) { list.insert(QStringLiteral("formato"), true); },
         "a lista é de um formato que esta versão não lê (true)"},
    };
    FolderAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    const QString listPath = QDir(f.copy).filePath(CopyList);
    const QByteArray listed = test_support::readAll(listPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject list = QJsonDocument::fromJson(listed).object();
        ASSERT_TRUE(list.contains(QStringLiteral("formato")));
        c.change(list);
        test_support::writeAll(listPath, QJsonDocument(list).toJson());
        const Entries before = entriesOf(f.data);
        const ScriptRun run =
            runToEnd(backupScript(), {QStringLiteral("--restaurar"), f.copy, f.data});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.err.toStdString(),
                  QStringLiteral("A cópia \"%1\" não confere com a lista do que foi copiado "
                                 "(\"LISTA-DA-COPIA.json\"): %2. Ela foi mudada ou danificada "
                                 "depois de feita: restaure outra cópia (a mais recente que "
                                 "esteja inteira). Nada foi restaurado.\n")
                      .arg(f.copy, QString::fromUtf8(c.said))
                      .toStdString());
        EXPECT_EQ(entriesOf(f.data), before);
    }
}

// A folder named as a destination's record ("backup.lck") is no record and no lock: the copy
// makes that record as a file. In the data folder, at its top and in a sub-folder beside a
// letter, it is a folder of the shop's like any other: copied with what it holds, and restored
// from the copy (what changed in it since is put back as the copy has it).
TEST(BackupScriptRestoreEdges, aFolderUnderTheRecordsNameIsTheShopsOwn)
{
    FolderAndCopy f([](const QString& data) {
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
}

// Root's restore opens the way to the data folder one level at a time: a link on the way swapped
// for a folder between the look at it and the reading of its target is told as the way having
// changed, not as an operation the disk does not take.
TEST(BackupScriptRestoreEdges, aLinkSwappedOnTheWayIsToldAsTheWayChanged)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the way a restore opens level by level is root's alone";
    ShopServer server;
    const QString copy = copyOf(server.data, server.destination);
    ASSERT_FALSE(copy.isEmpty());
    // The shop user's folder, holding its link to the data folder.
    const QString shops = server.path("da-loja");
    ASSERT_TRUE(QDir().mkpath(shops));
    const QString link = QDir(shops).filePath(QStringLiteral("dados"));
    ASSERT_TRUE(QFile::link(server.data, link));
    ASSERT_TRUE(giveTree(shops, ShopUser, ShopGroup));
    const Entries before = entriesOf(server.data);
    // way_changers is asked of each level after its look, before a link's target is read: at
    // the link's level, the shop user puts a folder in its place.
    const qsizetype level = QDir::cleanPath(link).split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
    const ScriptRun run = runWithMoves(
        {QStringLiteral("way_changers:%1:depois:rm '%2' && mkdir '%2'").arg(level).arg(link)},
        {QStringLiteral("--restaurar"), copy, link});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_EQ(run.err.toStdString(),
              QStringLiteral("A pasta \"%1\", no caminho da pasta de dados, mudou enquanto a "
                             "restauração a abria (foi trocada por outra pasta ou por um link): "
                             "por segurança, a restauração não segue o que está ali agora. Veja "
                             "quem mudou a pasta e repita a restauração. Nada foi restaurado.\n")
                  .arg(link)
                  .toStdString());
    EXPECT_EQ(entriesOf(server.data), before);
}
