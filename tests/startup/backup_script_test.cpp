// The backup command (scripts/backup.py) on a real data folder: it stops while a station has a
// table open for writing and copies nothing; with every station closed it copies each file but
// the lock files, and the copy opens with every row. A folder where a station was killed in the
// middle of a write of several files is refused until the program has opened it once, and no
// copy ever holds half of such a write. Asked by a closing station, it waits for that station to
// let go, and says when another one still has the folder open; without a terminal, it shows its
// outcome in a window that keeps nobody waiting.
#include "startup/data_context.h"
#include "startup/message_sink.h"
#include "startup/program_halt.h"
#include "startup/table_opening.h"
#include "startup/tables/clientes.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/preco.h"
#include "startup/tables/servico.h"
#include "tests/startup/whole_orders.h"
#include "tests/support/data_folder.h"
#include "tests/support/replayable_random.h"
#include "tests/support/scripted_sink.h"
#include "tests/support/table_rows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>
#include <tuple>

namespace {

struct ScriptRun {
    int exitCode = -1;
    QString out;
    QString err;
    qint64 elapsedMs = 0;
};

ScriptRun backUp(const QString& data, const QString& destination, QStringList more = {},
                 QProcessEnvironment env = QProcessEnvironment::systemEnvironment(),
                 QProcess* started = nullptr)
{
    QProcess own;
    QProcess& script = started ? *started : own;
    if (!env.contains(QStringLiteral("VESTRINA_JANELA_TESTE"))) {
        env.remove(QStringLiteral("DISPLAY"));   // no message window in a test
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    script.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    script.start(QStringLiteral(BACKUP_SCRIPT),
                 more << QStringLiteral("--destino") << destination << data);
    ScriptRun run;
    if (!script.waitForFinished(60000))
        return run;
    run.elapsedMs = clock.elapsed();
    run.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    run.out = QString::fromUtf8(script.readAllStandardOutput());
    run.err = QString::fromUtf8(script.readAllStandardError());
    return run;
}

const QString InterruptedText = QStringLiteral(
    "Uma gravação foi interrompida nesta pasta: abra o programa uma vez nela e repita a cópia");

using OrderKey = std::tuple<std::int32_t, std::int64_t>;

template <class R>
std::multiset<OrderKey> keysOf(platform::tables::Table<R>& t)
{
    std::multiset<OrderKey> out;
    t.setPhysical();
    while (t.next())
        out.insert({t.rec.codigoEntregador, t.rec.numeroServico.raw()});
    return out;
}

// Whether every order of the folder has its two items and its payment, and nothing else is left.
// `orders` gets how many there are.
testing::AssertionResult wholeOrders(const QString& folder, std::size_t& count)
{
    platform::tables::TableSet set(folder);
    auto& orders = set.table(startup::servicoTable());
    auto& items = set.table(startup::itensTable());
    auto& payments = set.table(startup::pagamentoTable());
    for (platform::tables::TableInstance* t :
         std::initializer_list<platform::tables::TableInstance*>{&orders, &items, &payments})
        if (const auto s = t->open(); !s)
            return testing::AssertionFailure() << "não abriu: " << s.runtimeCode << " "
                                               << s.engineText.toStdString();
    const auto o = keysOf(orders);
    std::multiset<OrderKey> twice;
    for (const auto& k : o)
        twice.insert({k, k});
    count = o.size();
    const auto i = keysOf(items);
    const auto p = keysOf(payments);
    if (i != twice || p != o)
        return testing::AssertionFailure() << o.size() << " notas, " << i.size() << " peças, "
                                           << p.size() << " pagamentos";
    return testing::AssertionSuccess();
}

// The program opened once in the folder: the three order tables through the opening routine,
// then closed.
void openOnce(const QString& folder)
{
    platform::tables::TableSet set(folder);
    test_support::ScriptedSink sink;
    startup::ProgramHalt halt(sink, &startup::ProgramHalt::throwHalted);
    startup::DataContext ctx(set, sink, halt);
    startup::openTableCounted(ctx, set.table(startup::servicoTable()));
    startup::openTableCounted(ctx, set.table(startup::itensTable()));
    startup::openTableCounted(ctx, set.table(startup::pagamentoTable()));
    EXPECT_TRUE(sink.shown.empty());
    ctx.closeAll();
}

QStringList copies(const QString& destination)
{
    return QDir(destination).entryList({QStringLiteral("VESTRINA-*")},
                                       QDir::Dirs | QDir::Hidden);
}

QStringList filesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

startup::ClientesRecord client(std::uint32_t code, const char* name)
{
    startup::ClientesRecord c;
    c.codigo = code;
    c.nome = QString::fromUtf8(name);
    c.telefones = QString::number(code);
    return c;
}

} // namespace

TEST(BackupScript, stopsWhileAStationWritesAndOtherwiseCopiesTheWholeFolder)
{
    test_support::DataFolder data;
    test_support::DataFolder destination;
    {
        platform::tables::TableSet set(data.path());
        auto& clientes = set.table(startup::clientesTable());
        ASSERT_TRUE(clientes.create());
        ASSERT_TRUE(clientes.open());
        ASSERT_TRUE(test_support::addRows(clientes, std::vector{client(1, "Ângela"),
                                                                client(2, "Beto")}));
        auto& preco = set.table(startup::precoTable());
        ASSERT_TRUE(preco.create());

        // A station with the clients open: nothing is copied, and the table is named.
        const ScriptRun refused = backUp(data.path(), destination.path());
        EXPECT_EQ(refused.exitCode, 2) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("está aberta para gravação")))
            << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("CLIENTES"))) << refused.err.toStdString();
        EXPECT_EQ(copies(destination.path()), QStringList());
        // The station goes on writing as before.
        ASSERT_TRUE(test_support::addRows(clientes, std::vector{client(3, "Caio")}));
    }

    // Every station closed; a write cut short before its journal was synced (and so before
    // the table changed) left that journal, its header blank, beside the prices: nothing to
    // undo, copied as it is.
    {
        QFile journal(data.file(QStringLiteral("PRECO.TPS-journal")));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        ASSERT_EQ(journal.write(QByteArray(512, '\0')), 512);
    }
    const QStringList before = filesOf(data.path());
    const ScriptRun done = backUp(data.path(), destination.path());
    ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
    const QStringList made = copies(destination.path());
    ASSERT_EQ(made.size(), 1);
    const QString copy = QDir(destination.path()).filePath(made.front());
    QStringList expected;
    for (const QString& name : before)
        if (!name.endsWith(QStringLiteral(".lck")))
            expected << name;
    EXPECT_EQ(filesOf(copy), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("PRECO.TPS-journal")));
    EXPECT_FALSE(done.out.contains(QStringLiteral("interrompida"))) << done.out.toStdString();
    EXPECT_TRUE(QFile::exists(destination.file(QStringLiteral("backup.log"))));

    // The copy is a data folder of its own, with every client.
    QFile::remove(QDir(copy).filePath(QStringLiteral("PRECO.TPS-journal")));
    platform::tables::TableSet restored(copy);
    auto& clientes = restored.table(startup::clientesTable());
    ASSERT_TRUE(clientes.open());
    QStringList names;
    clientes.setPhysical();
    while (clientes.next())
        names << clientes.rec.nome.trimmed();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ângela"), QStringLiteral("Beto"),
                                  QStringLiteral("Caio")}));
}

// A station killed while it deletes orders (each order, its items and its payment one write over
// three files): the copy refuses while the killed write is still in the folder, and once the
// program has opened the folder it copies; every copy, opened after the original was opened
// (which undoes the killed write and removes its super-journal), has whole orders.
TEST(BackupScript, aWriteKilledMidwayIsNeverCopiedHalfDone)
{
    test_support::ReplayableRandom random;
    SCOPED_TRACE(random.replay());
    test_support::DataFolder data;
    test_support::DataFolder destination;
    startup_test::seedWholeOrders(data.path(), 400);
    constexpr int Rounds = 10;
    int refused = 0;
    QStringList made;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        {
            QProcess station;
            station.start(QStringLiteral(ORDER_DELETION_CHILD), {data.path()});
            ASSERT_TRUE(station.waitForReadyRead(20000));
            ASSERT_EQ(station.readLine().trimmed(), QByteArray("ciclo"));
            std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(5, 120)));
            station.kill();
            station.waitForFinished(5000);
        }
        const QString into = QDir(destination.path()).filePath(QString::number(round));
        const ScriptRun first = backUp(data.path(), into);
        if (first.exitCode == 3) {
            ++refused;
            EXPECT_TRUE(first.err.startsWith(InterruptedText)) << first.err.toStdString();
            EXPECT_TRUE(copies(into).isEmpty());
        } else {
            EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
        }
        openOnce(data.path());
        EXPECT_TRUE(QDir(data.path()).entryList({QStringLiteral("*-mj*")}, QDir::Files).isEmpty());
        if (first.exitCode == 3) {
            const ScriptRun again = backUp(data.path(), into);
            EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
        }
        for (const QString& copy : copies(into))
            made << QDir(into).filePath(copy);
    }
    std::printf("%d de %d rodadas recusadas\n", refused, Rounds);
    EXPECT_EQ(made.size(), Rounds);
    // The kills fall in the middle of a write most of the time.
    EXPECT_GT(refused, 0);
    std::size_t left = 0;
    ASSERT_TRUE(wholeOrders(data.path(), left));
    EXPECT_LT(left, 400u);
    for (const QString& copy : made) {
        SCOPED_TRACE(copy.toStdString());
        std::size_t orders = 0;
        EXPECT_TRUE(wholeOrders(copy, orders));
        EXPECT_GE(orders, left);
    }
}

// Asked by a closing station: a table still held by another station for the whole wait is told
// as the folder still open elsewhere; one that the closing station lets go of during the wait is
// copied.
TEST(BackupScript, aClosingStationsCopyWaitsForItAndTellsAnotherStationStillOpen)
{
    test_support::DataFolder data;
    test_support::DataFolder destination;
    startup_test::seedWholeOrders(data.path(), 3);
    const QStringList atClosing{QStringLiteral("--ao-fechar")};
    {
        platform::tables::TableSet station(data.path());
        auto& orders = station.table(startup::servicoTable());
        ASSERT_TRUE(orders.open());
        const ScriptRun refused = backUp(data.path(), destination.path(), atClosing);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(refused.err.startsWith(QStringLiteral(
            "Cópia de segurança não feita: outra estação ainda está com a pasta aberta: a cópia "
            "será feita quando a última estação fechar.")))
            << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("SERVICO.TPS")));
        EXPECT_GE(refused.elapsedMs, 5000);
        EXPECT_EQ(copies(destination.path()), QStringList());
    }
    auto station = std::make_unique<platform::tables::TableSet>(data.path());
    ASSERT_TRUE(station->table(startup::servicoTable()).open());
    std::thread closing([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        station.reset();
    });
    const ScriptRun done = backUp(data.path(), destination.path(), atClosing);
    closing.join();
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    EXPECT_EQ(copies(destination.path()).size(), 1);
}

// Started without a terminal on a desktop: the outcome goes to a window, and the script ends at
// once, leaving the window to whoever reads it; xmessage gets its text in Latin-1, the only
// encoding it draws.
TEST(BackupScript, theOutcomeWindowKeepsNobodyWaitingAndShowsTheAccents)
{
    test_support::DataFolder data;
    test_support::DataFolder destination;
    test_support::DataFolder tools;
    startup_test::seedWholeOrders(data.path(), 1);
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty());
    // The one window program of this desktop: it notes its arguments and stays open a while.
    const QString said = tools.file(QStringLiteral("xmessage.args"));
    {
        QFile fake(tools.file(QStringLiteral("xmessage")));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done "
                                  "> '%1.tmp'\nmv '%1.tmp' '%1'\nexec /bin/sleep 30\n")
                       .arg(said)
                       .toUtf8());
        fake.close();
        ASSERT_TRUE(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VESTRINA_JANELA_TESTE"), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    env.insert(QStringLiteral("PATH"),
               tools.path() + QLatin1Char(':') + QFileInfo(python).absolutePath()
                   + QStringLiteral(":/usr/bin:/bin"));
    QStringList found;
    for (const char* other : {"zenity", "kdialog"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(other),
                                            {QFileInfo(python).absolutePath(),
                                             QStringLiteral("/usr/bin"), QStringLiteral("/bin")})
                 .isEmpty())
            found << QString::fromLatin1(other);
    if (!found.isEmpty())
        GTEST_SKIP() << "this desktop has " << found.join(' ').toStdString();

    const ScriptRun done = backUp(data.path(), destination.path(), {}, env);
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    EXPECT_LT(done.elapsedMs, 15000);
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(said) && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QFile args(said);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QByteArray bytes = args.readAll();
    EXPECT_TRUE(bytes.contains(QStringLiteral("Cópia de segurança feita em").toLatin1()))
        << bytes.toStdString();
    EXPECT_FALSE(bytes.contains(QByteArray("\xc3\xb3"))) << "UTF-8 shown as Latin-1";
}
