// The table layer between processes: exclusive opens, change detection, and transactions
// interrupted by SIGKILL.
#include "tests/platform/tables/sample_tables.h"
#include "tests/support/data_folder.h"
#include "tests/support/shared_folder.h"
#include "tests/support/replayable_random.h"
#include "tests/support/child_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <thread>

using namespace sample;

namespace {

struct Station {
    QProcess process;
    explicit Station(const QStringList& args)
    {
        process.start(QStringLiteral(TABLES_CHILD), args);
        process.waitForStarted(5000);
    }
    QString line(int timeoutMs = 10000) { return test_support::nextLine(process, timeoutMs); }
    ~Station()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

void seed(const QString& folder)
{
    TableSet set(folder);
    auto& o = set.table(orderTable());
    auto& i = set.table(itemTable());
    auto& p = set.table(paymentTable());
    for (TableInstance* t : {static_cast<TableInstance*>(&o), static_cast<TableInstance*>(&i),
                             static_cast<TableInstance*>(&p)}) {
        ASSERT_TRUE(t->create());
        ASSERT_TRUE(t->open());
    }
    o.rec.numeroServico = dec<Decimal<9, 0>>(1);
    o.rec.nomeCliente = QStringLiteral("INICIAL");
    ASSERT_TRUE(o.add());
    ASSERT_TRUE(i.add());
    ASSERT_TRUE(p.add());
}

// Makes a folder and its files read-only while it lives.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : m_path(path)
    {
        for (const auto& name : QDir(path).entryList(QDir::Files))
            QFile::setPermissions(QDir(path).filePath(name), QFile::ReadOwner | QFile::ReadGroup
                                                                 | QFile::ReadOther);
        setFolder(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                  | QFile::ReadOther | QFile::ExeOther);
    }
    ~ReadOnlyFolder() { setFolder(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

private:
    void setFolder(QFile::Permissions p) { QFile::setPermissions(m_path, p); }
    QString m_path;
};

} // namespace

// A station that may only read the data folder (the table files read-only to it, no new file
// allowed) still opens a table for reading: through the sidecar opened for reading, which still
// sees another station's exclusive open, or without one when there is none. Nothing is written
// through that open, and a read-write open is refused. Run as root, the station is another user,
// who must reach the folder: it is made where every user can.
TEST(TablesBetweenProcesses, folderThatMayOnlyBeReadOpensForReadingOnly)
{
    struct Case {
        const char* what;
        bool sidecars;
        bool exclusiveElsewhere;
        const char* expected;   // read-only open, records read, add, read-write open
    };
    const Case cases[] = {
        {"sidecar readable only", true, false, "0 1 5 5"},
        {"no sidecar", false, false, "0 1 5 5"},
        {"sidecar readable only, another station exclusive", true, true, "5 0 37 5"},
    };
    for (const auto& c : cases) {
        test_support::SharedFolder folder;
        seed(folder.path());
        const QDir dir(folder.path());
        for (const auto& name : dir.entryList({QStringLiteral("*.lck")}, QDir::Files)) {
            if (!c.sidecars) {
                ASSERT_TRUE(QFile::remove(dir.filePath(name)));
            }
        }
        TableSet holder(folder.path());
        if (c.exclusiveElsewhere) {
            ASSERT_TRUE(holder.table(orderTable()).open(OpenMode::Exclusive));
        }
        QString line;
        {
            const ReadOnlyFolder readOnly(folder.path());
            Station reader({QStringLiteral("somente-leitura"), folder.path()});
            line = reader.line();
            reader.process.waitForFinished(5000);
            if (reader.process.exitCode() == 77)
                GTEST_SKIP() << "no unprivileged user to become";
        }
        EXPECT_EQ(line.toStdString(), c.expected) << c.what;
        EXPECT_EQ(QFile::exists(folder.file(QStringLiteral("SERVICO.TPS.lck"))), c.sidecars)
            << c.what;
    }
}

TEST(TablesBetweenProcesses, exclusiveOpenIsRefusedWithAccessDeniedAndFreedByTheProcessEnd)
{
    test_support::DataFolder folder;
    seed(folder.path());
    Station holder({QStringLiteral("exclusivo"), folder.path()});
    ASSERT_EQ(holder.line(), QStringLiteral("pronto"));
    TableSet mine(folder.path());
    EXPECT_EQ(mine.table(orderTable()).open().runtimeCode, 5);
    holder.process.kill(); // a crash leaves no lock behind
    holder.process.waitForFinished(5000);
    EXPECT_TRUE(mine.table(orderTable()).open());
}

TEST(TablesBetweenProcesses, twoWatchedWritesOfOneRowHaveExactlyOneWinner)
{
    test_support::DataFolder folder;
    seed(folder.path());
    Station a({QStringLiteral("gravar"), folder.path(), QStringLiteral("1"), QStringLiteral("ESTACAO A")});
    Station b({QStringLiteral("gravar"), folder.path(), QStringLiteral("1"), QStringLiteral("ESTACAO B")});
    ASSERT_EQ(a.line(), QStringLiteral("lido"));
    ASSERT_EQ(b.line(), QStringLiteral("lido"));
    a.process.write("go\n");
    b.process.write("go\n");
    const QString ra = a.line();
    const QString rb = b.line();
    const QStringList results{ra, rb};
    EXPECT_EQ(results.count(QStringLiteral("0")), 1) << ra.toStdString() << " " << rb.toStdString();
    EXPECT_EQ(results.count(QStringLiteral("89")), 1);
    TableSet mine(folder.path());
    auto& o = mine.table(orderTable());
    ASSERT_TRUE(o.open());
    ASSERT_TRUE(o.getPosition(1));
    EXPECT_EQ(o.rec.nomeCliente, ra == QStringLiteral("0") ? QStringLiteral("ESTACAO A") : QStringLiteral("ESTACAO B"));
}

TEST(TablesBetweenProcesses, killedThreeFileTransactionLeavesAllOrNothingAndNoSuperJournal)
{
    test_support::ReplayableRandom random;
    SCOPED_TRACE(random.replay());
    test_support::DataFolder folder;
    seed(folder.path());
    std::int64_t last = 0;
    for (int round = 0; round < 12; ++round) {
        {
            Station writer({QStringLiteral("transacoes"), folder.path()});
            ASSERT_EQ(writer.line(), QStringLiteral("ciclo")) << "round " << round;
            std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(5, 60)));
            writer.process.kill(); // SIGKILL; never kill(0) once the writer has ended
            writer.process.waitForFinished(5000);
        }
        TableSet set(folder.path());
        auto& o = set.table(orderTable());
        auto& i = set.table(itemTable());
        auto& p = set.table(paymentTable());
        ASSERT_TRUE(o.open());
        ASSERT_TRUE(i.open());
        ASSERT_TRUE(p.open());
        ASSERT_TRUE(o.getPosition(1));
        ASSERT_TRUE(i.getPosition(1));
        ASSERT_TRUE(p.getPosition(1));
        EXPECT_EQ(o.rec.valorServico.raw(), i.rec.precoTotal.raw()) << "round " << round;
        EXPECT_EQ(o.rec.valorServico.raw(), p.rec.valorParcela.raw()) << "round " << round;
        EXPECT_GE(o.rec.valorServico.raw(), last);
        last = o.rec.valorServico.raw();
        const auto leftovers = QDir(folder.path()).entryList({QStringLiteral("*-mj*")}, QDir::Files);
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(' ').toStdString();
    }
}

// A sealed file's journal is sealed whichever connection of the process writes it, also when a
// later connection on the same file has come and gone; a station killed with the journal hot
// leaves the file as it was, opened and read whole by the next one.
TEST(TablesBetweenProcesses, hotJournalOfAnOlderConnectionIsSealedAndRolledBackAfterAKill)
{
    const QString marker = QStringLiteral("MARCADOR SIGILOSO DO DIARIO");
    test_support::DataFolder folder;
    {
        TableSet set(folder.path());
        auto& o = set.table(orderTable());
        ASSERT_TRUE(o.create());
        ASSERT_TRUE(o.open());
        for (int n = 1; n <= 200; ++n) {
            o.rec = OrderRow{dec<Decimal<9, 0>>(n), 1, marker, 0, dec<Decimal<9, 2>>(n)};
            ASSERT_TRUE(o.add());
        }
    }
    const QString journal = folder.file(QStringLiteral("SERVICO.TPS-journal"));
    {
        Station writer({QStringLiteral("diario-quente"), folder.path()});
        ASSERT_EQ(writer.line(), QStringLiteral("quente"));
        QFile f(journal);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_GT(bytes.size(), 4096);
        EXPECT_FALSE(bytes.contains(marker.toUtf8())) << "page images in clear";
        writer.process.kill();
        writer.process.waitForFinished(5000);
    }
    ASSERT_TRUE(QFile::exists(journal));
    TableSet set(folder.path());
    auto& o = set.table(orderTable());
    const Status opened = o.open();
    ASSERT_TRUE(opened) << opened.runtimeCode << " " << opened.engineText.toStdString();
    EXPECT_EQ(o.records(), 200);
    for (const std::int64_t n : {1, 77, 200}) {
        ASSERT_TRUE(o.getPosition(n));
        EXPECT_EQ(o.rec.nomeCliente, marker) << n;
    }
}

// A creation killed at any moment leaves the table's name free or holding a whole table, never
// an empty file that no later start could open; the next creation clears what it left.
TEST(TablesBetweenProcesses, killedCreationLeavesNoHalfMadeTableFile)
{
    test_support::ReplayableRandom random;
    SCOPED_TRACE(random.replay());
    test_support::DataFolder folder;
    const QString file = folder.file(QStringLiteral("SERVICO.TPS"));
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        {
            Station creator({QStringLiteral("criar"), folder.path()});
            ASSERT_EQ(creator.line(), QStringLiteral("ciclo"));
            std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(0, 40)));
            creator.process.kill();
            creator.process.waitForFinished(5000);
        }
        TableSet set(folder.path());
        auto& o = set.table(orderTable());
        if (QFileInfo::exists(file)) {
            const Status opened = o.open();
            EXPECT_TRUE(opened) << opened.runtimeCode << " " << QFileInfo(file).size();
            o.close();
        }
        QString aside;
        ASSERT_TRUE(o.createMissing(&aside));
        EXPECT_TRUE(aside.isEmpty()) << aside.toStdString();
        ASSERT_TRUE(o.open());
        EXPECT_EQ(o.records(), 0);
        o.close();
        const auto leftovers = QDir(folder.path()).entryList({QStringLiteral("*.novo*")},
                                                             QDir::Files);
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(' ').toStdString();
    }
}
