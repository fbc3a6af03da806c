// The backup command's strict reading of what it reads back of its own files: a copy's list
// (its form, each path, size and digest, its size bounded by what the copy holds) refused before
// anything is removed, and a destination's record not understood counted as empty, never
// stopping a copy; made-up lists and records each answered without a traceback.
#include "tests/startup/backup_script_runs.h"
#include "tests/startup/restore_mark_readers.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <functional>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

using namespace startup_test;

namespace {

const QString RestoreMark = QStringLiteral("RESTAURACAO.INCOMPLETA");
const QString CopyList = QStringLiteral("LISTA-DA-COPIA.json");

// The restore of `f`'s copy refused for its list, `said` the reason: status 1, the folder as it
// was.
void expectListRefused(const OrdersAndCopy& f, const QString& said)
{
    const Entries before = entriesOf(f.data);
    const ScriptRun run = runToEnd(backupScript(), {QStringLiteral("--restaurar"), f.copy, f.data});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_EQ(run.err.toStdString(), listMismatchText(f.copy, said).toStdString());
    EXPECT_EQ(entriesOf(f.data), before);
}

} // namespace

// A copy's list that does not say its form ("formato"), or says another, is not a list this
// script wrote: the copy is refused as one that does not match its list, and nothing of the
// folder changes.
TEST(BackupScriptReader, aCopysListWithoutItsFormIsNoList)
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
    OrdersAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    const QString listPath = QDir(f.copy).filePath(CopyList);
    const QByteArray listed = test_support::readAll(listPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject list = QJsonDocument::fromJson(listed).object();
        ASSERT_TRUE(list.contains(QStringLiteral("formato")));
        c.change(list);
        test_support::writeAll(listPath, QJsonDocument(list).toJson());
        expectListRefused(f, QString::fromUtf8(c.said));
    }
}

// A copy's list is read strictly and checked whole before anything is removed: a folder named
// without its parent, an absolute path, ".", "..", a size past a double or that is no whole
// number, a file given by a name in place of its object, 100,000 nested arrays: each refused as a copy that does not match its list, with
// nothing of the folder changed, no mark and no traceback.
TEST(BackupScriptReader, aCopysListNotReadStrictlyIsRefusedBeforeAnythingIsRemoved)
{
    OrdersAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    const QString listPath = QDir(f.copy).filePath(CopyList);
    const QByteArray listed = test_support::readAll(listPath);
    const QString firstFile = QDir(f.copy).relativeFilePath(
        QDir(f.copy).filePath(QJsonDocument::fromJson(listed)
                                  .object()
                                  .value(QStringLiteral("arquivos"))
                                  .toArray()
                                  .first()
                                  .toObject()
                                  .value(QStringLiteral("nome"))
                                  .toString()));
    const auto withFolder = [&](const char* folder) {
        QJsonObject list = QJsonDocument::fromJson(listed).object();
        QJsonArray folders = list.value(QStringLiteral("pastas")).toArray();
        folders.append(QString::fromUtf8(folder));
        list.insert(QStringLiteral("pastas"), folders);
        return QJsonDocument(list).toJson();
    };
    const auto firstSize = [&](const QByteArray& size) {
        QByteArray changed = listed;
        const qsizetype at = changed.indexOf("\"tamanho\": ");
        const qsizetype end = changed.indexOf(',', at);
        return changed.replace(at, end - at, "\"tamanho\": " + size);
    };
    const auto withFileEntry = [&](const QJsonValue& entry) {
        QJsonObject list = QJsonDocument::fromJson(listed).object();
        QJsonArray files = list.value(QStringLiteral("arquivos")).toArray();
        files.append(entry);
        list.insert(QStringLiteral("arquivos"), files);
        return QJsonDocument(list).toJson();
    };
    const QString notRead = QStringLiteral("a lista não pode ser lida (não é a lista que a cópia "
                                           "grava)");
    const QString notInside = QStringLiteral("a lista nomeia como pasta \"%1\", que não é um "
                                             "caminho dentro da cópia");
    struct Case {
        const char* what;
        QByteArray list;
        QString said;
    };
    const Case cases[] = {
        {"A/B sem A", withFolder("A/B"), QStringLiteral("a lista nomeia \"A/B\" sem a pasta \"A\"")},
        {"uma pasta absoluta", withFolder("/tmp"), notInside.arg(QStringLiteral("/tmp"))},
        {"..", withFolder(".."), notInside.arg(QStringLiteral(".."))},
        {".", withFolder("."), notInside.arg(QStringLiteral("."))},
        {"FOTOS/../FOTOS", withFolder("FOTOS/../FOTOS"),
         notInside.arg(QStringLiteral("FOTOS/../FOTOS"))},
        {"tamanho 1e999", firstSize("1e999"), notRead},
        {"um arquivo dado por um nome, não por um objeto",
         withFileEntry(QStringLiteral("SERVICO.TPS")), notRead},
        {"tamanho true", firstSize("true"),
         QStringLiteral("a lista não dá o tamanho de \"%1\" como um número de bytes").arg(firstFile)},
        {"100.000 listas aninhadas",
         QByteArray(listed).replace(0, 1, "{\"x\": " + QByteArray(100000, '[')
                                              + QByteArray(100000, ']') + ", "),
         notRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::writeAll(listPath, c.list);
        expectListRefused(f, c.said);
        EXPECT_FALSE(QFileInfo::exists(QDir(f.data).filePath(RestoreMark)));
    }
}

// A destination's record ("backup.lck") that is not one the copy writes, a count past a double,
// 30,000 nested brackets or a list in place of the object, counts as empty: the copy into that destination is made, by hand
// and at closing, and the record is written anew.
TEST(BackupScriptReader, aDestinationsRecordNotUnderstoodNeverStopsACopy)
{
    struct Case {
        const char* what;
        QByteArray record;
    };
    const Case cases[] = {
        {"{\"fila\": 1e999}", "{\"fila\": 1e999}"},
        {"30.000 colchetes", QByteArray(30000, '[') + QByteArray(30000, ']')},
        {"uma lista, não um objeto", "[{\"fila\": 2}]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::SharedFolder base;
        const QString data = base.file(QStringLiteral("dados"));
        const QString destination = base.file(QStringLiteral("backup"));
        ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(destination));
        startup_test::seedWholeOrders(data, 1);
        const QString record = QDir(destination).filePath(QStringLiteral("backup.lck"));
        for (const QStringList& more : {QStringList{}, QStringList{QStringLiteral("--ao-fechar")}}) {
            test_support::writeAll(record, c.record);
            // The shop user's own record, damaged: another user's is never read.
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(QFile::encodeName(record).constData(), ShopUser, ShopGroup), 0);
            }
            const qsizetype made = copies(destination).size();
            const ScriptRun run = runToEnd(
                backupScript(), more + QStringList{QStringLiteral("--destino"), destination, data});
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_FALSE(run.err.contains(QStringLiteral("Traceback"))) << run.err.toStdString();
            EXPECT_EQ(copies(destination).size(), made + 1);
            EXPECT_TRUE(QJsonDocument::fromJson(test_support::readAll(record)).isObject());
        }
    }
}

// A bounded row of made-up copy's lists and destination's records (benchmarks/fuzz_restore_mark
// runs many more): every one is answered by the script's strict reader, accepted, refused or
// counted as empty, never with a traceback.
TEST(BackupScriptReader, madeUpListsAndRecordsAreEachAnsweredWithoutATraceback)
{
    constexpr int Files = 300;
    std::mt19937 random(7);
    test_support::SharedFolder base;
    QStringList arguments{QStringLiteral("-c"),
                          QString::fromLatin1(restore_mark_readers::ScriptFileReader),
                          backupScript()};
    for (int n = 0; n < Files; ++n) {
        const bool list = n % 2 == 0;
        const QString path = base.file(QString::number(n));
        test_support::writeAll(
            path, list ? restore_mark_readers::madeUpFile(random, restore_mark_readers::ListSeeds)
                       : restore_mark_readers::madeUpFile(random, restore_mark_readers::RecordSeeds));
        arguments << (list ? QStringLiteral("lista") : QStringLiteral("registro")) << path;
    }
    const ScriptRun read =
        runToEnd(QStandardPaths::findExecutable(QStringLiteral("python3")), arguments);
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out.count(QLatin1Char('\n')), Files) << read.out.toStdString();
    EXPECT_FALSE(read.err.contains(QStringLiteral("Traceback"))) << read.err.toStdString();
}

// A copy's list of 64 MiB of empty arrays, in a copy holding a few files: refused as larger than
// the list of what the copy holds can be, before it is parsed (no traceback, nothing removed).
TEST(BackupScriptReader, aListLargerThanWhatTheCopyHoldsIsRefusedBeforeItIsParsed)
{
    OrdersAndCopy f;
    const QString copy = f.copy;
    ASSERT_FALSE(copy.isEmpty());
    QByteArray list = "{\"formato\": 1, \"arquivos\": [], \"pastas\": [";
    list += QByteArray("[],").repeated((64 << 20) / 3 - 20);
    list += "[]]}";
    test_support::writeAll(QDir(copy).filePath(CopyList), list);
    const Entries before = entriesOf(f.data);
    const ScriptRun run = runToEnd(backupScript(), {QStringLiteral("--restaurar"), copy, f.data});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.err.startsWith(
        QStringLiteral("A cópia \"%1\" não confere com a lista do que foi copiado "
                       "(\"LISTA-DA-COPIA.json\"): a lista tem mais de ")
            .arg(copy)))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("Nada foi restaurado.\n")))
        << run.err.toStdString();
    EXPECT_EQ(entriesOf(f.data), before);
}

// A destination's record whose queue count no run can have written (4,300 nines, past 2^53, below
// 0, its last copy's below 0) is a record not understood: a closing run that joins the queue
// there counts itself first and writes the record anew, never a traceback. 2^53 itself is a count.
TEST(BackupScriptReader, aQueueCountPastWhatARunWritesIsARecordNotUnderstood)
{
    const char* const joinQueue = R"(
import importlib.util, os, sys
found = importlib.util.spec_from_file_location("backup", sys.argv[1])
backup = importlib.util.module_from_spec(found)
found.loader.exec_module(backup)
from vestrina_backup import destination
fd = os.open(sys.argv[2], os.O_RDWR)
print(destination.join_queue(fd))
)";
    const QByteArray copyMade =
        "\"copia\": {\"pasta\": \"/srv/dados\", \"nome\": \"VESTRINA-2026-01-01-120000\", ";
    struct Case {
        const char* what;
        QByteArray record;
        QByteArray place;   // the run's place in the queue, and the count written back
    };
    const Case cases[] = {
        {"4.300 noves", "{\"fila\": " + QByteArray(4300, '9') + "}", "1"},
        {"2^53", "{\"fila\": 9007199254740992}", "9007199254740993"},
        {"2^53 + 1", "{\"fila\": 9007199254740993}", "1"},
        {"-1, com uma cópia feita", "{\"fila\": -1, " + copyMade + "\"fila\": 0}}", "1"},
        {"a cópia feita com -1", "{\"fila\": 4, " + copyMade + "\"fila\": -1}}", "1"},
    };
    test_support::SharedFolder base;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString record = base.file(QStringLiteral("backup.lck"));
        test_support::writeAll(record, c.record);
        const ScriptRun run = runToEnd(QStandardPaths::findExecutable(QStringLiteral("python3")),
                                       {QStringLiteral("-c"), QString::fromLatin1(joinQueue),
                                        backupScript(), record});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.toUtf8(), c.place + "\n");
        EXPECT_EQ(test_support::readAll(record), "{\"fila\": " + c.place + "}\n");
    }
}

// A destination's record whose queue count is negative (written by hand, or damaged) counts
// from 0: a closing run that joins the queue is the first in it, and a copy the record notes
// from before it joined (queue number 0) is not one made for it, so it makes its own. Counted
// as it stands, the run would be number -4, and take that old copy as made since.
TEST(BackupScriptReader, aNegativeQueueCountCountsFromNothing)
{
    test_support::SharedFolder base;
    const QString destination = base.file(QStringLiteral("backup"));
    const QString data = base.file(QStringLiteral("dados"));
    const QString old = QStringLiteral("VESTRINA-2026-01-01-120000");
    ASSERT_TRUE(QDir().mkpath(QDir(destination).filePath(old)) && QDir().mkpath(data));
    test_support::writeAll(QDir(destination).filePath(QStringLiteral("backup.lck")),
                           QStringLiteral("{\"fila\": -5, \"copia\": {\"pasta\": \"%1\", "
                                          "\"nome\": \"%2\", \"fila\": 0}}\n")
                               .arg(QFileInfo(data).canonicalFilePath(), old)
                               .toUtf8());
    const char* const joining = R"(
import importlib.util, os, sys
found = importlib.util.spec_from_file_location("backup", sys.argv[1])
backup = importlib.util.module_from_spec(found)
found.loader.exec_module(backup)
from vestrina_backup import destination as place
destination, data = sys.argv[2:4]
class Data:
    real = data
fd = os.open(os.path.join(destination, "backup.lck"), os.O_RDWR)
queued = place.join_queue(fd)
print(queued, place.copy_made_since(fd, Data, destination, queued))
)";
    const ScriptRun run =
        runToEnd(QStandardPaths::findExecutable(QStringLiteral("python3")),
                 {QStringLiteral("-c"), QString::fromLatin1(joining), backupScript(), destination,
                  QFileInfo(data).canonicalFilePath()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("1 None\n"));
}
