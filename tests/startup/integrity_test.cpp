// The transactional update and delete family and its cascades, on real files.
#include "tests/startup/access_fixture.h"

#include "startup/held_order.h"
#include "startup/integrity.h"
#include "startup/table_opening.h"
#include "startup/tables/clientes.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/preco.h"
#include "startup/tables/servico.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace access_test;
using startup::ClientesRecord;

namespace {

using OrderKey = std::tuple<std::int32_t, std::int64_t>;

// Tests the transactional update and delete calls, and the rows they carry along, against tables
// opened on disk. Each test builds a fixture that seeds two clients and four orders, each order
// with two items and a payment, inside one committed transaction. A test loads a record by key
// under watch and, when a key may change, snaps the keys before editing the buffer. It then calls
// a Tx function and checks the result code, the messages the sink caught and the rows found by
// full physical scans. A second TableSet over the same folder plays another station, which makes
// the conflict results 1, 2 and 3.
struct Shop : Access, ::testing::Test {
    // These references come from the Access base's TableSet, so the members are bound before the
    // constructor body opens and seeds them.
    Table<startup::ServicoRecord>& orders = tables.table(startup::servicoTable());
    Table<startup::ItensRecord>& items = tables.table(startup::itensTable());
    Table<startup::PagamentoRecord>& payments = tables.table(startup::pagamentoTable());
    Table<startup::ClientesRecord>& clients = tables.table(startup::clientesTable());

    Shop()
    {
        for (TableInstance* t : std::initializer_list<TableInstance*>{&orders, &items, &payments, &clients})
            startup::openTableCounted(ctx, *t);
        // One transaction covers all four tables, so the seed rows are stored only when the commit
        // checked at the end of the body succeeds.
        Transaction fixture(tables, {&orders, &items, &payments, &clients}, 5000);
        addClient(1, "ANA");
        addClient(2, "BETO");
        // Client 1: three orders; client 2: one. Each order has two items and a payment.
        addOrder(1, 100, 1);
        addOrder(1, 101, 1);
        addOrder(2, 100, 1);
        addOrder(1, 102, 2);
        EXPECT_TRUE(fixture.commit());
    }

    void addClient(std::uint32_t code, const char* name)
    {
        // The buffer is reset first so that no field of the previously added client is stored with
        // this one.
        clients.rec = ClientesRecord{};
        clients.rec.codigo = code;
        clients.rec.nome = QString::fromLatin1(name);
        ASSERT_TRUE(clients.add());
    }

    void addOrder(std::int32_t deliverer, std::int64_t number, std::int32_t client)
    {
        orders.rec = startup::ServicoRecord{};
        orders.rec.codigoEntregador = deliverer;
        // The order and payment numbers are nine-digit decimals, but the item number below has
        // seven digits. The failing rekey test depends on that difference.
        orders.rec.numeroServico = Decimal<9, 0>::fromRaw(number).value();
        orders.rec.codigoCliente = client;
        ASSERT_TRUE(orders.add());
        for (int i = 0; i < 2; ++i) {
            items.rec = startup::ItensRecord{};
            items.rec.codigoEntregador = deliverer;
            items.rec.numeroServico = Decimal<7, 0>::fromRaw(number).value();
            // Each order's two items are named "CALÇA 0" and "CALÇA 1".
            items.rec.nomeRoupa = QStringLiteral("CALÇA %1").arg(i);
            ASSERT_TRUE(items.add());
        }
        payments.rec = startup::PagamentoRecord{};
        payments.rec.codigoEntregador = deliverer;
        payments.rec.numeroServico = Decimal<9, 0>::fromRaw(number).value();
        payments.rec.formaPagamento = QStringLiteral("Dinheiro");
        ASSERT_TRUE(payments.add());
    }

    // A multiset keeps duplicates, so its size counts rows and count() gives how many rows share
    // one order key. The scan starts over with setPhysical, so it sees every row, including those
    // written by other stations.
    template <class R>
    std::multiset<OrderKey> keysOf(Table<R>& t)
    {
        std::multiset<OrderKey> out;
        t.setPhysical();
        while (t.next())
            out.insert({t.rec.codigoEntregador, t.rec.numeroServico.raw()});
        return out;
    }

    // The watch comes before the read so that a later update can tell whether another station
    // changed the record since.
    bool loadClient(std::uint32_t code)
    {
        clients.rec.codigo = code;
        clients.watch();
        return bool(clients.get(QStringLiteral("CHAVE_01")));
    }
    bool loadOrder(std::int32_t deliverer, std::int64_t number)
    {
        orders.rec.codigoEntregador = deliverer;
        orders.rec.numeroServico = Decimal<9, 0>::fromRaw(number).value();
        orders.watch();
        return bool(orders.get(QStringLiteral("CHAVE_06")));
    }
};

} // namespace

// A client with orders is never deleted: the refusal says how many he has, and every order,
// item and payment stays; a client without orders goes, and nothing else does.
TEST_F(Shop, aClientWithOrdersIsNotDeletedAndTheRefusalCountsThem)
{
    // Client 3 is added outside the fixture transaction and has no orders, so it is the only one
    // that can go.
    addClient(3, "CAIO");
    struct Case {
        std::uint32_t client;
        const char* refusal;   // nullptr: the client goes
    };
    const Case cases[] = {
        {1, "Este cliente tem 3 notas de serviço. Não pode ser excluído."},
        {2, "Este cliente tem 1 nota de serviço. Não pode ser excluído."},
        {3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client);
        // The sink is cleared on each pass so the size check sees only this case's refusal.
        sink.shown.clear();
        ASSERT_TRUE(loadClient(c.client));
        const QString refusal = c.refusal ? QString::fromUtf8(c.refusal) : QString();
        // The lock check gives the same text the delete shows, with "nota" for one order and
        // "notas" otherwise. An empty string means the delete may go on.
        EXPECT_EQ(startup::ClientOrdersLock(ctx), refusal);
        EXPECT_EQ(startup::TxDeleteCLIENTES(ctx), c.refusal ? 1 : 0);
        if (c.refusal) {
            ASSERT_EQ(sink.shown.size(), 1u);
            EXPECT_EQ(sink.shown[0].text, refusal);
        } else {
            EXPECT_TRUE(sink.shown.empty());
        }
        // The counts stay 4, 8 and 4 in every case: neither a refused delete nor a granted one
        // touches orders, items or payments.
        EXPECT_EQ(keysOf(orders).size(), 4u);
        EXPECT_EQ(keysOf(items).size(), 8u);
        EXPECT_EQ(keysOf(payments).size(), 4u);
    }
    // Three clients minus client 3 leaves two.
    EXPECT_EQ(clients.records(), 2);
}

// The count is taken again inside the delete: an order another station gave the client after
// the form checked him keeps him.
TEST_F(Shop, anOrderAddedAfterTheFormsCheckStillKeepsTheClient)
{
    addClient(3, "CAIO");
    ASSERT_TRUE(loadClient(3));
    EXPECT_EQ(startup::ClientOrdersLock(ctx), QString());
    // The order is added after the empty lock check, standing in for another station's booking
    // between the form's check and the delete.
    addOrder(4, 200, 3);
    ASSERT_TRUE(loadClient(3));
    EXPECT_EQ(startup::TxDeleteCLIENTES(ctx), 1);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              QStringLiteral("Este cliente tem 1 nota de serviço. Não pode ser excluído."));
    EXPECT_EQ(clients.records(), 3);
    EXPECT_EQ(keysOf(orders).count({4, 200}), 1u);
}

TEST_F(Shop, rekeyingAnOrderMovesItsItemsAndPayments)
{
    ASSERT_TRUE(loadOrder(1, 100));
    // The keys are snapped before the number is edited, so the update knows the old key (1,100)
    // whose items and payments it must move to 103.
    startup::SnapKeysSERVICO(ctx);
    orders.rec.numeroServico = Decimal<9, 0>::fromRaw(103).value();
    EXPECT_EQ(startup::TxUpdateSERVICO(ctx, true), 0);
    EXPECT_EQ(keysOf(items).count({1, 103}), 2u);
    EXPECT_EQ(keysOf(items).count({1, 100}), 0u);
    EXPECT_EQ(keysOf(payments).count({1, 103}), 1u);
    // Deliverer 2's order 100 keeps its two items, which shows the cascade matches on deliverer as
    // well as number.
    EXPECT_EQ(keysOf(items).count({2, 100}), 2u) << "another deliverer's order 100 stays";
}

TEST_F(Shop, aRekeyThatCannotMoveTheItemsLeavesOrderItemsAndPaymentsUnchanged)
{
    ASSERT_TRUE(loadOrder(1, 100));
    startup::SnapKeysSERVICO(ctx);
    // Fits the order's nine digits, not the items' seven.
    orders.rec.numeroServico = Decimal<9, 0>::fromRaw(10'000'000).value();
    EXPECT_EQ(startup::TxUpdateSERVICO(ctx, true), 1);
    EXPECT_EQ(keysOf(orders).count({1, 100}), 1u);
    EXPECT_EQ(keysOf(items).count({1, 100}), 2u);
    EXPECT_EQ(keysOf(payments).count({1, 100}), 1u);
}

TEST_F(Shop, changingAClientsCodeMovesItsOrdersOnly)
{
    ASSERT_TRUE(loadClient(2));
    // Client 2 owns only order (1,102), so the codes go from 1,1,1,2 to 1,1,1,7.
    startup::SnapKeysCLIENTES(ctx);
    clients.rec.codigo = 7;
    EXPECT_EQ(startup::TxUpdateCLIENTES(ctx, true), 0);
    orders.setPhysical();
    std::multiset<std::int32_t> codes;
    while (orders.next())
        codes.insert(orders.rec.codigoCliente);
    EXPECT_EQ(codes, (std::multiset<std::int32_t>{1, 1, 1, 7}));
}

TEST_F(Shop, changingOnlyTheRemarksRunsNoCascade)
{
    ASSERT_TRUE(loadOrder(1, 101));
    startup::SnapKeysSERVICO(ctx);
    // Only the remarks change, so the snapped and current keys match and the items stay under 101.
    orders.rec.obs = QStringLiteral("Entregar à tarde");
    EXPECT_EQ(startup::TxUpdateSERVICO(ctx, true), 0);
    EXPECT_EQ(keysOf(items).count({1, 101}), 2u);
}

TEST_F(Shop, secondStationChangingTheSamePriceGetsResult2AndTheFirstStationsValues)
{
    // The price row is added outside any transaction and on this station only.
    auto& prices = tables.table(startup::precoTable());
    startup::openTableCounted(ctx, prices);
    prices.rec.codigoRoupa = 1;
    prices.rec.codigoTecido = 2;
    prices.rec.precoBalcao = Decimal<7, 2>::fromRaw(1000).value();
    ASSERT_TRUE(prices.add());

    // A second TableSet with its own sink over the same folder acts as another station, with
    // buffers separate from this one's.
    TableSet otherTables(folder.path());
    ScriptedSink otherSink;
    startup::DataContext other{otherTables, otherSink, halt};
    auto& theirs = otherTables.table(startup::precoTable());
    startup::openTableCounted(other, theirs);

    // Both stations watch and read the same stored row, so each holds the version from before
    // either write.
    prices.watch();
    ASSERT_TRUE(prices.getPosition(prices.currentRecord()));
    theirs.watch();
    ASSERT_TRUE(theirs.getPosition(prices.currentRecord()));

    theirs.rec.precoBalcao = Decimal<7, 2>::fromRaw(1200).value();
    EXPECT_EQ(startup::TxUpdatePRECO(other, true), 0);
    prices.rec.precoBalcao = Decimal<7, 2>::fromRaw(1100).value();
    // The other station's 1200 is already stored, so this write loses with 2 and the buffer is
    // refilled from the stored row.
    EXPECT_EQ(startup::TxUpdatePRECO(ctx, true), 2);
    EXPECT_EQ(prices.rec.precoBalcao.raw(), 1200) << "the buffer holds the stored row";
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, QStringLiteral("Registro Não Foi Atualizado")); // message 38

    // Without asking to show: message 15's short text.
    prices.watch();
    ASSERT_TRUE(prices.getPosition(prices.currentRecord()));
    theirs.rec.precoBalcao = Decimal<7, 2>::fromRaw(1300).value();
    theirs.watch();
    ASSERT_TRUE(theirs.getPosition(prices.currentRecord()));
    // The value is set again after the other station's read, so the 1300 it writes is not replaced
    // by the row just read.
    theirs.rec.precoBalcao = Decimal<7, 2>::fromRaw(1300).value();
    EXPECT_EQ(startup::TxUpdatePRECO(other, true), 0);
    prices.rec.precoBalcao = Decimal<7, 2>::fromRaw(900).value();
    // Even with showing off, the conflict still leaves message 15's short text in the sink.
    EXPECT_EQ(startup::TxUpdatePRECO(ctx, false), 2);
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("Este registro foi alterado por outra estação."));
}

TEST_F(Shop, lockHeldPastTheWaitGivesMessage34AndResult1)
{
    TableSet otherTables(folder.path());
    auto& theirs = otherTables.table(startup::clientesTable());
    ASSERT_TRUE(theirs.open());
    // The other station's transaction on CLIENTES stays open for the whole test, so this station's
    // update cannot get its lock.
    Transaction holder(otherTables, {&theirs}, 2000);
    ASSERT_TRUE(holder.status());
    ctx.setTransactionWaitMs(50);   // the other station holds on: no need to wait the full wait

    ASSERT_TRUE(loadClient(1));
    clients.rec.nome = QStringLiteral("ANA MARIA");
    // The update gives up after the 50 wait with result 1 and the composition error message naming
    // the table and the operation.
    EXPECT_EQ(startup::TxUpdateCLIENTES(ctx, true), 1);
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.back().caption, QStringLiteral("Erro de Composição de Transação"));
    EXPECT_TRUE(sink.shown.back().text.contains(QStringLiteral("update transação em CLIENTES")))
        << sink.shown.back().text.toStdString();
}

namespace {

// A second station over the same folder, with its own tables and buffers.
struct OtherStation {
    // Members are initialized in declaration order: the tables and sink before halt, and halt
    // before ctx, which takes all three. The table references come last because they need the
    // opened TableSet.
    TableSet tables;
    ScriptedSink sink;
    startup::ProgramHalt halt{sink, &startup::ProgramHalt::throwHalted};
    startup::DataContext ctx{tables, sink, halt};
    Table<startup::ServicoRecord>& orders = tables.table(startup::servicoTable());
    Table<startup::ItensRecord>& items = tables.table(startup::itensTable());
    Table<startup::PagamentoRecord>& payments = tables.table(startup::pagamentoTable());
    Table<startup::ClientesRecord>& clients = tables.table(startup::clientesTable());

    explicit OtherStation(const QString& folder) : tables(folder)
    {
        for (TableInstance* t : std::initializer_list<TableInstance*>{&orders, &items, &payments, &clients})
            startup::openTableCounted(ctx, *t);
    }

    // A new order with one item and one payment named `what`.
    void book(std::int32_t deliverer, std::int64_t number, std::int32_t client, const QString& what)
    {
        // Each buffer is reset before filling, as in the fixture. This booking adds only one item,
        // so a count of 1 identifies it.
        orders.rec = startup::ServicoRecord{};
        orders.rec.codigoEntregador = deliverer;
        orders.rec.numeroServico = Decimal<9, 0>::fromRaw(number).value();
        orders.rec.codigoCliente = client;
        ASSERT_TRUE(orders.add());
        items.rec = startup::ItensRecord{};
        items.rec.codigoEntregador = deliverer;
        items.rec.numeroServico = Decimal<7, 0>::fromRaw(number).value();
        items.rec.nomeRoupa = what;
        ASSERT_TRUE(items.add());
        payments.rec = startup::PagamentoRecord{};
        payments.rec.codigoEntregador = deliverer;
        payments.rec.numeroServico = Decimal<9, 0>::fromRaw(number).value();
        payments.rec.formaPagamento = what;
        ASSERT_TRUE(payments.add());
    }
};

} // namespace

// This station loaded order 100 (and took its key); the other station renumbered it to 150 and
// booked a new order 100. This station's first save loses (result 2, the form shows order 150),
// the second goes through: it must move no row of the new order 100.
TEST_F(Shop, saveAfterAConflictMovesNoRowOfTheOrderBookedUnderTheOldNumber)
{
    ASSERT_TRUE(loadOrder(1, 100));
    // This station snaps key (1,100) before the other station renumbers the order, so the snap is
    // stale by the time it saves.
    startup::SnapKeysSERVICO(ctx);

    OtherStation other(folder.path());
    other.orders.rec.codigoEntregador = 1;
    other.orders.rec.numeroServico = Decimal<9, 0>::fromRaw(100).value();
    other.orders.watch();
    ASSERT_TRUE(other.orders.get(QStringLiteral("CHAVE_06")));
    startup::SnapKeysSERVICO(other.ctx);
    other.orders.rec.numeroServico = Decimal<9, 0>::fromRaw(150).value();
    ASSERT_EQ(startup::TxUpdateSERVICO(other.ctx, true), 0);
    other.book(1, 100, 2, QStringLiteral("NOVO"));

    orders.rec.obs = QStringLiteral("Entregar à tarde");
    // The first save changes only the remarks and loses with 2. The buffer then shows the order
    // under 150.
    ASSERT_EQ(startup::TxUpdateSERVICO(ctx, true), 2);
    ASSERT_EQ(orders.rec.numeroServico.raw(), 150);
    // The remarks are set again because the conflict refilled the buffer with the stored row.
    orders.rec.obs = QStringLiteral("Entregar à tarde");
    // This save passes, and the checks below pass only if the move starts from 150, not from the
    // snapped 100, whose number now belongs to the new order.
    ASSERT_EQ(startup::TxUpdateSERVICO(ctx, true), 0);

    EXPECT_EQ(keysOf(items).count({1, 150}), 2u) << "the renumbered order's items";
    EXPECT_EQ(keysOf(payments).count({1, 150}), 1u);
    items.rec.codigoEntregador = 1;
    items.rec.numeroServico = Decimal<7, 0>::fromRaw(100).value();
    // Items are looked up by deliverer and number. The one item found must be the new order's
    // "NOVO".
    ASSERT_TRUE(items.get(QStringLiteral("CHAVE_01")));
    EXPECT_EQ(items.rec.nomeRoupa, QStringLiteral("NOVO")) << "the new order 100 keeps its item";
    EXPECT_EQ(keysOf(items).count({1, 100}), 1u);
    EXPECT_EQ(keysOf(payments).count({1, 100}), 1u);
}

// The same with a client: re-coded from 2 to 8 by the other station, which then registers a new
// client 2 with an order of its own.
TEST_F(Shop, saveAfterAConflictMovesNoOrderOfTheClientRegisteredUnderTheOldCode)
{
    ASSERT_TRUE(loadClient(2));
    startup::SnapKeysCLIENTES(ctx);

    OtherStation other(folder.path());
    other.clients.rec.codigo = 2;
    other.clients.watch();
    ASSERT_TRUE(other.clients.get(QStringLiteral("CHAVE_01")));
    startup::SnapKeysCLIENTES(other.ctx);
    other.clients.rec.codigo = 8;
    ASSERT_EQ(startup::TxUpdateCLIENTES(other.ctx, true), 0);
    other.clients.rec = ClientesRecord{};
    other.clients.rec.codigo = 2;
    other.clients.rec.nome = QStringLiteral("CARLA");
    ASSERT_TRUE(other.clients.add());
    // The new client 2's order is (3,200), a key no seeded order uses.
    other.book(3, 200, 2, QStringLiteral("NOVO"));

    clients.rec.nome = QStringLiteral("BETO SOUZA");
    ASSERT_EQ(startup::TxUpdateCLIENTES(ctx, true), 2);
    ASSERT_EQ(clients.rec.codigo, 8u);
    clients.rec.nome = QStringLiteral("BETO SOUZA");
    ASSERT_EQ(startup::TxUpdateCLIENTES(ctx, true), 0);

    using ClientOrder = std::tuple<std::int32_t, std::int32_t, std::int64_t>;
    std::set<ClientOrder> clientOfOrder;
    orders.setPhysical();
    while (orders.next())
        clientOfOrder.insert({orders.rec.codigoCliente, orders.rec.codigoEntregador,
                              orders.rec.numeroServico.raw()});
    // The old client 2's only order (1,102) now points at 8, and the new client 2 keeps order
    // (3,200).
    EXPECT_EQ(clientOfOrder,
              (std::set<ClientOrder>{{1, 1, 100}, {1, 1, 101}, {1, 2, 100}, {8, 1, 102}, {2, 3, 200}}));
}

namespace {

// What the other station did to the order this station holds.
enum class Elsewhere { Nothing, Changed, Deleted, NumberTaken };

// The fixture runs once for each value of Elsewhere, each time on a freshly seeded folder.
struct HeldShop : Shop, ::testing::WithParamInterface<Elsewhere> {};

} // namespace

// The order a form holds (order 100 of deliverer 1, read with watch) written as held: written
// while stored as read (0, the held change moving on, so a second write goes too); changed by
// the other station since (2, told with 38, the buffer as stored and held at that change); and
// deleted there, or deleted and its number booked again (3: nothing written, nothing told, the
// new order untouched). TxUpdateSERVICO goes on answering a deleted record with 1 and message 15.
TEST_P(HeldShop, theHeldOrderIsWrittenOnlyAsHeldAndAGoneOneIsLeftToItsWriterToTell)
{
    const Elsewhere elsewhere = GetParam();
    ASSERT_TRUE(loadOrder(1, 100));
    // The held order is taken from the buffer just read under watch, before the other station
    // acts.
    startup::HeldOrder held = startup::heldOrderAt(orders);
    OtherStation other(folder.path());
    // With Nothing, the other station opens its tables but does not touch the order.
    if (elsewhere != Elsewhere::Nothing) {
        other.orders.rec.codigoEntregador = 1;
        other.orders.rec.numeroServico = Decimal<9, 0>::fromRaw(100).value();
        other.orders.watch();
        ASSERT_TRUE(other.orders.get(QStringLiteral("CHAVE_06")));
        if (elsewhere == Elsewhere::Changed) {
            other.orders.rec.obs = QStringLiteral("Pago na outra estação");
            ASSERT_EQ(startup::TxUpdateSERVICO(other.ctx, true), 0);
        } else {
            // TxDeleteSERVICO on the other station is expected to succeed, and the deleted order's
            // items are counted as gone further down.
            ASSERT_EQ(startup::TxDeleteSERVICO(other.ctx), 0);
            if (elsewhere == Elsewhere::NumberTaken)
                other.book(1, 100, 2, QStringLiteral("NOVO"));
        }
    }
    sink.shown.clear();
    orders.rec.obs = QStringLiteral("Entregar à tarde");
    const int result = startup::TxUpdateHeldSERVICO(ctx, held, true);
    switch (elsewhere) {
    case Elsewhere::Nothing:
        ASSERT_EQ(result, 0);
        EXPECT_TRUE(sink.shown.empty());
        orders.rec.obs = QStringLiteral("Entregar de manhã");
        // A second held write also succeeds, and held.version follows the version now stored.
        EXPECT_EQ(startup::TxUpdateHeldSERVICO(ctx, held, true), 0);
        EXPECT_EQ(held.version, orders.currentVersion());
        return;
    case Elsewhere::Changed:
        ASSERT_EQ(result, 2);
        ASSERT_EQ(sink.texts().size(), 1u);
        EXPECT_TRUE(sink.texts()[0].startsWith(QStringLiteral("Este registro foi alterado")));
        EXPECT_EQ(orders.rec.obs, QStringLiteral("Pago na outra estação"));
        // After the conflict, held carries the version the other station stored, so the next held
        // write succeeds.
        EXPECT_EQ(held.version, orders.currentVersion());
        orders.rec.obs = QStringLiteral("Entregar à tarde");
        EXPECT_EQ(startup::TxUpdateHeldSERVICO(ctx, held, true), 0);
        return;
    case Elsewhere::Deleted:
    case Elsewhere::NumberTaken:
        break;
    }
    // For a deleted order the held write answers 3 and shows nothing, leaving the message to the
    // write below.
    ASSERT_EQ(result, 3);
    EXPECT_TRUE(sink.shown.empty());
    // Only the NumberTaken case has an item under (1,100), the single "NOVO" item the other
    // station booked.
    EXPECT_EQ(keysOf(items).count({1, 100}), elsewhere == Elsewhere::NumberTaken ? 1u : 0u);
    if (elsewhere == Elsewhere::NumberTaken) {
        ASSERT_TRUE(loadOrder(1, 100));
        EXPECT_EQ(orders.rec.codigoCliente, 2) << "the new order 100 as booked";
        EXPECT_TRUE(orders.rec.obs.trimmed().isEmpty());
    }
    // The shared update of a record another station deleted, as before.
    startup::armHeldOrder(orders, held);
    orders.rec.obs = QStringLiteral("Entregar à tarde");
    sink.shown.clear();
    // The ordinary update still answers a deleted record with 1 and one message beginning "Um erro
    // (".
    EXPECT_EQ(startup::TxUpdateSERVICO(ctx, true), 1);
    ASSERT_EQ(sink.texts().size(), 1u);
    EXPECT_TRUE(sink.texts()[0].startsWith(QStringLiteral("Um erro (")));
}

// All four values of Elsewhere are run.
INSTANTIATE_TEST_SUITE_P(Elsewhere, HeldShop,
                         ::testing::Values(Elsewhere::Nothing, Elsewhere::Changed,
                                           Elsewhere::Deleted, Elsewhere::NumberTaken));
