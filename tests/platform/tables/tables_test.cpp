// The keyed-table layer against real files in a temporary data folder.
#include "tests/platform/tables/sample_tables.h"
#include "tests/support/table_folder.h"
#include "tests/support/table_rows.h"

#include "platform/tables/collation.h"
#include "platform/tables/connection_internal.h"
#include "platform/tables/file_family.h"
#include "platform/tables/image.h"

#include <sqlite3.h>

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>

#include <sys/stat.h>

using namespace sample;

namespace {

using Folder = test_support::TableFolder;

int code(const Status& s)
{
    return s.runtimeCode;
}

void addFabric(Table<Fabric>& t, std::int32_t code, const QString& name)
{
    t.rec = Fabric{code, name};
    ASSERT_TRUE(t.add()) << name.toStdString();
}

QStringList readAll(TableInstance& t, const QString& key, int direction = 1)
{
    QStringList out;
    (void)t.setKey(key);
    while (direction > 0 ? t.next() : t.previous())
        out << std::get<QString>(t.field("TECIDO"));
    return out;
}

} // namespace

TEST_F(Folder, missingFileAndFolderGiveTheirCodes)
{
    auto& t = set.table(fabricTable());
    EXPECT_EQ(code(t.open()), 2);
    auto& other = set.instance(orderTable().decl());
    other.setFileName(folder.file("nada/SERVICO"));
    EXPECT_EQ(code(other.open()), 3);
    EXPECT_EQ(code(t.next()), 37);
}

TEST_F(Folder, createdFileIsEmptyAndNamedWithTps)
{
    auto& t = created(fabricTable());
    EXPECT_TRUE(QFile::exists(folder.file("TECIDO.TPS")));
    EXPECT_EQ(t.records(), 0);
    EXPECT_EQ(code(t.open()), 52);
}

TEST_F(Folder, caseInsensitiveKeysTreatAccentedCaseAsEqual)
{
    auto& t = created(fabricTable());
    addFabric(t, 1, QStringLiteral("camurça"));
    t.rec = Fabric{2, QStringLiteral("CAMURÇA")};
    EXPECT_EQ(code(t.add()), 40) << "unique name key ignores case, accents included";
    t.rec.tecido = QStringLiteral("CAMURÇA");
    EXPECT_TRUE(t.get(QStringLiteral("TEC:CHAVE_02")));
    EXPECT_EQ(t.rec.codigo, 1);
}

TEST_F(Folder, namesOrderAsABrazilianReaderExpectsAndAnAccentKeepsTwoNamesApart)
{
    auto& t = created(contactTable());
    const QStringList added = {"Vanessa", "Érica", "Ângela", "bruno", "Linho", "Lã",
                               "Travesseiro", "Tênis", "JOSÉ", "JOSE", "Ana Maria", "Ana"};
    for (int i = 0; i < added.size(); ++i) {
        t.rec = Contact{i + 1, added[i], {}};
        ASSERT_TRUE(t.add()) << added[i].toStdString();
    }
    const QStringList expected = {"Ana", "Ana Maria", "Ângela", "bruno", "Érica", "JOSE",
                                  "JOSÉ", "Lã", "Linho", "Tênis", "Travesseiro", "Vanessa"};
    const auto names = [&](int direction) {
        QStringList out;
        while (direction > 0 ? t.next() : t.previous())
            out << t.rec.nome.trimmed();
        return out;
    };
    ASSERT_TRUE(t.setKey(QStringLiteral("CHAVE_02")));
    EXPECT_EQ(names(1), expected);
    ASSERT_TRUE(t.setKey(QStringLiteral("CHAVE_02")));
    QStringList backwards = expected;
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(names(-1), backwards);
    // An order built at run time over the name sorts the same way.
    ASSERT_TRUE(t.setOrder({{QStringLiteral("NOME"), false, false, Collation::Name}}));
    EXPECT_EQ(names(1), expected);

    // A locator's typed prefix lands on the name under its letter, accent or not.
    struct Locate {
        const char* typed;
        const char* found;
    };
    for (const Locate& l : {Locate{"ang", "Ângela"}, Locate{"E", "Érica"}, Locate{"la", "Lã"},
                            Locate{"TEN", "Tênis"}, Locate{"josé", "JOSÉ"}}) {
        ASSERT_TRUE(t.setKeyFrom(QStringLiteral("CHAVE_02"), {Value(QString::fromUtf8(l.typed))}));
        ASSERT_TRUE(t.next()) << l.typed;
        EXPECT_EQ(t.rec.nome.trimmed(), QString::fromUtf8(l.found)) << l.typed;
    }

    // Case alone does not make another name; an accent does.
    t.rec = Contact{50, QStringLiteral("josé"), {}};
    EXPECT_EQ(code(t.add()), 40);
    t.rec = Contact{51, QStringLiteral("Erica"), {}};
    EXPECT_TRUE(t.add());
}

// A range over names compares accents and case apart, in a view's filter and in code alike:
// "Água Rasa" and "água" lie from "A" to "ZZZ", "Ípsilon" from "I" to "J"; a bound equal to a
// name but for its accents and case takes that name in.
TEST_F(Folder, rangeBoundsOverNamesCompareAccentsAndCaseApart)
{
    auto& t = created(contactTable());
    const QStringList added = {"Água Rasa", "água", "Ípsilon", "Zebra", "Bela Vista", "1º de Maio"};
    for (int i = 0; i < added.size(); ++i) {
        t.rec = Contact{i + 1, added[i], {}};
        ASSERT_TRUE(t.add()) << added[i].toStdString();
    }
    struct Case {
        const char* low;
        const char* high;
        QStringList names;   // in the names' order
    };
    const Case cases[] = {
        {"A", "ZZZ", {"água", "Água Rasa", "Bela Vista", "Ípsilon", "Zebra"}},
        {"agua", "AGUA", {"água"}},
        {"a", "Agua rasa", {"água", "Água Rasa"}},
        {"I", "J", {"Ípsilon"}},
        {"ZZZ", "A", {}},
    };
    for (const Case& c : cases) {
        const QString low = QString::fromUtf8(c.low);
        const QString high = QString::fromUtf8(c.high);
        View view(t, Order{{QStringLiteral("NOME"), false, false, Collation::Name}},
                  {{QStringLiteral("NOME"), CompareOp::GreaterEqual, low, Collation::Folded},
                   {QStringLiteral("NOME"), CompareOp::LessEqual, high, Collation::Folded}});
        ASSERT_TRUE(view.status()) << c.low;
        QStringList viewed;
        view.set();
        while (view.next())
            viewed << t.rec.nome.trimmed();
        EXPECT_EQ(viewed, c.names) << c.low << " " << c.high;
        QStringList inCode;
        for (const QString& name : added) {
            if (platform::tables::inFoldedRange(name, low, high + QStringLiteral("   ")))
                inCode << name;
        }
        EXPECT_EQ(inCode.size(), c.names.size()) << c.low << " " << c.high;
    }
    EXPECT_EQ(platform::tables::compareFolded(u"ÁGUA", u"agua  "), 0);
    EXPECT_LT(platform::tables::compareFolded(u"Água Rasa", u"Bela"), 0);
}

TEST_F(Folder, telephonesAreOneKeyValueByTheirDigitsWhateverTheirPunctuation)
{
    auto& t = created(contactTable());
    t.rec = Contact{1, QStringLiteral("Maria"), QStringLiteral("(11) 98765-4321")};
    ASSERT_TRUE(t.add());
    for (const char* same : {"11987654321", "11 98765 4321", "(11)98765-4321"}) {
        t.rec = Contact{2, QStringLiteral("João"), QString::fromLatin1(same)};
        EXPECT_EQ(code(t.add()), 40) << same;
        t.rec = Contact{};
        t.rec.telefones = QString::fromLatin1(same);
        ASSERT_TRUE(t.get(QStringLiteral("CHAVE_04"))) << same;
        EXPECT_EQ(t.rec.codigo, 1) << same;
    }
    // Another number, and clients without one, are accepted.
    t.rec = Contact{2, QStringLiteral("João"), QStringLiteral("(11) 98765-4320")};
    EXPECT_TRUE(t.add());
    t.rec = Contact{3, QStringLiteral("Ana"), {}};
    EXPECT_TRUE(t.add());
    t.rec = Contact{4, QStringLiteral("Bia"), {}};
    EXPECT_TRUE(t.add());
    // A letter typed into a locator on the telephones lies after every telephone.
    ASSERT_TRUE(t.setKeyFrom(QStringLiteral("CHAVE_04"), {Value(QStringLiteral("C"))}));
    EXPECT_FALSE(t.next());
    ASSERT_TRUE(t.setKeyFrom(QStringLiteral("CHAVE_04"), {Value(QStringLiteral("11 98765"))}));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.rec.codigo, 2);   // "(11) 98765-4320", the first at or after those digits
    // Fifteen characters fit; a sixteenth is refused, never cut.
    t.rec = Contact{5, QStringLiteral("Caio"), QStringLiteral("(11) 98765-43210")};
    EXPECT_EQ(code(t.add()), 401);
    EXPECT_EQ(t.records(), 4);
}

TEST_F(Folder, keysWithoutEmptyValuesSkipBlankRows)
{
    auto& t = created(fabricTable());
    addFabric(t, 1, QStringLiteral("seda"));
    addFabric(t, 2, QString());
    addFabric(t, 3, QString()); // a second blank name does not clash in the unique key
    addFabric(t, 4, QStringLiteral("Algodão"));
    EXPECT_EQ(readAll(t, QStringLiteral("CHAVE_02")), QStringList({QStringLiteral("Algodão"), QStringLiteral("seda")}));
    EXPECT_EQ(readAll(t, QStringLiteral("CHAVE_03")).size(), 4);
    EXPECT_EQ(readAll(t, QStringLiteral("CHAVE_02"), -1),
              QStringList({QStringLiteral("seda"), QStringLiteral("Algodão")}));
}

TEST_F(Folder, duplicateKeyTiesFollowRecordPositionBothWays)
{
    auto& t = created(itemTable());
    std::vector<Item> rows(40);
    for (int i = 0; i < 40; ++i) {
        rows[i].codigoEntregador = 7;
        rows[i].numeroServico = dec<Decimal<7, 0>>(100 + i % 3);
        rows[i].quantidade = dec<Decimal<7, 2>>(i);
    }
    ASSERT_TRUE(test_support::addRows(t, rows));
    std::vector<std::int64_t> forward;
    (void)t.setKey(QStringLiteral("CHAVE_01"));
    while (t.next())
        forward.push_back(t.rec.numeroServico.raw() * 1000 + t.currentRecord());
    ASSERT_EQ(forward.size(), 40u);
    EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end()));
    std::vector<std::int64_t> backward;
    (void)t.setKey(QStringLiteral("CHAVE_01"));
    while (t.previous())
        backward.push_back(t.rec.numeroServico.raw() * 1000 + t.currentRecord());
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);

    // From a value prefix: the first row of order 101, then back from the same place.
    ASSERT_TRUE(t.setKeyFrom(QStringLiteral("CHAVE_01"), {std::int64_t{7}, std::int64_t{101}}));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.rec.numeroServico.raw(), 101);
    const auto pos = t.position();
    ASSERT_TRUE(t.next());
    ASSERT_TRUE(t.resetTo(pos));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.currentRecord(), pos.record);
    ASSERT_TRUE(t.previous());
    EXPECT_EQ(t.rec.numeroServico.raw(), 100);
}

TEST_F(Folder, dynamicOrderWithMixedDirections)
{
    auto& t = created(itemTable());
    const int pieces[] = {3, 1, 3, 2, 1};
    for (int i = 0; i < 5; ++i) {
        t.rec = Item{};
        t.rec.numeroDePecas = static_cast<std::uint8_t>(pieces[i]);
        t.rec.nomeRoupa = QString(QChar('a' + i));
        ASSERT_TRUE(t.add());
    }
    ASSERT_TRUE(t.setOrder({{"NUMERODEPECAS", true}, {"NOMEROUPA", false}}));
    QStringList seen;
    while (t.next())
        seen << QString::number(t.rec.numeroDePecas) + t.rec.nomeRoupa;
    EXPECT_EQ(seen, QStringList({"3a", "3c", "2d", "1b", "1e"}));
}

TEST_F(Folder, recordPositionFreedByDeleteIsNeverReused)
{
    auto& t = created(fabricTable());
    addFabric(t, 1, QStringLiteral("lã"));
    addFabric(t, 2, QStringLiteral("linho"));
    const auto last = t.currentRecord();
    ASSERT_TRUE(t.remove());
    set.instance(fabricTable().decl()).close();
    ASSERT_TRUE(t.open());
    addFabric(t, 3, QStringLiteral("seda"));
    EXPECT_GT(t.currentRecord(), last);
    EXPECT_EQ(code(t.getPosition(last)), 35);
}

// The last row's position in file order, without counting the rows: 0 for an empty file, and
// after the last row is deleted the one before it; the table's buffer and place stay.
TEST_F(Folder, lastPositionIsTheLastStoredRowsPosition)
{
    auto& t = created(fabricTable());
    Status status = Status::error(Code::RecordNotAvailable);
    EXPECT_EQ(lastPosition(t, status), 0);
    EXPECT_TRUE(status);
    addFabric(t, 1, QStringLiteral("lã"));
    const auto first = t.currentRecord();
    addFabric(t, 2, QStringLiteral("linho"));
    const auto second = t.currentRecord();
    addFabric(t, 3, QStringLiteral("seda"));
    const auto third = t.currentRecord();
    ASSERT_TRUE(t.remove());
    EXPECT_EQ(lastPosition(t, status), second);
    EXPECT_TRUE(status);
    ASSERT_TRUE(t.getPosition(first));
    EXPECT_EQ(lastPosition(t, status), second);
    EXPECT_EQ(t.currentRecord(), first);
    EXPECT_EQ(std::get<QString>(t.field("TECIDO")), QStringLiteral("lã"));
    EXPECT_GT(third, second);
}

TEST_F(Folder, valuesThatDoNotFitAreRefusedAndTheRowStaysAsItWas)
{
    auto& t = created(fabricTable());
    addFabric(t, 1, QStringLiteral("seda"));
    // The refusal names the field and, for a text its code page cannot hold, the characters
    // that are missing, each once, in the order they come.
    struct Case {
        QString name;
        QString unstorable;
        const char* why;
    };
    const Case cases[] = {
        {QStringLiteral("tecido-longo-demais"), {}, "16 characters in STRING(15)"},
        {QStringLiteral("seda €"), QStringLiteral("€"),
         "the euro sign has no byte in code page 850"},
        {QStringLiteral("seda 中"), QStringLiteral("中"), "no single-byte page holds it"},
        {QStringLiteral("€ç→€😀 ✓→"), QStringLiteral("€→😀✓"),
         "ç is in the page; a character beyond 16 bits stays whole"}};
    for (const auto& c : cases) {
        t.rec.tecido = c.name;
        const Status checked = t.checkBuffer();
        const Status put = t.put();
        for (const Status& s : {checked, put}) {
            EXPECT_EQ(code(s), 401) << c.why;
            EXPECT_EQ(s.field, QStringLiteral("TECIDO")) << c.why;
            EXPECT_EQ(s.unstorable, c.unstorable) << c.why;
        }
        ASSERT_TRUE(t.getPosition(t.currentRecord()));
        EXPECT_EQ(t.rec.tecido, QStringLiteral("seda")) << c.why;
        EXPECT_TRUE(t.checkBuffer()) << c.why;
    }
    // Through the untyped buffer, where nothing but the layer stands between a value and the file.
    static const TableDecl untypedItems = itemTable().decl();
    auto& items = set.instance(untypedItems);
    ASSERT_TRUE(items.create());
    ASSERT_TRUE(items.open());
    auto raw = items.buffer();
    raw[5] = std::int64_t{256}; // NUMERODEPECAS is a BYTE
    items.setBuffer(raw);
    EXPECT_EQ(code(items.add()), 401);
    raw[5] = std::int64_t{1};
    raw[0] = std::int64_t{10'000'000}; // a 9-digit order number in a 7-digit field
    items.setBuffer(raw);
    EXPECT_EQ(code(items.add()), 401);
    EXPECT_EQ(items.records(), 0);
}

// A file written by something else than the layer (or damaged) may hold a number its field
// cannot: every read refuses the row with 36 instead of handing out 0 or a wrapped value, and
// the buffer keeps the row read before.
TEST_F(Folder, storedNumberBeyondItsFieldGives36AndTheReadGoesOnAfterIt)
{
    auto& t = created(orderTable());
    for (int n = 1; n <= 3; ++n) {
        t.rec = OrderRow{dec<Decimal<9, 0>>(n), 1, QStringLiteral("CLIENTE %1").arg(n), 0,
                         dec<Decimal<9, 2>>(100 * n)};
        ASSERT_TRUE(t.add());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(folder.file("SERVICO.TPS")).constData(), &db,
                          SQLITE_OPEN_READWRITE, platform::tables::sealingVfsName()),
              SQLITE_OK);
    detail::registerNoCaseCollation(db);
    struct Case {
        const char* column;
        std::int64_t stored;
        const char* intactKey;   // a key that still finds the row
        const char* why;
    };
    const Case cases[] = {
        {"NUMEROSERVICO", 1'000'000'000, "CHAVE_04", "ten digits in DECIMAL(9,0)"},
        {"VALORSERVICO", -1'000'000'000, "CHAVE_06", "ten digits in DECIMAL(9,2)"},
        {"BAIXASERVICO", 256, "CHAVE_06", "256 in a BYTE"},
        {"CODIGOENTREGADOR", std::int64_t{1} << 31, "CHAVE_04", "2^31 in a LONG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string sql = std::string("UPDATE rec SET NUMEROSERVICO = 2, VALORSERVICO = 200,"
                                            " BAIXASERVICO = 0, CODIGOENTREGADOR = 1, ")
            + c.column + " = " + std::to_string(c.stored) + " WHERE _pos = 2";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);

        t.setPhysical();
        ASSERT_TRUE(t.next());
        EXPECT_EQ(code(t.next()), 36);
        EXPECT_EQ(t.currentRecord(), 1);
        EXPECT_EQ(t.rec.nomeCliente, QStringLiteral("CLIENTE 1")) << "the buffer keeps row 1";
        ASSERT_TRUE(t.next());
        EXPECT_EQ(t.currentRecord(), 3);

        EXPECT_EQ(code(t.getPosition(2)), 36);
        EXPECT_EQ(t.currentRecord(), 3);
        Record row;
        EXPECT_EQ(code(t.peek(2, row)), 36);
        t.rec = OrderRow{dec<Decimal<9, 0>>(2), 1, QStringLiteral("CLIENTE 2"), 0, {}};
        EXPECT_EQ(code(t.get(QString::fromLatin1(c.intactKey))), 36);

        View view(t, QString());
        ViewRow out;
        ASSERT_TRUE(view.next(out));
        EXPECT_EQ(code(view.next(out)), 36);
        ASSERT_TRUE(view.next(out));
        EXPECT_EQ(out.position.record, 3);
    }
    sqlite3_close(db);
}

TEST_F(Folder, fileDeclaredWithAnotherLayoutGives47)
{
    created(fabricTable());
    set.instance(fabricTable().decl()).close();
    static const TableDef<Fabric> wider{{.label = "TECIDO", .prefix = "TEC", .file = "TECIDO"},
                                        {column("CODIGO", &Fabric::codigo), text("TECIDO", &Fabric::tecido, 20)},
                                        {primaryKey("CHAVE_01", {"CODIGO"})}};
    auto& t = set.table(wider);
    const auto s = t.open();
    EXPECT_EQ(code(s), 47);
    EXPECT_FALSE(t.isOpen());

    QFile junk(folder.file("LIXO.TPS"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    auto& other = set.table(fabricTable());
    other.setFileName(QStringLiteral("LIXO"));
    EXPECT_EQ(code(other.open()), 47);
}

TEST_F(Folder, wrongOwnerPasswordIsRefused)
{
    created(orderTable());
    set.instance(orderTable().decl()).close();
    OwnerPasswords other = OwnerPasswords::defaults();
    other.dataFile = "OUTRA";
    TableSet stranger(folder.path(), {}, other);
    EXPECT_EQ(code(stranger.table(orderTable()).open()), 5);
    TableSet friendly(folder.path());
    EXPECT_TRUE(friendly.table(orderTable()).open());
}

TEST_F(Folder, droppedIndexGives46AndRebuildMakesEveryRowReachable)
{
    auto& t = created(fabricTable());
    for (int i = 1; i <= 50; ++i)
        addFabric(t, i, QStringLiteral("tecido %1").arg(i));
    t.close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(folder.file("TECIDO.TPS")).constData(), &db,
                          SQLITE_OPEN_READWRITE, platform::tables::sealingVfsName()), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP INDEX k_CHAVE_02", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(code(t.open()), 46);
    ASSERT_TRUE(t.buildKeys());
    ASSERT_TRUE(t.open());
    EXPECT_EQ(readAll(t, QStringLiteral("CHAVE_02")).size(), 50);
    t.rec.tecido = QStringLiteral("TECIDO 33");
    ASSERT_TRUE(t.get(QStringLiteral("CHAVE_02")));
    EXPECT_EQ(t.rec.codigo, 33);
}

TEST_F(Folder, keysSuspendedForABulkWriteComeBackBuiltOrAsTheyWere)
{
    auto& t = created(fabricTable());
    addFabric(t, 1, QStringLiteral("linho"));
    EXPECT_EQ(code(t.suspendKeys()), 37) << "only inside a transaction holding the file";
    {
        Transaction tx(set, {&t}, 2000);
        ASSERT_TRUE(tx.status());
        ASSERT_TRUE(t.suspendKeys());
        for (int i = 2; i <= 40; ++i)
            addFabric(t, i, QStringLiteral("tecido %1").arg(100 - i));
        // Reads in key order stay right without the indexes.
        const QStringList byName = readAll(t, QStringLiteral("CHAVE_02"));
        ASSERT_EQ(byName.size(), 40);
        EXPECT_EQ(byName.front(), QStringLiteral("linho"));
        EXPECT_EQ(byName.back(), QStringLiteral("tecido 98"));
        ASSERT_TRUE(t.restoreKeys());
        ASSERT_TRUE(tx.commit());
    }
    t.close();
    ASSERT_TRUE(t.open()) << "every key is there again";
    t.rec.tecido = QStringLiteral("TECIDO 70");
    ASSERT_TRUE(t.get(QStringLiteral("CHAVE_02")));
    EXPECT_EQ(t.rec.codigo, 30);

    // A run that breaks a unique key meanwhile cannot build it again: rolled back, the file
    // keeps its rows and its keys as they were.
    {
        Transaction tx(set, {&t}, 2000);
        ASSERT_TRUE(t.suspendKeys());
        addFabric(t, 41, QStringLiteral("linho"));
        EXPECT_FALSE(t.restoreKeys());
    }
    t.close();
    ASSERT_TRUE(t.open());
    EXPECT_EQ(readAll(t, QStringLiteral("CHAVE_02")).size(), 40);
}

TEST_F(Folder, exclusiveOpenIsRefusedToAnotherContextAndSharedOpensCoexist)
{
    created(fabricTable()).close();
    TableSet a(folder.path());
    TableSet b(folder.path());
    ASSERT_TRUE(a.table(fabricTable()).open(OpenMode::Exclusive));
    EXPECT_EQ(code(b.table(fabricTable()).open()), 5);
    a.table(fabricTable()).close();
    ASSERT_TRUE(a.table(fabricTable()).open());
    EXPECT_TRUE(b.table(fabricTable()).open());
    TableSet d(folder.path());
    EXPECT_EQ(code(d.table(fabricTable()).open(OpenMode::Exclusive)), 5);
    EXPECT_EQ(code(d.table(fabricTable()).open(OpenMode::ReadOnly | OpenMode::DenyWrite)), 5)
        << "others are writing";
}

TEST_F(Folder, watchedPutLosesToAnotherContextsChange)
{
    auto& mine = created(orderTable());
    mine.rec = OrderRow{dec<Decimal<9, 0>>(100), 1, QStringLiteral("MARIA"), 0, {}};
    ASSERT_TRUE(mine.add());
    TableSet otherStation(folder.path());
    auto& theirs = otherStation.table(orderTable());
    ASSERT_TRUE(theirs.open());

    mine.watch();
    ASSERT_TRUE(mine.getPosition(mine.currentRecord()));
    theirs.watch();
    ASSERT_TRUE(theirs.getPosition(mine.currentRecord()));
    theirs.rec.nomeCliente = QStringLiteral("MARIA DA SILVA");
    ASSERT_TRUE(theirs.put());

    mine.rec.nomeCliente = QStringLiteral("MARIA SOUZA");
    EXPECT_EQ(code(mine.put()), 89);
    ASSERT_TRUE(mine.getPosition(mine.currentRecord()));
    EXPECT_EQ(mine.rec.nomeCliente, QStringLiteral("MARIA DA SILVA"));
    // Without watch the write goes through (last writer wins, as the forms that do not watch).
    mine.rec.nomeCliente = QStringLiteral("MARIA SOUZA");
    EXPECT_TRUE(mine.put());
}

// The check a form makes before it asks anything of the record it holds: it finds another
// context's change without writing, and leaves the buffer and the watch for the write.
TEST_F(Folder, aWatchedRecordFindsAnotherContextsChangeWithoutWriting)
{
    auto& mine = created(orderTable());
    mine.rec = OrderRow{dec<Decimal<9, 0>>(100), 1, QStringLiteral("MARIA"), 0, {}};
    ASSERT_TRUE(mine.add());
    const std::int64_t at = mine.currentRecord();
    EXPECT_TRUE(mine.unchangedSinceRead()) << "not read with watch: nothing to find";
    TableSet otherStation(folder.path());
    auto& theirs = otherStation.table(orderTable());
    ASSERT_TRUE(theirs.open());

    mine.watch();
    ASSERT_TRUE(mine.getPosition(at));
    EXPECT_TRUE(mine.unchangedSinceRead());
    // Its own write moves the watch along: still as read.
    mine.rec.nomeCliente = QStringLiteral("MARIA SOUZA");
    ASSERT_TRUE(mine.put());
    EXPECT_TRUE(mine.unchangedSinceRead());

    theirs.watch();
    ASSERT_TRUE(theirs.getPosition(at));
    theirs.rec.nomeCliente = QStringLiteral("MARIA DA SILVA");
    ASSERT_TRUE(theirs.put());
    EXPECT_EQ(code(mine.unchangedSinceRead()), 89);
    EXPECT_EQ(mine.rec.nomeCliente, QStringLiteral("MARIA SOUZA")) << "the buffer stays";
    EXPECT_EQ(mine.currentRecord(), at);
    EXPECT_EQ(code(mine.put()), 89) << "the watch stays for the write";

    ASSERT_TRUE(theirs.remove());
    EXPECT_EQ(code(mine.unchangedSinceRead()), 35);
}

TEST_F(Folder, transactionRollbackLeavesEveryFileAsItWas)
{
    auto& orders = created(orderTable());
    auto& items = created(itemTable());
    orders.rec = OrderRow{dec<Decimal<9, 0>>(100), 1, QStringLiteral("ANA"), 0, {}};
    ASSERT_TRUE(orders.add());
    items.rec = Item{};
    items.rec.codigoEntregador = 1;
    items.rec.numeroServico = dec<Decimal<7, 0>>(100);
    ASSERT_TRUE(items.add());
    {
        Transaction tx(set, {&orders, &items}, 2000);
        ASSERT_TRUE(tx.status());
        orders.rec.numeroServico = dec<Decimal<9, 0>>(101);
        ASSERT_TRUE(orders.put());
        items.rec.numeroServico = dec<Decimal<7, 0>>(101);
        ASSERT_TRUE(items.put());
        // Leaving the scope without commit rolls both back.
    }
    TableSet fresh(folder.path());
    auto& o = fresh.table(orderTable());
    auto& i = fresh.table(itemTable());
    ASSERT_TRUE(o.open());
    ASSERT_TRUE(i.open());
    ASSERT_TRUE(o.next());
    ASSERT_TRUE(i.next());
    EXPECT_EQ(o.rec.numeroServico.raw(), 100);
    EXPECT_EQ(i.rec.numeroServico.raw(), 100);
    // The rolled-back context can write again: its versions were restored.
    orders.watch();
    ASSERT_TRUE(orders.getPosition(orders.currentRecord()));
    orders.rec.valorServico = dec<Decimal<9, 2>>(1500);
    EXPECT_TRUE(orders.put());
}

TEST_F(Folder, transactionWaitRunsOutWithFileLocked)
{
    auto& orders = created(orderTable());
    TableSet other(folder.path());
    auto& theirs = other.table(orderTable());
    ASSERT_TRUE(theirs.open());
    Transaction holder(set, {&orders}, 2000);
    ASSERT_TRUE(holder.status());
    Transaction late(other, {&theirs}, 200);
    EXPECT_EQ(late.status().runtimeCode, 32);
}

TEST_F(Folder, hooksSeeTheStoredRowAndRunAfterOnlyOnSuccess)
{
    auto hooks = std::make_shared<HookRegistry>();
    QStringList calls;
    hooks->add(QStringLiteral("tecido"), [&](const HookCall& c) {
        const QString stored = c.stored ? std::get<QString>((*c.stored)[1]) : QStringLiteral("-");
        calls << QStringLiteral("%1%2:%3>%4")
                     .arg(c.after ? "after" : "before")
                     .arg(int(c.operation))
                     .arg(stored, std::get<QString>(c.buffer[1]));
    });
    set.setHooks(hooks);
    auto& t = created(fabricTable());
    addFabric(t, 1, QStringLiteral("seda"));
    t.rec.tecido = QStringLiteral("SEDA PURA");
    ASSERT_TRUE(t.put());
    t.rec = Fabric{2, QStringLiteral("seda pura")};
    EXPECT_EQ(code(t.add()), 40);
    EXPECT_EQ(calls, QStringList({"before0:->seda", "after0:->seda", "before1:seda>SEDA PURA",
                                  "after1:seda>SEDA PURA", "before0:->seda pura"}));
}

TEST_F(Folder, viewsFilterOverBoundValuesAndJoinParentsToChildren)
{
    auto& orders = created(orderTable());
    auto& pays = created(paymentTable());
    for (int n = 1; n <= 4; ++n) {
        orders.rec = OrderRow{dec<Decimal<9, 0>>(n), 1, QStringLiteral("CLIENTE %1").arg(n), std::uint8_t(n % 2), {}};
        ASSERT_TRUE(orders.add());
        for (int p = 0; p < n - 1; ++p) {
            pays.rec = Payment{dec<Decimal<9, 0>>(n), 1, QStringLiteral("Dinheiro"), dec<Decimal<9, 2>>(100 * p)};
            ASSERT_TRUE(pays.add());
        }
    }
    View open(orders, QStringLiteral("CHAVE_01"), {{"BAIXASERVICO", CompareOp::Equal, std::int64_t{0}}});
    QList<std::int64_t> numbers;
    while (open.next())
        numbers << orders.rec.numeroServico.raw();
    EXPECT_EQ(numbers, QList<std::int64_t>({2, 4}));
    EXPECT_EQ(open.records(), 2);

    JoinView join(orders, QStringLiteral("CHAVE_06"), pays, QStringLiteral("CHAVE_01"),
                  {"CODIGOENTREGADOR", "NUMEROSERVICO"});
    QStringList pairs;
    while (join.next())
        pairs << QStringLiteral("%1/%2").arg(orders.rec.numeroServico.raw()).arg(pays.rec.valorParcela.raw());
    EXPECT_EQ(pairs, QStringList({"2/0", "3/0", "3/100", "4/0", "4/100", "4/200"}));

    // A name the declarations do not have stops the join instead of reading past them.
    JoinView badKey(orders, QStringLiteral("CHAVE_06"), pays, QStringLiteral("CHAVE_09"),
                    {"CODIGOENTREGADOR"});
    EXPECT_EQ(code(badKey.next()), 38);
    JoinView badField(orders, QStringLiteral("CHAVE_06"), pays, QStringLiteral("CHAVE_01"),
                      {"CODIGOENTREGADOR", "NUMERO"});
    EXPECT_EQ(code(badField.next()), 38);

    // Rows a view hands out leave the table's buffer and current record alone.
    ASSERT_TRUE(orders.getPosition(1));
    View byNumber(orders, QStringLiteral("CHAVE_06"));
    ViewRow row;
    ASSERT_TRUE(byNumber.next(row));
    ASSERT_TRUE(byNumber.next(row));
    EXPECT_EQ(row.position.record, 2);
    EXPECT_EQ(row.position.keyValues, (std::vector<Value>{std::int64_t{1}, std::int64_t{2}}));
    EXPECT_EQ(row.values[2], Value(QStringLiteral("CLIENTE 2")));
    EXPECT_EQ(orders.currentRecord(), 1);
    EXPECT_EQ(orders.rec.nomeCliente, QStringLiteral("CLIENTE 1"));
}

TEST_F(Folder, rowDeletedByAnotherContextBetweenBatchesIsNotShown)
{
    auto& t = created(fabricTable());
    for (int i = 1; i <= 100; ++i)
        addFabric(t, i, QStringLiteral("t%1").arg(i, 3, 10, QChar('0')));
    TableSet other(folder.path());
    auto& o = other.table(fabricTable());
    ASSERT_TRUE(o.open());
    (void)t.setKey(QStringLiteral("CHAVE_01"));
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(t.next());
    // The first batch (a browse page) is used up; the rows after it come from a fresh read.
    o.rec.codigo = 33;
    ASSERT_TRUE(o.get(QStringLiteral("CHAVE_01")));
    ASSERT_TRUE(o.remove());
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.rec.codigo, 34);
}

// Orders no index serves are read in one sorted pass, key orders in batches: either way the
// rows, their order and the filters are those of the order's definition, ties by position.
TEST_F(Folder, viewsReadEveryRowOnceInTheirOrderWhetherAKeyServesItOrNot)
{
    auto& pays = created(paymentTable());
    struct Row {
        std::int64_t pos;
        std::int32_t deliverer;
        QString form;
        std::int64_t number;
    };
    const QString forms[] = {"Dinheiro", "DINHEIRO", "cheque", "Cartao", "cartao", "PIX"};
    std::vector<Payment> written;
    std::vector<Row> rows;
    for (int i = 0; i < 1200; ++i) {
        const Payment p{dec<Decimal<9, 0>>((i * 7919) % 900 + 1), (i * 7) % 5 + 1,
                        forms[(i * 13) % 6], dec<Decimal<9, 2>>(i)};
        written.push_back(p);
        rows.push_back({i + 1, p.codigoEntregador, p.formaPagamento, p.numeroServico.raw()});
    }
    ASSERT_TRUE(test_support::addRows(pays, written));

    using Key = std::tuple<QString, std::int64_t, std::int64_t>;
    struct Case {
        const char* name;
        QString key;   // or the order below
        Order order;
        std::vector<Condition> conditions;
        int direction;
        std::function<bool(const Row&)> in;
        std::function<Key(const Row&)> sortKey;
    };
    const auto byForm = [](const Row& r) { return Key{r.form.toUpper(), r.deliverer, r.number}; };
    const auto byDeliverer = [](const Row& r) {
        return Key{QString::number(r.deliverer), r.number, 0};
    };
    const auto all = [](const Row&) { return true; };
    const Order formOrder{{"FORMAPAGAMENTO"}, {"CODIGOENTREGADOR"}, {"NUMEROSERVICO"}};
    const std::vector<Case> cases{
        {"unkeyed order, every row", {}, formOrder, {}, 1, all, byForm},
        {"unkeyed order, backwards", {}, formOrder, {}, -1, all, byForm},
        {"unkeyed order, a range of deliverers and numbers", {}, formOrder,
         {{"CODIGOENTREGADOR", CompareOp::GreaterEqual, std::int64_t{2}},
          {"CODIGOENTREGADOR", CompareOp::LessEqual, std::int64_t{4}},
          {"NUMEROSERVICO", CompareOp::Less, std::int64_t{300}}},
         1, [](const Row& r) { return r.deliverer >= 2 && r.deliverer <= 4 && r.number < 300; },
         byForm},
        {"unkeyed order, an empty range", {}, formOrder,
         {{"CODIGOENTREGADOR", CompareOp::Greater, std::int64_t{9}}}, 1,
         [](const Row&) { return false; }, byForm},
        {"an order a key serves in part", {},
         {{"CODIGOENTREGADOR"}, {"FORMAPAGAMENTO"}, {"NUMEROSERVICO"}}, {}, 1, all,
         [](const Row& r) {
             return Key{QString::number(r.deliverer) + r.form.toUpper(), r.number, 0};
         }},
        {"key order, a range", QStringLiteral("CHAVE_01"), {},
         {{"NUMEROSERVICO", CompareOp::GreaterEqual, std::int64_t{450}}}, 1,
         [](const Row& r) { return r.number >= 450; }, byDeliverer},
        {"key order, backwards", QStringLiteral("CHAVE_01"), {}, {}, -1, all, byDeliverer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Row> expected;
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(expected), c.in);
        std::stable_sort(expected.begin(), expected.end(), [&](const Row& a, const Row& b) {
            return c.sortKey(a) < c.sortKey(b);
        });
        if (c.direction < 0)
            std::reverse(expected.begin(), expected.end());
        QList<std::int64_t> want;
        for (const Row& r : expected)
            want << r.pos;

        auto view = c.key.isEmpty() ? std::make_unique<View>(pays, c.order, c.conditions)
                                    : std::make_unique<View>(pays, c.key, c.conditions);
        ASSERT_TRUE(view->status());
        EXPECT_EQ(view->records(), want.size());
        QList<std::int64_t> seen;
        view->set();
        while (c.direction > 0 ? view->next() : view->previous())
            seen << pays.currentRecord();
        EXPECT_EQ(seen, want);
    }
}

// A long reading of a few fields of wide rows reads only those (and its order's): the rows and
// their order are those of the whole reading, the fields not read are empty, and a row read so
// is never written back over the stored one.
TEST_F(Folder, aViewReadingSomeFieldsGivesThoseAndWritesNothingBack)
{
    auto& pays = created(paymentTable());
    std::vector<Payment> written;
    for (int i = 0; i < 700; ++i)
        written.push_back({dec<Decimal<9, 0>>((i * 37) % 500 + 1), i % 4 + 1,
                           QStringLiteral("Forma %1").arg(i % 9), dec<Decimal<9, 2>>(i * 10 + 5)});
    ASSERT_TRUE(test_support::addRows(pays, written));
    const std::vector<Condition> range{
        {"CODIGOENTREGADOR", CompareOp::GreaterEqual, std::int64_t{2}},
        {"CODIGOENTREGADOR", CompareOp::LessEqual, std::int64_t{3}}};

    struct Case {
        const char* name;
        QString key;
        QStringList fields;
        bool numberRead, delivererRead, formRead, valueRead;
    };
    const Case cases[] = {
        {"file order, the amount only", {}, {"VALORPARCELA"}, false, false, false, true},
        {"file order, the form and the deliverer", {}, {"FORMAPAGAMENTO", "CODIGOENTREGADOR"},
         false, true, true, false},
        {"key order keeps the key's fields", QStringLiteral("CHAVE_01"), {"VALORPARCELA"}, true,
         true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View whole(pays, c.key, range);
        View some(pays, c.key, range);
        some.readOnly(c.fields);
        ASSERT_TRUE(some.status());
        // The same reading into a row that held a whole row before each read.
        View someRows(pays, c.key, range);
        someRows.readOnly(c.fields);
        EXPECT_EQ(some.records(), whole.records());
        whole.set();
        some.set();
        someRows.set();
        int n = 0;
        for (;;) {
            ViewRow full;
            const Status a = whole.next(full);
            const Status b = some.next();
            ASSERT_EQ(bool(a), bool(b));
            ViewRow reused = full;
            ASSERT_EQ(bool(someRows.next(reused)), bool(a));
            if (!a)
                break;
            ++n;
            EXPECT_EQ(reused.position.record, full.position.record);
            EXPECT_EQ(asInt(reused.values[0]), c.numberRead ? asInt(full.values[0]) : 0);
            EXPECT_EQ(asInt(reused.values[1]), c.delivererRead ? asInt(full.values[1]) : 0);
            EXPECT_EQ(std::get<QString>(reused.values[2]),
                      c.formRead ? std::get<QString>(full.values[2]) : QString());
            EXPECT_EQ(asInt(reused.values[3]), c.valueRead ? asInt(full.values[3]) : 0);
            const Payment& p = pays.rec;
            EXPECT_EQ(p.numeroServico.raw(), c.numberRead ? std::get<std::int64_t>(full.values[0]) : 0);
            EXPECT_EQ(p.codigoEntregador, c.delivererRead ? std::get<std::int64_t>(full.values[1]) : 0);
            EXPECT_EQ(p.formaPagamento, c.formRead ? std::get<QString>(full.values[2]) : QString());
            EXPECT_EQ(p.valorParcela.raw(), c.valueRead ? std::get<std::int64_t>(full.values[3]) : 0);
            if (n == 100) {
                // Written back, the empty fields would wipe the stored ones: nothing is written.
                pays.rec.valorParcela = dec<Decimal<9, 2>>(1);
                EXPECT_TRUE(pays.put().is(Code::RecordNotAvailable));
                EXPECT_TRUE(some.put().is(Code::RecordNotAvailable));
                EXPECT_TRUE(some.remove().is(Code::RecordNotAvailable));
            }
        }
        EXPECT_EQ(n, 350);
    }
    // Every stored row is as written.
    View all(pays, QString());
    all.set();
    std::size_t i = 0;
    ViewRow row;
    while (all.next(row)) {
        ASSERT_LT(i, written.size());
        EXPECT_EQ(std::get<QString>(row.values[2]), written[i].formaPagamento);
        EXPECT_EQ(std::get<std::int64_t>(row.values[3]), written[i].valorParcela.raw());
        ++i;
    }
    EXPECT_EQ(i, written.size());

    View unknown(pays, QString());
    unknown.readOnly({"VALORPARCELAS"});
    EXPECT_FALSE(unknown.status());
}

// Where a view's rows lie in the file comes from SQLite without a row handed out: the lowest and
// highest position and the number of rows, as walking the view finds them, within a key's
// range, with the key's empty-value rule, and by walking when the view has a predicate.
TEST_F(Folder, aViewTellsWhereItsRowsLieWithoutReadingThem)
{
    auto& pays = created(paymentTable());
    std::vector<Payment> written;
    for (int i = 0; i < 300; ++i) {
        // Deliverer 0 and order 0 every 25 rows: out of the key's rows.
        const bool blank = i % 25 == 0;
        written.push_back({dec<Decimal<9, 0>>(blank ? 0 : (i * 7) % 90 + 1), blank ? 0 : i % 5,
                           QStringLiteral("Forma %1").arg(i % 3), dec<Decimal<9, 2>>(i)});
    }
    ASSERT_TRUE(test_support::addRows(pays, written));
    const auto between = [](std::int64_t low, std::int64_t high) {
        return std::vector<Condition>{
            {"CODIGOENTREGADOR", CompareOp::Equal, std::int64_t{2}},
            {"NUMEROSERVICO", CompareOp::GreaterEqual, low},
            {"NUMEROSERVICO", CompareOp::LessEqual, high}};
    };
    struct Case {
        const char* name;
        QString key;
        std::vector<Condition> conditions;
        std::function<bool(const Record&)> predicate;
    };
    const Case cases[] = {
        {"a stretch of one deliverer's numbers", QStringLiteral("CHAVE_01"), between(10, 40), {}},
        {"numbers that no row has", QStringLiteral("CHAVE_01"), between(91, 200), {}},
        {"the key leaves out the blank rows", QStringLiteral("CHAVE_01"), {}, {}},
        {"file order keeps them", QString(), {}, {}},
        {"with a predicate", QStringLiteral("CHAVE_01"), between(1, 60),
         [](const Record& r) { return asInt(r[3]) % 2 == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View view(pays, c.key, c.conditions, c.predicate);
        View::Positions walked;
        view.set();
        ViewRow row;
        while (view.next(row)) {
            if (walked.rows++ == 0)
                walked.first = row.position.record;
            walked.first = std::min(walked.first, row.position.record);
            walked.last = std::max(walked.last, row.position.record);
        }
        Status status = Status::error(Code::RecordNotAvailable);
        const View::Positions found = view.positions(&status);
        EXPECT_TRUE(status);
        EXPECT_EQ(found.first, walked.first);
        EXPECT_EQ(found.last, walked.last);
        EXPECT_EQ(found.rows, walked.rows);
    }
    EXPECT_EQ(View(pays, QStringLiteral("CHAVE_01")).positions().rows, 300 - 12);
    EXPECT_EQ(View(pays, QString()).positions().rows, 300);
    const View::Positions none = View(pays, QStringLiteral("CHAVE_01"), between(91, 200)).positions();
    EXPECT_EQ(std::make_tuple(none.first, none.last, none.rows),
              std::make_tuple(std::int64_t{0}, std::int64_t{-1}, std::int64_t{0}));
}

// A reading that shares the texts of a field hands out the same rows, each repeated text as
// one copy; a field that is not a text, or not the table's, is refused.
TEST_F(Folder, aViewSharingTextsGivesTheSameRowsWithOneCopyOfEachText)
{
    auto& pays = created(paymentTable());
    std::vector<Payment> written;
    for (int i = 0; i < 600; ++i)
        written.push_back({dec<Decimal<9, 0>>(i + 1), i % 3 + 1,
                           i % 50 == 0 ? QString() : QStringLiteral("Forma çã %1").arg(i % 7),
                           dec<Decimal<9, 2>>(i)});
    ASSERT_TRUE(test_support::addRows(pays, written));
    View view(pays, QStringLiteral("CHAVE_01"));
    view.shareTexts({"FORMAPAGAMENTO"});
    ASSERT_TRUE(view.status());
    View plain(pays, QStringLiteral("CHAVE_01"));
    view.set();
    plain.set();
    std::map<QString, const QChar*> copies;
    ViewRow shared;
    ViewRow row;
    int n = 0;
    while (view.next(shared)) {
        ASSERT_TRUE(plain.next(row));
        EXPECT_EQ(shared.values, row.values);
        EXPECT_EQ(shared.position.record, row.position.record);
        const QString& form = std::get<QString>(shared.values[2]);
        const auto [first, added] = copies.emplace(form, form.constData());
        if (!form.isEmpty()) {
            EXPECT_EQ(form.constData(), first->second) << form.toStdString();
        }
        ++n;
    }
    EXPECT_EQ(n, 600);
    EXPECT_EQ(copies.size(), 8u);   // seven forms and the blank one

    // Read into the table's buffer, the texts are the same copies.
    view.set();
    plain.set();
    for (n = 0; view.next(); ++n) {
        ASSERT_TRUE(plain.next(row));
        const QString& form = pays.rec.formaPagamento;
        EXPECT_EQ(form, std::get<QString>(row.values[2]));
        if (!form.isEmpty()) {
            EXPECT_EQ(form.constData(), copies.at(form)) << form.toStdString();
        }
    }
    EXPECT_EQ(n, 600);

    for (const char* refused : {"VALORPARCELA", "FORMA"}) {
        View bad(pays, QString());
        bad.shareTexts({refused});
        EXPECT_FALSE(bad.status()) << refused;
    }
}

// A keyed reading whose filter holds the key's first field to one value goes on from batch to
// batch (the later batches sought from the row reached, over the fields after the held one)
// with the very rows, in the very order, of the same reading held by a range: forwards,
// backwards, turning back midway, and from a prefix that is or is not the held value.
TEST_F(Folder, aKeyedReadingHeldToOneFirstValueGivesTheRowsOfTheSameReadingByARange)
{
    auto& pays = created(paymentTable());
    std::vector<Payment> written;
    for (int i = 0; i < 900; ++i)
        written.push_back({dec<Decimal<9, 0>>((i * 37) % 300 + 1), i % 4 + 1,
                           QStringLiteral("F%1").arg(i % 5), dec<Decimal<9, 2>>(i)});
    ASSERT_TRUE(test_support::addRows(pays, written));
    const auto numbers = [](std::vector<Condition> c) {
        c.push_back({"NUMEROSERVICO", CompareOp::GreaterEqual, std::int64_t{40}});
        c.push_back({"NUMEROSERVICO", CompareOp::LessEqual, std::int64_t{260}});
        return c;
    };
    const std::vector<Condition> held = numbers(
        {{"CODIGOENTREGADOR", CompareOp::Equal, std::int64_t{3}}});
    const std::vector<Condition> byRange = numbers(
        {{"CODIGOENTREGADOR", CompareOp::GreaterEqual, std::int64_t{3}},
         {"CODIGOENTREGADOR", CompareOp::LessEqual, std::int64_t{3}}});

    // Each step: +1 a next(), -1 a previous(); the positions read until the end or the steps.
    struct Case {
        const char* name;
        std::vector<Value> from;   // empty: set()
        std::vector<int> steps;    // empty: next() to the end
        bool readOnly;
    };
    const std::vector<int> turning = [] {
        std::vector<int> s(40, 1);
        s.insert(s.end(), 25, -1);
        s.insert(s.end(), 60, 1);
        return s;
    }();
    const Case cases[] = {
        {"forwards", {}, {}, false},
        {"forwards, key fields only", {}, {}, true},
        {"backwards from the end", {}, std::vector<int>(300, -1), false},
        {"turning back midway", {}, turning, true},
        {"from the held value and a number", {std::int64_t{3}, std::int64_t{150}}, {}, true},
        {"from a lower first value", {std::int64_t{2}, std::int64_t{290}}, {}, false},
        {"from the held value alone", {std::int64_t{3}}, turning, false},
        {"from a higher first value", {std::int64_t{4}}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int64_t> got[2];
        int side = 0;
        for (const auto* conditions : {&held, &byRange}) {
            View view(pays, QStringLiteral("CHAVE_01"), *conditions);
            view.expectRows(3);   // batches of a few rows, then growing: many batches
            if (c.readOnly)
                view.readOnly({"NUMEROSERVICO"});
            if (c.from.empty())
                view.set();
            else
                ASSERT_TRUE(view.setFrom(c.from));
            ViewRow row;
            if (c.steps.empty()) {
                while (view.next(row))
                    got[side].push_back(row.position.record);
            } else {
                for (int step : c.steps) {
                    if (!(step > 0 ? view.next(row) : view.previous(row)))
                        break;
                    got[side].push_back(row.position.record);
                }
            }
            ++side;
        }
        EXPECT_EQ(got[0], got[1]);
        EXPECT_FALSE(got[1].empty() && std::string(c.name) != "from a higher first value");
    }
}

// An unkeyed read holds no read open between its rows: another station's order saved in the
// middle of it commits at once, and the read goes on.
TEST_F(Folder, anotherStationCommitsWhileAnUnkeyedReadIsHalfway)
{
    auto& pays = created(paymentTable());
    std::vector<Payment> written;
    for (int i = 0; i < 600; ++i)
        written.push_back({dec<Decimal<9, 0>>(i + 1), i % 3 + 1, QStringLiteral("F%1").arg(i % 7),
                           dec<Decimal<9, 2>>(i)});
    ASSERT_TRUE(test_support::addRows(pays, written));
    View view(pays, Order{{"FORMAPAGAMENTO"}, {"NUMEROSERVICO"}});
    view.set();
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(view.next());

    TableSet station(folder.path());
    station.setStatementWait(1000);
    auto& theirs = station.table(paymentTable());
    ASSERT_TRUE(theirs.open());
    Transaction tx(station, {&theirs}, 1000);
    ASSERT_TRUE(tx.status());
    theirs.rec = {dec<Decimal<9, 0>>(9999), 1, QStringLiteral("F0"), dec<Decimal<9, 2>>(1)};
    ASSERT_TRUE(theirs.add());
    ASSERT_TRUE(tx.commit());

    int rest = 0;
    while (view.next())
        ++rest;
    EXPECT_EQ(rest, 300);
}

TEST_F(Folder, transactionAfterTheFileWasReplacedWritesTheNewFile)
{
    auto& t = created(fabricTable());
    {
        Transaction tx(set, {&t}, 2000);
        ASSERT_TRUE(tx.status());
        addFabric(t, 1, QStringLiteral("seda"));
        ASSERT_TRUE(tx.commit());
    }
    t.close();
    ASSERT_TRUE(t.create()); // a new, empty file in the same place
    ASSERT_TRUE(t.open());
    Transaction tx(set, {&t}, 2000);
    ASSERT_TRUE(tx.status());
    t.rec = Fabric{2, QStringLiteral("lã")};
    EXPECT_TRUE(t.add());
    ASSERT_TRUE(tx.commit());
    EXPECT_EQ(t.records(), 1);
}

TEST_F(Folder, memoryTablesKeepTheirContentPerContext)
{
    static const TableDef<Fabric> mem{{.label = "MEMTEC", .prefix = "MEMTEC", .file = "MEMTEC", .memory = true},
                                      {column("CODIGO", &Fabric::codigo), text("TECIDO", &Fabric::tecido, 15)},
                                      {primaryKey("CHAVE_01", {"CODIGO"})}};
    auto& a = set.table(mem);
    ASSERT_TRUE(a.open());
    addFabric(a, 1, QStringLiteral("seda"));
    TableSet other(folder.path());
    auto& b = other.table(mem);
    ASSERT_TRUE(b.open());
    EXPECT_EQ(b.records(), 0);
    EXPECT_EQ(a.records(), 1);
    a.close();
    ASSERT_TRUE(a.open());
    EXPECT_EQ(a.records(), 1) << "closing does not empty a memory table";
}

TEST(RecordImage, matchesTheLegacyLayoutByteForByte)
{
    const auto& d = orderTable().decl();
    EXPECT_EQ(d.recordSize(), 5 + 4 + 50 + 1 + 5);
    Record r = orderTable().toRecord(OrderRow{dec<Decimal<9, 0>>(1234), -2, QStringLiteral("JOÃO"), 1,
                                           dec<Decimal<9, 2>>(-12345)});
    const auto image = recordImage(d, r);
    ASSERT_TRUE(image);
    QByteArray expected;
    expected += QByteArray::fromHex("0000001234");          // sign nibble 0, nine digits
    expected += QByteArray::fromHex("feffffff");            // -2, little-endian
    expected += QByteArray("JO\xC3O").append(QByteArray(46, ' ')); // code page 1252, blank-padded
    expected += QByteArray::fromHex("01");
    expected += QByteArray::fromHex("f000012345");          // negative: sign nibble F
    EXPECT_EQ(image->toHex(), expected.toHex());
    const auto back = recordFromImage(d, *image);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r);
    EXPECT_FALSE(recordFromImage(d, image->left(10)));
}

TEST_F(Folder, fileFamilyRenameMovesTheDatabaseAndRefusesAnOpenFile)
{
    auto& t = created(fabricTable());
    addFabric(t, 1, QStringLiteral("seda"));
    EXPECT_EQ(code(renameFileFamily(folder.file("TECIDO.TPS"), folder.file("TECIDO$001.TPS"))), 5);
    t.close();
    ASSERT_TRUE(renameFileFamily(folder.file("TECIDO.TPS"), folder.file("TECIDO$001.TPS")));
    EXPECT_FALSE(QFile::exists(folder.file("TECIDO.TPS")));
    t.setFileName(QStringLiteral("TECIDO$001"));
    ASSERT_TRUE(t.open());
    EXPECT_EQ(t.records(), 1);
    t.close();
    ASSERT_TRUE(removeFileFamily(folder.file("TECIDO$001.TPS")));
    EXPECT_TRUE(existingFamily(folder.file("TECIDO$001.TPS")).isEmpty());
}

namespace {

// A connection from outside the layer (no sidecar lock) with a write transaction open on a
// table file. With syncJournal, SQLite writes the journal's header with its magic zeroed and
// fills it in only at the first sync; without, the magic is there from the start.
struct OutsideWriter {
    sqlite3* db = nullptr;
    OutsideWriter(const QString& path, bool syncJournal)
    {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                          SQLITE_OPEN_READWRITE, platform::tables::sealingVfsName()), SQLITE_OK);
        if (!syncJournal) {
            EXPECT_EQ(sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE layout SET salt = x'01'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
    }
    ~OutsideWriter()
    {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray kJournalMagic = QByteArray::fromHex("d9d505f920a163d7");

} // namespace

TEST_F(Folder, journalOfAKilledWriterNeverBlocksTheFamilyAndALiveOneDoes)
{
    const QString from = folder.file("TECIDO.TPS");
    const QString to = folder.file("TECIDO$001.TPS");
    const QString journal = from + QStringLiteral("-journal");
    struct Op {
        const char* name;
        Status (*run)(const QString&, const QString&);
        bool leavesFrom, makesTo;
    };
    const Op ops[] = {
        {"remove", [](const QString& f, const QString&) { return removeFileFamily(f); }, false,
         false},
        {"rename", renameFileFamily, false, true},
        {"copy", copyFileFamily, true, true},
    };
    // The journal a writer killed at that moment leaves: before its first sync it has no magic
    // and SQLite ignores it (and never deletes it on a read); with the magic it is hot and the
    // next read rolls it back.
    for (const bool synced : {true, false}) {
        for (const auto& op : ops) {
            SCOPED_TRACE(std::string(op.name) + (synced ? " cold journal" : " hot journal"));
            auto& t = created(fabricTable());
            addFabric(t, 1, QStringLiteral("seda"));
            t.close();
            QByteArray left;
            {
                OutsideWriter killed(from, synced);
                left = fileBytes(journal);
            }
            ASSERT_EQ(left.left(8) == kJournalMagic, !synced);
            writeBytes(journal, left);

            ASSERT_EQ(code(op.run(from, to)), 0);
            EXPECT_FALSE(QFile::exists(journal));
            EXPECT_FALSE(QFile::exists(to + QStringLiteral("-journal")));
            EXPECT_EQ(QFile::exists(from), op.leavesFrom);
            EXPECT_EQ(QFile::exists(to), op.makesTo);
            for (const auto& path : {from, to}) {
                if (!QFile::exists(path))
                    continue;
                t.setFileName(path);
                ASSERT_TRUE(t.open());
                EXPECT_EQ(t.records(), 1);
                t.close();
            }
            t.setFileName({});
            ASSERT_TRUE(removeFileFamily(to));
        }
    }

    // A writer at work outside the layer's locks keeps its journal, magic or not.
    for (const bool synced : {true, false}) {
        SCOPED_TRACE(synced ? "live writer, header not yet synced" : "live writer with magic");
        auto& t = created(fabricTable());
        addFabric(t, 1, QStringLiteral("seda"));
        t.close();
        OutsideWriter live(from, synced);
        for (const auto& op : ops)
            EXPECT_EQ(code(op.run(from, to)), 32) << op.name;
        EXPECT_TRUE(QFile::exists(from));
        EXPECT_TRUE(QFile::exists(journal));
        EXPECT_FALSE(QFile::exists(to));
    }
}

TEST_F(Folder, removedOrRecreatedFileKeepsItsSuperJournalWhileAHotJournalNamesIt)
{
    const QString table = folder.file("TECIDO.TPS");
    const QString superJournal = table + QStringLiteral("-mj0A1B2C3D");
    const QString child = folder.file("SERVICO.TPS-journal");
    struct Case {
        const char* name;
        std::function<Status()> run;
        bool leavesTable;
    };
    const Case cases[] = {
        {"remove", [&] { return removeFileFamily(table); }, false},
        {"create over it", [&] { return set.table(fabricTable()).create(); }, true},
    };
    // What a process killed in a two-file commit leaves: the super-journal beside the main file,
    // listing the child journal, and the child journal naming it at its end. Only a child
    // journal with its magic is hot.
    for (const auto& c : cases) {
        for (const bool hot : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (hot ? ", hot child" : ", cold child"));
            created(fabricTable()).close();
            writeBytes(superJournal, QFile::encodeName(child) + '\0');
            writeBytes(child, (hot ? kJournalMagic : QByteArray(8, '\0')) + QByteArray(504, '\0')
                                  + QFile::encodeName(superJournal));
            ASSERT_TRUE(c.run());
            EXPECT_EQ(QFile::exists(table), c.leavesTable);
            EXPECT_EQ(QFile::exists(superJournal), hot);
            // The child's file rolls it back at its next open; then nothing needs it any more.
            QFile::remove(child);
            removeStaleSuperJournals(folder.path());
            EXPECT_FALSE(QFile::exists(superJournal));
            set.table(fabricTable()).close();
        }
    }
}

// Anyone who may use the data folder can write in it: a link planted under the name of a table
// or of its sidecar, or a pipe under the table's name, is refused with 5 and a message by every
// open and by a creation, and what a link points to is never touched. A dangling link at the
// table is a missing table to an open (2), and refused when the table is to be made.
TEST_F(Folder, plantedLinkOrPipeAtATableOrItsSidecarIsRefusedAndItsTargetUntouched)
{
    const QString table = folder.file("TECIDO.TPS");
    const QString sidecar = table + QStringLiteral(".lck");
    const QString target = folder.file("alvo.txt");
    enum class Planted { Link, DanglingLink, Pipe };
    struct Case {
        const char* name;
        QString path;
        Planted planted;
        int openCode;
        const char* message;
    };
    const Case cases[] = {
        {"link at the table", table, Planted::Link, 5, "link simbólico"},
        {"dangling link at the table", table, Planted::DanglingLink, 2, "link simbólico"},
        {"link at the sidecar", sidecar, Planted::Link, 5, "link simbólico"},
        {"dangling link at the sidecar", sidecar, Planted::DanglingLink, 5, "link simbólico"},
        {"pipe at the table", table, Planted::Pipe, 5, "não é um arquivo comum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path == sidecar) {
            created(fabricTable()).close();
            QFile::remove(sidecar);
        }
        if (c.planted == Planted::Link)
            writeBytes(target, "de outro");
        if (c.planted == Planted::Pipe) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(c.path).constData(), 0666), 0);
        } else {
            ASSERT_TRUE(QFile::link(target, c.path));
        }

        auto& t = set.table(fabricTable());
        for (const int mode : {OpenMode::Shared, OpenMode::ReadOnly | OpenMode::DenyNone,
                               OpenMode::Exclusive}) {
            const Status opened = t.open(mode);
            EXPECT_EQ(code(opened), c.openCode) << mode;
            if (c.openCode == 5) {
                EXPECT_TRUE(opened.engineText.contains(QString::fromUtf8(c.message)))
                    << opened.engineText.toStdString();
            }
        }
        const Status made = t.create();
        EXPECT_EQ(code(made), 5);
        EXPECT_TRUE(made.engineText.contains(QString::fromUtf8(c.message)))
            << made.engineText.toStdString();
        EXPECT_EQ(code(removeFileFamily(table)), 5);
        EXPECT_FALSE(t.isOpen());
        EXPECT_EQ(QFile::exists(target), c.planted == Planted::Link) << "nothing made through it";
        if (c.planted == Planted::Link) {
            EXPECT_EQ(fileBytes(target), QByteArray("de outro"));
        }
        for (const QString& path : {c.path, target, table, sidecar})
            QFile::remove(path);
    }
}
