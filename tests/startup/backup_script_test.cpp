// The backup command (scripts/backup.py) on a real data folder: it stops while a station has a
// table open for writing and copies nothing; with every station closed it copies each file but
// the lock files, and the copy opens with every row. A folder where a station was killed in the
// middle of a write of several files is refused until the program has opened it once, and no
// copy ever holds half of such a write. Asked by a closing station, it waits for that station to
// let go, and says when another one still has the folder open; without a terminal, it shows its
// outcome in a window that keeps nobody waiting.
#include "platform/access/access_store.h"
#include "platform/access/connected_stations.h"
#include "platform/tables/restore_mark.h"
#include "startup/data_context.h"
#include "startup/message_sink.h"
#include "startup/program_halt.h"
#include "startup/table_opening.h"
#include "startup/tables/clientes.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/preco.h"
#include "startup/tables/servico.h"
#include "tests/startup/backup_script_runs.h"
#include "tests/startup/whole_orders.h"
#include "tests/support/child_lines.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"
#include "tests/support/replayable_random.h"
#include "tests/support/scripted_sink.h"
#include "tests/support/shared_folder.h"
#include "tests/support/table_rows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ios>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <tuple>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using startup_test::backupScript;
using startup_test::ChildBoundMs;
using startup_test::copies;
using startup_test::finish;
using startup_test::runEnvironment;
using startup_test::runToEnd;
using startup_test::ScriptRun;

ScriptRun backUp(const QString& data, const QString& destination, QStringList more = {},
                 const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    return runToEnd(backupScript(),
                    more << QStringLiteral("--destino") << destination << data, env);
}

// A run started and left running; the test waits for it with finish().
void startBackUp(QProcess& script, const QString& data, const QString& destination,
                 QStringList more = {})
{
    script.setProcessEnvironment(runEnvironment(QProcessEnvironment::systemEnvironment()));
    startup_test::startScript(script, more << QStringLiteral("--destino") << destination << data);
}

// A run at closing started and left running, through a stand-in that sets the bounds of its
// waits (`bounds`, "NAME=SECONDS"), so that a test holding it at a wait never races the bound;
// `station` is the process id the closing station gives (0: none given).
void startClosing(QProcess& script, const QString& data, const QString& destination,
                  qint64 station, QStringList bounds = {})
{
    QProcessEnvironment env = runEnvironment(QProcessEnvironment::systemEnvironment());
    if (station > 0)
        env.insert(QStringLiteral("VESTRINA_ESTACAO_FECHANDO"), QString::number(station));
    script.setProcessEnvironment(env);
    // As the shop's user, as every run of the script is: the destination's record and log one
    // run makes are then the next run's own.
    const QStringList command = startup_test::asShopsUser(
        QStandardPaths::findExecutable(QStringLiteral("python3")),
        QStringList{startup_test::sharedCopy(QStringLiteral(BACKUP_WITH_WAITS))}
            << bounds
            << QStringList{backupScript(), QStringLiteral("--ao-fechar"),
                           QStringLiteral("--destino"), destination, data});
    script.start(command.front(), command.mid(1));
}

// Waits, up to the children's bound, for a condition another process brings about.
template <class Condition>
bool waitFor(Condition condition, int boundMs = ChildBoundMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > boundMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Whether a started run has said `text` on its output (left there for finish()), waiting for it.
bool says(QProcess& script, const QString& text)
{
    const QByteArray wanted = text.toUtf8();
    QElapsedTimer clock;
    clock.start();
    while (!script.peek(1 << 20).contains(wanted)) {
        if (clock.elapsed() > ChildBoundMs || (!script.waitForReadyRead(1000)
                                        && script.state() == QProcess::NotRunning))
            return script.peek(1 << 20).contains(wanted);
    }
    return true;
}

// What a closing run says when another run holds its destination, and it waits for that one.
const QString WaitingText = QStringLiteral("esta espera que ela termine");

// A closing run's wait for its station set to an hour: a test holding a run there never races it.
const QString StationWaitAtWill = QStringLiteral("STATION_END_WAIT_SECONDS=3600");

// A folder made inside `parent` (a destination must be there before a copy is made into it).
QString folderIn(const QString& parent, const QString& name)
{
    const QString path = QDir(parent).filePath(name);
    QDir().mkpath(path);
    return path;
}

// A station, in a process of its own, with the orders of a folder open as a station at work has
// them; close() ends it, and its tables are let go as a closing station's are.
class Station {
public:
    explicit Station(const QString& folder) : m_folder(folder) {}
    ~Station() { close(); }
    testing::AssertionResult open()
    {
        m_process.start(QStringLiteral(OPENING_CHILD),
                        {m_folder, QStringLiteral("SERVICO"), QStringLiteral("ate-fechar")});
        if (!waitForLine("pronto"))
            return testing::AssertionFailure() << "a estação não começou";
        m_process.write("vai\n");
        if (!waitForLine("aberto"))
            return testing::AssertionFailure()
                << "a estação não abriu: " << m_process.readAllStandardOutput().toStdString();
        return testing::AssertionSuccess();
    }
    qint64 pid() const { return m_process.processId(); }
    void close()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("fecha\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    bool waitForLine(const char* line)
    {
        return test_support::nextLine(m_process) == QLatin1String(line);
    }
    QString m_folder;
    QProcess m_process;
};

// A station started on `folder` that opens its orders once and ends: its status and what it
// said (status -1 when it did not start or end).
struct StationEnd {
    int status = -1;
    QString said;
};
StationEnd startAStation(const QString& folder,
                         const QProcessEnvironment& environment =
                             QProcessEnvironment::systemEnvironment())
{
    QProcess station;
    station.setProcessEnvironment(environment);
    station.start(QStringLiteral(OPENING_CHILD), {folder, QStringLiteral("SERVICO")});
    if (test_support::nextLine(station) != QLatin1String("pronto"))
        return {};
    station.write("vai\n");
    station.closeWriteChannel();
    if (!station.waitForFinished(test_support::WaitBoundMs))
        return {};
    return {station.exitCode(), QString::fromLocal8Bit(station.readAllStandardOutput())};
}

// The work folders of the runs copying into (or killed while copying into) a destination.
QStringList workFolders(const QString& destination)
{
    return QDir(destination).entryList({QStringLiteral(".VESTRINA-*.incompleta")},
                                       QDir::Dirs | QDir::Hidden);
}

// A run at closing that holds `destination` until `station` ends (it waits for that station at
// will): started, and true once its work folder is there.
bool startHolding(QProcess& script, const QString& data, const QString& destination,
                  qint64 station)
{
    startClosing(script, data, destination, station, {StationWaitAtWill});
    return waitFor([&] {
        return workFolders(destination).size() == 1 || script.state() == QProcess::NotRunning;
    }) && workFolders(destination).size() == 1;
}

// How many closing runs have queued behind another in `destination`, as its record counts them
// ("fila" in backup.lck; 0 while the record is missing or being written).
int queuedRuns(const QString& destination)
{
    QFile record(QDir(destination).filePath(QStringLiteral("backup.lck")));
    if (!record.open(QIODevice::ReadOnly))
        return 0;
    return QJsonDocument::fromJson(record.readAll()).object().value(QStringLiteral("fila")).toInt();
}

// A run at closing started behind another that holds `destination`: true once it waits in the
// queue (what it said on its error output otherwise). With its station ended (`station` 0), that
// is once the record counts it: it says it waits before it joins, so its line alone would let the
// run holding the destination read the count without it. A run whose station is still running
// joins only after that station has ended: until then it is told by its line, said once it has
// found the destination held.
::testing::AssertionResult startQueued(QProcess& script, const QString& data,
                                       const QString& destination, qint64 station,
                                       QStringList bounds = {})
{
    const int before = queuedRuns(destination);
    startClosing(script, data, destination, station, std::move(bounds));
    const bool queued = station > 0 ? says(script, WaitingText) : waitFor([&] {
        return queuedRuns(destination) > before || script.state() == QProcess::NotRunning;
    }) && queuedRuns(destination) > before;
    if (queued)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << script.readAllStandardError().toStdString();
}

// Runs the backup command in a mount namespace of its own, after the shell commands `setup`
// ("$1" is the data folder, "$2" the destination); false when this machine cannot make one.
bool canMountPrivately()
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs none /mnt")});
    return probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit
        && probe.exitCode() == 0;
}

ScriptRun backUpMounted(const QString& setup, const QString& data, const QString& destination)
{
    // The mounts are made as root; the script is then run as the shop's user.
    return runToEnd(QStringLiteral("unshare"),
                    {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                     setup + QStringLiteral(" && exec ")
                         + startup_test::shopsUserWords({QStringLiteral("--destino"), destination,
                                                         data})
                         + QStringLiteral("\"$0\" --destino \"$2\" \"$1\""),
                     backupScript(), data, destination});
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

QStringList filesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// What a copy holds besides the data folder's files: the list of what it copied, which a restore
// checks it against and never puts into the data folder.
const QString CopyList = QStringLiteral("LISTA-DA-COPIA.json");
// The mark of a restore under way (or cut short) in a data folder.
const QString RestoreMark = QStringLiteral("RESTAURACAO.INCOMPLETA");

// The data folder's files a copy holds (its list left out).
QStringList copiedFiles(const QString& copy)
{
    QStringList names = filesOf(copy);
    EXPECT_TRUE(names.contains(CopyList)) << copy.toStdString();
    names.removeAll(CopyList);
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
    ASSERT_NO_FATAL_FAILURE(test_support::writeAll(
        data.file(QStringLiteral("PRECO.TPS-journal")), QByteArray(512, '\0')));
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
    EXPECT_EQ(copiedFiles(copy), expected);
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
        const QString into = folderIn(destination.path(), QString::number(round));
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

// A closing station that names its process is waited for until that process ends, not for a
// fixed time (here the unnamed station's wait is set to nothing): its copy is then made. Once it
// has ended, a table still in use is another station's: that is said at once, with no more
// waiting (here the wait for the station is set to an hour).
TEST(BackupScript, aClosingStationNamedByItsProcessIsWaitedForUntilItEnds)
{
    test_support::DataFolder data;
    startup_test::seedWholeOrders(data.path(), 3);
    const QStringList bounds{QStringLiteral("CLOSING_WAIT_SECONDS=0"), StationWaitAtWill};
    for (const bool anotherOpen : {false, true}) {
        SCOPED_TRACE(anotherOpen ? "outra estação aberta" : "só a que fecha");
        test_support::DataFolder destination;
        Station closing(data.path());
        ASSERT_TRUE(closing.open());
        std::unique_ptr<Station> another;
        if (anotherOpen) {
            another = std::make_unique<Station>(data.path());
            ASSERT_TRUE(another->open());
        }
        QProcess copy;
        startClosing(copy, data.path(), destination.path(), closing.pid(), bounds);
        ASSERT_TRUE(waitFor([&] { return workFolders(destination.path()).size() == 1; }));
        closing.close();
        const ScriptRun done = finish(copy);
        if (anotherOpen) {
            EXPECT_EQ(done.exitCode, 2) << done.err.toStdString();
            EXPECT_TRUE(done.err.startsWith(QStringLiteral(
                "Cópia de segurança não feita: outra estação ainda está com a pasta aberta")))
                << done.err.toStdString();
            EXPECT_TRUE(copies(destination.path()).isEmpty());
        } else {
            EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
            EXPECT_EQ(copies(destination.path()).size(), 1);
        }
    }
}

// Started without a terminal on a desktop: the outcome goes to a window, and the script ends at
// once, leaving the window to whoever reads it; xmessage gets its text in Latin-1, the only
// encoding it draws, and its title in the encoding of the locale it runs in (which it converts
// for the window manager), on a desktop whose locale is UTF-8. xmessage breaks no line: the text
// comes in lines that fit a screen, a long destination path broken after its slashes. Run as the
// shop's user where the tests run as root: a run as root shows no window.
TEST(BackupScript, theOutcomeWindowKeepsNobodyWaitingAndShowsTheAccents)
{
    test_support::SharedFolder data;
    test_support::SharedFolder media;
    const QString destination = folderIn(
        media.path(), QStringLiteral("disco-de-copias-da-loja/copias-de-seguranca-diarias/"
                                     "vestrina-pasta-de-dados-principal-da-loja-do-centro"));
    test_support::SharedFolder tools;
    startup_test::seedWholeOrders(data.path(), 1);
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty());
    // The one window program of this desktop: it notes its arguments and stays open a while.
    const QString said = tools.file(QStringLiteral("xmessage.args"));
    {
        QFile fake(tools.file(QStringLiteral("xmessage")));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write(QStringLiteral("#!/bin/sh\n{ locale charmap; printf '%s\\0' \"$@\"; } > "
                                  "'%1.tmp'\nmv '%1.tmp' '%1'\nexec /bin/sleep 30\n")
                       .arg(said)
                       .toUtf8());
        fake.close();
        ASSERT_TRUE(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VESTRINA_JANELA_TESTE"), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_CTYPE"));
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

    QStringList asShopUser;
    if (::geteuid() == 0) {
        for (const QString& folder : {data.path(), media.path(), tools.path()})
            ASSERT_TRUE(startup_test::giveTree(folder, startup_test::ShopUser,
                                               startup_test::ShopGroup));
        asShopUser = {QStringLiteral("setpriv"),
                      QStringLiteral("--reuid=%1").arg(startup_test::ShopUser),
                      QStringLiteral("--regid=%1").arg(startup_test::ShopGroup),
                      QStringLiteral("--clear-groups")};
    }
    const ScriptRun done =
        asShopUser.isEmpty()
            ? backUp(data.path(), destination, {}, env)
            : runToEnd(asShopUser.front(),
                       asShopUser.mid(1) + QStringList{backupScript(), QStringLiteral("--destino"),
                                                       destination, data.path()},
                       env);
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
    // The locale's charmap on the first line, then each argument ended by a NUL.
    const qsizetype firstLine = bytes.indexOf('\n');
    ASSERT_GT(firstLine, 0) << bytes.toStdString();
    const QByteArray charmap = bytes.left(firstLine);
    QList<QByteArray> arguments = bytes.mid(firstLine + 1).split('\0');
    arguments.removeLast();
    // The title, as xmessage reads it in its locale.
    const qsizetype title = arguments.indexOf(QByteArray("-title"));
    ASSERT_GE(title, 0) << bytes.toStdString();
    ASSERT_LT(title + 1, arguments.size());
    const QString shown = charmap == "UTF-8" ? QString::fromUtf8(arguments[title + 1])
                                             : QString::fromLatin1(arguments[title + 1]);
    EXPECT_EQ(shown, QStringLiteral("Cópia de segurança")) << charmap.toStdString();
    // The text, last: no line wider than a screen holds, and the whole path in it.
    ASSERT_GT(destination.size(), 100);
    const QString text = QString::fromLatin1(arguments.last());
    for (const QString& line : text.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 72) << line.toStdString();
    EXPECT_TRUE(QString(text).remove(QLatin1Char('\n')).contains(destination + QLatin1Char('/')))
        << text.toStdString();
}

// Two runs into one destination: the one that holds the destination copies; a run by hand
// meanwhile ends (status 2) saying so, and leaves the first one's work folder alone; a run asked
// by another closing station waits for the first one to end and, as that one made a whole copy
// of the folder after this station had closed, makes no second one. First with the first run
// held at a known point (waiting for its closing station, which still has the folder open, for
// as long as that takes), then as two runs started together.
TEST(BackupScript, twoRunsIntoOneDestinationNeverSpoilEachOther)
{
    test_support::DataFolder data;
    test_support::DataFolder destination;
    startup_test::seedWholeOrders(data.path(), 20);
    const QStringList atClosing{QStringLiteral("--ao-fechar")};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QString into = folderIn(destination.path(), QStringLiteral("a%1").arg(round));
        Station station(data.path());
        ASSERT_TRUE(station.open());
        QProcess first;
        // The first run holds the destination once its work folder is there.
        ASSERT_TRUE(startHolding(first, data.path(), into, station.pid()));
        const QString itsFolder = workFolders(into).front();

        const ScriptRun plain = backUp(data.path(), into);
        EXPECT_EQ(plain.exitCode, 2) << plain.err.toStdString();
        EXPECT_TRUE(plain.err.startsWith(
            QStringLiteral("Outra cópia de segurança está sendo feita neste destino (%1)")
                .arg(into)))
            << plain.err.toStdString();
        QProcess second;   // another station, closed already
        ASSERT_TRUE(startQueued(second, data.path(), into, 0));
        EXPECT_EQ(workFolders(into), QStringList{itsFolder});
        EXPECT_TRUE(copies(into).isEmpty());

        station.close();   // the first run's station ends: the first run copies
        const ScriptRun made = finish(first);
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        ASSERT_EQ(copies(into).size(), 1);
        const QString copy = QDir(into).filePath(copies(into).front());
        std::size_t orders = 0;
        EXPECT_TRUE(wholeOrders(copy, orders));
        EXPECT_EQ(orders, 20u);
        const ScriptRun after = finish(second);
        EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
        EXPECT_TRUE(after.out.contains(
            QStringLiteral("Cópia de segurança desta pasta já feita por outra estação, depois "
                           "que esta fechou: %1")
                .arg(copy)))
            << after.out.toStdString();
        EXPECT_EQ(copies(into).size(), 1);
        EXPECT_TRUE(workFolders(into).isEmpty());
    }

    // Started together, as two stations closing at once or two runs by hand: by hand, each run
    // either copies or is told another copy is being made; at closing, each copies or finds the
    // copy made by the other. Never an error, never a copy short of a file. Photos beside the
    // tables make each copy long enough for the second run to start during it.
    for (int n = 0; n < 3; ++n)
        ASSERT_NO_FATAL_FAILURE(test_support::writeAll(
            data.file(QStringLiteral("FOTO%1.JPG").arg(n)), QByteArray(32 << 20, char('a' + n))));
    const QStringList original = filesOf(data.path()).filter(QRegularExpression("^(?!.*\\.lck$)"));
    constexpr int Rounds = 8;
    int bothMade = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const bool closing = round % 2;
        const QString into = folderIn(destination.path(), QStringLiteral("b%1").arg(round));
        QProcess one;
        QProcess two;
        startBackUp(one, data.path(), into, closing ? atClosing : QStringList{});
        startBackUp(two, data.path(), into, closing ? atClosing : QStringList{});
        const ScriptRun runs[] = {finish(one), finish(two)};
        int made = 0;
        for (const ScriptRun& run : runs) {
            if (run.exitCode == 0) {
                made += run.out.contains(QStringLiteral("Cópia de segurança feita em"));
                EXPECT_TRUE(run.out.contains(QStringLiteral("Cópia de segurança feita em"))
                            || (closing && run.out.contains(QStringLiteral("já feita por outra "
                                                                           "estação"))))
                    << run.out.toStdString();
                continue;
            }
            EXPECT_FALSE(closing) << run.err.toStdString();
            EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QStringLiteral("Outra cópia de segurança está sendo "
                                                        "feita")))
                << run.err.toStdString();
        }
        EXPECT_GE(made, 1);
        bothMade += made == 2;
        EXPECT_EQ(copies(into).size(), static_cast<qsizetype>(made));
        EXPECT_TRUE(workFolders(into).isEmpty());
        for (const QString& copy : copies(into))
            EXPECT_EQ(copiedFiles(QDir(into).filePath(copy)), original);
    }
    std::printf("%d de %d pares: as duas cópias feitas, uma depois da outra\n", bothMade, Rounds);
}

// A closing run that joins the queue just as the run holding the destination takes the tables is
// counted by the copy that run makes: the count is read once the tables are held, and nothing of
// the folder is read before it, so the copy holds all the queued run's station wrote; the queued
// run makes no second copy. The holding run is stopped as it is about to hold the tables (a
// barrier of the test's, set by backup_with_moves.py) while the other one joins.
TEST(BackupScript, aRunQueuedAsTheTablesAreHeldIsCountedByTheCopyThenMade)
{
    test_support::DataFolder data;
    test_support::DataFolder destination;
    startup_test::seedWholeOrders(data.path(), 3);
    test_support::SharedFolder barrier;   // the barrier's files, written by the moves' user
    ASSERT_TRUE(barrier.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(barrier.path()).constData(), 0777), 0);
    const QString stopped = QDir(barrier.path()).filePath(QStringLiteral("parado"));
    const QString go = QDir(barrier.path()).filePath(QStringLiteral("vai"));
    QProcess first;
    first.setProcessEnvironment(runEnvironment(QProcessEnvironment::systemEnvironment()));
    const QStringList firstCommand = startup_test::asShopsUser(
        QStandardPaths::findExecutable(QStringLiteral("python3")),
        {startup_test::sharedCopy(QStringLiteral(BACKUP_WITH_MOVES)),
         QStringLiteral("hold_tables:1:antes:touch '%1' && while [ ! -e '%2' ]; do sleep "
                        "0.05; done")
             .arg(stopped, go),
         backupScript(), QStringLiteral("--ao-fechar"), QStringLiteral("--destino"),
         destination.path(), data.path()});
    first.start(firstCommand.front(), firstCommand.mid(1));
    ASSERT_TRUE(waitFor([&] {
        return QFileInfo::exists(stopped) || first.state() == QProcess::NotRunning;
    }) && QFileInfo::exists(stopped))
        << first.readAllStandardError().toStdString();
    QProcess second;   // another station, closed already
    ASSERT_TRUE(startQueued(second, data.path(), destination.path(), 0));
    ASSERT_NO_FATAL_FAILURE(test_support::writeAll(go, {}));

    const ScriptRun made = finish(first);
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    ASSERT_EQ(copies(destination.path()).size(), 1);
    const ScriptRun after = finish(second);
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_TRUE(after.out.contains(
        QStringLiteral("Cópia de segurança desta pasta já feita por outra estação, depois que "
                       "esta fechou: %1")
            .arg(QDir(destination.path()).filePath(copies(destination.path()).front()))))
        << after.out.toStdString();
    EXPECT_EQ(copies(destination.path()).size(), 1);
}

// Two stations closing a few seconds apart, each asking for the copy while it still holds the
// folder: A's run takes the destination and waits for A; B's run waits behind A's. A ends while
// B still has the folder open: A's run says so and ends. B ends after that: its run, next in
// the destination, copies the whole folder. Then a closing run behind a copy of another folder:
// its own folder is copied after that one; or, when it cannot wait that long, it says plainly
// that this folder was not copied.
TEST(BackupScript, theLastStationToCloseGetsItsCopyWhateverRunHeldTheDestination)
{
    {
        test_support::DataFolder data;
        test_support::DataFolder destination;
        startup_test::seedWholeOrders(data.path(), 4);
        Station a(data.path());
        Station b(data.path());
        ASSERT_TRUE(a.open());
        ASSERT_TRUE(b.open());
        QProcess aCopy;
        ASSERT_TRUE(startHolding(aCopy, data.path(), destination.path(), a.pid()));
        QProcess bCopy;
        ASSERT_TRUE(
            startQueued(bCopy, data.path(), destination.path(), b.pid(), {StationWaitAtWill}));

        a.close();
        const ScriptRun aSaid = finish(aCopy);
        EXPECT_EQ(aSaid.exitCode, 2) << aSaid.err.toStdString();
        EXPECT_TRUE(aSaid.err.startsWith(QStringLiteral(
            "Cópia de segurança não feita: outra estação ainda está com a pasta aberta: a cópia "
            "será feita quando a última estação fechar.")))
            << aSaid.err.toStdString();
        EXPECT_TRUE(copies(destination.path()).isEmpty());

        b.close();   // the last station closes
        const ScriptRun bSaid = finish(bCopy);
        EXPECT_EQ(bSaid.exitCode, 0) << bSaid.err.toStdString();
        ASSERT_EQ(copies(destination.path()).size(), 1);
        std::size_t orders = 0;
        EXPECT_TRUE(wholeOrders(
            QDir(destination.path()).filePath(copies(destination.path()).front()), orders));
        EXPECT_EQ(orders, 4u);
        EXPECT_TRUE(workFolders(destination.path()).isEmpty());
    }

    // Folder X's copy holds the destination, waiting for X's closing station; folder Y's station
    // has closed. Y's run waits and copies Y after X's copy; or, not let wait, says so plainly.
    struct Case {
        const char* what;
        QStringList bounds;
        int exitCode;
    };
    const Case cases[] = {
        {"espera a outra cópia", {}, 0},
        {"não pode esperar", {QStringLiteral("QUEUE_WAIT_SECONDS=0")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::DataFolder x;
        test_support::DataFolder y;
        test_support::DataFolder destination;
        startup_test::seedWholeOrders(x.path(), 3);
        startup_test::seedWholeOrders(y.path(), 5);
        Station xStation(x.path());
        ASSERT_TRUE(xStation.open());
        QProcess xCopy;
        ASSERT_TRUE(startHolding(xCopy, x.path(), destination.path(), xStation.pid()));
        QProcess yCopy;
        if (c.exitCode == 0) {
            ASSERT_TRUE(startQueued(yCopy, y.path(), destination.path(), 0, c.bounds));
        } else {
            startClosing(yCopy, y.path(), destination.path(), 0, c.bounds);
            const ScriptRun ySaid = finish(yCopy);
            EXPECT_EQ(ySaid.exitCode, 2) << ySaid.err.toStdString();
            EXPECT_TRUE(ySaid.err.startsWith(QStringLiteral(
                "Cópia de segurança desta pasta não feita: a cópia que outra estação faz no mesmo "
                "destino (%1) não terminou em 0 minutos. Faça a cópia de novo.")
                                                 .arg(destination.path())))
                << ySaid.err.toStdString();
        }
        xStation.close();
        const ScriptRun xSaid = finish(xCopy);
        EXPECT_EQ(xSaid.exitCode, 0) << xSaid.err.toStdString();
        const ScriptRun ySaid = c.exitCode == 0 ? finish(yCopy) : ScriptRun{};
        if (c.exitCode == 0) {
            EXPECT_EQ(ySaid.exitCode, 0) << ySaid.err.toStdString();
            EXPECT_TRUE(ySaid.out.contains(QStringLiteral("da pasta %1.").arg(y.path())))
                << ySaid.out.toStdString();
        }
        // Each copy whole, of its own folder.
        std::multiset<std::size_t> made;
        for (const QString& copy : copies(destination.path())) {
            std::size_t orders = 0;
            EXPECT_TRUE(wholeOrders(QDir(destination.path()).filePath(copy), orders));
            made.insert(orders);
        }
        EXPECT_EQ(made, (c.exitCode == 0 ? std::multiset<std::size_t>{3, 5}
                                         : std::multiset<std::size_t>{3}));
    }
}

// A station lets its tables go, asks for the copy, and still writes in the folder as it ends (its
// mark of a connected station goes last). Its run, queued behind another station's copy that
// holds the tables meanwhile, does not count that copy as its own: it waits for its station to
// end and copies the folder with the last write in it.
TEST(BackupScript, aQueuedRunCountsAnotherCopyOnlyOnceItsStationHasEnded)
{
    test_support::DataFolder data;
    test_support::DataFolder destination;
    startup_test::seedWholeOrders(data.path(), 4);
    Station a(data.path());
    ASSERT_TRUE(a.open());
    QProcess aCopy;
    ASSERT_TRUE(startHolding(aCopy, data.path(), destination.path(), a.pid()));
    // Station B: its tables let go, its process not ended yet.
    QProcess b;
    b.start(QStringLiteral("sleep"), {QStringLiteral("3600")});
    ASSERT_TRUE(b.waitForStarted(10000));
    QProcess bCopy;
    ASSERT_TRUE(startQueued(bCopy, data.path(), destination.path(), b.processId(),
                            {StationWaitAtWill}));

    a.close();
    const ScriptRun aSaid = finish(aCopy);
    EXPECT_EQ(aSaid.exitCode, 0) << aSaid.err.toStdString();
    ASSERT_EQ(copies(destination.path()).size(), 1);
    const QString aMade = copies(destination.path()).front();

    // B's last write, then B ends.
    ASSERT_NO_FATAL_FAILURE(
        test_support::writeAll(data.file(QStringLiteral("ULTIMA.JPG")), "escrito por B ao sair"));
    b.kill();
    ASSERT_TRUE(b.waitForFinished(10000));
    const ScriptRun bSaid = finish(bCopy);
    EXPECT_EQ(bSaid.exitCode, 0) << bSaid.err.toStdString();
    EXPECT_TRUE(bSaid.out.contains(QStringLiteral("Cópia de segurança feita em")))
        << bSaid.out.toStdString();
    QStringList made = copies(destination.path());
    ASSERT_EQ(made.size(), 2);
    made.removeAll(aMade);
    const QString bMade = QDir(destination.path()).filePath(made.front());
    EXPECT_TRUE(filesOf(bMade).contains(QStringLiteral("ULTIMA.JPG")))
        << filesOf(bMade).join(u' ').toStdString();
    std::size_t orders = 0;
    EXPECT_TRUE(wholeOrders(bMade, orders));
    EXPECT_EQ(orders, 4u);
}

// A run killed after taking the destination leaves its work folder; the next run removes it and
// says so. Once while the run waits at closing (a known point), then in the middle of copying
// large files.
TEST(BackupScript, aRunKilledMidCopyIsClearedByTheNextOne)
{
    test_support::DataFolder data;
    test_support::DataFolder destination;
    startup_test::seedWholeOrders(data.path(), 5);
    {
        auto station = std::make_unique<platform::tables::TableSet>(data.path());
        ASSERT_TRUE(station->table(startup::servicoTable()).open());
        QProcess killed;
        startBackUp(killed, data.path(), destination.path(), {QStringLiteral("--ao-fechar")});
        ASSERT_TRUE(waitFor([&] { return workFolders(destination.path()).size() == 1; }));
        const QString left = workFolders(destination.path()).front();
        killed.kill();
        killed.waitForFinished(10000);
        station.reset();
        const ScriptRun next = backUp(data.path(), destination.path());
        EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
        EXPECT_TRUE(next.out.startsWith(QStringLiteral("Removida a pasta \"%1\"").arg(left)))
            << next.out.toStdString();
        EXPECT_TRUE(workFolders(destination.path()).isEmpty());
        EXPECT_EQ(copies(destination.path()).size(), 1);
    }

    // Photos of several megabytes beside the tables: a kill falls in the middle of the copy.
    for (int n = 0; n < 4; ++n)
        ASSERT_NO_FATAL_FAILURE(test_support::writeAll(
            data.file(QStringLiteral("FOTO%1.JPG").arg(n)), QByteArray(24 << 20, char('a' + n))));
    constexpr int Rounds = 4;
    int midCopy = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const QString into = folderIn(destination.path(), QString::number(round));
        QProcess killed;
        startBackUp(killed, data.path(), into);
        // Killed once its first file is in its work folder, unless it has ended by then.
        const auto copying = [&] {
            const QStringList work = workFolders(into);
            return !work.isEmpty()
                && !QDir(QDir(into).filePath(work.front())).isEmpty(QDir::Files);
        };
        ASSERT_TRUE(waitFor([&] { return copying() || killed.state() == QProcess::NotRunning; }));
        if (killed.state() != QProcess::NotRunning && copying())
            killed.kill();
        killed.waitForFinished(30000);
        const bool leftOne = !workFolders(into).isEmpty();
        midCopy += leftOne;
        const ScriptRun next = backUp(data.path(), into);
        EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
        EXPECT_EQ(next.out.startsWith(QStringLiteral("Removida a pasta")), leftOne)
            << next.out.toStdString();
        EXPECT_TRUE(workFolders(into).isEmpty());
        // A run killed before its rename made no copy; one that ended (or was killed after its
        // rename) made one beside the next run's.
        EXPECT_EQ(copies(into).size(), leftOne ? 1 : 2);
        for (const QString& copy : copies(into))
            EXPECT_EQ(QFileInfo(QDir(into).filePath(copy) + QStringLiteral("/FOTO3.JPG")).size(),
                      24 << 20);
    }
    std::printf("%d de %d rodadas mortas no meio da cópia\n", midCopy, Rounds);
}

// Every copied file, its folders and the work folder are put on the disk before the work folder
// is named as a copy, and the destination after: a stand-in for the flush notes each call.
TEST(BackupScript, everyFileIsOnTheDiskBeforeTheCopyIsNamedAndTheNameAfter)
{
    test_support::DataFolder data;
    test_support::DataFolder destination;
    test_support::DataFolder notes;
    startup_test::seedWholeOrders(data.path(), 2);
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("FOTOS")));
    ASSERT_NO_FATAL_FAILURE(
        test_support::writeAll(data.file(QStringLiteral("FOTOS/0001.JPG")), "foto"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString recordFile = notes.file(QStringLiteral("registro"));
    env.insert(QStringLiteral("VESTRINA_REGISTRO_FLUSH"), recordFile);
    const ScriptRun done = startup_test::runAsShopsUser(python,
                                    {startup_test::sharedCopy(QStringLiteral(FLUSH_RECORDER)), backupScript(),
                                     QStringLiteral("--destino"), destination.path(), data.path()},
                                    env);
    ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
    ASSERT_EQ(copies(destination.path()).size(), 1);
    const QString copy = QDir(destination.path()).filePath(copies(destination.path()).front());

    QFile record(recordFile);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QStringList calls = QString::fromUtf8(record.readAll()).split('\n', Qt::SkipEmptyParts);
    const auto renamed = std::find_if(calls.begin(), calls.end(), [](const QString& c) {
        return c.startsWith(QStringLiteral("rename "));
    });
    ASSERT_NE(renamed, calls.end()) << calls.join('\n').toStdString();
    const QStringList renameParts = renamed->split(' ');
    ASSERT_EQ(renameParts.size(), 3);
    const QString work = renameParts[1];
    EXPECT_EQ(renameParts[2], copy);
    const QStringList before(calls.begin(), renamed);
    const QStringList after(renamed + 1, calls.end());

    // Each copied file and the copy's list, then its folders, the work folder last; the
    // destination after.
    QStringList expected;
    QDirIterator files(copy, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        expected << QStringLiteral("flush ") + work + files.next().mid(copy.size());
    EXPECT_EQ(expected.size(), filesOf(data.path()).filter(QRegularExpression("^(?!.*\\.lck$)")).size() + 2);
    for (const QString& file : expected)
        EXPECT_TRUE(before.contains(file)) << file.toStdString();
    const qsizetype photos = before.indexOf(QStringLiteral("flush ") + work + QStringLiteral("/FOTOS"));
    const qsizetype workFlushed = before.indexOf(QStringLiteral("flush ") + work);
    ASSERT_GE(photos, 0) << before.join('\n').toStdString();
    EXPECT_EQ(workFlushed, before.size() - 1) << before.join('\n').toStdString();
    for (const QString& file : expected)
        EXPECT_LT(before.indexOf(file), photos) << file.toStdString();
    EXPECT_EQ(after, QStringList{QStringLiteral("flush ") + destination.path()});
}

// The paths: a destination reaching into the data folder through a link, and a link in place of
// a table, are refused with nothing copied; a data folder on a read-only mount is copied when the
// stations' locks show nobody writing and no write was interrupted, and the outcome says it was
// read-only; otherwise it says why.
TEST(BackupScript, linksAreRefusedAndAReadOnlyFolderIsCopiedWhenNobodyWrites)
{
    test_support::DataFolder data;
    test_support::DataFolder elsewhere;
    startup_test::seedWholeOrders(data.path(), 3);
    const QStringList before = filesOf(data.path());

    // A destination that is a link to a folder inside the data folder.
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("ARQUIVO")));
    const QString link = elsewhere.file(QStringLiteral("pen"));
    ASSERT_TRUE(QFile::link(data.file(QStringLiteral("ARQUIVO")), link));
    const ScriptRun inside = backUp(data.path(), link + QStringLiteral("/copias"));
    EXPECT_EQ(inside.exitCode, 1);
    EXPECT_TRUE(inside.err.contains(QStringLiteral("fica dentro da pasta de dados")))
        << inside.err.toStdString();
    EXPECT_TRUE(QDir(data.file(QStringLiteral("ARQUIVO"))).isEmpty());
    ASSERT_TRUE(QDir(data.file(QStringLiteral("ARQUIVO"))).removeRecursively());

    // A table that is a link to a file elsewhere.
    ASSERT_NO_FATAL_FAILURE(
        test_support::writeAll(elsewhere.file(QStringLiteral("outra.db")), "de outro lugar"));
    ASSERT_TRUE(QFile::link(elsewhere.file(QStringLiteral("outra.db")),
                            data.file(QStringLiteral("PRECO.TPS"))));
    const QString into = folderIn(elsewhere.path(), QStringLiteral("copias"));
    const ScriptRun linked = backUp(data.path(), into);
    EXPECT_EQ(linked.exitCode, 1);
    EXPECT_TRUE(linked.err.startsWith(QStringLiteral(
        "\"PRECO.TPS\" na pasta de dados é um link simbólico; por segurança ele não é copiado. "
        "Nada foi copiado.")))
        << linked.err.toStdString();
    EXPECT_TRUE(copies(into).isEmpty());
    ASSERT_TRUE(QFile::remove(data.file(QStringLiteral("PRECO.TPS"))));

    if (!canMountPrivately())
        GTEST_SKIP() << "no private mount namespace on this machine";
    const QString readOnly = QStringLiteral(
        "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\"");
    struct Case {
        const char* what;
        bool stationWriting;
        bool interrupted;
        int exitCode;
        QString said;
    };
    const Case cases[] = {
        {"ninguém gravando", false, false, 0,
         QStringLiteral("A pasta de dados estava somente para leitura: as travas das estações "
                        "foram testadas sem gravar nela.")},
        {"uma estação gravando", true, false, 2,
         QStringLiteral("A tabela \"SERVICO.TPS\" está aberta para gravação")},
        {"gravação interrompida", false, true, 3, InterruptedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString to = folderIn(elsewhere.path(), QString::fromLatin1(c.what));
        auto station = std::make_unique<platform::tables::TableSet>(data.path());
        if (c.stationWriting) {
            ASSERT_TRUE(station->table(startup::servicoTable()).open());
        }
        const QString superJournal = data.file(QStringLiteral("ITENS.TPS-mj0A1B2C3D"));
        if (c.interrupted) {
            ASSERT_NO_FATAL_FAILURE(test_support::writeAll(superJournal, "ITENS.TPS-journal"));
        }
        const ScriptRun run = backUpMounted(readOnly, data.path(), to);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE((run.exitCode ? run.err : run.out).contains(c.said))
            << run.out.toStdString() << run.err.toStdString();
        EXPECT_FALSE((run.out + run.err).contains(QStringLiteral("Read-only")));
        if (c.exitCode == 0) {
            ASSERT_EQ(copies(to).size(), 1);
            std::size_t orders = 0;
            EXPECT_TRUE(wholeOrders(QDir(to).filePath(copies(to).front()), orders));
            EXPECT_EQ(orders, 3u);
        } else {
            EXPECT_TRUE(copies(to).isEmpty());
        }
        QFile::remove(superJournal);
    }
    EXPECT_EQ(filesOf(data.path()), before);
}

// The messages say in Portuguese what went wrong and where: a destination disk that fills up is
// named as the destination, with the cause in Portuguese and the file of the data folder being
// copied then (a photo far bigger than the disk).
TEST(BackupScript, aFullDestinationIsNamedWithItsCauseInPortuguese)
{
    if (!canMountPrivately())
        GTEST_SKIP() << "no private mount namespace on this machine";
    test_support::DataFolder data;
    test_support::DataFolder destination;
    startup_test::seedWholeOrders(data.path(), 2);
    ASSERT_NO_FATAL_FAILURE(
        test_support::writeAll(data.file(QStringLiteral("FOTO.JPG")), QByteArray(4 << 20, 'x')));
    // A pen drive of 2 MB.
    const ScriptRun full = backUpMounted(
        QStringLiteral("mount -t tmpfs -o size=2m none \"$2\""), data.path(), destination.path());
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_TRUE(full.err.startsWith(
        QStringLiteral("Não foi possível gravar a cópia no destino \"%1\": não há mais espaço "
                       "livre no disco, ao copiar \"FOTO.JPG\" da pasta de dados. Nada foi "
                       "copiado.")
            .arg(destination.path())))
        << full.err.toStdString();
    EXPECT_FALSE(full.err.contains(QStringLiteral("No space"))) << full.err.toStdString();
}

// The copy fills the destination disk to its last block: it is whole and named, and only its note
// in backup.lck (what tells a closing run queued behind it that its folder was copied) finds no
// room. The copy made is told as made, not as "Nada foi copiado"; a run queued behind it makes
// its own.
TEST(BackupScript, aCopyThatFillsTheDiskToItsLastBlockIsToldAsMade)
{
    test_support::DataFolder data;
    test_support::DataFolder media;
    startup_test::seedWholeOrders(data.path(), 2);
    const QString destination = media.file(QStringLiteral("pen"));
    test_support::SmallDisk disk(destination, 1 << 20);
    if (!disk.active())
        GTEST_SKIP() << "a disk of its own needs root";
    struct statvfs space {};
    ASSERT_EQ(::statvfs(QFile::encodeName(destination).constData(), &space), 0);
    const auto blockSize = static_cast<qint64>(space.f_bsize);
    qint64 copyBlocks = 1;   // the copy's list
    for (const QString& name : filesOf(data.path()))
        if (!name.endsWith(QStringLiteral(".lck")))
            copyBlocks += (QFileInfo(data.file(name)).size() + blockSize - 1) / blockSize;
    const qint64 spare = static_cast<qint64>(space.f_bavail) - copyBlocks;
    ASSERT_GT(spare, 0);
    ASSERT_NO_FATAL_FAILURE(test_support::writeAll(
        QDir(destination).filePath(QStringLiteral("enchimento")),
        QByteArray(static_cast<qsizetype>(spare * blockSize), 'x')));

    const ScriptRun done = backUp(data.path(), destination);
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    EXPECT_TRUE(done.out.startsWith(QStringLiteral("Cópia de segurança feita em %1/VESTRINA-")
                                        .arg(destination)))
        << done.out.toStdString() << done.err.toStdString();
    ASSERT_EQ(copies(destination).size(), 1);
    std::size_t orders = 0;
    EXPECT_TRUE(wholeOrders(QDir(destination).filePath(copies(destination).front()), orders));
    EXPECT_EQ(orders, 2u);
}

// A shop's folder of two orders, an empty home and an empty disk for destinations, and the
// environment of a run with that home and no destination named by the variable.
namespace {
struct DestinationFolders {
    test_support::DataFolder data;
    test_support::DataFolder home;
    test_support::DataFolder media;
    QStringList before;   // the data folder's files before a run
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    DestinationFolders()
    {
        startup_test::seedWholeOrders(data.path(), 2);
        before = filesOf(data.path());
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("VESTRINA_BACKUP_DESTINO"));
    }
};
} // namespace

// A destination named by --destino or VESTRINA_BACKUP_DESTINO must be there: a copy disk that is
// not plugged in is told, and nothing is made anywhere (not its folder, not a log, not the
// default destination, not a lock file in the data folder). Only the default destination, in the
// user's home, is made.
TEST(BackupScript, aNamedDestinationMustExistAndOnlyTheDefaultOneIsMade)
{
    const DestinationFolders folders;
    const auto& [data, home, media, before, env] = folders;
    const QString unplugged = media.file(QStringLiteral("pen/copias"));
    const QString missing = media.file(QStringLiteral("copias"));
    struct Case {
        const char* what;
        QString destination;
        bool byVariable;
    };
    const Case cases[] = {
        {"--destino num disco não ligado", unplugged, false},
        {"VESTRINA_BACKUP_DESTINO num disco não ligado", unplugged, true},
        {"--destino, pasta que não existe", missing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment caseEnv = env;
        QStringList arguments;
        if (c.byVariable)
            caseEnv.insert(QStringLiteral("VESTRINA_BACKUP_DESTINO"), c.destination);
        else
            arguments << QStringLiteral("--destino") << c.destination;
        const ScriptRun run =
            runToEnd(backupScript(), arguments << data.path(), caseEnv);
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.err, QStringLiteral("O destino \"%1\" não existe: ligue o disco de cópia ou "
                                          "crie a pasta. Nada foi copiado.\n")
                               .arg(c.destination));
        EXPECT_FALSE(QFileInfo::exists(c.destination));
        EXPECT_TRUE(QDir(media.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        EXPECT_EQ(filesOf(data.path()), before);
    }

    const ScriptRun byDefault = runToEnd(backupScript(), {data.path()}, env);
    EXPECT_EQ(byDefault.exitCode, 0) << byDefault.err.toStdString();
    const QString made = home.file(QStringLiteral("vestrina-backups"));
    EXPECT_EQ(copies(made).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(made).filePath(QStringLiteral("backup.log"))));
}

// A destination or a data folder named through a link that leads nowhere is told as the programs
// tell it: a link to a disk not plugged in, or links that loop (the default destination's too,
// which is otherwise made when missing). Nothing is copied, and nothing is made, not even a log
// in a destination that is there.
TEST(BackupScript, aFolderNamedThroughALinkThatLeadsNowhereIsToldWithTheLink)
{
    const DestinationFolders folders;
    const auto& [data, home, media, before, env] = folders;
    const QString nowhere = QStringLiteral(
        "O caminho \"%1\" é um link simbólico para \"%2\", que não existe (um disco externo "
        "desligado ou não montado?). Ligue o disco, ou corrija o link, e repita a cópia. Nada foi "
        "copiado.\n");
    const QString loop = QStringLiteral(
        "O caminho \"%1\" é um link simbólico para \"%2\", mas os links formam um laço (um aponta "
        "para o outro) e nunca chegam a uma pasta. Corrija o link para que aponte para a pasta "
        "certa (quem grava na pasta \"%3\" pode corrigi-lo; se este usuário não pode, peça ao "
        "administrador do computador que o corrija) e repita a cópia. Nada foi copiado.\n");
    const QString pen = media.file(QStringLiteral("pen"));
    const QString unplugged = media.file(QStringLiteral("disco/copias"));
    const QString cycle = media.file(QStringLiteral("ciclo"));
    const QString back = media.file(QStringLiteral("volta"));
    const QString homeCopies = home.file(QStringLiteral("vestrina-backups"));
    ASSERT_TRUE(QFile::link(unplugged, pen));
    ASSERT_TRUE(QFile::link(back, cycle));
    ASSERT_TRUE(QFile::link(cycle, back));
    ASSERT_TRUE(QFile::link(homeCopies, homeCopies));
    struct Case {
        const char* what;
        QString data;
        QString destination;   // empty: the default one
        QString told;
    };
    const Case cases[] = {
        {"--destino, a link to a disk not plugged in", data.path(), pen,
         nowhere.arg(pen, unplugged)},
        {"--destino under links that loop", data.path(), cycle + QStringLiteral("/copias"),
         loop.arg(cycle, back, media.path())},
        {"the default destination, a link to itself", data.path(), {},
         loop.arg(homeCopies, homeCopies, home.path())},
        {"the data folder, links that loop", back, media.file(QStringLiteral("outra")),
         loop.arg(back, cycle, media.path())},
        // Into a destination that is there: not even its log is made.
        {"the data folder, links that loop, into a destination there", back, media.path(),
         loop.arg(back, cycle, media.path())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList arguments;
        if (!c.destination.isEmpty())
            arguments << QStringLiteral("--destino") << c.destination;
        const ScriptRun run =
            runToEnd(backupScript(), arguments << c.data, env);
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.err.toStdString(), c.told.toStdString());
        EXPECT_EQ(QDir(media.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                               | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("ciclo"), QStringLiteral("pen"),
                               QStringLiteral("volta")}));
        EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                              | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("vestrina-backups")});
        EXPECT_EQ(filesOf(data.path()), before);
    }
}

// A write cut short is refused in a copy; in a folder moved since, the program undoes it only
// under the path it was made at, and refuses the folder anywhere else: the refusal names that
// path, as the program's own does, instead of telling to open the program in the folder.
TEST(BackupScript, aWriteInterruptedInAFolderMovedSinceNamesThePathItWasMadeAt)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    test_support::DataFolder destination;
    const QString made = QDir(base.path()).filePath(QStringLiteral("dados"));
    const QString moved = QDir(base.path()).filePath(QStringLiteral("dados-danificada"));
    ASSERT_NO_FATAL_FAILURE(startup_test::makeFolderWithAWriteStoppedMidway(
        QStringLiteral(INTERRUPTED_WRITE_CHILD), made));
    struct Case {
        const char* what;
        QString folder;
        QString said;
    };
    const Case cases[] = {
        {"no caminho em que foi feita", made, InterruptedText + QLatin1Char('.')},
        {"pasta movida depois", moved,
         QStringLiteral("Uma gravação foi interrompida nesta pasta (uma estação parou no meio "
                        "dela), feita quando a pasta estava em %1. Essa gravação só é desfeita "
                        "por inteiro nesse caminho: ponha a pasta de volta em %1 (ou use a "
                        "estação que chega a ela por esse caminho), abra o programa uma vez e "
                        "repita a cópia.")
             .arg(made)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folder == moved) {
            ASSERT_TRUE(QDir().rename(made, moved));
        }
        const ScriptRun refused = backUp(c.folder, destination.path());
        EXPECT_EQ(refused.exitCode, 3) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.startsWith(c.said + QStringLiteral("\nNada foi copiado.")))
            << refused.err.toStdString();
        EXPECT_TRUE(copies(destination.path()).isEmpty());
    }
}

namespace {

// The README, as the technician reads it.
QString readmeText()
{
    QFile readme(QStringLiteral(README_FILE));
    return readme.open(QIODevice::ReadOnly) ? QString::fromUtf8(readme.readAll()) : QString();
}

// The command lines of the first block indented as code after `heading` in `text`.
QStringList readmeCommands(const QString& text, const QString& heading)
{
    QStringList commands;
    const qsizetype at = text.indexOf(heading);
    if (at < 0)
        return commands;
    for (const QString& line : text.mid(at).split(QLatin1Char('\n')).mid(1)) {
        if (line.startsWith(QStringLiteral("    ")) && line.contains(QLatin1Char('/'))
            && !line.trimmed().startsWith(QLatin1Char('-')))
            commands << line.trimmed();
        else if (!commands.isEmpty())
            break;
    }
    return commands;
}

} // namespace

// The README's restore (its step 3, run as written, with this test's folders in place of the
// example's) on a data folder shared through its group (mode 2775, set-group-id): the folder
// keeps its mode, owner and group (the copies are 700, and the restore must not carry that onto
// it); it then holds the copy's files and no others: a sub-folder with its file, a file starting
// with a dot, and nothing of what the folder held before, a file starting with a dot included.
// Each file and sub-folder comes back with the owner, group and mode it had when the copy was
// made: the shop's system user's folder, copied and restored by that user in its own session.
TEST(BackupScript, theReadmesRestoreKeepsTheDataFoldersModeOwnerAndGroup)
{
    // The commands: the block of lines indented as code under the step.
    const QStringList commands =
        readmeCommands(readmeText(), QStringLiteral("3. Only then put the backup in its place"));
    ASSERT_FALSE(commands.isEmpty()) << "no commands under step 3";

    // Where the data folder's owner reaches them.
    test_support::SharedFolder server;
    ASSERT_TRUE(server.isValid());
    test_support::SharedFolder destination;
    const QString data = QDir(server.path()).filePath(QStringLiteral("dados"));
    ASSERT_TRUE(QDir().mkdir(data));
    startup_test::seedWholeOrders(data, 4);
    ASSERT_TRUE(QDir(data).mkpath(QStringLiteral("FOTOS")));
    ASSERT_NO_FATAL_FAILURE(
        test_support::writeAll(QDir(data).filePath(QStringLiteral("FOTOS/0001.JPG")), "foto"));
    ASSERT_NO_FATAL_FAILURE(
        test_support::writeAll(QDir(data).filePath(QStringLiteral(".estacoes")), "2"));
    ASSERT_EQ(::chmod(QFile::encodeName(QDir(data).filePath(QStringLiteral("FOTOS"))).constData(),
                      02775),
              0);
    // Owner, group and mode of each file and sub-folder, by its path in the folder.
    const auto attributes = [](const QString& root) {
        std::map<std::string, std::tuple<uid_t, gid_t, mode_t>> out;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
                out[path.mid(root.size() + 1).toStdString()] = {st.st_uid, st.st_gid,
                                                                st.st_mode & 07777};
        }
        return out;
    };
    if (::geteuid() == 0) {
        // The folder is the shop's user's, as the shop sets it up, and so is the destination
        // (the README's step 2).
        ASSERT_TRUE(startup_test::giveTree(data, startup_test::ShopUser, startup_test::ShopGroup));
        ASSERT_TRUE(startup_test::giveTree(destination.path(), startup_test::ShopUser,
                                           startup_test::ShopGroup));
    }
    // Shared with the shop's group, as it is below: the copy gives the group no more writing
    // than the folder gives it when the copy is made.
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 02775), 0);
    auto original = attributes(data);
    std::erase_if(original, [](const auto& entry) {   // the lock files stay out of a copy
        return QString::fromStdString(entry.first).endsWith(QStringLiteral(".lck"));
    });
    const ScriptRun made = backUp(data, destination.path());
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    ASSERT_EQ(copies(destination.path()).size(), 1);
    const QString copy = QDir(destination.path()).filePath(copies(destination.path()).front());
    struct stat copied {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &copied), 0);
    EXPECT_EQ(copied.st_mode & 07777, 0700u);

    // The folder as the shop shares it, and what it came to hold since the copy.
    const QByteArray folder = QFile::encodeName(data);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.constData(), startup_test::ShopUser, startup_test::ShopGroup), 0);
    }
    ASSERT_EQ(::chmod(folder.constData(), 02775), 0);
    struct stat shared {};
    ASSERT_EQ(::stat(folder.constData(), &shared), 0);
    ASSERT_EQ(shared.st_mode & 07777, 02775u);
    ASSERT_NO_FATAL_FAILURE(
        test_support::writeAll(QDir(data).filePath(QStringLiteral(".sobra")), "velho"));
    ASSERT_NO_FATAL_FAILURE(
        test_support::writeAll(QDir(data).filePath(QStringLiteral("SOBRA.TPS")), "velho"));
    ASSERT_NO_FATAL_FAILURE(
        test_support::writeAll(QDir(data).filePath(QStringLiteral("FOTOS/0002.JPG")), "velho"));

    QString script = commands.join(QLatin1Char('\n'));
    script.replace(QStringLiteral("/opt/vestrina/bin/backup.py"), backupScript());
    script.replace(QStringLiteral("/srv/vestrina"), server.path());
    script.replace(QStringLiteral("/media/backup/VESTRINA-…"), copy);
    // Typed in the shop user's session.
    const QStringList shell{QStringLiteral("sh"), QStringLiteral("-e"), QStringLiteral("-c"), script};
    const ScriptRun restored =
        ::geteuid() == 0
            ? runToEnd(QStringLiteral("setpriv"),
                       QStringList{QStringLiteral("--reuid=%1").arg(startup_test::ShopUser),
                                   QStringLiteral("--regid=%1").arg(startup_test::ShopGroup),
                                   QStringLiteral("--clear-groups")}
                           + shell)
            : runToEnd(shell.front(), shell.mid(1));
    ASSERT_EQ(restored.exitCode, 0) << script.toStdString() << "\n" << restored.err.toStdString();

    struct stat after {};
    ASSERT_EQ(::stat(folder.constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 02775u) << std::oct << (after.st_mode & 07777);
    EXPECT_EQ(after.st_uid, shared.st_uid);
    EXPECT_EQ(after.st_gid, shared.st_gid);
    // The tables' lock files stay in the data folder (the restore holds them); the copy's list
    // stays in the copy.
    const auto everyFile = [](const QString& root) {
        QStringList out;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next().mid(root.size() + 1);
            if (!name.endsWith(QStringLiteral(".lck")) && name != CopyList)
                out << name;
        }
        out.sort();
        return out;
    };
    EXPECT_EQ(everyFile(data), everyFile(copy));
    EXPECT_TRUE(everyFile(data).contains(QStringLiteral("FOTOS/0001.JPG")));
    EXPECT_TRUE(everyFile(data).contains(QStringLiteral(".estacoes")));
    auto kept = attributes(data);
    std::erase_if(kept, [](const auto& entry) {
        return QString::fromStdString(entry.first).endsWith(QStringLiteral(".lck"));
    });
    EXPECT_EQ(kept, original);
    std::size_t orders = 0;
    EXPECT_TRUE(wholeOrders(data, orders));
    EXPECT_EQ(orders, 4u);
}

namespace {
using startup_test::accountName;
using startup_test::entriesOf;
using startup_test::Entries;
using startup_test::giveTree;
using startup_test::rootsFolder;
using startup_test::dataFiles;
using startup_test::RootMark;
using startup_test::runWithMoves;
using startup_test::ShopGroup;
using startup_test::ShopServer;
using startup_test::ShopTable;
using startup_test::ShopUser;

// The entries without the tables' lock files (which a restore keeps in the data folder).
Entries withoutLocks(Entries entries)
{
    std::erase_if(entries,
                  [](const auto& entry) { return entry.first.endsWith(QStringLiteral(".lck")); });
    return entries;
}

// The placeholder the stations' messages may put for the script, where the one beside the
// programs is not one they name.
const QString ScriptPlaceholder = QStringLiteral("/caminho/do/backup.py");
// The script's word in the commands its messages give: its real path.
QString scriptWord()
{
    return QFileInfo(backupScript()).canonicalFilePath();
}

// The command a restore's messages give to put `copy` into `data` again: the script, the copy
// and the folder by their real paths in single quotes (the tests' paths hold none), typed as it
// is by the folder's owner. `script`: the word the script is named by.
QString restoreCommand(const QString& copy, const QString& data,
                       const QString& script = scriptWord())
{
    return QStringLiteral("'%1' --restaurar '%2' '%3'")
        .arg(script, QFileInfo(copy).canonicalFilePath(), QFileInfo(data).canonicalFilePath());
}

// The command as whoever runs the tests can run it: with the tests' script in place of the
// placeholder.
QString runnableCommand(QString command)
{
    command.replace(QLatin1Char('\'') + ScriptPlaceholder + QLatin1Char('\''),
                    QLatin1Char('\'') + QFileInfo(backupScript()).canonicalFilePath()
                        + QLatin1Char('\''));
    return command;
}

} // namespace

// BACKUP.md says where a closing run behind another copy tells its wait: the line it quotes is
// in the destination's backup.log, with the destination in it, while the run waits.
TEST(BackupScript, theReadmesLineOnTheWaitIsWhatTheLogHolds)
{
    QFile readme(QStringLiteral(BACKUP_DOC_FILE));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    const QRegularExpressionMatch quoted =
        QRegularExpression(QStringLiteral("\\(\"([^\"]*esta espera que ela termine\\.)\"\\)"))
            .match(text);
    ASSERT_TRUE(quoted.hasMatch()) << "the README quotes no wait line";
    // Where it says the line goes: just before the quote.
    const QString before = text.mid(std::max<qsizetype>(0, quoted.capturedStart() - 120), 120);
    EXPECT_TRUE(before.contains(QStringLiteral("in `backup.log`"))) << before.toStdString();
    // The quote as a pattern: each "…" stands for what the run puts there.
    QStringList parts;
    for (const QString& part : quoted.captured(1).split(QChar(0x2026)))
        parts << QRegularExpression::escape(part);
    const QRegularExpression line(QStringLiteral("^\\S+ ") + parts.join(QStringLiteral("(.+)"))
                                  + QLatin1Char('$'));

    test_support::DataFolder data;
    test_support::DataFolder destination;
    startup_test::seedWholeOrders(data.path(), 2);
    Station station(data.path());
    ASSERT_TRUE(station.open());
    QProcess first;
    ASSERT_TRUE(startHolding(first, data.path(), destination.path(), station.pid()));
    QProcess second;   // another station, closed already
    ASSERT_TRUE(startQueued(second, data.path(), destination.path(), 0));
    const QStringList logged =
        QString::fromUtf8(test_support::readAll(QDir(destination.path()).filePath(
                              QStringLiteral("backup.log"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto said = std::find_if(logged.begin(), logged.end(), [&](const QString& l) {
        return line.match(l).hasMatch();
    });
    ASSERT_NE(said, logged.end()) << logged.join('\n').toStdString();
    EXPECT_EQ(line.match(*said).captured(1), destination.path());

    station.close();
    EXPECT_EQ(finish(first).exitCode, 0);
    EXPECT_EQ(finish(second).exitCode, 0);
}

namespace {
// `from` copied to `to` as it is (cp -a).
testing::AssertionResult copyTree(const QString& from, const QString& to)
{
    const ScriptRun cp = runToEnd(QStringLiteral("cp"), {QStringLiteral("-a"), from, to});
    if (cp.exitCode != 0)
        return testing::AssertionFailure() << "cp -a " << from.toStdString() << ": "
                                           << cp.err.toStdString();
    return testing::AssertionSuccess();
}

testing::AssertionResult removeTree(const QString& folder)
{
    if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively())
        return testing::AssertionFailure() << "rm -r " << folder.toStdString();
    return testing::AssertionSuccess();
}

ScriptRun restoreRun(const QString& copy, const QString& data)
{
    return runToEnd(backupScript(), {QStringLiteral("--restaurar"), copy, data});
}

// Another person on the server, besides the shop's user: the owner of a folder a restore run as
// root must never empty, and of a file the shop's user may not remove.
constexpr uid_t OtherPerson = 1;

// The copy of the shop's folder on `server`, made by the script into its destination (empty
// when it could not be made).
QString copyOfTheShop(const startup_test::ShopServer& server)
{
    const ScriptRun made = backUp(server.data, server.destination);
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QStringList copied = copies(server.destination);
    return copied.size() == 1 ? QDir(server.destination).filePath(copied.front()) : QString();
}

// A data folder of three orders and a photo, and a copy of it made by the script; the folder
// then comes to hold a table and a photo the copy lacks, and another photo changes.
struct FolderAndCopy {
    test_support::SharedFolder base;
    QString data = folderIn(base.path(), QStringLiteral("dados"));
    QString destination = folderIn(base.path(), QStringLiteral("backup"));
    QString copy;

    FolderAndCopy()
    {
        startup_test::seedWholeOrders(data, 3);
        test_support::writeAll(QDir(data).filePath(QStringLiteral("FOTOS/0001.JPG")), "foto");
        const ScriptRun made = backUp(data, destination);
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        if (copies(destination).size() == 1)
            copy = QDir(destination).filePath(copies(destination).front());
        test_support::writeAll(QDir(data).filePath(QStringLiteral("NOVO.TPS")), "depois da cópia");
        test_support::writeAll(QDir(data).filePath(QStringLiteral("FOTOS/0001.JPG")), "outra");
        test_support::writeAll(QDir(data).filePath(QStringLiteral("FOTOS/0002.JPG")), "nova");
    }
    // A copy of the copy, named `name` in the destination.
    QString clone(const char* name) const
    {
        const QString path = QDir(destination).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(copyTree(copy, path));
        // The shop user's, as a copy that user makes of a copy is.
        if (::geteuid() == 0) {
            EXPECT_TRUE(startup_test::giveTree(path, startup_test::ShopUser,
                                               startup_test::ShopGroup));
        }
        return path;
    }
};

// Changes the bytes of `file` from `at` on.
void overwrite(const QString& file, qint64 at, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}
} // namespace

// Only a whole copy is put in place, and only into a data folder: a copy's unfinished work
// folder, the two folders given the other way round, a copy damaged after it was made (a table
// missing, empty, cut short or with a page zeroed, VESTRINA.SAL missing, a file or an empty
// folder added, a sub-folder missing with its file), a copy
// without a list that is not named as a whole copy or lacks VESTRINA.SAL, a folder that is not
// a data folder and another copy given as the data folder are each refused with "Nada foi
// restaurado." and what to do, with every byte of the data folder, the copy and the folder
// given as it was, and no mark left. A copy of an earlier version, without a list, is restored
// when it is named and filled as a whole copy, and the outcome says it was checked only by its
// names; a copy is put into an empty folder too.
TEST(BackupScript, aRestorePutsInPlaceOnlyAWholeCopyThatMatchesItsList)
{
    FolderAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(QDir(f.copy).filePath(CopyList)));
    const qint64 orders = QFileInfo(QDir(f.copy).filePath(QStringLiteral("SERVICO.TPS"))).size();
    ASSERT_GE(orders, 8192);
    const auto file = [](const QString& folder, const char* name) {
        return QDir(folder).filePath(QString::fromLatin1(name));
    };
    struct Case {
        const char* what;
        std::function<std::pair<QString, QString>()> given;   // the copy and the data folder
        QString said;
    };
    const QString damaged = QStringLiteral("não confere com a lista do que foi copiado");
    const Case cases[] = {
        {"a pasta de trabalho de uma cópia que não terminou",
         [&] {
             const QString work = folderIn(f.destination,
                                           QStringLiteral(".VESTRINA-2026-12-15-0700-x.incompleta"));
             EXPECT_TRUE(QFile::copy(file(f.copy, "SERVICO.TPS"), file(work, "SERVICO.TPS")));
             return std::pair{work, f.data};
         },
         QStringLiteral("é a pasta de trabalho de uma cópia que não terminou")},
        {"os caminhos trocados", [&] { return std::pair{f.data, f.copy}; },
         QStringLiteral("tem travas de estações (\"ITENS.TPS.lck\"): é uma pasta de dados, "
                        "não uma cópia (os caminhos foram trocados?")},
        {"SERVICO.TPS faltando",
         [&] {
             const QString c = f.clone("VESTRINA-2026-12-15-070001");
             EXPECT_TRUE(QFile::remove(file(c, "SERVICO.TPS")));
             return std::pair{c, f.data};
         },
         damaged + QStringLiteral(" (\"LISTA-DA-COPIA.json\"): \"SERVICO.TPS\" falta na cópia")},
        {"SERVICO.TPS vazio",
         [&] {
             const QString c = f.clone("VESTRINA-2026-12-15-070002");
             EXPECT_TRUE(QFile::resize(file(c, "SERVICO.TPS"), 0));
             return std::pair{c, f.data};
         },
         QStringLiteral("\"SERVICO.TPS\" tem 0 bytes, e a lista diz %1").arg(orders)},
        {"SERVICO.TPS cortado",
         [&] {
             const QString c = f.clone("VESTRINA-2026-12-15-070003");
             EXPECT_TRUE(QFile::resize(file(c, "SERVICO.TPS"), orders - 4096));
             return std::pair{c, f.data};
         },
         QStringLiteral("\"SERVICO.TPS\" tem %1 bytes, e a lista diz %2").arg(orders - 4096).arg(orders)},
        {"uma página de SERVICO.TPS zerada",
         [&] {
             const QString c = f.clone("VESTRINA-2026-12-15-070004");
             overwrite(file(c, "SERVICO.TPS"), 4096, QByteArray(4096, '\0'));
             return std::pair{c, f.data};
         },
         QStringLiteral("\"SERVICO.TPS\" não tem o conteúdo que a lista diz")},
        {"ITENS.TPS faltando",
         [&] {
             const QString c = f.clone("VESTRINA-2026-12-15-070005");
             EXPECT_TRUE(QFile::remove(file(c, "ITENS.TPS")));
             return std::pair{c, f.data};
         },
         QStringLiteral("\"ITENS.TPS\" falta na cópia")},
        {"VESTRINA.SAL faltando",
         [&] {
             const QString c = f.clone("VESTRINA-2026-12-15-070006");
             EXPECT_TRUE(QFile::remove(file(c, "VESTRINA.SAL")));
             return std::pair{c, f.data};
         },
         QStringLiteral("\"VESTRINA.SAL\" falta na cópia")},
        {"um arquivo posto na cópia",
         [&] {
             const QString c = f.clone("VESTRINA-2026-12-15-070007");
             test_support::writeAll(file(c, "FOTOS/0009.JPG"), "posta");
             // Put there by the shop's user: the copy stays wholly that user's.
             if (::geteuid() == 0) {
                 EXPECT_TRUE(startup_test::giveTree(c, startup_test::ShopUser,
                                                    startup_test::ShopGroup));
             }
             return std::pair{c, f.data};
         },
         QStringLiteral("\"FOTOS/0009.JPG\" está na cópia, mas não na lista")},
        {"uma pasta vazia posta na cópia",
         [&] {
             const QString c = f.clone("VESTRINA-2026-12-15-070010");
             EXPECT_TRUE(QDir(c).mkdir(QStringLiteral("VAZIA")));
             // Put there by the shop's user: the copy stays wholly that user's.
             if (::geteuid() == 0) {
                 EXPECT_TRUE(startup_test::giveTree(c, startup_test::ShopUser,
                                                    startup_test::ShopGroup));
             }
             return std::pair{c, f.data};
         },
         QStringLiteral("a pasta \"VAZIA\" está na cópia, mas não na lista")},
        {"uma pasta da cópia faltando, com o seu arquivo",
         [&] {
             const QString c = f.clone("VESTRINA-2026-12-15-070011");
             EXPECT_TRUE(QDir(file(c, "FOTOS")).removeRecursively());
             return std::pair{c, f.data};
         },
         QStringLiteral("\"FOTOS/0001.JPG\" falta na cópia")},
        {"uma cópia sem lista e sem nome de cópia",
         [&] {
             const QString c = f.clone("minha-copia");
             EXPECT_TRUE(QFile::remove(file(c, "LISTA-DA-COPIA.json")));
             return std::pair{c, f.data};
         },
         QStringLiteral("o nome \"minha-copia\" não é o de uma cópia")},
        {"uma cópia sem lista e sem VESTRINA.SAL",
         [&] {
             const QString c = f.clone("VESTRINA-2026-12-15-070008");
             EXPECT_TRUE(QFile::remove(file(c, "LISTA-DA-COPIA.json")));
             EXPECT_TRUE(QFile::remove(file(c, "VESTRINA.SAL")));
             return std::pair{c, f.data};
         },
         QStringLiteral("falta \"VESTRINA.SAL\"")},
        {"uma pasta que não é de dados",
         [&] {
             const QString other = folderIn(f.base.path(), QStringLiteral("documentos"));
             test_support::writeAll(file(other, "cartas/carta.txt"), "carta");
             return std::pair{f.copy, other};
         },
         QStringLiteral("não é uma pasta de dados do sistema (não tem \"VESTRINA.SAL\" nem "
                        "nenhuma tabela) e não está vazia")},
        {"outra cópia dada como a pasta de dados",
         [&] { return std::pair{f.copy, f.clone("VESTRINA-2026-12-15-070009")}; },
         QStringLiteral("tem a lista de uma cópia de segurança (\"LISTA-DA-COPIA.json\"): é uma "
                        "cópia, não a pasta de dados")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [copy, data] = c.given();
        const Entries dataBefore = entriesOf(data);
        const Entries copyBefore = entriesOf(copy);
        const Entries folderBefore = entriesOf(f.data);
        const ScriptRun run = restoreRun(copy, data);
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        EXPECT_TRUE(run.err.trimmed().endsWith(QStringLiteral("Nada foi restaurado.")))
            << run.err.toStdString();
        EXPECT_EQ(entriesOf(data), dataBefore);
        EXPECT_EQ(entriesOf(copy), copyBefore);
        EXPECT_EQ(entriesOf(f.data), folderBefore);
    }

    // A copy made before copies had their list, named and filled as a whole copy.
    const QString older = f.clone("VESTRINA-2026-12-15-070000");
    ASSERT_TRUE(QFile::remove(QDir(older).filePath(CopyList)));
    const ScriptRun restored = restoreRun(older, f.data);
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_TRUE(restored.out.contains(
        QStringLiteral("A cópia, feita por uma versão anterior, não tem a lista do que foi "
                       "copiado: ela foi conferida só pelos nomes")))
        << restored.out.toStdString();
    EXPECT_EQ(dataFiles(f.data), dataFiles(f.copy));
    EXPECT_FALSE(QFileInfo::exists(QDir(f.data).filePath(RestoreMark)));

    // Into an empty folder, made for it; a copy with its list says nothing of names.
    const QString empty = folderIn(f.base.path(), QStringLiteral("vazia"));
    const ScriptRun intoEmpty = restoreRun(f.copy, empty);
    EXPECT_EQ(intoEmpty.exitCode, 0) << intoEmpty.err.toStdString();
    EXPECT_FALSE(intoEmpty.out.contains(QStringLiteral("nomes"))) << intoEmpty.out.toStdString();
    EXPECT_EQ(dataFiles(empty), dataFiles(f.copy));
    EXPECT_FALSE(QFileInfo::exists(QDir(empty).filePath(CopyList)));
}

// A restore stopped dead (a power cut, kill -9) before any of its changes to the disk (each file
// or folder removed, made or renamed) leaves the folder as it was, or as the copy, or marked:
// "RESTAURACAO.INCOMPLETA" names the copy and the folder, as data, and a copy of the marked
// folder is refused, naming the copy and the command that repeats the restore, built by the
// script. That command then completes the restore: the folder holds the copy's files, and no
// mark. A mark is never left on a folder nothing was removed from, but at the one point between
// its renaming into place and the first removal, whole; a mark not yet renamed
// ("….nova") is no mark, and the next restore clears it.
TEST(BackupScript, aRestoreCutShortAnywhereIsMarkedAndTheNextOneCompletesIt)
{
    FolderAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    test_support::writeAll(QDir(f.data).filePath(QStringLiteral("EXTRA/nota.txt")), "nota");
    // The shop user's folders, given that user's command.
    if (::geteuid() == 0) {
        ASSERT_TRUE(startup_test::giveTree(f.base.path(), startup_test::ShopUser,
                                           startup_test::ShopGroup));
    }
    const QString before = QDir(f.base.path()).filePath(QStringLiteral("antes"));
    ASSERT_TRUE(copyTree(f.data, before));
    const auto old = dataFiles(before);
    const auto restored = dataFiles(f.copy);
    ASSERT_NE(old, restored);
    const QString mark = QDir(f.data).filePath(RestoreMark);
    const QByteArray markText =
        QStringLiteral("{\"formato\": 2, \"copia\": \"%1\", \"pasta\": \"%2\"}\n")
            .arg(QFileInfo(f.copy).canonicalFilePath(), QFileInfo(f.data).canonicalFilePath())
            .toUtf8();
    const QString newMark = mark + QStringLiteral(".nova");
    int points = 0, markedUntouched = 0;
    // The stations' vestrina.INI names a backup script, which a command for root never takes:
    // the stations name the one beside the programs, where root alone can change it, or a
    // placeholder (here, a station with no programs' folder).
    const QString programFolder = folderIn(f.base.path(), QStringLiteral("programa"));
    test_support::writeAll(QDir(programFolder).filePath(QStringLiteral("vestrina.INI")),
                           QStringLiteral("[Programas]\nBackup=%1\n")
                               .arg(QFileInfo(backupScript()).canonicalFilePath())
                               .toUtf8());
    QProcessEnvironment installed = QProcessEnvironment::systemEnvironment();
    installed.insert(QStringLiteral("VESTRINA_PASTA_PROGRAMA"), programFolder);
    bool finished = false, copyRefused = false;
    for (int point = 1; point <= 300 && !finished; ++point) {
        SCOPED_TRACE(point);
        ASSERT_TRUE(removeTree(f.data));
        ASSERT_TRUE(copyTree(before, f.data));
        const ScriptRun cut = startup_test::runAsShopsUser(
            QStandardPaths::findExecutable(QStringLiteral("python3")),
            {startup_test::sharedCopy(QStringLiteral(RESTORE_CUT_SHORT)), QString::number(point),
             backupScript(), QStringLiteral("--restaurar"), f.copy, f.data});
        if (cut.exitCode == 0) {
            finished = true;
            EXPECT_EQ(dataFiles(f.data), restored);
            EXPECT_FALSE(QFileInfo::exists(mark));
            break;
        }
        ASSERT_EQ(cut.exitCode, -1) << cut.err.toStdString();
        ++points;
        const auto seen = dataFiles(f.data);
        auto left = seen;
        left.erase(QStringLiteral("RESTAURACAO.INCOMPLETA.nova"));   // never a mark
        const bool marked = QFileInfo::exists(mark);
        if (left != old && left != restored) {
            EXPECT_TRUE(marked) << "a pasta ficou diferente da antiga e da cópia, sem marca";
        }
        if (marked && left == old)
            ++markedUntouched;
        if (QFileInfo::exists(newMark)) {
            EXPECT_FALSE(marked) << "a marca nova ficou ao lado da marca";
        }
        // A station started now refuses the marked folder, naming the restore to repeat, and
        // opens a folder left whole (the old one, or the copy) as it is.
        {
            const auto [status, said] = startAStation(f.data, installed);
            ASSERT_NE(status, -1);
            if (marked) {
                EXPECT_EQ(status, 2) << said.toStdString();
                EXPECT_TRUE(said.contains(QStringLiteral("ficou no meio de uma restauração que "
                                                         "não terminou")))
                    << said.toStdString();
                EXPECT_TRUE(said.contains(restoreCommand(f.copy, f.data, ScriptPlaceholder)))
                    << said.toStdString();
                EXPECT_FALSE(said.contains(QFileInfo(backupScript()).canonicalFilePath()))
                    << said.toStdString();
                EXPECT_FALSE(said.contains(QStringLiteral("A marca"))) << said.toStdString();
            } else {
                EXPECT_EQ(status, 0) << said.toStdString();
            }
            EXPECT_EQ(dataFiles(f.data), seen) << "a estação mudou a pasta";
        }
        const QString again = runnableCommand(restoreCommand(f.copy, f.data));
        if (marked) {
            EXPECT_EQ(test_support::readAll(mark), markText);
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(mark).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0644u);
            if (!copyRefused && left != old) {
                copyRefused = true;
                const QString elsewhere = folderIn(f.base.path(), QStringLiteral("outro-disco"));
                if (::geteuid() == 0) {
                    ASSERT_TRUE(startup_test::giveTree(elsewhere, startup_test::ShopUser,
                                                       startup_test::ShopGroup));
                }
                const ScriptRun copy = backUp(f.data, elsewhere);
                EXPECT_EQ(copy.exitCode, 3) << copy.out.toStdString();
                EXPECT_TRUE(copy.err.contains(QStringLiteral(
                    "tem uma restauração que não terminou (o arquivo \"RESTAURACAO.INCOMPLETA\" "
                    "nela): ela tem parte do que tinha e parte de uma cópia. Repita a "
                    "restauração da cópia \"%1\", na sessão do usuário %2, dono da pasta: "
                    "entre no computador como esse usuário, não com su a partir do terminal do "
                    "root, e digite no terminal:\n%3\nSe essa cópia não existe mais, restaure "
                    "outra cópia")
                                                    .arg(QFileInfo(f.copy).canonicalFilePath(),
                                                         accountName(::geteuid() == 0
                                                                         ? startup_test::ShopUser
                                                                         : ::geteuid()),
                                                         restoreCommand(f.copy, f.data))))
                    << copy.err.toStdString();
                EXPECT_TRUE(copies(elsewhere).isEmpty());
            }
        }
        const ScriptRun next =
            startup_test::runAsShopsUser(QStringLiteral("sh"), {QStringLiteral("-c"), again});
        EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
        EXPECT_EQ(dataFiles(f.data), restored);
        EXPECT_FALSE(QFileInfo::exists(mark));
        EXPECT_FALSE(QFileInfo::exists(newMark));
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(copyRefused);
    EXPECT_LE(markedUntouched, 1) << "uma marca numa pasta de que nada foi apagado";
    std::printf("%d pontos de parada\n", points);
}

// The mark is put on the disk whole before the first removal: written into "….nova", that file
// flushed, renamed into place and the folder flushed, and only then is anything removed; it is
// removed only after the last flush of the copy's files and folders, and that removal put on the
// disk too (a stand-in for the flush notes each call).
TEST(BackupScript, theMarkIsOnTheDiskBeforeTheFirstRemovalAndGoesAfterTheLastFlush)
{
    FolderAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    test_support::DataFolder notes;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString recordFile = notes.file(QStringLiteral("registro"));
    env.insert(QStringLiteral("VESTRINA_REGISTRO_FLUSH"), recordFile);
    const ScriptRun done = startup_test::runAsShopsUser(QStandardPaths::findExecutable(QStringLiteral("python3")),
                                    {startup_test::sharedCopy(QStringLiteral(FLUSH_RECORDER)), backupScript(),
                                     QStringLiteral("--restaurar"), f.copy, f.data},
                                    env);
    ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
    const QStringList calls =
        QString::fromUtf8(test_support::readAll(recordFile)).split('\n', Qt::SkipEmptyParts);
    const QString data = QFileInfo(f.data).canonicalFilePath();
    const QString mark = QDir(data).filePath(RestoreMark);
    const QString newMark = mark + QStringLiteral(".nova");
    const auto at = [&](const QString& call) { return calls.indexOf(call); };
    const auto firstRemoval = std::find_if(calls.begin(), calls.end(), [&](const QString& c) {
        return c.startsWith(QStringLiteral("remove ")) && c != QStringLiteral("remove ") + newMark;
    });
    ASSERT_NE(firstRemoval, calls.end()) << calls.join('\n').toStdString();
    const qsizetype removing = firstRemoval - calls.begin();
    const qsizetype renamed = at(QStringLiteral("rename %1 %2").arg(newMark, mark));
    ASSERT_GE(renamed, 0) << calls.join('\n').toStdString();
    EXPECT_LT(at(QStringLiteral("flush ") + newMark), renamed);
    EXPECT_EQ(calls.indexOf(QStringLiteral("flush ") + data, renamed), renamed + 1);
    EXPECT_LT(renamed + 1, removing) << calls.join('\n').toStdString();
    // Nothing of the data folder was removed before the mark was there.
    for (qsizetype i = 0; i < renamed; ++i)
        EXPECT_FALSE(calls[i].startsWith(QStringLiteral("remove ") + data + QLatin1Char('/'))
                     && calls[i] != QStringLiteral("remove ") + newMark)
            << calls[i].toStdString();
    // Every file of the copy flushed where the restore made it, before the mark went.
    const qsizetype unmarked = at(QStringLiteral("remove ") + mark);
    ASSERT_GE(unmarked, 0) << calls.join('\n').toStdString();
    for (const auto& [name, bytes] : dataFiles(f.copy)) {
        const qsizetype flushed = at(QStringLiteral("flush %1/%2").arg(data, name));
        EXPECT_GE(flushed, 0) << name.toStdString();
        EXPECT_LT(flushed, unmarked) << name.toStdString();
    }
    for (qsizetype i = unmarked + 1; i + 1 < calls.size(); ++i)
        EXPECT_FALSE(calls[i].startsWith(QStringLiteral("flush "))) << calls[i].toStdString();
    EXPECT_EQ(calls.back(), QStringLiteral("flush ") + data) << calls.join('\n').toStdString();
}

// A mark that cannot be written whole (the disk fills up as it is written) leaves nothing: no
// mark, no "….nova", nothing removed, "Nada foi restaurado."; the next restore puts the copy in
// place. A "….nova" a run killed before its renaming left is no mark: the folder opens and copies
// as it is, and the next restore removes it.
TEST(BackupScript, aMarkNotWrittenWholeIsNoMarkAndLeavesNothing)
{
    FolderAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    const auto before = dataFiles(f.data);
    const QString mark = QDir(f.data).filePath(RestoreMark);
    const QString newMark = mark + QStringLiteral(".nova");
    // The script run with every write into the new mark cut short by a full disk.
    const QString full = QStringLiteral(R"(
import errno, os, runpy, sys
real_write = os.write
def write(fd, data):
    if os.readlink("/proc/self/fd/%d" % fd).endswith(".nova"):
        real_write(fd, data[:len(data) // 2])
        raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))
    return real_write(fd, data)
os.write = write
sys.argv = sys.argv[1:]
runpy.run_path(sys.argv[0], run_name="__main__")
)");
    const ScriptRun refused = startup_test::runAsShopsUser(QStandardPaths::findExecutable(QStringLiteral("python3")),
                                       {QStringLiteral("-c"), full, backupScript(),
                                        QStringLiteral("--restaurar"), f.copy, f.data});
    EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("(não há mais espaço livre no disco). Nada "
                                                    "foi restaurado.")))
        << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mark));
    EXPECT_FALSE(QFileInfo::exists(newMark));
    EXPECT_EQ(dataFiles(f.data), before);

    // Left by a run killed before the renaming: the folder is no marked one.
    test_support::writeAll(newMark, "{\"formato\": 2, \"co");
    const QString elsewhere = folderIn(f.base.path(), QStringLiteral("outro-disco"));
    const ScriptRun copy = backUp(f.data, elsewhere);
    EXPECT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    const ScriptRun restored = runToEnd(backupScript(), {QStringLiteral("--restaurar"), f.copy, f.data});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(dataFiles(f.data), dataFiles(f.copy));
    EXPECT_FALSE(QFileInfo::exists(mark));
    EXPECT_FALSE(QFileInfo::exists(newMark));
}

namespace {
// Whether anything is at `path`, a link leading nowhere included.
bool somethingAt(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A socket bound at `path` by a process that has ended since (its name stays in the folder).
testing::AssertionResult socketAt(const QString& path)
{
    const ScriptRun bound = runToEnd(
        QStandardPaths::findExecutable(QStringLiteral("python3")),
        {QStringLiteral("-c"),
         QStringLiteral("import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])"),
         path});
    if (bound.exitCode != 0)
        return testing::AssertionFailure() << "socket " << path.toStdString() << ": "
                                           << bound.err.toStdString();
    return testing::AssertionSuccess();
}
} // namespace

// Whatever is under the mark's name that is no mark a restore wrote (a folder with a file in it,
// a pipe, a socket, a link to a mark or to nowhere) refuses a copy of the folder as it refuses
// every station: status 3, in the stations' words, nothing copied; a restore then puts the copy
// in place and clears it. Under the name of a mark not yet whole ("….nova", a file or a folder)
// it is no mark: the copy is made without it, and a restore clears it. A copy holding either
// name (made by an earlier version, without a list) is restored without it.
TEST(BackupScript, anythingUnderTheMarksNameIsTakenAsTheStationsTakeIt)
{
    FolderAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    const QString before = QDir(f.base.path()).filePath(QStringLiteral("antes"));
    ASSERT_TRUE(copyTree(f.data, before));
    const QString mark = QDir(f.data).filePath(RestoreMark);
    const QString newMark = mark + QStringLiteral(".nova");
    const QByteArray markText = QStringLiteral("{\"formato\": 2, \"copia\": \"%1\"}\n")
                                    .arg(QFileInfo(f.copy).canonicalFilePath())
                                    .toUtf8();
    const QString elsewhere = QDir(f.base.path()).filePath(QStringLiteral("marca-de-fora"));
    test_support::writeAll(elsewhere, markText);
    struct Case {
        const char* what;
        std::function<void()> put;
        bool marked;   // the stations refuse the folder
    };
    const Case cases[] = {
        {"uma pasta com um arquivo",
         [&] { test_support::writeAll(QDir(mark).filePath(QStringLiteral("x")), markText); }, true},
        {"um pipe", [&] { EXPECT_EQ(::mkfifo(QFile::encodeName(mark).constData(), 0644), 0); },
         true},
        {"um socket", [&] { EXPECT_TRUE(socketAt(mark)); }, true},
        {"um link para uma marca", [&] { EXPECT_TRUE(QFile::link(elsewhere, mark)); }, true},
        {"um link que não leva a nada",
         [&] { EXPECT_TRUE(QFile::link(elsewhere + QStringLiteral(".nada"), mark)); }, true},
        {"uma marca nova deixada",
         [&] { test_support::writeAll(newMark, "{\"formato\": 2, \"co"); }, false},
        {"uma pasta no nome da marca nova",
         [&] { test_support::writeAll(QDir(newMark).filePath(QStringLiteral("x")), markText); },
         false},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(removeTree(f.data));
        ASSERT_TRUE(copyTree(before, f.data));
        c.put();
        const auto station = platform::tables::unfinishedRestore(f.data);
        ASSERT_EQ(station.has_value(), c.marked);
        const QString destination =
            folderIn(f.base.path(), QStringLiteral("outro-disco-%1").arg(++row));
        const ScriptRun copy = backUp(f.data, destination);
        if (c.marked) {
            EXPECT_EQ(copy.exitCode, 3) << copy.out.toStdString() << copy.err.toStdString();
            EXPECT_TRUE(copy.err.contains(
                QStringLiteral("A marca \"RESTAURACAO.INCOMPLETA\" %1, e nada dela é usado.")
                    .arg(station->fault)))
                << copy.err.toStdString();
            EXPECT_TRUE(copies(destination).isEmpty());
        } else {
            EXPECT_EQ(copy.exitCode, 0) << copy.err.toStdString();
            ASSERT_EQ(copies(destination).size(), 1);
            EXPECT_EQ(dataFiles(QDir(destination).filePath(copies(destination).front())),
                      dataFiles(before));
        }
        const ScriptRun restored = restoreRun(f.copy, f.data);
        EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
        EXPECT_EQ(dataFiles(f.data), dataFiles(f.copy));
        EXPECT_FALSE(somethingAt(mark));
        EXPECT_FALSE(somethingAt(newMark));
    }

    const char* const earlier[][2] = {
        {"VESTRINA-2026-12-15-070000", "RESTAURACAO.INCOMPLETA/x"},
        {"VESTRINA-2026-12-15-070001", "RESTAURACAO.INCOMPLETA.nova"}};
    for (const auto& [name, held] : earlier) {
        SCOPED_TRACE(held);
        const QString copy = f.clone(name);
        ASSERT_TRUE(QFile::remove(QDir(copy).filePath(CopyList)));
        test_support::writeAll(QDir(copy).filePath(QString::fromLatin1(held)), markText);
        // Wholly the shop user's, as the earlier version made it.
        if (::geteuid() == 0) {
            ASSERT_TRUE(startup_test::giveTree(copy, startup_test::ShopUser,
                                               startup_test::ShopGroup));
        }
        const ScriptRun restored = restoreRun(copy, f.data);
        EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
        EXPECT_EQ(dataFiles(f.data), dataFiles(f.copy));
        EXPECT_FALSE(somethingAt(mark));
        EXPECT_FALSE(somethingAt(newMark));
    }
}

// A station's file that goes away while the restore surveys the data folder (a journal removed
// as its write ends) is a station at work: the restore is refused as the system in use (status
// 2), with nothing removed and no mark. A copy lists the folder first only to find its tables,
// before it holds them: a file gone as it lists is simply gone, and the copy is made.
TEST(BackupScript, aStationFileGoneDuringTheSurveyIsAStationAtWork)
{
    FolderAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    const QString journal = QDir(f.data).filePath(QStringLiteral("PAGAMENT.TPS-journal"));
    // The script run with the file `gone` removed just after a folder's names are read for the
    // function whose qualified name starts with `lister` (the pass walking the folder), before
    // any of them is looked at.
    const QString goneAfterListing = QStringLiteral(R"(
import os, runpy, sys
gone, lister = sys.argv[1:3]
real_listdir = os.listdir
def listed_for(name):
    frame = sys._getframe(2)
    while frame and not frame.f_code.co_qualname.startswith(name):
        frame = frame.f_back
    return frame is not None
def listdir(fd):
    if not listed_for(lister) or not os.path.lexists(gone):
        return real_listdir(fd)
    names = real_listdir(fd)
    os.unlink(gone)
    return names
real_scandir = os.scandir
class Listed(list):
    def __enter__(self):
        return self
    def __exit__(self, *error):
        return False
def scandir(fd):
    if not listed_for(lister) or not os.path.lexists(gone):
        return real_scandir(fd)
    with real_scandir(fd) as listing:
        entries = Listed(listing)
    os.unlink(gone)
    return entries
os.listdir = listdir
os.scandir = scandir
sys.argv = sys.argv[3:]
runpy.run_path(sys.argv[0], run_name="__main__")
)");
    const auto run = [&](const char* lister, const QStringList& arguments) {
        test_support::writeAll(journal, QByteArray(512, '\0'));
        return startup_test::runAsShopsUser(QStandardPaths::findExecutable(QStringLiteral("python3")),
                        QStringList{QStringLiteral("-c"), goneAfterListing, journal,
                                    QString::fromLatin1(lister), backupScript()}
                            << arguments);
    };

    test_support::writeAll(journal, QByteArray(512, '\0'));
    startup_test::Entries before = startup_test::entriesOf(f.data);
    before.erase(QStringLiteral("PAGAMENT.TPS-journal"));
    const ScriptRun refused = run("DataSurvey", {QStringLiteral("--restaurar"), f.copy, f.data});
    EXPECT_EQ(refused.exitCode, 2) << refused.out.toStdString() << refused.err.toStdString();
    EXPECT_EQ(refused.err.toStdString(),
              QStringLiteral("O arquivo \"%1\" foi apagado da pasta de dados enquanto a "
                             "restauração a conferia: alguma estação está trabalhando nela, o "
                             "sistema está em uso.\nFeche o sistema em todas as estações, faça a "
                             "cópia da pasta (passo 2 da restauração) e repita a restauração. Nada "
                             "foi restaurado.\n")
                  .arg(QDir(QFileInfo(f.data).canonicalFilePath())
                           .filePath(QStringLiteral("PAGAMENT.TPS-journal")))
                  .toStdString());
    EXPECT_EQ(startup_test::entriesOf(f.data), before);

    const ScriptRun copy =
        run("DataFolder.list", {QStringLiteral("--destino"), f.destination, f.data});
    EXPECT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    ASSERT_EQ(copies(f.destination).size(), 2);
    EXPECT_EQ(dataFiles(QDir(f.destination).filePath(copies(f.destination).constLast())),
              dataFiles(f.data));
}

// A copy is made only of a data folder, by the one test the restore shares (VESTRINA.SAL or a
// table at the folder's own top): the folder above a data folder is refused, with nothing
// copied, and the data folder in it is copied.
TEST(BackupScript, aCopyOfTheFolderAboveADataFolderIsRefused)
{
    test_support::SharedFolder base;
    const QString above = folderIn(base.path(), QStringLiteral("loja"));
    const QString data = folderIn(above, QStringLiteral("dados"));
    startup_test::seedWholeOrders(data, 1);
    test_support::writeAll(QDir(above).filePath(QStringLiteral("documentos/carta.txt")), "carta");
    const QString destination = folderIn(base.path(), QStringLiteral("backup"));
    const ScriptRun refused = backUp(above, destination);
    EXPECT_EQ(refused.exitCode, 1) << refused.out.toStdString();
    EXPECT_TRUE(refused.err.contains(
        QStringLiteral("\"%1\" não parece uma pasta de dados do sistema").arg(above)))
        << refused.err.toStdString();
    EXPECT_TRUE(QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .filter(QStringLiteral("VESTRINA"))
                    .isEmpty());
    const ScriptRun made = backUp(data, destination);
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_EQ(copies(destination).size(), 1);
}

// The README's Backup section walked as a technician would, on a data folder the program made and
// used (its tables, a photo, a station that logged in and out, leaving "CONECTADOS"): the copy
// its "Copy" gives, then the restore's steps 2 and 3, as written there, put the copy back; the
// restore given the two folders the other way round is refused with the way on and "Nada foi
// restaurado."; a restore cut short midway is refused by a station and a copy, which name the
// command that completes it, and that command (as the README says: run as root) completes it.
TEST(BackupScript, theReadmesBackupAndRestoreWalkedOnAFolderTheProgramUsed)
{
    const QString readme = readmeText();
    const QString text = readme.mid(readme.indexOf(QStringLiteral("\n## Backup\n")));
    const auto block = [&](const QString& heading) { return readmeCommands(text, heading); };
    const QStringList copyStep = block(QStringLiteral("**Copy.**"));
    // Step 2: the folder made (in the shop user's session), then the copy into it.
    const QStringList step2 = block(QStringLiteral("2. Copy the folder about to be replaced"))
        + block(QStringLiteral("Then, as root"));
    const QStringList step3 = block(QStringLiteral("3. Only then put the backup in its place"));
    ASSERT_EQ(copyStep.size(), 1);
    ASSERT_EQ(step2.size(), 2);
    ASSERT_EQ(step3.size(), 1);

    // The shop's machine: the data folder the program made and used, the copy disk.
    test_support::SharedFolder machine;
    const QString server = folderIn(machine.path(), QStringLiteral("srv"));
    const QString disk = folderIn(machine.path(), QStringLiteral("media"));
    const QString backupDisk = folderIn(disk, QStringLiteral("backup"));
    const QString data = folderIn(folderIn(server, QStringLiteral("vestrina")), QStringLiteral("dados"));
    startup_test::seedWholeOrders(data, 3);
    test_support::writeAll(QDir(data).filePath(QStringLiteral("FOTOS/0001.JPG")), "foto");
    {
        platform::access::Session clerk{1, QStringLiteral("caixa"), QStringLiteral("Caixa"), false};
        QString error;
        auto station = platform::access::StationMark::connect(data, QStringLiteral("CAIXA1"),
                                                              clerk, &error);
        ASSERT_TRUE(station) << error.toStdString();
    }
    ASSERT_TRUE(QFileInfo(QDir(data).filePath(QStringLiteral("CONECTADOS"))).isDir());
    // The shop user's data folder and copy disk, as the install and the first start leave them.
    if (::geteuid() == 0) {
        ASSERT_TRUE(startup_test::giveTree(data, startup_test::ShopUser, startup_test::ShopGroup));
        ASSERT_TRUE(startup_test::giveTree(backupDisk, startup_test::ShopUser,
                                           startup_test::ShopGroup));
    }
    const auto onThisMachine = [&](QString command) {
        command.replace(QStringLiteral("/opt/vestrina/bin/backup.py"), backupScript());
        command.replace(QStringLiteral("/srv/"), server + QLatin1Char('/'));
        command.replace(QStringLiteral("/media/"), disk + QLatin1Char('/'));
        return command;
    };
    // Typed in the shop user's session.
    const auto sh = [](const QString& command) {
        return startup_test::runAsShopsUser(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    };

    // The copy, as the README gives it.
    const ScriptRun copied = sh(onThisMachine(copyStep[0]));
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    ASSERT_EQ(copies(backupDisk).size(), 1);
    const QString copy = QDir(backupDisk).filePath(copies(backupDisk).front());
    const auto kept = dataFiles(data);
    // The shop works on: a new table, a photo changed.
    test_support::writeAll(QDir(data).filePath(QStringLiteral("NOVO.TPS")), "depois da cópia");
    test_support::writeAll(QDir(data).filePath(QStringLiteral("FOTOS/0001.JPG")), "outra");
    const auto worked = dataFiles(data);
    QString restore = onThisMachine(step3[0]);
    restore.replace(backupDisk + QStringLiteral("/VESTRINA-…"), copy);

    // Given the other way round: refused, nothing changed, and the way on said.
    const ScriptRun refused = runToEnd(backupScript(), {QStringLiteral("--restaurar"), data, copy});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Nada foi restaurado."))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("backup.py --restaurar COPIA PASTA_DE_DADOS")))
        << refused.err.toStdString();
    EXPECT_EQ(dataFiles(data), worked);

    // Steps 2 and 3 as written.
    for (const QString& line : step2) {
        const ScriptRun done = sh(onThisMachine(line));
        ASSERT_EQ(done.exitCode, 0) << line.toStdString() << "\n" << done.err.toStdString();
    }
    EXPECT_EQ(copies(QDir(backupDisk).filePath(QStringLiteral("danificada"))).size(), 1);
    const ScriptRun restored = sh(restore);
    ASSERT_EQ(restored.exitCode, 0) << restore.toStdString() << "\n" << restored.err.toStdString();
    EXPECT_TRUE(restored.out.startsWith(QStringLiteral("Restauração feita: a pasta de dados ")))
        << restored.out.toStdString();
    EXPECT_EQ(dataFiles(data), kept);

    // Cut short once the folder is being emptied: a station and a copy name the command that
    // completes it; run, it does.
    test_support::writeAll(QDir(data).filePath(QStringLiteral("NOVO.TPS")), "de novo");
    const QString mark = QDir(data).filePath(RestoreMark);
    for (int point = 1; !QFileInfo::exists(mark) || dataFiles(data) == worked; ++point) {
        ASSERT_LT(point, 100) << "the restore was never cut short with its mark in place";
        if (QFileInfo::exists(mark)) {
            ASSERT_TRUE(QFile::remove(mark));
        }
        const ScriptRun cut = startup_test::runAsShopsUser(
            QStandardPaths::findExecutable(QStringLiteral("python3")),
            {startup_test::sharedCopy(QStringLiteral(RESTORE_CUT_SHORT)), QString::number(point),
             backupScript(), QStringLiteral("--restaurar"), copy, data});
        ASSERT_EQ(cut.exitCode, -1) << cut.err.toStdString();
        if (QFileInfo::exists(mark) && dataFiles(data) != worked)
            break;
    }
    const ScriptRun refusedCopy = backUp(data, QDir(backupDisk).filePath(QStringLiteral("danificada")));
    EXPECT_EQ(refusedCopy.exitCode, 3) << refusedCopy.err.toStdString();
    const QString command = restoreCommand(copy, data);
    EXPECT_TRUE(refusedCopy.err.contains(QStringLiteral("digite no terminal:\n%1\n").arg(command)))
        << refusedCopy.err.toStdString();
    const ScriptRun completed = sh(runnableCommand(command));
    EXPECT_EQ(completed.exitCode, 0) << completed.err.toStdString();
    EXPECT_EQ(dataFiles(data), kept);
    EXPECT_FALSE(QFileInfo::exists(mark));
}

// From the check of its tables to its end, the restore holds every table closed to reading and
// writing, the tables' lock files kept in place through the emptying, and holds its mark: a copy
// started while it is held after marking the folder, after emptying it, or halfway through making
// the copy's files, or while it repeats a restore cut short there and has only held the tables,
// is refused as "in use" (status 2), saying a restore is being made now, and copies nothing; a
// station started then says the restore is running now and to wait for it, not that it did not
// end and is to be repeated, and writes nothing.
TEST(BackupScript, aCopyOrAStationStartedDuringARestoreIsToldItIsRunningNow)
{
    FolderAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    // The restore waits at its point for the test: the shop user's move (run as the shop user
    // when the test runs as root) says so, and reads the pipe until the test closes it.
    const QString gate = folderIn(f.base.path(), QStringLiteral("portao"));
    ASSERT_EQ(::chmod(QFile::encodeName(gate).constData(), 0777), 0);
    const QString waiting = QDir(gate).filePath(QStringLiteral("parado"));
    const QString go = QDir(gate).filePath(QStringLiteral("siga"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(go).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(go).constData(), 0666), 0);
    struct Point {
        const char* at;
        bool cutShortBefore;   // a restore cut short left its mark there first
    };
    const Point points[] = {{"write_restore_mark:1:depois", false},
                            {"empty_folder:1:depois", false},
                            {"restore_file:2:antes", false},
                            {"hold_tables:1:depois", true}};
    const QString mark = QDir(f.data).filePath(RestoreMark);
    int round = 0;
    for (const Point& point : points) {
        SCOPED_TRACE(point.at);
        test_support::writeAll(QDir(f.data).filePath(QStringLiteral("NOVO.TPS")), "de novo");
        if (point.cutShortBefore)
            test_support::writeAll(mark, QStringLiteral("{\"formato\": 2, \"copia\": \"%1\"}\n")
                                             .arg(QFileInfo(f.copy).canonicalFilePath())
                                             .toUtf8());
        QProcess restore;
        restore.setProcessEnvironment(runEnvironment(QProcessEnvironment::systemEnvironment()));
        const QStringList command = startup_test::asShopsUser(
            QStandardPaths::findExecutable(QStringLiteral("python3")),
            {startup_test::sharedCopy(QStringLiteral(BACKUP_WITH_MOVES)),
             QStringLiteral("%1:touch '%2' && cat '%3' >/dev/null")
                 .arg(QString::fromLatin1(point.at), waiting, go),
             backupScript(), QStringLiteral("--restaurar"), f.copy, f.data});
        restore.start(command.front(), command.mid(1));
        ASSERT_TRUE(waitFor([&] {
            return QFileInfo::exists(waiting) || restore.state() == QProcess::NotRunning;
        }));
        ASSERT_TRUE(QFileInfo::exists(waiting)) << restore.readAllStandardError().toStdString();
        const QString elsewhere =
            folderIn(f.base.path(), QStringLiteral("outro-disco-%1").arg(++round));
        const ScriptRun copy = backUp(f.data, elsewhere);
        EXPECT_EQ(copy.exitCode, 2) << copy.out.toStdString() << copy.err.toStdString();
        EXPECT_TRUE(copy.err.startsWith(
            QStringLiteral("Uma restauração está sendo feita agora na pasta de dados \"%1\" (")
                .arg(f.data)))
            << copy.err.toStdString();
        EXPECT_TRUE(copy.err.contains(QStringLiteral("espere que ela termine e faça a cópia "
                                                     "depois. Nada foi copiado.")))
            << copy.err.toStdString();
        EXPECT_TRUE(copies(elsewhere).isEmpty());
        {
            const auto seen = dataFiles(f.data);
            const auto [status, said] = startAStation(f.data);
            ASSERT_NE(status, -1);
            EXPECT_EQ(status, 2) << said.toStdString();
            EXPECT_TRUE(said.contains(
                QStringLiteral("Uma restauração está sendo feita agora na pasta de dados \"%1\", "
                               "da cópia \"%2\": espere que ela termine e então abra o programa "
                               "de novo.")
                    .arg(QFileInfo(f.data).canonicalFilePath(),
                         QFileInfo(f.copy).canonicalFilePath())))
                << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("não terminou"))) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("--restaurar"))) << said.toStdString();
            EXPECT_EQ(dataFiles(f.data), seen) << "a estação mudou a pasta";
        }
        QFile pipe(go);
        ASSERT_TRUE(pipe.open(QIODevice::WriteOnly));
        pipe.close();
        const ScriptRun done = finish(restore);
        EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
        EXPECT_EQ(dataFiles(f.data), dataFiles(f.copy));
        EXPECT_FALSE(QFileInfo::exists(mark));
        ASSERT_TRUE(QFile::remove(waiting));
    }
}

// Nothing is removed unless everything can be: a sub-folder of root's in the shop's data folder
// (named to sort after the tables), whose files the restore, made as the folder's owner, cannot
// remove, and a disk mounted in the folder are named and refused before anything is removed,
// with who can take them out (its owner, the computer's administrator) and no command; the
// folder, the disk's files included, stays as it was, and unmarked.
TEST(BackupScript, aRestoreRemovesNothingUnlessItCanRemoveEverything)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of root's in the shop's folder, and a mount, need root";
    const QString shop = accountName(ShopUser);
    ShopServer server;
    const ScriptRun made = backUp(server.data, server.destination);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    ASSERT_EQ(copies(server.destination).size(), 1);
    const QString copy = QDir(server.destination).filePath(copies(server.destination).front());
    test_support::writeAll(QDir(server.data).filePath(QStringLiteral("NOVO.TPS")), "depois");
    ASSERT_TRUE(giveTree(server.data, ShopUser, ShopGroup));
    const QString roots = QDir(server.data).filePath(QStringLiteral("zz"));
    ASSERT_TRUE(rootsFolder(roots, 0755));
    test_support::writeAll(QDir(roots).filePath(QStringLiteral("do-root.txt")), "do root");
    const Entries before = entriesOf(server.data);

    const ScriptRun refused = restoreRun(copy, server.data);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.toStdString(),
              QStringLiteral("Não foi possível restaurar: \"%1\" é uma pasta do usuário root, e o "
                             "usuário %2, que faz a restauração, não pode apagar o que há nela. "
                             "Nada foi apagado da pasta de dados \"%3\" (do usuário %2). Só o "
                             "usuário root, dono dele, ou o administrador do computador pode "
                             "tirá-lo dali: peça a um deles que o tire da pasta de dados (veja "
                             "antes o que é: não é da cópia) e repita a restauração. Nada foi "
                             "restaurado.\n")
                  .arg(roots, shop, server.data)
                  .toStdString());
    EXPECT_EQ(entriesOf(server.data), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(server.data).filePath(RestoreMark)));
    ASSERT_TRUE(QDir(roots).removeRecursively());

    if (!canMountPrivately()) {
        std::printf("sem montagem própria nesta máquina: o disco montado na pasta não foi "
                    "testado\n");
        return;
    }
    // A disk mounted at "sub" in a mount namespace of the run's own, a file on it; whether the
    // file is still there is told by the status (99: gone).
    const Entries unmounted = entriesOf(server.data);
    const QString sub = QDir(server.data).filePath(QStringLiteral("sub"));
    const ScriptRun mounted = runToEnd(
        QStringLiteral("unshare"),
        {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("mount -t tmpfs disco \"$1\" && echo foto > \"$1/foto-do-disco\" && ")
             + startup_test::shopsUserWords({QStringLiteral("--restaurar"), copy, server.data})
             + QStringLiteral("\"$0\" --restaurar \"$2\" \"$3\"; status=$?; "
                              "test -f \"$1/foto-do-disco\" || exit 99; exit $status"),
         backupScript(), sub, copy, server.data});
    EXPECT_EQ(mounted.exitCode, 1) << mounted.out.toStdString();
    EXPECT_EQ(mounted.err.toStdString(),
              QStringLiteral("Não foi possível restaurar: \"%1\" é um ponto de montagem (há um "
                             "disco montado ali, dentro da pasta de dados), e a restauração não "
                             "apaga o que há num disco. Nada foi apagado da pasta de dados \"%2\" "
                             "(do usuário %3). Peça ao administrador do computador que desmonte "
                             "esse disco; repita então a restauração, e peça que ponha nesse disco "
                             "o que a restauração pôs em \"%1\" (as fotos, por exemplo) e o monte "
                             "ali de novo. Nada foi restaurado.\n")
                  .arg(sub, server.data, shop)
                  .toStdString());
    EXPECT_EQ(entriesOf(server.data), unmounted);
}

namespace {
// Reads the lines a child station says until `word` (true), or its end (false).
bool saysLine(QProcess& station, const char* word)
{
    for (QString line = test_support::nextLine(station); !line.isEmpty();
         line = test_support::nextLine(station))
        if (line == QLatin1String(word))
            return true;
    return false;
}

// The program at a station in `folder`, as the shop uses it: its orders' table opened through
// the table opening (made when missing), then the login (the folder's first administrator made
// when it has none), which marks the station in CONECTADOS. `whileIn` runs while it is logged
// in; it then logs out (its mark removed: CONECTADOS left empty) or, `crashed`, ends at once
// (its mark left there, held by nobody).
testing::AssertionResult usedByTheProgram(const QString& folder, bool crashed = false,
                                          const std::function<void()>& whileIn = {})
{
    QProcess station;
    station.start(QStringLiteral(OPENING_CHILD),
                  {folder, QStringLiteral("SERVICO"), QStringLiteral("entra")});
    if (!saysLine(station, "pronto"))
        return testing::AssertionFailure() << "a estação não começou";
    station.write("vai\n");
    if (!saysLine(station, "conectado"))
        return testing::AssertionFailure()
            << "a estação não entrou: " << station.readAllStandardOutput().toStdString();
    if (whileIn)
        whileIn();
    station.write(crashed ? "cai\n" : "sai\n");
    station.closeWriteChannel();
    if (!station.waitForFinished(ChildBoundMs) || station.exitCode() != 0)
        return testing::AssertionFailure() << "a estação não terminou";
    return testing::AssertionSuccess();
}

QString connectedIn(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("CONECTADOS"));
}
} // namespace

// A data folder the program made and used (its orders' table opened as every procedure opens it,
// a station logged in: CONECTADOS made) is copied, and the copy restored both into the folder,
// changed since, and into a new empty folder; the stations' folder comes back with it, empty,
// and the program logs in there again. So whether the stations had all logged out (CONECTADOS
// empty), one had crashed (only its mark there, which a restore keeps), or one was still logged
// in as the copy was made (its mark held: the copy neither waits for it nor takes it for a
// table). A copy an earlier version made without that empty folder, though its list names it,
// is restored too, the folder made empty.
TEST(BackupScript, everyCopyOfAFolderTheProgramUsedIsRestored)
{
    struct Case {
        const char* what;
        bool crashed;       // the station ends without logging out
        bool copyWhileIn;   // the copy is made while it is logged in
        bool olderCopy;     // the copy lacks the empty folder, as an earlier version made it
    };
    const Case cases[] = {
        {"as estações saíram: CONECTADOS vazia", false, false, false},
        {"uma estação caiu: CONECTADOS só com a sua trava", true, false, false},
        {"a cópia feita com uma estação conectada", false, true, false},
        {"uma cópia de uma versão anterior, sem a pasta vazia", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::SharedFolder base;
        const QString data = folderIn(base.path(), QStringLiteral("dados"));
        const QString destination = folderIn(base.path(), QStringLiteral("backup"));
        ScriptRun made;
        ASSERT_TRUE(usedByTheProgram(data, c.crashed, [&] {
            if (c.copyWhileIn)
                made = backUp(data, destination);
        }));
        ASSERT_EQ(QFileInfo(connectedIn(data)).isDir(), true);
        ASSERT_EQ(QDir(connectedIn(data)).isEmpty(), !c.crashed);
        if (!c.copyWhileIn)
            made = backUp(data, destination);
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        ASSERT_EQ(copies(destination).size(), 1);
        const QString copy = QDir(destination).filePath(copies(destination).front());
        EXPECT_TRUE(QFileInfo(connectedIn(copy)).isDir());
        EXPECT_TRUE(QDir(connectedIn(copy)).isEmpty());
        if (c.olderCopy) {
            ASSERT_TRUE(QDir(copy).rmdir(QStringLiteral("CONECTADOS")));
        }
        const auto copied = dataFiles(copy);
        ASSERT_TRUE(copied.count(QStringLiteral("SERVICO.TPS")));
        test_support::writeAll(QDir(data).filePath(QStringLiteral("NOVO.TPS")), "depois");

        for (const QString& into : {data, folderIn(base.path(), QStringLiteral("nova"))}) {
            SCOPED_TRACE(into.toStdString());
            const ScriptRun restored = restoreRun(copy, into);
            EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
            EXPECT_EQ(dataFiles(into), copied);
            EXPECT_TRUE(QFileInfo(connectedIn(into)).isDir());
            EXPECT_TRUE(usedByTheProgram(into));
        }
    }
}

namespace {
// Removes the tables' lock files under `folder` (a folder no station has opened since it was
// copied): a lock file a run makes there is then seen.
void removeLocks(const QString& folder)
{
    QDirIterator it(folder, {QStringLiteral("*.lck")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_TRUE(QFile::remove(it.next()));
}
} // namespace

// Only a data folder is emptied, by the one test the copy shares (VESTRINA.SAL or a table at the
// folder's own top): the folder above the data folder, the copies' destination (given with a
// copy from elsewhere, or with one of its own), a folder holding a copy's list or a
// destination's log or record further down, the program folder, and a folder inside the copy
// are each refused with what was found and what to give instead; a table some station has open
// refuses the restore before any lock file is made for the tables that have none. Every byte of
// both folders stays as it was: no lock file made for the tables found. A damaged data folder
// that lost its VESTRINA.SAL and a table, one of the old layout with its conversion's file
// beside the tables, and a shop's data folder that is its program folder (its copy holds the
// program's files too) are restored.
TEST(BackupScript, aRestoreEmptiesOnlyADataFolder)
{
    FolderAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    const auto file = [](const QString& folder, const char* name) {
        return QDir(folder).filePath(QString::fromLatin1(name));
    };
    // A data folder like the shop's, none of its tables opened since.
    const auto dataLike = [&](const char* name) {
        const QString folder = QDir(f.base.path()).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(copyTree(f.data, folder));
        removeLocks(folder);
        return folder;
    };
    const QString programFiles[] = {QStringLiteral("vestrina.INI"), QStringLiteral("GUARDIX.INI"),
                                    QStringLiteral("preferences.ini"), QStringLiteral("PATHS.TPS"),
                                    QStringLiteral("EasyAutoEntry.TPS")};
    std::unique_ptr<Station> station;
    struct Case {
        const char* what;
        std::function<std::pair<QString, QString>()> given;   // the copy and the data folder
        std::function<QString(const QString& copy, const QString& data)> said;
        int exitCode = 1;
    };
    const Case refused[] = {
        {"a pasta acima da pasta de dados",
         [&] {
             const QString above = folderIn(f.base.path(), QStringLiteral("loja"));
             EXPECT_TRUE(copyTree(f.data, QDir(above).filePath(QStringLiteral("dados"))));
             removeLocks(above);
             test_support::writeAll(file(above, "documentos/carta.txt"), "carta");
             return std::pair{f.copy, above};
         },
         [](const QString&, const QString& data) {
             return QStringLiteral("não é a pasta de dados: a pasta de dados \"%1/dados\" fica "
                                   "dentro dela (com \"ITENS.TPS\"), e a restauração apagaria "
                                   "tudo o que há nela. Se é essa a pasta de dados da loja, dê "
                                   "\"%1/dados\" e repita a restauração.")
                 .arg(data);
         }},
        {"o destino das cópias, com uma cópia de outro destino",
         [&] {
             const QString other = folderIn(f.base.path(), QStringLiteral("outro-disco"));
             const QString elsewhere = QDir(other).filePath(QFileInfo(f.copy).fileName());
             EXPECT_TRUE(copyTree(f.copy, elsewhere));
             return std::pair{elsewhere, f.destination};
         },
         [&](const QString&, const QString& data) {
             return QStringLiteral("ela guarda cópias de segurança (a cópia de segurança \"%1\" "
                                   "está nela), e a restauração as apagaria. Dê a pasta de dados "
                                   "da loja, a que o programa usa, não o destino das cópias")
                 .arg(QDir(data).filePath(QFileInfo(f.copy).fileName()));
         }},
        {"o destino das cópias, com uma das suas cópias",
         [&] { return std::pair{f.copy, f.destination}; },
         [](const QString& copy, const QString& data) {
             return QStringLiteral("A cópia \"%1\" fica dentro da pasta \"%2\", dada como a pasta "
                                   "de dados (é o destino das cópias, ou uma pasta acima dele?)")
                 .arg(copy, data);
         }},
        {"a pasta do programa",
         [&] {
             const QString program = dataLike("programa");
             for (const QString& name : programFiles)
                 test_support::writeAll(QDir(program).filePath(name), "do programa");
             return std::pair{f.copy, program};
         },
         [](const QString&, const QString&) {
             return QStringLiteral("tem os arquivos da pasta do programa (\"EasyAutoEntry.TPS\", "
                                   "\"GUARDIX.INI\", \"PATHS.TPS\", \"preferences.ini\", "
                                   "\"vestrina.INI\"), que a cópia não tem: é a pasta do "
                                   "programa, não a pasta de dados");
         }},
        {"uma pasta dentro da cópia",
         [&] { return std::pair{f.copy, QDir(f.copy).filePath(QStringLiteral("FOTOS"))}; },
         [](const QString& copy, const QString& data) {
             return QStringLiteral("A pasta \"%1\", dada como a pasta de dados, fica dentro da "
                                   "cópia \"%2\"")
                 .arg(data, copy);
         }},
        {"uma estação com uma tabela aberta, e tabelas sem trava",
         [&] {
             const QString data = dataLike("em-uso");
             station = std::make_unique<Station>(data);
             EXPECT_TRUE(station->open());
             return std::pair{f.copy, data};
         },
         [](const QString&, const QString&) {
             return QStringLiteral("A tabela \"SERVICO.TPS\" está aberta em alguma estação");
         },
         2},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const auto [copy, data] = c.given();
        const Entries dataBefore = entriesOf(data);
        const Entries copyBefore = entriesOf(copy);
        const ScriptRun run = restoreRun(copy, data);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.said(copy, data))) << run.err.toStdString();
        EXPECT_TRUE(run.err.trimmed().endsWith(QStringLiteral("Nada foi restaurado.")))
            << run.err.toStdString();
        EXPECT_EQ(entriesOf(data), dataBefore);
        EXPECT_EQ(entriesOf(copy), copyBefore);
        station.reset();
    }

    const Case restored[] = {
        {"uma pasta de dados danificada, sem VESTRINA.SAL e sem uma tabela",
         [&] {
             const QString data = dataLike("danificada");
             EXPECT_TRUE(QFile::remove(file(data, "VESTRINA.SAL")));
             EXPECT_TRUE(QFile::remove(file(data, "SERVICO.TPS")));
             return std::pair{f.copy, data};
         },
         {}},
        {"uma pasta de dados antiga, com um arquivo da conversão ao lado das tabelas",
         [&] {
             const QString data = dataLike("antiga");
             test_support::writeAll(file(data, "SERVICO$001.TPS"), "da conversão");
             return std::pair{f.copy, data};
         },
         {}},
        {"a pasta de dados que é a pasta do programa, e a cópia dela",
         [&] {
             const QString program = dataLike("programa-e-dados");
             for (const QString& name : programFiles)
                 test_support::writeAll(QDir(program).filePath(name), "do programa");
             const QString into = folderIn(f.base.path(), QStringLiteral("copias-do-programa"));
             const ScriptRun made = backUp(program, into);
             EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
             test_support::writeAll(file(program, "GUARDIX.INI"), "mudado depois");
             return std::pair{QDir(into).filePath(copies(into).value(0)), program};
         },
         {}},
        // Only a list at a folder's top makes it a copy: in a sub-folder it is a file of the
        // shop's like any other, which the restore of a copy that lacks it removes.
        {"uma pasta de dados com um arquivo da loja chamado como a lista de uma cópia, numa "
         "subpasta",
         [&] {
             const QString data = dataLike("com-lista");
             test_support::writeAll(file(data, "FOTOS/LISTA-DA-COPIA.json"), "{}\n");
             return std::pair{f.copy, data};
         },
         {}},
    };
    for (const Case& c : restored) {
        SCOPED_TRACE(c.what);
        const auto [copy, data] = c.given();
        const ScriptRun run = restoreRun(copy, data);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(dataFiles(data), dataFiles(copy));
    }
}

// What a restore says is what happened: a copy changed while it is restored stops the restore,
// told as a copy that no longer matches its list, with another copy to restore (and that copy
// is then refused by its list, while another one completes the restore); the copies' destination
// given as the copy is named as such, with the latest copy in it to give instead.
TEST(BackupScript, aRestoreSaysWhatHappened)
{
    FolderAndCopy f;
    ASSERT_FALSE(f.copy.isEmpty());
    // The shop user's folders, given that user's command.
    if (::geteuid() == 0) {
        ASSERT_TRUE(startup_test::giveTree(f.base.path(), startup_test::ShopUser,
                                           startup_test::ShopGroup));
    }
    const QString before = f.clone("VESTRINA-2026-12-15-070000");
    const QString changed = QDir(f.copy).filePath(QStringLiteral("FOTOS/0001.JPG"));
    // The shop user (the moves' user, the copy's owner) may change that one file; nobody else
    // may (a copy others may write is refused before anything is removed).
    ASSERT_EQ(::chmod(QFile::encodeName(f.copy).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(changed).constData(), 0600), 0);
    const ScriptRun stopped =
        runWithMoves({QStringLiteral("restore_file:1:antes:printf mudada >> '%1'").arg(changed)},
                     {QStringLiteral("--restaurar"), f.copy, f.data});
    EXPECT_EQ(stopped.exitCode, 1) << stopped.out.toStdString();
    EXPECT_TRUE(stopped.err.startsWith(
        QStringLiteral("A restauração parou: \"%1\" não confere mais com a lista do que foi "
                       "copiado (\"LISTA-DA-COPIA.json\"): a cópia \"%2\" foi mudada durante a "
                       "restauração, e não serve mais. A pasta de dados %3 ficou só com parte da "
                       "cópia, marcada como restauração incompleta")
            .arg(changed, f.copy, f.data)))
        << stopped.err.toStdString();
    EXPECT_TRUE(stopped.err.contains(
        QStringLiteral("'%1' --restaurar 'COPIA' '%2'").arg(scriptWord(), f.data)))
        << stopped.err.toStdString();
    EXPECT_TRUE(stopped.err.endsWith(QStringLiteral("\nPonha nele essa cópia no lugar de COPIA.\n")))
        << stopped.err.toStdString();
    EXPECT_FALSE(stopped.err.contains(QStringLiteral("não foi mudada"))) << stopped.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(f.data).filePath(RestoreMark)));
    const ScriptRun again = restoreRun(f.copy, f.data);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("\"FOTOS/0001.JPG\" tem")))
        << again.err.toStdString();
    const ScriptRun another = restoreRun(before, f.data);
    EXPECT_EQ(another.exitCode, 0) << another.err.toStdString();
    EXPECT_EQ(dataFiles(f.data), dataFiles(before));

    const Entries dataBefore = entriesOf(f.data);
    const ScriptRun destination = restoreRun(f.destination, f.data);
    EXPECT_EQ(destination.exitCode, 1);
    EXPECT_EQ(destination.err.toStdString(),
              QStringLiteral("A pasta \"%1\", dada como a cópia, é um destino de cópias de "
                             "segurança (tem \"backup.lck\"): cada cópia é uma pasta "
                             "\"VESTRINA-AAAA-MM-DD-HHMMSS\" dentro dele. Dê uma das cópias que "
                             "há nela, por exemplo a mais recente, \"%2\", e repita a "
                             "restauração. Nada foi restaurado.\n")
                  .arg(f.destination,
                       QDir(f.destination).filePath(copies(f.destination).constLast()))
                  .toStdString());
    EXPECT_EQ(entriesOf(f.data), dataBefore);

}

// A name that holds a newline (a link's target, a file of a copy, a folder of the folder given)
// is told on the line of the message that names it, its newline escaped ("\x0a"): no name starts
// a line of its own, such as a "Restauração feita" in a refusal. Each refusal is one line on the
// output, and one in the destination's log where it has one; nothing is copied or restored.
TEST(BackupScript, aNewlineInANameStartsNoLineOfItsOwn)
{
    const QString forged = QStringLiteral("Restauração feita: a pasta de dados dados tem agora os "
                                          "3 arquivos (0.1 MB) da cópia VESTRINA-2026-12-15-070000.");
    const QString named = QStringLiteral("x\n") + forged;
    const QString escaped = QStringLiteral("x\\x0a") + forged;
    struct Case {
        const char* what;
        // Sets the case up in `f`; the arguments of the run, and the log that takes its outcome
        // (empty: none).
        std::function<std::pair<QStringList, QString>(FolderAndCopy& f)> setUp;
        const char* says;   // how the refusal starts
    };
    const Case cases[] = {
        {"o destino, um link para um alvo com uma quebra de linha",
         [&](FolderAndCopy& f) {
             const QString link = QDir(f.base.path()).filePath(QStringLiteral("disco"));
             EXPECT_TRUE(QFile::link(QDir(f.base.path()).filePath(named), link));
             return std::pair{QStringList{QStringLiteral("--destino"), link, f.data}, QString()};
         },
         "O caminho \""},
        {"um link com uma quebra de linha no nome, na pasta de dados",
         [&](FolderAndCopy& f) {
             EXPECT_TRUE(QFile::link(QStringLiteral("x"),
                                     QDir(f.data).filePath(QStringLiteral("FOTOS/") + named)));
             return std::pair{QStringList{QStringLiteral("--destino"), f.destination, f.data},
                              QDir(f.destination).filePath(QStringLiteral("backup.log"))};
         },
         "\"FOTOS/x\\x0a"},
        {"um arquivo com uma quebra de linha no nome, posto na cópia",
         [&](FolderAndCopy& f) {
             test_support::writeAll(QDir(f.copy).filePath(named), "posto depois");
             return std::pair{QStringList{QStringLiteral("--restaurar"), f.copy, f.data},
                              QString()};
         },
         "A cópia \""},
        {"uma pasta de dados com uma quebra de linha no nome, dentro da pasta dada",
         [&](FolderAndCopy& f) {
             const QString above = folderIn(f.base.path(), QStringLiteral("acima"));
             EXPECT_TRUE(QDir().rename(f.data, QDir(above).filePath(named)));
             return std::pair{QStringList{QStringLiteral("--restaurar"), f.copy, above},
                              QString()};
         },
         "A pasta \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderAndCopy f;
        ASSERT_FALSE(f.copy.isEmpty());
        const auto [arguments, log] = c.setUp(f);
        const Entries copyBefore = entriesOf(f.copy);
        const qsizetype logBefore =
            log.isEmpty() ? 0 : test_support::readAll(log).count('\n');
        const ScriptRun run = runToEnd(backupScript(), arguments);
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(escaped)) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(QStringLiteral("Nada foi copiado.\n"))
                    || run.err.endsWith(QStringLiteral("Nada foi restaurado.\n")))
            << run.err.toStdString();
        if (!log.isEmpty()) {
            const QByteArray logged = test_support::readAll(log);
            EXPECT_EQ(logged.count('\n'), logBefore + 1) << logged.toStdString();
            EXPECT_TRUE(logged.contains(escaped.toUtf8())) << logged.toStdString();
        }
        EXPECT_EQ(copies(f.destination).size(), 1);
        EXPECT_EQ(entriesOf(f.copy), copyBefore);
        EXPECT_FALSE(QFileInfo::exists(QDir(f.data).filePath(RestoreMark)));
    }
}

// On the shop's folder, the restore empties only what its survey found there, and only what its
// user may remove: a file that appears in the folder, or a table swapped for another file,
// between the survey and the emptying stops it before it removes anything (told as a station at
// work, status 2, the folder otherwise as it was, and unmarked); another user's file in a sticky sub-folder of
// root's, which the shop's user may not remove, is refused before anything is removed; one in a
// sticky sub-folder of the shop user's own is removed with the rest.
TEST(BackupScript, aRestoreRemovesOnlyWhatItFoundAndMayRemove)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file, and a folder of root's, in the shop's folder need root";
    const QString shop = accountName(ShopUser);
    // A station at work: nothing of the copy is in yet.
    const QString InUse = QStringLiteral(
        "\"%1\" apareceu na pasta de dados depois que a restauração a conferiu: alguma estação "
        "está trabalhando nela, o sistema está em uso.\nFeche o sistema em todas as estações, faça "
        "a cópia da pasta (passo 2 da restauração) e repita a restauração. Nada foi restaurado.\n");
    struct Case {
        const char* what;
        std::function<QStringList(const ShopServer&)> setUp;   // the shop user's moves
        std::function<QString(const ShopServer&)> said;        // empty: restored
    };
    const auto stickyWithTheirs = [&](const ShopServer& s, uid_t folderOwner) {
        const QString sticky = QDir(s.data).filePath(QStringLiteral("zz-fotos"));
        EXPECT_TRUE(QDir().mkpath(sticky));
        const QString theirs = QDir(sticky).filePath(QStringLiteral("foto-do-outro.jpg"));
        test_support::writeAll(theirs, "do outro");
        EXPECT_EQ(::chown(QFile::encodeName(theirs).constData(), OtherPerson, OtherPerson), 0);
        EXPECT_EQ(::chown(QFile::encodeName(sticky).constData(), folderOwner, folderOwner), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(sticky).constData(), 01777), 0);
        return theirs;
    };
    const Case cases[] = {
        {"um arquivo que aparece na pasta depois da conferência",
         [](const ShopServer& s) {
             return QStringList{
                 QStringLiteral("empty_folder:1:antes:echo novo > '%1/A-NOVO.TXT'").arg(s.data)};
         },
         [&](const ShopServer& s) {
             return InUse.arg(s.data + QStringLiteral("/A-NOVO.TXT"));
         }},
        {"uma tabela trocada por outro arquivo depois da conferência",
         [](const ShopServer& s) {
             return QStringList{QStringLiteral("empty_folder:1:antes:mv '%1/ITENS.TPS' "
                                               "'%1/sub/ITENS.velho' && echo outro > "
                                               "'%1/ITENS.TPS'")
                                    .arg(s.data)};
         },
         [&](const ShopServer& s) {
             return InUse.arg(s.data + QStringLiteral("/ITENS.TPS"));
         }},
        {"o arquivo de outro usuário numa pasta \"sticky\" do root",
         [&](const ShopServer& s) {
             stickyWithTheirs(s, 0);
             return QStringList{};
         },
         [&](const ShopServer& s) {
             return QStringLiteral("Não foi possível restaurar: \"%1/zz-fotos/foto-do-outro.jpg\" "
                                   "é do usuário %2, numa pasta com o bit \"sticky\", em que só o "
                                   "dono apaga o que é seu. Nada foi apagado da pasta de dados "
                                   "\"%1\" (do usuário %3). Só o usuário %2, dono dele, ou o "
                                   "administrador do computador pode tirá-lo dali: peça a um "
                                   "deles que o tire da pasta de dados (veja antes o que é: não é "
                                   "da cópia) e repita a restauração. Nada foi restaurado.\n")
                 .arg(s.data, accountName(OtherPerson), shop);
         }},
        {"o arquivo de outro usuário numa pasta \"sticky\" do usuário da loja",
         [&](const ShopServer& s) {
             stickyWithTheirs(s, ShopUser);
             return QStringList{};
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopServer server;
        const QString copy = copyOfTheShop(server);
        ASSERT_FALSE(copy.isEmpty());
        test_support::writeAll(QDir(server.data).filePath(QStringLiteral("NOVO.TPS")), "depois");
        ASSERT_TRUE(giveTree(server.data, ShopUser, ShopGroup));
        const QStringList moves = c.setUp(server);
        const Entries before = entriesOf(server.data);
        const ScriptRun run =
            runWithMoves(moves, {QStringLiteral("--restaurar"), copy, server.data});
        EXPECT_FALSE(QFileInfo::exists(QDir(server.data).filePath(RestoreMark)));
        if (!c.said) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(dataFiles(server.data), dataFiles(copy));
            continue;
        }
        EXPECT_EQ(run.exitCode, c.said(server).contains(QStringLiteral("em uso")) ? 2 : 1)
            << run.out.toStdString();
        EXPECT_EQ(run.err.toStdString(), c.said(server).toStdString());
        Entries after = entriesOf(server.data);
        // What the move did, and nothing else.
        after.erase(QStringLiteral("A-NOVO.TXT"));
        if (after.erase(QStringLiteral("sub/ITENS.velho")))
            after[QStringLiteral("ITENS.TPS")] = before.at(QStringLiteral("ITENS.TPS"));
        // The holds, taken once nothing but the folder's change could refuse, may have made
        // the lock file of the sub-folder's table.
        EXPECT_EQ(withoutLocks(after), withoutLocks(before));
    }
}

// A restore cut short in a folder is repeated by the command its refusals show, given only to
// the folder's owner, for that user's own session: the copy refused on the marked folder (status
// 3) gives the shop user the command, which that user types and which completes the restore; a
// folder of another user's, or of root's, gets who can repeat it and no command.
TEST(BackupScript, theRestoreToRepeatIsTypedAsTheCommandSays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "folders of other users need root";
    const QString shop = accountName(ShopUser);
    struct Case {
        const char* what;
        uid_t owner;
        QString said;   // what follows the copy's name, up to the next sentence ("%2": the
                        // command, on a line of its own)
    };
    const Case cases[] = {
        {"uma pasta do usuário da loja", ShopUser,
         QStringLiteral(", na sessão do usuário %1, dono da pasta: entre no computador como esse "
                        "usuário, não com su a partir do terminal do root, e digite no terminal:"
                        "\n%2\nSe essa cópia")
             .arg(shop)},
        {"uma pasta de outro usuário", 1,
         QStringLiteral(" (só o usuário %1, dono da pasta, pode repeti-la: entre no computador "
                        "como esse usuário (não com su a partir do terminal do root) e rode a "
                        "cópia ou a restauração, que mostra o comando, ou peça ao administrador "
                        "do computador). Se essa cópia")
             .arg(accountName(1))},
        {"uma pasta do root", 0,
         QStringLiteral(" (a pasta é do root, e este script não roda como root: peça ao "
                        "administrador do computador que dê a pasta ao usuário do sistema da "
                        "loja). Se essa cópia")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderAndCopy f;
        ASSERT_FALSE(f.copy.isEmpty());
        const QString elsewhere = folderIn(f.base.path(), QStringLiteral("outro-disco"));
        ASSERT_TRUE(startup_test::giveTree(f.data, c.owner, c.owner));
        ASSERT_TRUE(startup_test::giveTree(elsewhere, ShopUser, ShopGroup));
        test_support::writeAll(QDir(f.data).filePath(RestoreMark),
                               QStringLiteral("{\"formato\": 2, \"copia\": \"%1\"}\n")
                                   .arg(QFileInfo(f.copy).canonicalFilePath())
                                   .toUtf8());
        ASSERT_TRUE(startup_test::giveTree(f.data, c.owner, c.owner));
        const ScriptRun copy = backUp(f.data, elsewhere);
        EXPECT_EQ(copy.exitCode, 3) << copy.out.toStdString() << copy.err.toStdString();
        const QString command = restoreCommand(f.copy, f.data);
        EXPECT_TRUE(copy.err.contains(QStringLiteral("Repita a restauração da cópia \"%1\"%2")
                                          .arg(QFileInfo(f.copy).canonicalFilePath(),
                                               c.said.contains(QStringLiteral("%2"))
                                                   ? c.said.arg(command)
                                                   : c.said)))
            << copy.err.toStdString();
        EXPECT_TRUE(copies(elsewhere).isEmpty());
        if (c.owner != ShopUser) {
            EXPECT_FALSE(copy.err.contains(QStringLiteral("--restaurar '"))) << copy.err.toStdString();
            continue;
        }
        // Typed by the shop's user, as it is given.
        const ScriptRun typed = runToEnd(
            QStringLiteral("setpriv"),
            {QStringLiteral("--reuid=%1").arg(ShopUser), QStringLiteral("--regid=%1").arg(ShopGroup),
             QStringLiteral("--clear-groups"), QStringLiteral("sh"), QStringLiteral("-c"), command});
        EXPECT_EQ(typed.exitCode, 0) << typed.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(f.data).filePath(RestoreMark)));
    }
}

// A data folder that does not exist is restored into: made by the restore, in its parent, with
// the mode the program gives the data folder it makes (0777 less the umask), and left out again
// when the restore refuses. Where the shop's user cannot make it (a folder of root's), the
// refusal says why and asks the computer's administrator, with no command; a folder whose parent
// is missing too is refused, with nothing made.
TEST(BackupScript, aDataFolderThatDoesNotExistIsMadeByTheShopUsersRestore)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the shop user's run is made from root";
    startup_test::ShopServer server;
    const QString copy = copyOfTheShop(server);
    ASSERT_FALSE(copy.isEmpty());
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const auto asShopUser = [](const QStringList& arguments) {
        return runToEnd(QStringLiteral("setpriv"),
                        QStringList{QStringLiteral("--reuid=%1").arg(startup_test::ShopUser),
                                    QStringLiteral("--regid=%1").arg(startup_test::ShopGroup),
                                    QStringLiteral("--clear-groups"), backupScript()}
                            << arguments);
    };
    const QString made = QDir(server.media).filePath(QStringLiteral("pasta-nova"));

    // In a folder of root's the shop's user cannot write: refused, the administrator asked for.
    const QString srv = server.path("srv");
    ASSERT_TRUE(startup_test::rootsFolder(srv, 0755));
    const QString inRoots = QDir(srv).filePath(QStringLiteral("dados"));
    const ScriptRun rootsParent = asShopUser({QStringLiteral("--restaurar"), copy, inRoots});
    EXPECT_EQ(rootsParent.exitCode, 1) << rootsParent.out.toStdString();
    EXPECT_EQ(rootsParent.err,
              QStringLiteral("A pasta de dados \"%1\" não existe, e não foi possível criá-la: sem "
                             "permissão de acesso. Se este usuário não pode criar pastas ali, peça "
                             "ao administrador do computador uma pasta de dados desse usuário e "
                             "repita a restauração. Nada foi restaurado.\n")
                  .arg(inRoots));
    EXPECT_FALSE(QFileInfo::exists(inRoots));

    // The shop user's restore refused (the destination given as the copy): nothing left made.
    const ScriptRun refused = asShopUser({QStringLiteral("--restaurar"), server.destination, made});
    EXPECT_EQ(refused.exitCode, 1) << refused.out.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Nada foi restaurado."))) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(made));

    // Its parent missing too: refused, nothing made.
    const QString deeper = QDir(made).filePath(QStringLiteral("dados"));
    const ScriptRun noParent = asShopUser({QStringLiteral("--restaurar"), copy, deeper});
    EXPECT_EQ(noParent.exitCode, 1) << noParent.out.toStdString();
    EXPECT_EQ(noParent.err,
              QStringLiteral("A pasta de dados \"%1\" não existe, nem a pasta \"%2\", onde ela "
                             "seria criada: confira o caminho (um disco desligado?) e repita a "
                             "restauração. Nada foi restaurado.\n")
                  .arg(deeper, made));
    EXPECT_FALSE(QFileInfo::exists(made));

    // The shop user's restore: made and restored.
    const ScriptRun restored = asShopUser({QStringLiteral("--restaurar"), copy, made});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(dataFiles(made), dataFiles(copy));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777u & ~mask);
    EXPECT_EQ(st.st_uid, startup_test::ShopUser);
    EXPECT_FALSE(QFileInfo::exists(QDir(made).filePath(RestoreMark)));
}
