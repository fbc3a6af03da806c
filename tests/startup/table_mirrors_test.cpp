// Table mirrors on real files: loading ranges and filters, saving back, backups, refusals.
#include "tests/startup/access_fixture.h"
#include "tests/support/table_rows.h"

#include "startup/table_mirrors.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "startup/tables/work01.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <tuple>

using namespace access_test;
using startup::FileSync;
using startup::FilterVerdict;
using startup::ItensRecord;
using startup::LimitType;
using startup::ServicoRecord;
using startup::SyncResult;
using startup::Work01Record;

namespace {

// deliverer, order number, client name
using Row = std::tuple<std::int32_t, std::int64_t, QString>;

// Fills only the deliverer, order number and client name of a fresh record; every other field
// keeps its default. For example, {2, 3, "FABIO"} gives codigoEntregador 2 and numeroServico 3.
ServicoRecord order(const Row& row)
{
    ServicoRecord r;
    r.codigoEntregador = std::get<0>(row);
    r.numeroServico = *Decimal<9, 0>::fromInteger(std::get<1>(row));
    r.nomeCliente = std::get<2>(row);
    return r;
}

// Inverse of order(), so records can be compared as plain tuples. With scale 0 the raw Decimal is
// the integer itself, so order 3 comes back as 3.
Row rowOf(const ServicoRecord& r)
{
    return {r.codigoEntregador, r.numeroServico.raw(), r.nomeCliente};
}

// Three deliverers' receipt books.
const std::vector<Row> kOrders = {
    {1, 1, QStringLiteral("ANA")},   {1, 2, QStringLiteral("BRUNO")},
    {1, 3, QStringLiteral("CARLA")}, {2, 1, QStringLiteral("DIEGO")},
    {2, 2, QStringLiteral("EVA")},   {2, 3, QStringLiteral("FABIO")},
    {2, 4, QStringLiteral("GIL")},   {3, 1, QStringLiteral("HELIO")},
    {3, 2, QStringLiteral("IARA")},  {4, 1, QStringLiteral("JOAO")}};

// Rows of a typed table in record order; the table must be open.
std::vector<Row> rowsOf(Table<ServicoRecord>& t)
{
    std::vector<Row> out;
    // Called before every scan so the loop starts from the first physical record, whatever key or
    // position earlier reads left behind.
    t.setPhysical();
    while (t.next())
        out.push_back(rowOf(t.rec));
    return out;
}

// Tuples compare by deliverer, then number, then name, so two reads whose physical order differs
// still compare equal. For example, (2, 1, "DIEGO") sorts before (2, 5, "KIKA").
std::vector<Row> sorted(std::vector<Row> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Every test starts with SERVICO created and holding the ten kOrders rows, then closed. servico
// and memser are references into the fixture's own TableSet, the one the mirrors are bound to.
struct Mirrors : Access, ::testing::Test {
    Table<ServicoRecord>& servico = tables.table(startup::servicoTable());
    Table<ServicoRecord>& memser = tables.table(startup::memserTable());

    Mirrors()
    {
        // EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(servico.create());
        EXPECT_TRUE(servico.open());
        std::vector<ServicoRecord> rows;
        for (const auto& row : kOrders)
            rows.push_back(order(row));
        EXPECT_TRUE(test_support::addRows(servico, rows));
        // Closing here lets tests check that a mirror leaves the original closed again, and lets
        // other contexts open the file in any mode, Exclusive included.
        servico.close();
    }

    // What is stored in SERVICO, read by another context.
    std::vector<Row> stored(const QString& file = {})
    {
        // A separate TableSet on the same folder reads what reached the file, not what this
        // fixture's open instances or transaction see.
        TableSet other(folder.path());
        auto& t = other.table(startup::servicoTable());
        // An empty name reads SERVICO itself. A name such as SERVICO.TPSbak reads that file with
        // SERVICO's layout.
        if (!file.isEmpty())
            t.setFileName(file);
        // A refused open yields an empty vector, which fails any comparison with the expected rows
        // instead of crashing.
        if (!t.open(OpenMode::ReadOnly | OpenMode::DenyNone))
            return {};
        return sorted(rowsOf(t));
    }

    // Empty once Kill has closed MEMSER, so a closed memory table and an empty one look the same
    // here.
    std::vector<Row> inMemory() { return memser.isOpen() ? rowsOf(memser) : std::vector<Row>{}; }

    QStringList files() const
    {
        // Sorted by name so the result can be compared with exact lists of file names.
        return QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    }

    std::unique_ptr<startup::MirrorSERVICO> mirror()
    {
        // Messages go to the fixture's sink. Init takes the memory table first and the original
        // second, matching target() and original() below.
        auto m = std::make_unique<startup::MirrorSERVICO>(sink);
        m->Init(memser, servico);
        return m;
    }
};

TEST_F(Mirrors, aContextThatCreatesAndDisposesItsMirrorsLeavesNothingBehind)
{
    // Snapshot taken before creation, so any file a mirror made or left behind shows up as a
    // difference.
    const auto filesBefore = files();
    {
        // Scoped so the mirrors object is destroyed before the checks on files and tables run.
        startup::TableMirrors mirrors;
        startup::CreateTableMirrors(mirrors, ctx);
        ASSERT_TRUE(mirrors.itens && mirrors.lancam && mirrors.work01 && mirrors.servico);
        // Bound to their tables, with the defaults of a new mirror.
        EXPECT_EQ(mirrors.servico->target(), &memser);
        EXPECT_EQ(mirrors.servico->original(), &servico);
        EXPECT_EQ(mirrors.servico->PRIMARYKEY, QStringLiteral("CHAVE_06"));
        EXPECT_EQ(mirrors.lancam->PRIMARYKEY, QStringLiteral("CHAVEUNICA"));
        EXPECT_TRUE(mirrors.itens->PRIMARYKEY.isEmpty());
        EXPECT_TRUE(mirrors.work01->BACKUPONSAVE && mirrors.work01->SILENT);
        EXPECT_FALSE(mirrors.work01->SAVEONKILL || mirrors.work01->LOADSUCCESS);
        // Even a mirror asked to save on kill has nothing loaded to save.
        mirrors.servico->SAVEONKILL = true;
        // Disposal resets all four members to null; even with SAVEONKILL set, nothing was loaded,
        // so nothing is saved.
        startup::DisposeTableMirrors(mirrors);
        EXPECT_FALSE(mirrors.itens || mirrors.lancam || mirrors.work01 || mirrors.servico);
        startup::DisposeTableMirrors(mirrors);   // a second time does nothing
    }
    EXPECT_EQ(files(), filesBefore);
    EXPECT_EQ(stored(), sorted(kOrders));
    EXPECT_FALSE(servico.isOpen());
    EXPECT_FALSE(memser.isOpen());
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(Mirrors, killSavesOnlyWithSaveOnKillAndNoRecordLimit)
{
    struct Case {
        bool saveOnKill;
        std::int32_t limit;
        std::size_t loaded;   // a limit of N admits exactly N records
        bool saves;
    };
    // The saving case comes last, because its Kill removes a row from SERVICO and would change the
    // counts of any later case.
    const Case cases[] = {{false, 0, kOrders.size(), false},
                          {true, 2, 2, false},
                          {true, 0, kOrders.size(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saveOnKill << " limit " << c.limit);
        auto m = mirror();
        m->SAVEONKILL = c.saveOnKill;
        // A limit of 0 means no limit: the first and last cases load all ten rows.
        m->SetRecordLimit(c.limit);
        ASSERT_EQ(m->Load(), SyncResult::Success);
        EXPECT_EQ(inMemory().size(), c.loaded);
        // Removing the first physical row makes any save visible as one fewer stored row, 10
        // becoming 9.
        memser.setPhysical();
        ASSERT_TRUE(memser.next());
        ASSERT_TRUE(memser.remove());
        if (c.limit > 0) {
            EXPECT_EQ(m->Save(), SyncResult::Failure);   // only part of the rows is in memory
        }
        m->Kill();
        EXPECT_TRUE(m->KILLED);
        EXPECT_FALSE(memser.isOpen());
        EXPECT_EQ(stored().size(), c.saves ? kOrders.size() - 1 : kOrders.size());
        // The backup appears only when Kill saved, so Kill's save also keeps the default backup.
        EXPECT_EQ(QFileInfo::exists(folder.file(QStringLiteral("SERVICO.TPSbak"))), c.saves);
        m->Kill();   // once only
        EXPECT_EQ(stored().size(), c.saves ? kOrders.size() - 1 : kOrders.size());
    }
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(Mirrors, saveAfterAFailedOrMissingLoadTouchesNothing)
{
    const auto filesBefore = files();
    {
        auto m = mirror();
        EXPECT_EQ(m->Save(), SyncResult::Failure);
    }
    {
        // The load fails because another window holds SERVICO for itself.
        TableSet other(folder.path());
        auto& held = other.table(startup::servicoTable());
        // Exclusive keeps the mirror's open from succeeding, so its load fails.
        ASSERT_TRUE(held.open(OpenMode::Exclusive));
        auto m = mirror();
        EXPECT_EQ(m->Load(), SyncResult::Failure);
        EXPECT_FALSE(m->LOADSUCCESS);
        // 5 is the same code the message text shows as "Error(5)".
        EXPECT_EQ(m->SYNCERRORCODE, 5);
        // Released before Save, so Save fails because of the failed load, not because of the lock.
        held.close();
        EXPECT_EQ(m->Save(), SyncResult::Failure);
    }
    {
        // A load whose filter could not run, after a good one.
        auto m = mirror();
        ASSERT_EQ(m->Load(), SyncResult::Success);
        m->SetFilter([](const Record&) { return FilterVerdict::CannotEvaluate; });
        // The filter refuses the first record. This failed load cancels the success of the one
        // before, and Save refuses.
        EXPECT_EQ(m->Load(), SyncResult::Failure);
        EXPECT_EQ(m->Save(), SyncResult::Failure);
        m->Kill();
    }
    EXPECT_EQ(stored(), sorted(kOrders));
    EXPECT_EQ(files(), filesBefore);
    // Three Save failures add no message of their own; only the open and the filter errors reach
    // the sink.
    ASSERT_EQ(sink.shown.size(), 2u);   // the open refused, then the filter
    EXPECT_EQ(sink.shown[0].caption, QStringLiteral("FileSync - Open"));
    EXPECT_TRUE(
        sink.shown[0].text.startsWith(QStringLiteral("Error Opening the Physical file.\nFile:")));
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("Error(5) Acesso negado")));
}

TEST_F(Mirrors, aFilterThatCannotBeEvaluatedStopsTheLoad)
{
    auto m = mirror();
    int seen = 0;
    m->SetFilter([&seen](const Record&) {
        // Called once per record read; the third call stops the load.
        return ++seen == 3 ? FilterVerdict::CannotEvaluate : FilterVerdict::Keep;
    });
    EXPECT_EQ(m->Load(), SyncResult::Failure);
    EXPECT_FALSE(m->LOADSUCCESS);
    EXPECT_FALSE(m->ONLOAD);
    EXPECT_EQ(seen, 3);   // reading stopped there
    // The two records kept before the stop remain in memory: seen 3, loaded 2.
    EXPECT_EQ(inMemory().size(), 2u);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Error on Evaluate."));
    EXPECT_EQ(sink.shown[0].caption, QStringLiteral("FileSync - ValidateRecord"));
    // The original is closed even after a load that failed midway.
    EXPECT_FALSE(servico.isOpen());
}

TEST_F(Mirrors, loadFillsExactlyTheRowsOfTheRangeThatTheFilterKeeps)
{
    // A plain bool predicate, where other tests pass a FilterVerdict one; SetFilter accepts both
    // (see also its empty form below).
    const auto oddNumber = [](const Record& r) {
        return std::get<std::int64_t>(r[0]) % 2 == 1;   // NUMEROSERVICO
    };
    struct Case {
        const char* name;
        LimitType limit;
        std::int64_t low;
        std::int64_t high;
        bool filtered;
        std::vector<Row> expected;   // in key order
    };
    // Between 2 and 3 with the odd filter: deliverer 2 has numbers 1 to 4, so 1 and 3 are kept
    // (kOrders[3] and [5]); deliverer 3 has 1 and 2, so 1 is kept (kOrders[7]). Equal 9 matches no
    // deliverer and still loads successfully, with nothing in memory.
    const Case cases[] = {
        {"between with filter", LimitType::Between, 2, 3, true,
         {kOrders[3], kOrders[5], kOrders[7]}},
        {"between", LimitType::Between, 3, 4, false, {kOrders[7], kOrders[8], kOrders[9]}},
        {"equal", LimitType::Equal, 2, 0, false, {kOrders[3], kOrders[4], kOrders[5], kOrders[6]}},
        {"equal, nothing there", LimitType::Equal, 9, 0, false, {}},
        {"key order with filter", LimitType::KeyOrder, 0, 0, true,
         {kOrders[0], kOrders[2], kOrders[3], kOrders[5], kOrders[7], kOrders[9]}},
    };
    // One mirror serves every case, so each case must set again the key, the range and the filter.
    auto m = mirror();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m->SetOrderKey(QStringLiteral("CHAVE_06"));
        if (c.limit == LimitType::Between)
            m->SetRangeBetween(QStringLiteral("CODIGOENTREGADOR"), c.low, c.high);
        else if (c.limit == LimitType::Equal)
            m->SetRangeEqual(QStringLiteral("CODIGOENTREGADOR"), c.low);
        if (c.filtered)
            m->SetFilter(oddNumber);
        else
            m->SetFilter(std::function<bool(const Record&)>{});
        std::vector<std::pair<std::int64_t, std::int64_t>> positions;   // key's deliverer, record
        // Called once per loaded row, with the row's key values. Rows the filter drops produce no
        // call, so positions match expected one for one.
        m->RECORDPOSITIONFIELD = [&positions](const Position& p) {
            positions.emplace_back(std::get<std::int64_t>(p.keyValues.at(0)), p.record);
        };
        ASSERT_EQ(m->Load(), SyncResult::Success);
        EXPECT_TRUE(m->LOADSUCCESS);
        // Each load replaces what the memory table held.
        EXPECT_EQ(inMemory(), c.expected);
        ASSERT_EQ(positions.size(), c.expected.size());
        for (std::size_t i = 0; i < positions.size(); ++i)
            EXPECT_EQ(positions[i].first, std::get<0>(c.expected[i]));
    }
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(Mirrors, aTextRangeFollowsTheKeysCaseRule)
{
    auto& work01 = tables.table(startup::work01Table());
    auto& memwk01 = tables.table(startup::memwk01Table());
    ASSERT_TRUE(work01.create());
    ASSERT_TRUE(work01.open());
    std::vector<Work01Record> rows;
    for (const auto& [cliente, anoMes] :
         {std::pair{"Maria", "202401"}, {"MARIA", "202402"}, {"Mário", "202401"},
          {"MARIO", "202403"}, {"Zeca", "202401"}}) {
        rows.push_back(Work01Record{});
        // fromUtf8 because "Mário" is not ASCII; the month strings are plain Latin-1.
        rows.back().cliente = QString::fromUtf8(cliente);
        rows.back().anoMes = QString::fromLatin1(anoMes);
    }
    ASSERT_TRUE(test_support::addRows(work01, rows));
    work01.close();
    startup::MirrorWORK01 m(sink);
    m.Init(memwk01, work01);
    m.SetOrderKey(QStringLiteral("CHAVE_02"));
    // Lower-case bounds against mixed-case names. All four Mari* names load, so the range is
    // compared under the key's case rule, not byte by byte.
    m.SetRangeBetween(QStringLiteral("CLIENTE"), QStringLiteral("maria"), QStringLiteral("mário"));
    ASSERT_EQ(m.Load(), SyncResult::Success);
    QStringList loaded;
    memwk01.setPhysical();
    while (memwk01.next())
        loaded << memwk01.rec.cliente + QLatin1Char('/') + memwk01.rec.anoMes;
    // In key order: upper-case names, then the month; "Zeca" lies past the range.
    EXPECT_EQ(loaded, (QStringList{QStringLiteral("Maria/202401"), QStringLiteral("MARIA/202402"),
                                   QStringLiteral("MARIO/202403"),
                                   QStringLiteral("Mário/202401")}));
}

TEST_F(Mirrors, saveReplacesTheRangeInOneTransactionAndKeepsABackup)
{
    // Counts writes reaching SERVICO and, among them, those made with no transaction open.
    auto hooks = std::make_shared<HookRegistry>();
    int writes = 0;
    int writesOutsideTransaction = 0;
    hooks->add(QStringLiteral("SERVICO"), [&](const HookCall& call) {
        // Each write is reported before and after; only the before-call is counted, so each write
        // counts once.
        if (call.after)
            return;
        ++writes;
        if (!call.instance.tableSet().inTransaction())
            ++writesOutsideTransaction;
    });
    // Installed on the fixture's set, the one the mirror writes through.
    tables.setHooks(hooks);

    auto m = mirror();
    m->SetOrderKey(QStringLiteral("CHAVE_06"));
    // Deliverer 2 only: DIEGO, EVA, FABIO and GIL, four rows.
    m->SetRangeEqual(QStringLiteral("CODIGOENTREGADOR"), std::int64_t{2});
    ASSERT_EQ(m->Load(), SyncResult::Success);
    ASSERT_EQ(inMemory().size(), 4u);

    // At the counter: rename one client, drop one order, take a new one.
    memser.setPhysical();
    ASSERT_TRUE(memser.next());
    memser.rec.nomeCliente = QStringLiteral("DIEGO SOUZA");
    ASSERT_TRUE(memser.put());
    // The second physical row is EVA's, the one dropped. Memory then holds DIEGO SOUZA, FABIO, GIL
    // and KIKA.
    ASSERT_TRUE(memser.next());
    ASSERT_TRUE(memser.remove());
    memser.rec = order({2, 5, QStringLiteral("KIKA")});
    ASSERT_TRUE(memser.add());

    ASSERT_EQ(m->Save(), SyncResult::Success);
    EXPECT_FALSE(m->ONSAVE);
    EXPECT_FALSE(servico.isOpen());
    // Four deletions of the old range and four additions from memory, all inside the transaction.
    EXPECT_EQ(writes, 4 + 4);   // the range deleted, the memory rows added
    EXPECT_EQ(writesOutsideTransaction, 0);
    std::vector<Row> expected = {kOrders[0], kOrders[1], kOrders[2],
                                 {2, 1, QStringLiteral("DIEGO SOUZA")},
                                 kOrders[5], kOrders[6], {2, 5, QStringLiteral("KIKA")},
                                 kOrders[7], kOrders[8], kOrders[9]};
    EXPECT_EQ(stored(), sorted(expected));

    // The backup holds the rows as they were before the save; no work copy is left (the salt
    // of the folder's sealed files stays).
    const QStringList kept = {QStringLiteral("SERVICO.TPS"), QStringLiteral("SERVICO.TPS.lck"),
                              QStringLiteral("SERVICO.TPSbak"), QStringLiteral("VESTRINA.SAL")};
    EXPECT_EQ(files(), kept);
    // The backup holds the ten rows from before the save, not the edited range.
    EXPECT_EQ(stored(QStringLiteral("SERVICO.TPSbak")), sorted(kOrders));

    // A second save replaces the backup by the state the first one left.
    ASSERT_EQ(m->Save(), SyncResult::Success);
    EXPECT_EQ(files(), kept);
    EXPECT_EQ(stored(QStringLiteral("SERVICO.TPSbak")), sorted(expected));
    EXPECT_TRUE(sink.shown.empty());
    m->Kill();
}

// Notes whether the save still held its transaction when a message box came up.
class WatchingSink final : public startup::MessageSink {
public:
    // Only a reference is kept: the TableSet must outlive the sink.
    explicit WatchingSink(const TableSet& tables) : m_tables(tables) {}
    int show(const startup::MessageRequest& request) override
    {
        // Records the transaction state at the moment the box is shown.
        shown.emplace_back(request.text, m_tables.inTransaction());
        return static_cast<int>(startup::MessageButton::Ok);
    }
    std::vector<std::pair<QString, bool>> shown;   // text, inside the transaction

private:
    const TableSet& m_tables;
};

TEST_F(Mirrors, aSaveThatFailsMidwayLeavesTheStoredRowsAsTheyWere)
{
    struct Case {
        const char* name;
        bool duplicateRow;      // a row the stored table refuses, added after the others
        bool filterBreaks;      // the filter stops evaluating after the load
        std::vector<QString> messages;
    };
    const Case cases[] = {{"a row the stored table refuses", true, false, {}},
                          {"a filter that stops evaluating", false, true,
                           {QStringLiteral("Error on Evaluate.")}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchingSink watching(tables);
        startup::MirrorSERVICO m(watching);
        m.Init(memser, servico);
        // With backups off, the check at the end that no SERVICO.TPSbak exists holds for both
        // cases.
        m.BACKUPONSAVE = false;
        m.SetOrderKey(QStringLiteral("CHAVE_06"));
        m.SetRangeEqual(QStringLiteral("CODIGOENTREGADOR"), std::int64_t{2});
        // The load evaluates the four rows and the first one past the range; the save deletes
        // one row before the filter breaks.
        int evaluations = 0;
        m.SetFilter([&](const Record&) {
            // The && short-circuits, so with filterBreaks false the counter never moves. Otherwise
            // the load uses 5 evaluations, the save's first row keeps, and the seventh call
            // breaks.
            return c.filterBreaks && ++evaluations > 6 ? FilterVerdict::CannotEvaluate
                                                       : FilterVerdict::Keep;
        });
        ASSERT_EQ(m.Load(), SyncResult::Success);
        memser.setPhysical();
        ASSERT_TRUE(memser.next());
        memser.rec.nomeCliente = QStringLiteral("DIEGO SOUZA");
        ASSERT_TRUE(memser.put());
        ASSERT_TRUE(memser.next());
        ASSERT_TRUE(memser.remove());
        if (c.duplicateRow) {
            // An order that deliverer 1 already has: refused once the range was deleted and
            // the other rows written.
            memser.rec = order(kOrders[0]);
            ASSERT_TRUE(memser.add());
        }
        EXPECT_EQ(m.Save(), SyncResult::Failure);
        if (c.duplicateRow) {
            // The duplicate case fails on the stored table's key, not on the filter.
            EXPECT_TRUE(m.lastError().is(Code::DuplicateKey));
        }
        // Unchanged stored rows show that the deletions already made were rolled back along with
        // the rest.
        EXPECT_EQ(stored(), sorted(kOrders));
        EXPECT_FALSE(tables.inTransaction());
        EXPECT_FALSE(servico.isOpen());
        std::vector<QString> texts;
        // Every message was shown after the transaction had ended, so no dialog waits with SERVICO
        // held inside a transaction.
        for (const auto& [text, inTransaction] : watching.shown) {
            texts.push_back(text);
            EXPECT_FALSE(inTransaction) << text.toStdString();
        }
        // The duplicate case shows no message at all; the filter case shows only the evaluate
        // error.
        EXPECT_EQ(texts, c.messages);
        m.Kill();
    }
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("SERVICO.TPSbak"))));
}

TEST_F(Mirrors, aTableOthersHoldForWritingIsLoadedReadOnlyAndNeverSaved)
{
    struct Case {
        const char* name;
        int otherMode;
        bool loads;
    };
    // DenyWrite still lets the mirror read, so it loads read-only. Exclusive refuses the open
    // altogether.
    const Case cases[] = {{"the other denies writing",
                           OpenMode::ReadWrite | OpenMode::DenyWrite, true},
                          {"the other holds it exclusively", OpenMode::Exclusive, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink is shared by both cases, so it is cleared to make shown[0] this case's first
        // message.
        sink.shown.clear();
        // Destroyed at the end of each iteration, continue included, which releases the hold
        // before the next case.
        TableSet other(folder.path());
        auto& held = other.table(startup::servicoTable());
        ASSERT_TRUE(held.open(c.otherMode));
        auto m = mirror();
        // SILENT is cleared so the read-only notice reaches the sink.
        m->SILENT = false;
        m->SAVEONKILL = true;
        ASSERT_EQ(m->Load(), c.loads ? SyncResult::Success : SyncResult::Failure);
        ASSERT_FALSE(sink.shown.empty());
        EXPECT_EQ(sink.shown[0].caption, QStringLiteral("FileSync - Open"));
        if (!c.loads) {
            EXPECT_TRUE(sink.shown[0].text.startsWith(
                QStringLiteral("Error Opening the Physical file.\nFile:")));
            EXPECT_EQ(m->SYNCERRORCODE, 5);
            continue;
        }
        EXPECT_TRUE(sink.shown[0].text.startsWith(
            QStringLiteral("Error Opening the Physical file.\nThe File will be open as Read "
                           "Only and\nwill not be saved back to the original file\nwhen the "
                           "program finish.\nFile:")));
        EXPECT_FALSE(m->SAVEONKILL);
        EXPECT_EQ(inMemory().size(), kOrders.size());
        memser.setPhysical();
        ASSERT_TRUE(memser.next());
        ASSERT_TRUE(memser.remove());
        // Refused because the load was read-only, with its own "Save" caption.
        EXPECT_EQ(m->Save(), SyncResult::Failure);
        ASSERT_EQ(sink.shown.size(), 2u);
        EXPECT_EQ(sink.shown[1].caption, QStringLiteral("FileSync - Save"));
        EXPECT_TRUE(sink.shown[1].text.startsWith(
            QStringLiteral("Error Opening the Physical file.\nThe File is Read Only.\nFileName:")));
        EXPECT_FALSE(servico.isOpen());
        m->Kill();
        // Released before stored() reads the file, so the deleted row is checked with nobody
        // holding SERVICO.
        held.close();
        EXPECT_EQ(stored(), sorted(kOrders));
    }
}

TEST_F(Mirrors, itensKeepTheirPhotosThroughASave)
{
    auto& itens = tables.table(startup::itensTable());
    auto& memite = tables.table(startup::memiteTable());
    ASSERT_TRUE(itens.create());
    ASSERT_TRUE(itens.open());
    std::vector<ItensRecord> rows(3);
    for (int i = 1; i <= 3; ++i) {
        ItensRecord& r = rows[i - 1];
        r.codigoEntregador = 1;
        // Every row has the same deliverer and number; only nomeRoupa tells them apart.
        r.numeroServico = *Decimal<7, 0>::fromInteger(10);
        r.nomeRoupa = QStringLiteral("CAMISA %1").arg(i);
        r.imagem = QByteArray("foto-") + QByteArray::number(i);
    }
    ASSERT_TRUE(test_support::addRows(itens, rows));
    itens.close();

    startup::MirrorITENS m(sink);
    m.Init(memite, itens);
    ASSERT_EQ(m.Load(), SyncResult::Success);
    memite.setPhysical();
    ASSERT_TRUE(memite.next());
    EXPECT_TRUE(memite.rec.imagem.isEmpty());   // the memory table has no photo
    // With two decimal places, 2 is stored raw as 200, the value expected below.
    memite.rec.quantidade = *Decimal<7, 2>::fromInteger(2);
    ASSERT_TRUE(memite.put());
    // Reset so the new row does not inherit the edited row's fields.
    memite.rec = ItensRecord{};
    memite.rec.codigoEntregador = 1;
    memite.rec.nomeRoupa = QStringLiteral("CALCA");
    ASSERT_TRUE(memite.add());
    ASSERT_EQ(m.Save(), SyncResult::Success);

    // Save leaves the original closed, as the SERVICO tests check, so it is reopened to read back.
    ASSERT_TRUE(itens.open());
    // Keyed by piece name, so the physical order after the save does not matter.
    std::map<QString, std::pair<std::int64_t, QByteArray>> got;
    itens.setPhysical();
    while (itens.next())
        got[itens.rec.nomeRoupa] = {itens.rec.quantidade.raw(), itens.rec.imagem};
    // The photos survive, although memory never held them. The added CALCA has none, and only
    // CAMISA 1 changed quantity, to 2.00.
    const std::map<QString, std::pair<std::int64_t, QByteArray>> expected = {
        {QStringLiteral("CAMISA 1"), {200, QByteArray("foto-1")}},
        {QStringLiteral("CAMISA 2"), {0, QByteArray("foto-2")}},
        {QStringLiteral("CAMISA 3"), {0, QByteArray("foto-3")}},
        {QStringLiteral("CALCA"), {0, QByteArray()}}};
    EXPECT_EQ(got, expected);
    m.Kill();
}

} // namespace
