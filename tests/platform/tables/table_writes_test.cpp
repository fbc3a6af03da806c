// What a table instance refuses to write: anything through a read-only open, anything into a
// folder a restore marked since it was opened, and values its record buffer cannot hold.
#include "tests/platform/tables/sample_tables.h"
#include "tests/support/files.h"
#include "tests/support/table_folder.h"

#include "platform/tables/restore_mark.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>
#include <vector>

using namespace sample;

namespace {

using Folder = test_support::TableFolder;

// One member of each integer kind a record holds.
struct Counter {
    Decimal<9, 0> numeroServico;
    std::uint8_t numeroDePecas = 0;
    std::int16_t prazo = 0;
    std::int32_t codigoEntregador = 0;
    std::uint32_t codigoCliente = 0;
    DayNumber dataEntrega;
    QString nome;
};

const TableDef<Counter>& counterTable()
{
    static const TableDef<Counter> def{
        {.label = "BALCAO", .prefix = "BAL", .file = "BALCAO"},
        {column("NUMEROSERVICO", &Counter::numeroServico),
         column("NUMERODEPECAS", &Counter::numeroDePecas), column("PRAZO", &Counter::prazo),
         column("CODIGOENTREGADOR", &Counter::codigoEntregador),
         column("CODIGOCLIENTE", &Counter::codigoCliente),
         column("DATAENTREGA", &Counter::dataEntrega), text("NOME", &Counter::nome, 20)},
        {uniqueKey("CHAVE_01", {"NUMEROSERVICO"})}};
    return def;
}

// A write of a table's current row, named.
struct Write {
    const char* what;
    std::function<Status()> write;
};

// The writes of a row through the table: a new row (2, "lã"), the current one changed, removed.
std::vector<Write> rowWrites(Table<Fabric>& t)
{
    return {
        {"add", [&t] { t.rec = Fabric{2, QStringLiteral("lã")}; return t.add(); }},
        {"put", [&t] { t.rec.tecido = QStringLiteral("linho"); return t.put(); }},
        {"remove", [&t] { return t.remove(); }},
    };
}

// The copy a restore begun by hand in the test's folder names.
const char* const RestoredCopy = "/m/VESTRINA-2026-12-15-070000";

// Puts into the folder, by hand, the mark a restore of RestoredCopy writes there; its path.
QString markedByARestore(const test_support::DataFolder& folder)
{
    const QString mark = folder.file(QStringLiteral("RESTAURACAO.INCOMPLETA"));
    test_support::writeAll(mark, QByteArray("{\"formato\": 2, \"copia\": \"") + RestoredCopy
                                     + "\"}\n");
    return mark;
}

// Each write of `t`'s row 1 refused as the open of a marked folder is, each in a transaction of
// its own over `t` when `inTransaction`; `t` keeps its one row, "seda".
void eachWriteRefusedForTheMark(TableSet& set, Table<Fabric>& t, bool inTransaction)
{
    for (const auto& c : rowWrites(t)) {
        std::optional<Transaction> tx;
        if (inTransaction) {
            tx.emplace(set, std::vector<TableInstance*>{&t}, 1000);
            ASSERT_TRUE(tx->status()) << c.what;
        }
        ASSERT_TRUE(t.getPosition(1)) << c.what;
        const Status s = c.write();
        EXPECT_TRUE(refusedForUnfinishedRestore(s)) << c.what << " " << s.runtimeCode;
        EXPECT_TRUE(s.engineText.contains(QLatin1String(RestoredCopy)))
            << s.engineText.toStdString();
    }
    EXPECT_EQ(t.records(), 1);
    ASSERT_TRUE(t.getPosition(1));
    EXPECT_EQ(t.rec.tecido, QStringLiteral("seda"));
}

} // namespace

TEST_F(Folder, readOnlyOpenWritesNothingWhileAnotherStationWritesUnderDenyWrite)
{
    auto& t = created(fabricTable());
    t.rec = Fabric{1, QStringLiteral("seda")};
    ASSERT_TRUE(t.add());
    t.close();
    TableSet writer(folder.path());
    ASSERT_TRUE(writer.table(fabricTable()).open(OpenMode::ReadWrite | OpenMode::DenyWrite));
    ASSERT_TRUE(t.open(OpenMode::ReadOnly | OpenMode::DenyNone)) << "reading is not denied";

    View view(t, QStringLiteral("CHAVE_01"));
    std::vector<Write> cases = rowWrites(t);
    cases.push_back(
        {"put through a view", [&] { t.rec.tecido = QStringLiteral("linho"); return view.put(); }});
    cases.push_back({"remove through a view", [&] { return view.remove(); }});
    for (const auto& c : cases) {
        view.set();
        ASSERT_TRUE(view.next()) << c.what;
        EXPECT_EQ(c.write().runtimeCode, 5) << c.what;
    }
    EXPECT_EQ(t.records(), 1);
    ASSERT_TRUE(t.getPosition(1));
    EXPECT_EQ(t.rec.tecido, QStringLiteral("seda"));
    EXPECT_EQ(t.rec.codigo, 1);
}

// A restore begun in the folder while a table of it is open (its mark there): no write of the
// open table reaches the folder, which now holds part of a copy; each is refused as the open of a
// marked folder is. The restore done (its mark gone), the same open table writes again.
TEST_F(Folder, anOpenTableWritesNothingIntoAFolderARestoreMarkedMeanwhile)
{
    auto& t = created(fabricTable());
    t.rec = Fabric{1, QStringLiteral("seda")};
    ASSERT_TRUE(t.add());
    const QString mark = markedByARestore(folder);
    eachWriteRefusedForTheMark(set, t, false);
    ASSERT_TRUE(QFile::remove(mark));
    t.rec = Fabric{2, QStringLiteral("lã")};
    EXPECT_TRUE(t.add());
    EXPECT_EQ(t.records(), 2);
}

// The mark is looked for once per transaction, at its first write into the file: one put there
// after a transaction that wrote is seen by the next one, whose writes are all refused. The
// mark gone, the next transaction writes again.
TEST_F(Folder, aMarkPutBetweenTransactionsIsSeenByTheNext)
{
    auto& t = created(fabricTable());
    {
        Transaction tx(set, {&t}, 1000);
        ASSERT_TRUE(tx.status());
        t.rec = Fabric{1, QStringLiteral("seda")};
        ASSERT_TRUE(t.add());
        ASSERT_TRUE(tx.commit());
    }
    const QString mark = markedByARestore(folder);
    eachWriteRefusedForTheMark(set, t, true);
    ASSERT_TRUE(QFile::remove(mark));
    Transaction tx(set, {&t}, 1000);
    ASSERT_TRUE(tx.status());
    t.rec = Fabric{2, QStringLiteral("lã")};
    EXPECT_TRUE(t.add());
    ASSERT_TRUE(tx.commit());
    EXPECT_EQ(t.records(), 2);
}

// A write outside the transaction of its context (one open over another table) is a
// transaction of its own: the mark is looked for at each, as when no transaction is open.
TEST_F(Folder, aWriteBesideAnOpenTransactionLooksForTheMarkEachTime)
{
    auto& t = created(fabricTable());
    auto& other = created(counterTable());
    Transaction tx(set, {&other}, 1000);
    ASSERT_TRUE(tx.status());
    t.rec = Fabric{1, QStringLiteral("seda")};
    ASSERT_TRUE(t.add());
    const QString mark = markedByARestore(folder);
    eachWriteRefusedForTheMark(set, t, false);
    tx.rollback();
    ASSERT_TRUE(QFile::remove(mark));
}

TEST_F(Folder, settersRefuseValuesTheRecordCannotHoldAndTheStoredRowStays)
{
    auto& t = created(counterTable());
    t.rec = Counter{dec<Decimal<9, 0>>(123), 2, 3, 4, 5, DayNumber{80000}, QStringLiteral("ANA")};
    ASSERT_TRUE(t.add());
    const std::int64_t record = t.currentRecord();
    const Record stored = t.buffer();

    struct Case {
        const char* field;
        Value value;
        const char* why;
    };
    const Case cases[] = {
        {"NUMEROSERVICO", std::int64_t{1'000'000'000}, "ten digits in DECIMAL(9,0), once 0"},
        {"NUMEROSERVICO", std::int64_t{-1'000'000'000}, "ten digits, negative"},
        {"NUMEROSERVICO", QStringLiteral("124"), "text in a number, once 0"},
        {"NUMERODEPECAS", std::int64_t{256}, "256 in a BYTE, once 0"},
        {"NUMERODEPECAS", std::int64_t{-1}, "-1 in a BYTE, once 255"},
        {"PRAZO", std::int64_t{32768}, "2^15 in a SHORT, once -32768"},
        {"CODIGOENTREGADOR", std::int64_t{2147483648}, "2^31 in a LONG, once -2147483648"},
        {"CODIGOCLIENTE", std::int64_t{-1}, "-1 in a ULONG, once 4294967295"},
        {"CODIGOCLIENTE", std::int64_t{4294967296}, "2^32 in a ULONG, once 0"},
        {"DATAENTREGA", std::int64_t{-2147483649}, "below a DATE"},
        {"NOME", std::int64_t{7}, "a number in text, once empty"},
    };
    for (const auto& c : cases) {
        const auto field = static_cast<std::size_t>(counterTable().decl().fieldIndex(c.field));
        for (const bool wholeBuffer : {false, true}) {
            SCOPED_TRACE(std::string(c.why) + (wholeBuffer ? " (setBuffer)" : " (setField)"));
            ASSERT_TRUE(t.getPosition(record));
            if (wholeBuffer) {
                Record r = t.buffer();
                r[field] = c.value;
                t.setBuffer(r);
            } else {
                t.setField(QString::fromLatin1(c.field), c.value);
            }
            EXPECT_EQ(t.bufferStatus().runtimeCode, 401);
            EXPECT_EQ(t.bufferStatus().runtimeText, QStringLiteral("Valor não cabe no campo"));
            EXPECT_EQ(t.buffer()[field], stored[field]) << "the field keeps what it held";
            EXPECT_EQ(t.put().runtimeCode, 401);
            EXPECT_EQ(t.add().runtimeCode, 401);
            Record now;
            ASSERT_TRUE(t.peek(record, now));
            EXPECT_EQ(now, stored);
        }
    }
    EXPECT_EQ(t.records(), 1);

    // A search by the refused value finds nothing else; set again with a value that fits, the
    // field is written.
    ASSERT_TRUE(t.getPosition(record));
    t.setField(QStringLiteral("NUMEROSERVICO"), std::int64_t{1'000'000'000});
    EXPECT_EQ(t.get(QStringLiteral("CHAVE_01")).runtimeCode, 401);
    t.setField(QStringLiteral("NUMEROSERVICO"), std::int64_t{999'999'999});
    EXPECT_TRUE(t.bufferStatus());
    ASSERT_TRUE(t.put());
    ASSERT_TRUE(t.getPosition(record));
    EXPECT_EQ(t.rec.numeroServico.raw(), 999'999'999);
}

TEST_F(Folder, removeByKeyTakesEveryRowAtTheKeyValuesWithOrWithoutHooksAndKeepsTheBuffer)
{
    struct Row {
        int deliverer;
        int number;
        const char* garment;
    };
    // (0, 0) has every key field empty: it is outside the key's index, and still removable.
    const Row rows[] = {{1, 10, "calça"}, {1, 10, "saia"}, {1, 11, "terno"}, {2, 10, "blusa"},
                        {0, 0, "sem nota"}, {1, 10, "vestido"}};
    struct Case {
        const char* name;
        bool hooked;
        int deliverer;
        int number;
        std::int64_t removed;
        QStringList left;
    };
    const Case cases[] = {
        {"three items of one order", false, 1, 10, 3, {"terno", "blusa", "sem nota"}},
        {"the same through the hooks", true, 1, 10, 3, {"terno", "blusa", "sem nota"}},
        {"a row outside the key's index", false, 0, 0, 1,
         {"calça", "saia", "terno", "blusa", "vestido"}},
        {"an order without items", false, 3, 10, 0,
         {"calça", "saia", "terno", "blusa", "sem nota", "vestido"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList deleted;
        auto hooks = std::make_shared<HookRegistry>();
        if (c.hooked) {
            hooks->add(QStringLiteral("ITENS"), [&](const HookCall& call) {
                if (call.after && call.operation == Operation::Delete)
                    deleted << std::get<QString>(call.buffer[2]);
            });
        }
        set.setHooks(hooks);
        auto& t = created(itemTable());
        for (const auto& r : rows) {
            t.rec = Item{};
            t.rec.codigoEntregador = r.deliverer;
            t.rec.numeroServico = *Decimal<7, 0>::fromRaw(r.number);
            t.rec.nomeRoupa = QString::fromUtf8(r.garment);
            ASSERT_TRUE(t.add());
        }
        ASSERT_TRUE(t.getPosition(3));
        t.rec.nomeRoupa = QStringLiteral("editado");
        std::int64_t removed = -1;
        ASSERT_TRUE(t.removeByKey(QStringLiteral("CHAVE_01"),
                                  {std::int64_t{c.deliverer}, std::int64_t{c.number}}, &removed));
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(deleted.size(), c.hooked ? c.removed : 0);
        EXPECT_EQ(t.rec.nomeRoupa, QStringLiteral("editado")) << "the buffer stays";
        EXPECT_EQ(t.currentRecord(), 3);
        QStringList left;
        t.setPhysical();
        while (t.next())
            left << t.rec.nomeRoupa;
        EXPECT_EQ(left, c.left);
        t.close();
    }
}

// Creating a missing table never replaces a file that is already there: one with rows (another
// station made it) stays as it is; one of no bytes is kept aside under the name given and the
// table made anew.
TEST(TableCreation, missingTableIsCreatedWithoutReplacingAnotherStationsFile)
{
    test_support::DataFolder folder;
    const QString file = folder.file(QStringLiteral("SERVICO.TPS"));
    {
        TableSet other(folder.path());
        auto& o = other.table(orderTable());
        ASSERT_TRUE(o.create());
        ASSERT_TRUE(o.open());
        o.rec.numeroServico = dec<Decimal<9, 0>>(7);
        ASSERT_TRUE(o.add());
    }
    TableSet set(folder.path());
    auto& o = set.table(orderTable());
    QString aside;
    ASSERT_TRUE(o.createMissing(&aside));
    EXPECT_TRUE(aside.isEmpty());
    ASSERT_TRUE(o.open());
    EXPECT_EQ(o.records(), 1);
    o.close();

    ASSERT_TRUE(QFile::remove(file));
    {
        QFile empty(file);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(o.open());
    ASSERT_TRUE(o.createMissing(&aside));
    EXPECT_EQ(aside, file + QStringLiteral(".vazio"));
    EXPECT_EQ(QFileInfo(aside).size(), 0);
    ASSERT_TRUE(o.open());
    EXPECT_EQ(o.records(), 0);
}
