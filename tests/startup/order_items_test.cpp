// The item walk of an order on real SERVICO and ITENS rows: each order's items in key order and
// no other's, the item text, an order number too wide for ITENS, and a read that fails.

#include "startup/order_items.h"
#include "startup/order_marks.h"

#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "tests/support/table_folder.h"
#include "tests/support/table_rows.h"

#include <gtest/gtest.h>

using startup::OrderItems;
using startup::ItensRecord;
using startup::ServicoRecord;

namespace {

ServicoRecord order(std::int32_t deliverer, std::int64_t number, const QString& client)
{
    ServicoRecord s;
    s.codigoEntregador = deliverer;
    s.numeroServico = *platform::Decimal<9, 0>::fromInteger(number);
    s.nomeCliente = client;
    s.tipoColeta = QStringLiteral("B");
    return s;
}

ItensRecord item(std::int32_t deliverer, std::int64_t number, const QString& roupa,
                 const QString& tecido, const QString& cor)
{
    ItensRecord i;
    i.codigoEntregador = deliverer;
    i.numeroServico = *platform::Decimal<7, 0>::fromInteger(number);
    i.nomeRoupa = roupa;
    i.nomeTecido = tecido;
    i.nomeCor = cor;
    i.quantidade = *platform::Decimal<7, 2>::fromInteger(1);
    i.atividade = QStringLiteral("L/P");
    return i;
}

class OrderItemsTest : public test_support::TableFolder {
protected:
    void SetUp() override
    {
        // Order 100 of deliverer 1 and order 100 of deliverer 2 share a number; order 102 has
        // no item; order 10000100 is wider than ITENS holds, and cut to 7 digits it would be
        // order 100. Items are written out of order, interleaved.
        const std::vector<ServicoRecord> orders{
            order(1, 100, QStringLiteral("Maria da Conceição")),
            order(1, 101, QStringLiteral("João Gonçalves")),
            order(2, 100, QStringLiteral("Inês Araújo")),
            order(1, 102, QStringLiteral("Sebastião Leão")),
            order(1, 10000100, QStringLiteral("Fátima Simões"))};
        const std::vector<ItensRecord> items{
            item(2, 100, QStringLiteral("Toalha de mesa"), QStringLiteral("Linho"),
                 QStringLiteral("Branco")),
            item(1, 100, QStringLiteral("Calça"), QStringLiteral("Algodão"),
                 QStringLiteral("Azul-marinho")),
            item(1, 101, QStringLiteral("Camisa social"), QStringLiteral("Seda"),
                 QStringLiteral("Bege")),
            item(1, 100, QStringLiteral("Vestido noiva"), QStringLiteral("Crepe de seda"),
                 QStringLiteral("Verde-musgo")),
            item(1, 99, QStringLiteral("Saia"), QStringLiteral("Lã"),
                 QStringLiteral("Preto")),
            item(1, 100, QStringLiteral("Paletó"), QStringLiteral("Lã fria"),
                 QStringLiteral("Cinza")),
            item(2, 100, QStringLiteral("Lençol casal"), QStringLiteral("Percal"),
                 QStringLiteral("Creme"))};
        ASSERT_TRUE(test_support::addRows(created(startup::servicoTable()), orders));
        ASSERT_TRUE(test_support::addRows(created(startup::itensTable()), items));
    }

    // The item texts of the order, walked as a list prints them.
    QStringList walk(OrderItems& items, const ServicoRecord& o, OrderItems::Step& last)
    {
        QStringList texts;
        items.start(o);
        while ((last = items.next()) == OrderItems::Step::Item)
            texts << startup::itemText(itens().rec);
        return texts;
    }

    platform::tables::Table<ItensRecord>& itens() { return set.table(startup::itensTable()); }
};

TEST_F(OrderItemsTest, walksEachOrdersOwnItemsInKeyOrderAndNoOther)
{
    struct Case {
        ServicoRecord order;
        QStringList texts;
    };
    const Case cases[] = {
        {order(1, 100, {}),
         // Garment, fabric and colour, one blank between them, cut to 30 characters.
         {QStringLiteral("Calça Algodão Azul-marinho"),
          QStringLiteral("Vestido noiva Crepe de seda Ve"),
          QStringLiteral("Paletó Lã fria Cinza")}},
        {order(1, 101, {}), {QStringLiteral("Camisa social Seda Bege")}},
        {order(2, 100, {}),
         {QStringLiteral("Toalha de mesa Linho Branco"),
          QStringLiteral("Lençol casal Percal Creme")}},
        {order(1, 102, {}), {}},
        {order(1, 10000100, {}), {}},
        {order(3, 100, {}), {}},
    };
    OrderItems items(itens());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.numeroServico.raw());
        OrderItems::Step last = OrderItems::Step::Item;
        EXPECT_EQ(walk(items, c.order, last), c.texts);
        EXPECT_EQ(last, OrderItems::Step::End);
        EXPECT_TRUE(items.status());
    }
}

TEST_F(OrderItemsTest, aReadThatFailsIsToldApartFromTheEndOfTheItems)
{
    OrderItems items(itens());
    itens().close();   // closed: nothing can be read
    OrderItems::Step last = OrderItems::Step::Item;
    EXPECT_TRUE(walk(items, order(1, 100, {}), last).isEmpty());
    EXPECT_EQ(last, OrderItems::Step::Failed);
    EXPECT_FALSE(items.status());
}

} // namespace

// A cancelled order among the settled ones: the cancellation's remark, or settled short of its
// total; a delivery (paid in full, above it, or an order of total 0) is not; an open order never.
TEST(OrderMarks, aCancelledOrderIsToldFromADeliveredOne)
{
    struct Case {
        std::uint8_t baixa;
        const char* total;
        const char* paid;
        QString obs;
        bool cancelled;
    };
    const Case cases[] = {
        {1, "70,90", "20", startup::cancelRemark(QStringLiteral("Ana")), true},
        {1, "70,90", "70,90", startup::cancelRemark(QStringLiteral("Ana")), true},
        {1, "70,90", "20", QString(), true},
        {1, "70,90", "70,90", QString(), false},
        {1, "70,90", "70,90", QStringLiteral("Cliente pediu embalagem"), false},
        {1, "45,90", "50", QString(), false},
        {1, "0", "0", QString(), false},
        {0, "70,90", "20", startup::cancelRemark(QStringLiteral("Ana")), false},
    };
    for (const auto& c : cases) {
        ServicoRecord o = order(1, 10, QStringLiteral("BIA"));
        o.baixaServico = c.baixa;
        o.valorServico = *platform::Decimal<9, 2>::parse(c.total);
        o.valorPago = *platform::Decimal<9, 2>::parse(c.paid);
        o.obs = c.obs;
        EXPECT_EQ(startup::isCancelledOrder(o), c.cancelled) << c.total << " " << c.paid;
    }
    EXPECT_EQ(startup::cancelRemark(QStringLiteral("Ana")),
              QStringLiteral("Movimento baixado pelo uso da Tecla F6. Operador: Ana"));
    EXPECT_EQ(startup::cancelledMark(), QStringLiteral("CANCELADA"));
}

// Paid in full: the payments reach the total, or pass it once a garment was taken off a paid
// order; an order of total 0 is never paid in full.
TEST(OrderMarks, anOrderPaidAboveItsTotalIsPaidInFull)
{
    const struct {
        const char* total;
        const char* paid;
        bool paidInFull;
    } cases[] = {
        {"70,90", "70,90", true}, {"45,90", "50", true}, {"70,90", "70,89", false},
        {"0", "0", false},        {"0", "5", false},
    };
    for (const auto& c : cases) {
        ServicoRecord o = order(1, 10, QStringLiteral("BIA"));
        o.valorServico = *platform::Decimal<9, 2>::parse(c.total);
        o.valorPago = *platform::Decimal<9, 2>::parse(c.paid);
        EXPECT_EQ(startup::isPaidInFull(o), c.paidInFull) << c.total << " " << c.paid;
    }
}
