// Reversal, closing of a date, cash withdrawals and the delete guard on real tables, with the
// failures that must leave every row as it was, and two processes taking withdrawal numbers.
#include "orders/followup_rules.h"

#include "orders/order_totals.h"

#include "platform/tables/hooks.h"
#include "startup/held_order.h"
#include "startup/order_marks.h"
#include "tests/orders/followup_fixture.h"

#include <QProcess>

#include <algorithm>
#include <set>

namespace {

using namespace followup_test;
using orders::ClosingOutcome;
using orders::ReversalOutcome;
using platform::DayNumber;
using platform::tables::HookCall;
using platform::tables::Operation;

// Order 1/100 of 58,00 handed over on 80003: 30,00 deposit on 80001, 10,00 on 80002, 18,00
// taken at the hand-over; 1/101 settled without payments; 2/100 another deliverer's order of that number;
// 1/102 open, never handed over; 1/103 open with the day of a hand-over that settled nothing.
struct Reversal : FollowUp {
    void SetUp() override
    {
        auto handedOver = order(1, 100, 1);
        handedOver.dataEntrega = DayNumber{80003};
        handedOver.usuarioEntrega = QStringLiteral("Ana");
        handedOver.valorServico = money("58");
        handedOver.valorPago = money("58");
        auto noPayments = order(1, 101, 1);
        noPayments.dataEntrega = DayNumber{80003};
        auto dayOnly = order(1, 103, 0);
        dayOnly.dataEntrega = DayNumber{80003};
        add(startup::servicoTable(), {handedOver, noPayments, order(2, 100, 1),
                                      order(1, 102, 0), dayOnly});
        add(startup::itensTable(), {garment(1, 100, "TERNO", "1", "58")});
        auto deposit = payment(1, 100, "30", 80001);
        deposit.sinal = QStringLiteral("S");
        auto atHandOver = payment(1, 100, "18", 80003, "Cartão");
        atHandOver.sinal = QStringLiteral("E");
        auto otherDeliverers = payment(2, 100, "7", 80003);
        otherDeliverers.sinal = QStringLiteral("E");
        add(startup::pagamentoTable(), {deposit, payment(1, 100, "10", 80002), atHandOver,
                                        payment(1, 102, "5", 80004), otherDeliverers});
    }
    startup::ServicoRecord stored(std::int32_t deliverer, std::int64_t number)
    {
        for (const auto& o : rows(startup::servicoTable(), "CHAVE_06"))
            if (o.codigoEntregador == deliverer && o.numeroServico.raw() == number)
                return o;
        return {};
    }
    std::vector<std::int32_t> paymentDays()
    {
        std::vector<std::int32_t> days;
        for (const auto& p : rows(startup::pagamentoTable()))
            days.push_back(p.dataPagamento.value);
        return days;
    }
};

// The hand-over is undone as a whole: no delivery date nor operator, the payment taken at it
// gone, the others kept with their dates, the stored totals what is still held.
TEST_F(Reversal, undoesTheHandOverAndKeepsTheMoneyStillHeld)
{
    const auto result = orders::reverseOrder(data(), 1, 100);
    EXPECT_EQ(result.outcome, ReversalOutcome::Reversed);
    EXPECT_EQ(result.paymentsRemoved, 1);
    const auto o = stored(1, 100);
    EXPECT_EQ(o.baixaServico, 0);
    EXPECT_EQ(o.estorno.trimmed(), QStringLiteral("E"));
    EXPECT_TRUE(o.dataEntrega.isNull());
    EXPECT_TRUE(o.usuarioEntrega.trimmed().isEmpty());
    EXPECT_EQ(o.valorServico, money("58"));
    EXPECT_EQ(o.valorPago, money("40"));
    EXPECT_EQ(o.valorDeve, money("18"));
    EXPECT_EQ(stored(2, 100).baixaServico, 1) << "another deliverer's order of that number";
    EXPECT_EQ(paymentDays(), (std::vector<std::int32_t>{80001, 80002, 80004, 80003}));

    // A settled order without payments opens again; the same order again has nothing left to
    // undo.
    EXPECT_EQ(orders::reverseOrder(data(), 1, 101).outcome, ReversalOutcome::Reversed);
    EXPECT_EQ(stored(1, 101).baixaServico, 0);
    EXPECT_EQ(orders::reverseOrder(data(), 1, 100).outcome, ReversalOutcome::NotHandedOver);
    for (const auto* t : {&startup::servicoTable().decl(), &startup::pagamentoTable().decl(),
                          &startup::fechamentoTable().decl()})
        EXPECT_EQ(context->tables().useCounter(*t), 0);
}

// A cancelled order reversed is open again and no longer carries the cancellation's remark, so
// it is not taken for a cancelled one once it is delivered later.
TEST_F(Reversal, aCancelledOrderReopenedLosesItsCancellation)
{
    auto& servico = context->useTable(startup::servicoTable());
    servico.rec = order(1, 101);
    ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06")));
    orders::cancelOrder(servico.rec, QStringLiteral("Ana"), DayNumber{80005});
    ASSERT_TRUE(servico.put());
    context->releaseTable(servico);
    ASSERT_TRUE(startup::isCancelledOrder(stored(1, 101)));
    EXPECT_EQ(orders::reverseOrder(data(), 1, 101).outcome, ReversalOutcome::Reversed);
    const auto reopened = stored(1, 101);
    EXPECT_EQ(reopened.baixaServico, 0);
    EXPECT_TRUE(reopened.obs.trimmed().isEmpty());
    EXPECT_FALSE(startup::isCancelledOrder(reopened));
}

// An order a hand-over left open only loses the day of that hand-over: it was never settled, so
// it is not marked as reversed; a settled one is.
TEST_F(Reversal, anOrderNeverSettledOnlyLosesItsHandOverDay)
{
    const auto dayOnly = orders::reverseOrder(data(), 1, 103);
    EXPECT_EQ(dayOnly.outcome, ReversalOutcome::Reversed);
    EXPECT_FALSE(dayOnly.wasSettled);
    const auto o = stored(1, 103);
    EXPECT_EQ(o.baixaServico, 0);
    EXPECT_TRUE(o.dataEntrega.isNull());
    EXPECT_TRUE(o.estorno.trimmed().isEmpty());
    EXPECT_TRUE(orders::reverseOrder(data(), 1, 100).wasSettled);
}

TEST_F(Reversal, aMissingOrOpenOrderWritesNothing)
{
    EXPECT_EQ(orders::reverseOrder(data(), 1, 999).outcome, ReversalOutcome::OrderNotFound);
    EXPECT_EQ(orders::reverseOrder(data(), 3, 100).outcome, ReversalOutcome::OrderNotFound);
    EXPECT_EQ(orders::reverseOrder(data(), 1, 102).outcome, ReversalOutcome::NotHandedOver);
    EXPECT_TRUE(stored(1, 102).estorno.trimmed().isEmpty());
    EXPECT_EQ(paymentDays(), (std::vector<std::int32_t>{80001, 80002, 80003, 80004, 80003}));
}

// A hand-over made on a closed day, or money taken at it on a closed day, stays.
TEST_F(Reversal, aHandOverOnAClosedDateIsNotReversed)
{
    struct Case {
        std::int32_t closed;
        std::int32_t handOverDay;
        const char* named;
    };
    for (const Case c : {Case{80003, 80003, "12/01/2020"}, Case{80003, 80005, "12/01/2020"}}) {
        SCOPED_TRACE(c.handOverDay);
        auto& servico = context->useTable(startup::servicoTable());
        servico.rec = order(1, 100);
        ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06")));
        servico.rec.dataEntrega = DayNumber{c.handOverDay};
        ASSERT_TRUE(servico.put());
        context->releaseTable(servico);
        (void)orders::closeDate(data(), DayNumber{c.closed});
        const auto result = orders::reverseOrder(data(), 1, 100);
        EXPECT_EQ(result.outcome, ReversalOutcome::ClosedDate);
        EXPECT_EQ(result.refusal,
                  QStringLiteral("Movimento de %1 não pode ser alterado. Se encontra fechado")
                      .arg(QString::fromLatin1(c.named)));
        EXPECT_EQ(stored(1, 100).baixaServico, 1);
        EXPECT_EQ(paymentDays(), (std::vector<std::int32_t>{80001, 80002, 80003, 80004, 80003}));
    }
}

// A write that fails, on either table, leaves both rows as they were and says which table.
TEST_F(Reversal, aFailedWriteLeavesOrderAndPaymentAsTheyWere)
{
    struct Case {
        const char* table;
        const char* named;
        Operation op;
    };
    for (const Case c : {Case{"SERVICO", "SERVIÇO", Operation::Put},
                         Case{"PAGAMENTO", "PAGAMENTO", Operation::Delete}}) {
        SCOPED_TRACE(c.table);
        failAt(program.app, QString::fromLatin1(c.table), c.op);
        const auto result = orders::reverseOrder(data(), 1, 100);
        program.app.tableHooks->clear(QString::fromLatin1(c.table));
        EXPECT_EQ(result.outcome, ReversalOutcome::Failed);
        EXPECT_EQ(result.table, QString::fromUtf8(c.named));
        EXPECT_FALSE(result.status);
        EXPECT_EQ(stored(1, 100).baixaServico, 1);
        EXPECT_TRUE(stored(1, 100).estorno.trimmed().isEmpty());
        EXPECT_EQ(stored(1, 100).dataEntrega, DayNumber{80003});
        EXPECT_EQ(paymentDays().size(), 5u);
    }
}

// Another station in the middle of its own change holds the files: the reversal gives up after
// its wait, having written nothing.
TEST_F(Reversal, aStationHoldingTheFilesMakesItGiveUpWithoutWriting)
{
    shell::ProcedureContext other(program.app);
    auto& servico = other.useTable(startup::servicoTable());
    auto& pagamento = other.useTable(startup::pagamentoTable());
    {
        platform::tables::Transaction held(other.tables(), {&servico, &pagamento}, 2000);
        ASSERT_TRUE(held.status());
        data().setTransactionWaitMs(200);
        const auto result = orders::reverseOrder(data(), 1, 100);
        EXPECT_NE(result.outcome, ReversalOutcome::Reversed);
        EXPECT_FALSE(result.status);
    }
    other.releaseTable(pagamento);
    other.releaseTable(servico);
    EXPECT_EQ(stored(1, 100).baixaServico, 1);
    EXPECT_EQ(paymentDays().size(), 5u);
}

// ---- Closing of a date ------------------------------------------------------------------------

TEST_F(FollowUp, aDateIsClosedOnceAndDayZeroNever)
{
    struct Case {
        std::int32_t day;
        ClosingOutcome outcome;
    };
    const Case cases[] = {{80100, ClosingOutcome::Closed},
                          {80100, ClosingOutcome::AlreadyClosed},
                          {80101, ClosingOutcome::Closed},
                          {0, ClosingOutcome::EmptyDate},
                          {80099, ClosingOutcome::Closed}};
    for (const Case& c : cases)
        EXPECT_EQ(orders::closeDate(data(), DayNumber{c.day}).outcome, c.outcome) << c.day;
    const auto stored = all(startup::fechamentoTable());
    std::multiset<std::int32_t> days;
    for (const auto& f : stored) {
        days.insert(f.dataFechamento.value);
        EXPECT_TRUE(f.mesAno.trimmed().isEmpty());
    }
    EXPECT_EQ(days, (std::multiset<std::int32_t>{80099, 80100, 80101}));
    for (const std::int32_t day : {80099, 80100, 0, 80102}) {
        bool closed = true;
        ASSERT_TRUE(orders::isClosedDate(data(), DayNumber{day}, closed));
        EXPECT_EQ(closed, day == 80099 || day == 80100) << day;
    }
}

TEST_F(FollowUp, aFailedClosingAddsNothing)
{
    failAt(program.app, QStringLiteral("FECHAMENTO"), Operation::Add);
    const auto result = orders::closeDate(data(), DayNumber{80100});
    program.app.tableHooks->clear(QStringLiteral("FECHAMENTO"));
    EXPECT_EQ(result.outcome, ClosingOutcome::Failed);
    EXPECT_FALSE(result.status);
    EXPECT_TRUE(all(startup::fechamentoTable()).empty());
    EXPECT_EQ(orders::closeDate(data(), DayNumber{80100}).outcome, ClosingOutcome::Closed);
}

// ---- The delete guard -------------------------------------------------------------------------

TEST_F(FollowUp, anOrderWithItsReceiptOrOnAClosedDateIsNotDeleted)
{
    auto receipt = order(1, 10, 1);
    receipt.reciboEmitido = 1;
    auto enteredClosed = order(1, 11, 1);
    enteredClosed.dataLancamento = DayNumber{80100};
    auto paidClosed = order(1, 12, 1);
    paidClosed.dataLancamento = DayNumber{80090};
    auto free = order(1, 13, 1);
    free.dataLancamento = DayNumber{80090};
    add(startup::pagamentoTable(), {payment(1, 12, "5", 80095), payment(1, 12, "5", 80100),
                                    payment(1, 13, "5", 80095), payment(1, 14, "5", 80100)});
    ASSERT_EQ(orders::closeDate(data(), DayNumber{80100}).outcome, ClosingOutcome::Closed);
    const QString receiptText = QStringLiteral("Recibo já foi emitido. Não pode ser excluído");
    const QString closedText =
        QStringLiteral("Movimento de 18/04/2020 não pode ser alterado. Se encontra fechado");
    EXPECT_EQ(orders::orderDeleteRefusal(data(), receipt), receiptText);
    EXPECT_EQ(orders::orderDeleteRefusal(data(), enteredClosed), closedText);
    EXPECT_EQ(orders::orderDeleteRefusal(data(), paidClosed), closedText);
    EXPECT_TRUE(orders::orderDeleteRefusal(data(), free).isEmpty())
        << "the next order's payment on the closed date is not this order's";
}

// The delete's question of an order with payments names each (its form, amount, date and the
// deposit's mark, a withdrawal given back too) and their total, in the shop's money; an order
// without payments has none (the stock question is asked); past ten, the rest are counted.
TEST_F(FollowUp, theDeleteQuestionNamesThePaymentsAndTheirTotal)
{
    auto deposit = payment(1, 30, "5", 80100);
    deposit.sinal = QStringLiteral("S");
    add(startup::pagamentoTable(), {deposit, payment(1, 30, "11,80", 80100),
                                    payment(1, 30, "14,50", 80101, "Cartão"),
                                    payment(1, 31, "1234,5", 80100),
                                    payment(1, 31, "-1234,5", 80101, "SANGRIA"),
                                    payment(1, 33, "2", 80100)});
    std::vector<startup::PagamentoRecord> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(payment(1, 34, "1", 80100));
    add(startup::pagamentoTable(), many);
    const QString ending = QStringLiteral("Esse dinheiro deixa de constar em \"Notas Pagas\".\n"
                                          "Ok exclui a nota e os pagamentos; Cancela mantém tudo.");
    const QString tenOfMany = QStringLiteral("    Dinheiro 1,00 em 18/04/2020\n").repeated(10);
    struct Case {
        std::int64_t number;
        QString question;
    };
    const Case cases[] = {
        {30, QStringLiteral("Você selecionou excluir a nota 30. Os 3 pagamentos dela serão "
                            "excluídos junto:\n"
                            "    Dinheiro 5,00 em 18/04/2020 (sinal)\n"
                            "    Dinheiro 11,80 em 18/04/2020\n"
                            "    Cartão 14,50 em 19/04/2020\n"
                            "Total dos pagamentos: 31,30\n\n")
                 + ending},
        {31, QStringLiteral("Você selecionou excluir a nota 31. Os 2 pagamentos dela serão "
                            "excluídos junto:\n"
                            "    Dinheiro 1.234,50 em 18/04/2020\n"
                            "    SANGRIA -1.234,50 em 19/04/2020\n"
                            "Total dos pagamentos: 0,00\n\n")
                 + ending},
        {32, QString()},
        {33, QStringLiteral("Você selecionou excluir a nota 33. O pagamento dela será excluído "
                            "junto:\n"
                            "    Dinheiro 2,00 em 18/04/2020\n"
                            "Total dos pagamentos: 2,00\n\n")
                 + ending},
        {34, QStringLiteral("Você selecionou excluir a nota 34. Os 12 pagamentos dela serão "
                            "excluídos junto:\n")
                 + tenOfMany
                 + QStringLiteral("    e mais 2 pagamentos\nTotal dos pagamentos: 12,00\n\n")
                 + ending},
    };
    for (const Case& c : cases) {
        QString question = QStringLiteral("?");
        EXPECT_TRUE(orders::orderDeleteQuestion(data(), order(1, c.number), question))
            << c.number;
        EXPECT_EQ(question, c.question) << c.number;
    }
    EXPECT_EQ(context->tables().useCounter(startup::pagamentoTable().decl()), 0);
}

// ---- Deleting an order -------------------------------------------------------------------------

// Order 1/20 with two garments and two payments, and order 1/21 with one of each, which no
// delete of 1/20 touches.
struct OrderDelete : FollowUp {
    void SetUp() override
    {
        add(startup::servicoTable(), {order(1, 20), order(1, 21)});
        add(startup::itensTable(), {garment(1, 20, "TERNO", "1", "30"),
                                    garment(1, 20, "CALCA", "1", "20"),
                                    garment(1, 21, "SAIA", "1", "10")});
        add(startup::pagamentoTable(), {payment(1, 20, "10", 80001), payment(1, 20, "5", 80002),
                                        payment(1, 21, "5", 80002)});
    }
    // The order 1/`number` as a form holds it once read.
    startup::HeldOrder held(std::int64_t number)
    {
        auto& servico = context->useTable(startup::servicoTable());
        startup::HeldOrder order;
        if (servico.setKeyFrom(QStringLiteral("CHAVE_06"),
                               {platform::tables::Value(std::int64_t{1}),
                                platform::tables::Value(number)})
            && servico.next())
            order = startup::heldOrderAt(servico);
        context->releaseTable(servico);
        return order;
    }
    // How many orders, garments and payments of number 1/`number` are stored.
    std::vector<std::size_t> stored(std::int64_t number)
    {
        std::vector<std::size_t> counts(3, 0);
        for (const auto& o : rows(startup::servicoTable(), "CHAVE_06"))
            counts[0] += o.numeroServico.raw() == number;
        for (const auto& i : rows(startup::itensTable()))
            counts[1] += i.numeroServico.raw() == number;
        for (const auto& p : rows(startup::pagamentoTable()))
            counts[2] += p.numeroServico.raw() == number;
        return counts;
    }
};

// A delete that fails anywhere, the order's own removal after its garments and payments went
// included, leaves the order with all its rows and says which table failed.
TEST_F(OrderDelete, aFailedDeleteKeepsTheOrderWithItsGarmentsAndPayments)
{
    for (const char* table : {"SERVICO", "PAGAMENTO", "ITENS"}) {
        SCOPED_TRACE(table);
        const startup::HeldOrder order = held(20);
        ASSERT_TRUE(order.held());
        failAt(program.app, QString::fromLatin1(table), Operation::Delete);
        const auto result = orders::deleteHeldOrder(data(), order);
        program.app.tableHooks->clear(QString::fromLatin1(table));
        EXPECT_EQ(result.outcome, orders::OrderDeleteOutcome::Failed);
        EXPECT_EQ(result.table, QString::fromLatin1(table));
        EXPECT_FALSE(result.status);
        EXPECT_EQ(stored(20), (std::vector<std::size_t>{1, 2, 2}));
    }
    EXPECT_EQ(orders::deleteHeldOrder(data(), held(20)).outcome,
              orders::OrderDeleteOutcome::Deleted);
    EXPECT_EQ(stored(20), (std::vector<std::size_t>{0, 0, 0}));
    EXPECT_EQ(stored(21), (std::vector<std::size_t>{1, 1, 1}));
}

// Another station in the middle of its own change holds the orders: the delete gives up after
// its wait without deleting anything, and says it was the transaction that could not start.
TEST_F(OrderDelete, aStationHoldingTheOrdersMakesItGiveUpWithoutDeleting)
{
    const startup::HeldOrder order = held(20);
    ASSERT_TRUE(order.held());
    shell::ProcedureContext other(program.app);
    auto& servico = other.useTable(startup::servicoTable());
    {
        platform::tables::Transaction holding(other.tables(), {&servico}, 2000);
        ASSERT_TRUE(holding.status());
        data().setTransactionWaitMs(200);
        const auto result = orders::deleteHeldOrder(data(), order);
        EXPECT_EQ(result.outcome, orders::OrderDeleteOutcome::TransactionFailed);
        EXPECT_FALSE(result.status);
    }
    other.releaseTable(servico);
    EXPECT_EQ(stored(20), (std::vector<std::size_t>{1, 2, 2}));
}

// ---- Cash withdrawals -------------------------------------------------------------------------

TEST(Withdrawal, numbersAndAmounts)
{
    EXPECT_EQ(orders::nextWithdrawalNumber(0), 90000001);
    EXPECT_EQ(orders::nextWithdrawalNumber(90000001), 90000002);
    EXPECT_EQ(orders::nextWithdrawalNumber(5), 6);
    struct Case {
        const char* typed;
        const char* stored;
    };
    for (const Case c : {Case{"50", "-50"}, Case{"-50", "-50"}, Case{"0", "0"},
                         Case{"0,01", "-0,01"}}) {
        EXPECT_EQ(orders::withdrawalAmount(money(c.typed)), money(c.stored)) << c.typed;
    }
    startup::PagamentoRecord row;
    row.formaPagamento = QStringLiteral("SANGRIA   ");
    EXPECT_TRUE(orders::isWithdrawal(row));
    row.formaPagamento = QStringLiteral("Sangria");
    EXPECT_FALSE(orders::isWithdrawal(row));
}

struct Withdrawals : FollowUp {
    std::int64_t counter()
    {
        const auto settings = all(startup::usuarioTable());
        return settings.empty() ? -1 : settings.front().numSangria.raw();
    }
    platform::tables::Status take(const char* amount, std::int64_t& number)
    {
        auto& pagamento = context->tables().table(startup::pagamentoTable());
        orders::primeWithdrawal(pagamento.rec, orders::proposedWithdrawalNumber(data()),
                                DayNumber{80100});
        pagamento.rec.valorParcela = orders::withdrawalAmount(money(amount));
        const auto s = orders::addWithdrawal(data(), pagamento);
        number = pagamento.rec.numeroServico.raw();
        return s;
    }
};

// The first withdrawal ever gets 90000001 (a shop without its settings record gets one holding
// the counter); the counter follows every withdrawal.
TEST_F(Withdrawals, theCounterNumbersEveryWithdrawal)
{
    std::int64_t number = 0;
    ASSERT_TRUE(take("50", number));
    EXPECT_EQ(number, 90000001);
    EXPECT_EQ(counter(), 90000001);
    ASSERT_TRUE(take("20", number));
    EXPECT_EQ(number, 90000002);
    EXPECT_EQ(counter(), 90000002);
    const auto stored = rows(startup::pagamentoTable());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].valorParcela, money("-50"));
    EXPECT_EQ(stored[0].formaPagamento.trimmed(), QStringLiteral("SANGRIA"));
    EXPECT_EQ(stored[0].codigoEntregador, 1);
    EXPECT_EQ(all(startup::usuarioTable()).size(), 1u);
}

// The settings record keeps its other values; a number taken by another station since the form
// proposed one is not taken again.
TEST_F(Withdrawals, theNumberIsTheCountersAtTheSave)
{
    startup::UsuarioRecord settings;
    settings.usuarioEmpresa = QStringLiteral("Lavanderia");
    settings.numSangria = *platform::Decimal<13, 0>::fromRaw(90000041);
    add(startup::usuarioTable(), {settings});
    auto& pagamento = context->tables().table(startup::pagamentoTable());
    orders::primeWithdrawal(pagamento.rec, orders::proposedWithdrawalNumber(data()),
                            DayNumber{80100});
    EXPECT_EQ(pagamento.rec.numeroServico.raw(), 90000042);
    {
        shell::ProcedureContext other(program.app);
        auto& theirs = other.tables().table(startup::pagamentoTable());
        orders::primeWithdrawal(theirs.rec, 0, DayNumber{80100});
        ASSERT_TRUE(orders::addWithdrawal(other.data(), theirs));
        EXPECT_EQ(theirs.rec.numeroServico.raw(), 90000042);
    }
    ASSERT_TRUE(orders::addWithdrawal(data(), pagamento));
    EXPECT_EQ(pagamento.rec.numeroServico.raw(), 90000043);
    EXPECT_EQ(counter(), 90000043);
    EXPECT_EQ(all(startup::usuarioTable()).front().usuarioEmpresa.trimmed(),
              QStringLiteral("Lavanderia"));
}

// A row that cannot be added leaves the counter where it was: no number is lost or used.
TEST_F(Withdrawals, aFailedAddLeavesTheCounterAndTheTable)
{
    std::int64_t number = 0;
    ASSERT_TRUE(take("10", number));
    failAt(program.app, QStringLiteral("PAGAMENTO"), Operation::Add);
    EXPECT_FALSE(take("10", number));
    program.app.tableHooks->clear(QStringLiteral("PAGAMENTO"));
    EXPECT_EQ(number, 90000002) << "the row keeps the number it was proposed";
    EXPECT_EQ(counter(), 90000001);
    EXPECT_EQ(rows(startup::pagamentoTable()).size(), 1u);
    ASSERT_TRUE(take("10", number));
    EXPECT_EQ(number, 90000002);
}

// Two processes record withdrawals at once, round after round: every number is taken once,
// the numbers have no gap and the counter stands on the last.
TEST_F(Withdrawals, twoStationsNeverShareANumber)
{
    constexpr int PerStation = 12;
    // The files exist before the stations start: creating them is not what is tested.
    context->releaseTable(context->useTable(startup::usuarioTable()));
    context->releaseTable(context->useTable(startup::pagamentoTable()));
    std::set<std::int64_t> taken;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<QProcess>> stations;
        for (int s = 0; s < 2; ++s) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(FOLLOWUP_CHILD),
                     {program.app.folders.data, QString::number(PerStation)});
            ASSERT_TRUE(p->waitForStarted(5000));
            stations.push_back(std::move(p));
        }
        for (auto& p : stations) {
            ASSERT_TRUE(p->waitForFinished(60000));
            ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().data();
            for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
                if (!line.startsWith("took "))
                    continue;
                EXPECT_TRUE(taken.insert(line.mid(5).toLongLong()).second)
                    << "number " << line.mid(5).data() << " taken twice, round " << round;
            }
        }
    }
    ASSERT_EQ(taken.size(), 3u * 2 * PerStation);
    EXPECT_EQ(*taken.begin(), 90000001);
    EXPECT_EQ(*taken.rbegin(), 90000000 + std::int64_t(taken.size()));
    EXPECT_EQ(counter(), *taken.rbegin());
    EXPECT_EQ(rows(startup::pagamentoTable()).size(), taken.size());
}

} // namespace
