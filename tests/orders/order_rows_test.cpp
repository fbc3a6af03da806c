// Garments and payments written with their order's totals, the closed dates that protect a
// day's movement, and the one recount of the open orders' totals, on real tables.
#include "orders/closed_dates.h"
#include "orders/followup_rules.h"
#include "orders/order_rows.h"

#include "startup/integrity.h"
#include "startup/order_marks.h"
#include "tests/orders/followup_fixture.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

using namespace followup_test;
using orders::OrderRowKind;
using orders::RowWriteOutcome;
using platform::DayNumber;
using platform::tables::Operation;

QString closedText(const char* day)
{
    return QStringLiteral("Movimento de %1 não pode ser alterado. Se encontra fechado")
        .arg(QString::fromLatin1(day));
}

// Order 1/50 taken on 80100 (18/04/2020), order 1/51 taken on 80110 (28/04/2020); the second
// holds totals that its rows do not give.
struct OrderRows : FollowUp {
    void SetUp() override
    {
        auto closedDay = order(1, 50);
        closedDay.dataLancamento = DayNumber{80100};
        auto openDay = order(1, 51);
        openDay.dataLancamento = DayNumber{80110};
        openDay.valorServico = money("99");
        add(startup::servicoTable(), {closedDay, openDay});
    }
    startup::ServicoRecord stored(std::int64_t number)
    {
        for (const auto& o : rows(startup::servicoTable(), "CHAVE_06"))
            if (o.numeroServico.raw() == number)
                return o;
        return {};
    }
    // The order's stored total, paid and owed, as the browse shows them.
    std::vector<QString> totals(std::int64_t number)
    {
        const auto o = stored(number);
        return {QString::fromStdString(o.valorServico.toPlainText()),
                QString::fromStdString(o.valorPago.toPlainText()),
                QString::fromStdString(o.valorDeve.toPlainText())};
    }
    // The row that `pick` chooses read (watched) into the context's buffer of `def`, held there
    // (the table in use) until writeHeld writes it; false when there is no such row.
    template <class R>
    bool hold(const platform::tables::TableDef<R>& def,
              const std::function<bool(const R&)>& pick)
    {
        auto& t = context->useTable(def);
        EXPECT_TRUE(t.setKey(QStringLiteral("CHAVE_01")));
        for (;;) {
            t.watch();
            if (!t.next()) {
                ADD_FAILURE() << "no such row";
                context->releaseTable(t);
                return false;
            }
            if (pick(t.rec))
                return true;
        }
    }
    // Runs `write` with the row held in the context's buffer of `def` (hold); `edit` changes
    // the buffer first.
    template <class R>
    orders::RowWriteResult writeHeld(const platform::tables::TableDef<R>& def,
                                     const std::function<void(R&)>& edit,
                                     orders::RowWriteResult (*write)(startup::DataContext&,
                                                                     OrderRowKind,
                                                                     startup::HeldOrder*),
                                     OrderRowKind kind)
    {
        auto& t = context->tables().table(def);
        if (edit)
            edit(t.rec);
        const auto r = write(data(), kind, &form);
        context->releaseTable(t);
        return r;
    }
    // Runs `write` with the row that `pick` chooses (watched) in the context's buffer of `def`;
    // `edit` changes the buffer first.
    template <class R>
    orders::RowWriteResult onRow(const platform::tables::TableDef<R>& def,
                                 const std::function<bool(const R&)>& pick,
                                 const std::function<void(R&)>& edit,
                                 orders::RowWriteResult (*write)(startup::DataContext&,
                                                                 OrderRowKind,
                                                                 startup::HeldOrder*),
                                 OrderRowKind kind)
    {
        if (!hold(def, pick))
            return {};
        return writeHeld(def, edit, write, kind);
    }
    template <class R>
    orders::RowWriteResult added(const platform::tables::TableDef<R>& def, const R& row,
                                 OrderRowKind kind)
    {
        auto& t = context->useTable(def);
        t.rec = row;
        const auto r = orders::addOrderRow(data(), kind, &form);
        context->releaseTable(t);
        return r;
    }
    orders::RowWriteResult addGarment(std::int64_t number, const char* total)
    {
        return added(startup::itensTable(), garment(1, number, "CALCA", "1", total),
                     OrderRowKind::Garment);
    }
    orders::RowWriteResult addPayment(std::int64_t number, const char* value, std::int32_t day)
    {
        return added(startup::pagamentoTable(), payment(1, number, value, day),
                     OrderRowKind::Payment);
    }
    // The order the form of this context holds (its read of the order), once it read one.
    startup::HeldOrder form;
};

// Each write leaves the order's stored totals as its rows give them: the browse never shows an
// old total or paid amount.
TEST_F(OrderRows, everyGarmentOrPaymentWriteStoresTheOrdersTotals)
{
    using Item = startup::ItensRecord;
    using Pay = startup::PagamentoRecord;
    struct Step {
        const char* what;
        std::function<orders::RowWriteResult()> write;
        std::vector<QString> totals;   // total, paid, owed
    };
    const auto garmentOf = [](const char* total) {
        return [total](const Item& i) { return i.precoTotal == money(total); };
    };
    const std::vector<Step> steps = {
        {"a garment", [&] { return addGarment(51, "36"); }, {"36.00", "0.00", "36.00"}},
        {"another", [&] { return addGarment(51, "22"); }, {"58.00", "0.00", "58.00"}},
        {"a deposit", [&] { return addPayment(51, "20", 80110); }, {"58.00", "20.00", "38.00"}},
        {"a garment changed",
         [&] {
             return onRow<Item>(startup::itensTable(), garmentOf("36"),
                                [](Item& i) { i.precoTotal = money("30"); },
                                &orders::changeOrderRow, OrderRowKind::Garment);
         },
         {"52.00", "20.00", "32.00"}},
        {"a payment changed",
         [&] {
             return onRow<Pay>(startup::pagamentoTable(), [](const Pay&) { return true; },
                               [](Pay& p) { p.valorParcela = money("25"); },
                               &orders::changeOrderRow, OrderRowKind::Payment);
         },
         {"52.00", "25.00", "27.00"}},
        {"a garment deleted",
         [&] {
             return onRow<Item>(startup::itensTable(), garmentOf("22"), {},
                                &orders::deleteOrderRow, OrderRowKind::Garment);
         },
         {"30.00", "25.00", "5.00"}},
        {"the payment deleted",
         [&] {
             return onRow<Pay>(startup::pagamentoTable(), [](const Pay&) { return true; }, {},
                               &orders::deleteOrderRow, OrderRowKind::Payment);
         },
         {"30.00", "0.00", "30.00"}},
    };
    for (const Step& s : steps) {
        const auto r = s.write();
        EXPECT_EQ(r.outcome, RowWriteOutcome::Written) << s.what;
        EXPECT_EQ(totals(51), s.totals) << s.what;
    }
    EXPECT_EQ(totals(50), (std::vector<QString>{"0.00", "0.00", "0.00"})) << "the other order";
    for (const auto* t : {&startup::servicoTable().decl(), &startup::itensTable().decl(),
                          &startup::pagamentoTable().decl(), &startup::fechamentoTable().decl()})
        EXPECT_EQ(context->tables().useCounter(*t), 0);
}

// A garment changed on a settled order, by the order form that holds it: an order handed over
// (paid in full, or at nothing owed on a total of 0) that the change leaves owing is open again,
// its hand-over day and operator kept, and so is the form's copy; made cheaper it stays handed
// over; a cancelled order stays cancelled whatever its payments; an open order stays open.
TEST_F(OrderRows, aHandedOverOrderLeftOwingIsOpenAgainAndACancelledOneStaysCancelled)
{
    struct Case {
        const char* what;
        std::uint8_t settled;
        bool cancelled;          // settled by a cancellation (its remark)
        const char* total;       // its garment's total, and the order's
        const char* paid;
        const char* changedTo;   // the garment's total after the change
        std::uint8_t settledAfter;
    };
    const Case cases[] = {
        {"handed over, made dearer", 1, false, "36,10", "36,10", "72,20", 0},
        {"handed over, made cheaper", 1, false, "36,10", "36,10", "30", 1},
        {"handed over at no charge, priced", 1, false, "0", "0", "10", 0},
        {"cancelled unpaid, made dearer", 1, true, "36,10", "0", "72,20", 1},
        {"cancelled paid, made dearer", 1, true, "36,10", "36,10", "72,20", 1},
        {"open, made dearer", 0, false, "36,10", "36,10", "72,20", 0},
    };
    std::int64_t number = 60;
    auto& servico = context->useTable(startup::servicoTable());
    for (const Case& c : cases) {
        ++number;
        auto o = order(1, number, c.settled);
        o.valorServico = money(c.total);
        o.valorPago = money(c.paid);
        o.valorDeve = money("0");
        if (c.settled) {
            o.dataEntrega = DayNumber{80115};
            o.usuarioEntrega = QStringLiteral("Bia");
        }
        if (c.cancelled)
            o.obs = startup::cancelRemark(QStringLiteral("Bia"));
        add(startup::servicoTable(), {o});
        add(startup::itensTable(), {garment(1, number, "CALCA", "1", c.total)});
        if (money(c.paid).raw() != 0)
            add(startup::pagamentoTable(), {payment(1, number, c.paid, 80110)});
        // The order form holds the order, read watched.
        servico.rec = order(1, number);
        servico.watch();
        ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06"))) << c.what;
        form = startup::heldOrderAt(servico);
        const auto r = onRow<startup::ItensRecord>(
            startup::itensTable(),
            [number](const startup::ItensRecord& i) { return i.numeroServico.raw() == number; },
            [&c](startup::ItensRecord& i) { i.precoTotal = money(c.changedTo); },
            &orders::changeOrderRow, OrderRowKind::Garment);
        ASSERT_EQ(r.outcome, RowWriteOutcome::Written) << c.what;
        EXPECT_EQ(servico.rec.baixaServico, c.settledAfter) << c.what << ": the form's copy";
        const auto after = stored(number);
        EXPECT_EQ(after.baixaServico, c.settledAfter) << c.what;
        EXPECT_EQ(after.valorServico, money(c.changedTo)) << c.what;
        EXPECT_EQ(after.valorPago, money(c.paid)) << c.what;
        EXPECT_EQ(after.dataEntrega.value, c.settled ? 80115 : 0) << c.what;
        EXPECT_EQ(after.usuarioEntrega.trimmed(), c.settled ? QStringLiteral("Bia") : QString())
            << c.what;
        EXPECT_EQ(startup::isCancelledOrder(after), c.cancelled) << c.what;
    }
    context->releaseTable(servico);
}

// What a hand-over gives back of an over-paid order is a withdrawal of the order on the day of
// the hand-over: the order's payments then come to its total; the deposit of a closed day stays
// as it was, and on a closed day nothing is given back; reversing the hand-over takes it back.
TEST_F(OrderRows, anOverPaymentGivenBackIsAWithdrawalOfTheOrder)
{
    struct Case {
        const char* total;
        const char* paid;
        const char* back;
    };
    for (const Case& c : {Case{"25", "40", "15"}, Case{"25", "25", "0"}, Case{"25", "10", "0"},
                          Case{"0", "0,01", "0,01"}})
        EXPECT_EQ(orders::amountToGiveBack(money(c.total), money(c.paid)), money(c.back))
            << c.total << " " << c.paid;
    EXPECT_EQ(orders::giveBackQuestion(money("25"), money("40")),
              QStringLiteral("O valor pago (40,00) é maior que o total da nota (25,00).\n"
                             "Os 15,00 de diferença foram devolvidos ao cliente?\n\n"
                             "Sim: a devolução fica registrada hoje como sangria desta nota."));

    ASSERT_EQ(addGarment(51, "25").outcome, RowWriteOutcome::Written);
    ASSERT_EQ(addPayment(51, "40", 80100).outcome, RowWriteOutcome::Written);
    ASSERT_EQ(orders::closeDate(data(), DayNumber{80100}).outcome, orders::ClosingOutcome::Closed);
    ASSERT_EQ(totals(51), (std::vector<QString>{"25.00", "40.00", "-15.00"}));
    const auto r = orders::recordGiveBack(data(), form, stored(51), money("15"), DayNumber{80111});
    EXPECT_EQ(r.outcome, RowWriteOutcome::Written);
    EXPECT_EQ(totals(51), (std::vector<QString>{"25.00", "25.00", "0.00"}));
    const auto payments = rows(startup::pagamentoTable());
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0].valorParcela, money("40"));
    EXPECT_EQ(payments[0].dataPagamento, DayNumber{80100});
    EXPECT_EQ(payments[1].codigoEntregador, 1);
    EXPECT_EQ(payments[1].numeroServico.raw(), 51);
    EXPECT_EQ(payments[1].formaPagamento, QStringLiteral("SANGRIA"));
    EXPECT_EQ(payments[1].valorParcela, money("-15"));
    EXPECT_EQ(payments[1].dataPagamento, DayNumber{80111});
    EXPECT_TRUE(orders::isWithdrawal(payments[1]));
    EXPECT_TRUE(orders::isGiveBack(payments[1]));
    EXPECT_FALSE(orders::isGiveBack(payments[0]));
    EXPECT_TRUE(rows(startup::usuarioTable()).empty()) << "no withdrawal number is taken";

    // On a closed day nothing is given back.
    ASSERT_EQ(orders::closeDate(data(), DayNumber{80112}).outcome, orders::ClosingOutcome::Closed);
    const auto refused = orders::recordGiveBack(data(), form, stored(51), money("1"), DayNumber{80112});
    EXPECT_EQ(refused.outcome, RowWriteOutcome::ClosedDate);
    EXPECT_EQ(refused.refusal, closedText("30/04/2020"));
    EXPECT_EQ(rows(startup::pagamentoTable()).size(), 2u);
    EXPECT_EQ(totals(51), (std::vector<QString>{"25.00", "25.00", "0.00"}));

    // Reversing the hand-over takes back what it gave back: the order is over-paid again.
    auto& servico = context->useTable(startup::servicoTable());
    servico.rec = stored(51);
    ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06")));
    servico.rec.baixaServico = 1;
    servico.rec.dataEntrega = DayNumber{80111};
    ASSERT_TRUE(servico.put());
    context->releaseTable(servico);
    const auto reversed = orders::reverseOrder(data(), 1, 51);
    EXPECT_EQ(reversed.outcome, orders::ReversalOutcome::Reversed);
    EXPECT_EQ(reversed.paymentsRemoved, 1);
    EXPECT_EQ(totals(51), (std::vector<QString>{"25.00", "40.00", "-15.00"}));
    EXPECT_EQ(rows(startup::pagamentoTable()).size(), 1u);
}

// The order form holds the order, watched, with an edit not yet saved: a garment written
// meanwhile gives it the new totals and keeps the edit, and its own save still goes through.
// When another station changed the order since, the garment is not written and the form gets
// the order as stored; written again from there, it goes in.
TEST_F(OrderRows, theOrderFormKeepsItsEditsAndItsSave)
{
    auto& servico = context->useTable(startup::servicoTable());
    servico.rec = order(1, 51);
    servico.watch();
    ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06")));
    form = startup::heldOrderAt(servico);
    servico.rec.obs = QStringLiteral("editado no balcão");
    ASSERT_EQ(addGarment(51, "36").outcome, RowWriteOutcome::Written);
    EXPECT_EQ(servico.rec.obs, QStringLiteral("editado no balcão"));
    EXPECT_EQ(servico.rec.valorServico, money("36"));
    EXPECT_EQ(startup::TxUpdateSERVICO(data(), false), 0);
    EXPECT_EQ(stored(51).obs.trimmed(), QStringLiteral("editado no balcão"));
    EXPECT_EQ(stored(51).valorServico, money("36"));

    // The form reads the order again (the reading above moved the buffer), watched.
    servico.rec = order(1, 51);
    servico.watch();
    ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06")));
    form = startup::heldOrderAt(servico);
    servico.rec.obs = QStringLiteral("editado de novo");
    {
        shell::ProcedureContext station(program.app);
        auto& theirs = station.useTable(startup::servicoTable());
        theirs.rec = order(1, 51);
        ASSERT_TRUE(theirs.get(QStringLiteral("CHAVE_06")));
        theirs.rec.nossoNumero = QStringLiteral("B-7");
        ASSERT_TRUE(theirs.put());
        station.releaseTable(theirs);
    }
    const auto r = addGarment(51, "4");
    EXPECT_EQ(r.outcome, RowWriteOutcome::OrderChanged);
    EXPECT_EQ(r.table, QStringLiteral("SERVICO"));
    EXPECT_EQ(all(startup::itensTable()).size(), 1u);
    EXPECT_EQ(stored(51).valorServico, money("36"));
    EXPECT_EQ(servico.rec.nossoNumero.trimmed(), QStringLiteral("B-7"));
    EXPECT_EQ(servico.rec.obs.trimmed(), QStringLiteral("editado no balcão"));
    EXPECT_EQ(servico.rec.valorServico, money("36"));

    EXPECT_EQ(addGarment(51, "4").outcome, RowWriteOutcome::Written);
    EXPECT_EQ(stored(51).nossoNumero.trimmed(), QStringLiteral("B-7"));
    EXPECT_EQ(stored(51).valorServico, money("40"));
    context->releaseTable(servico);
}

// The item form moves the forecast date in the order form's order: a garment written from it
// stores that date with the totals, so a station stopped before the order's save leaves the
// date its garments need. A payment leaves the stored date alone; after another station's
// change of the order nothing is written, and the date stays the one that station stored.
TEST_F(OrderRows, aGarmentStoresTheForecastItsFormMoved)
{
    struct Step {
        const char* what;
        std::int32_t formForecast;     // the order form's forecast when the row is written
        std::int32_t theirForecast;    // another station's store of the order first (0 none)
        bool garment;
        std::int32_t stored;           // the order's stored forecast afterwards
    };
    const Step steps[] = {
        {"garment", 80120, 0, true, 80120},
        {"payment", 80130, 0, false, 80120},
        {"garment after an earlier date elsewhere", 80125, 80118, true, 80118},
        {"garment after a later date elsewhere", 80126, 80140, true, 80140},
    };
    auto& servico = context->useTable(startup::servicoTable());
    for (const Step& step : steps) {
        servico.rec = order(1, 51);
        servico.watch();
        ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06"))) << step.what;
        form = startup::heldOrderAt(servico);
        if (step.theirForecast != 0) {
            shell::ProcedureContext station(program.app);
            auto& theirs = station.useTable(startup::servicoTable());
            theirs.rec = order(1, 51);
            ASSERT_TRUE(theirs.get(QStringLiteral("CHAVE_06")));
            theirs.rec.dataPrevistaEntrega = DayNumber{step.theirForecast};
            ASSERT_TRUE(theirs.put());
            station.releaseTable(theirs);
        }
        servico.rec.dataPrevistaEntrega = DayNumber{step.formForecast};
        const auto r = step.garment ? addGarment(51, "3") : addPayment(51, "1", 80110);
        EXPECT_EQ(r.outcome, step.theirForecast != 0 ? RowWriteOutcome::OrderChanged
                                                     : RowWriteOutcome::Written)
            << step.what;
        EXPECT_EQ(stored(51).dataPrevistaEntrega.value, step.stored) << step.what;
    }
    context->releaseTable(servico);
}

// Station 2's order form holds an order (read watched) when station 1 changes it: a payment
// and the settle, a give-back and the settle, a garment, a remark, the reversal of its
// hand-over. Whatever station 2 then writes of the order's rows is refused whole: neither the
// row nor the totals go in, and station 2's buffer gets the order as stored. Written again
// from there, it goes in. Or station 1 deletes the order with its rows: whatever station 2
// then writes is refused as written to an order gone (35), nothing stored, as often as asked.
// The same when a new order has taken the deleted one's number since (the number went back to
// the receipt book): it is another order, not the one station 2 read, and keeps its rows and
// totals whole.
TEST_F(OrderRows, aRowWrittenAgainstAnOrderChangedElsewhereIsRefusedWhole)
{
    using Item = startup::ItensRecord;
    using Pay = startup::PagamentoRecord;
    using Station = shell::ProcedureContext;
    // Station 1's form: the order read watched, then what it writes.
    const auto theirForm = [](Station& station, std::int64_t number,
                              const std::function<void(Station&)>& write) {
        auto& servico = station.useTable(startup::servicoTable());
        servico.rec = order(1, number);
        servico.watch();
        ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06")));
        write(station);
        station.releaseTable(servico);
    };
    const auto settle = [](Station& station) {
        auto& o = station.tables().table(startup::servicoTable()).rec;
        orders::settleAtHandOver(o, true, DayNumber{80110}, QStringLiteral("Bia"));
        ASSERT_EQ(startup::TxUpdateSERVICO(station.data(), false), 0);
    };
    const auto theirPayment = [&](Station& station, std::int64_t number) {
        theirForm(station, number, [&](Station& s) {
            auto& pagamento = s.useTable(startup::pagamentoTable());
            pagamento.rec = payment(1, number, "5", 80110);
            startup::HeldOrder held = startup::heldOrderAt(s.tables().table(startup::servicoTable()));
            ASSERT_EQ(orders::addOrderRow(s.data(), OrderRowKind::Payment, &held).outcome,
                      RowWriteOutcome::Written);
            s.releaseTable(pagamento);
            settle(s);
        });
    };
    const auto theirGiveBack = [&](Station& station, std::int64_t number) {
        theirForm(station, number, [&](Station& s) {
            auto& pagamento = s.useTable(startup::pagamentoTable());
            auto& theirs = s.tables().table(startup::servicoTable());
            startup::HeldOrder held = startup::heldOrderAt(theirs);
            ASSERT_EQ(orders::recordGiveBack(s.data(), held, theirs.rec, money("15"),
                                             DayNumber{80110})
                          .outcome,
                      RowWriteOutcome::Written);
            s.releaseTable(pagamento);
            settle(s);
        });
    };
    const auto theirGarment = [&](Station& station, std::int64_t number) {
        theirForm(station, number, [&](Station& s) {
            auto& itens = s.useTable(startup::itensTable());
            itens.rec = garment(1, number, "CAMISA", "1", "10");
            ASSERT_EQ(orders::addOrderRow(s.data(), OrderRowKind::Garment).outcome,
                      RowWriteOutcome::Written);
            s.releaseTable(itens);
        });
    };
    const auto theirRemark = [&](Station& station, std::int64_t number) {
        theirForm(station, number, [&](Station& s) {
            s.tables().table(startup::servicoTable()).rec.obs = QStringLiteral("ligar antes");
            ASSERT_EQ(startup::TxUpdateSERVICO(s.data(), false), 0);
        });
    };
    const auto theirReversal = [](Station& station, std::int64_t number) {
        ASSERT_EQ(orders::reverseOrder(station.data(), 1, number).outcome,
                  orders::ReversalOutcome::Reversed);
    };
    // The order deleted from their order browse, with its garments and payments.
    const auto theirDeletion = [&](Station& station, std::int64_t number) {
        theirForm(station, number,
                  [](Station& s) { ASSERT_EQ(startup::TxDeleteSERVICO(s.data()), 0); });
    };
    // Deleted, and a new order of another client given its number: a garment of 30 taken,
    // nothing paid yet.
    const auto theirNewOrderUnderItsNumber = [&](Station& station, std::int64_t number) {
        theirDeletion(station, number);
        auto& servico = station.useTable(startup::servicoTable());
        servico.rec = order(1, number);
        servico.rec.nomeCliente = QStringLiteral("OUTRA CLIENTE");
        servico.rec.dataLancamento = DayNumber{80110};
        servico.rec.valorServico = money("30");
        servico.rec.valorDeve = money("30");
        ASSERT_TRUE(servico.add());
        station.releaseTable(servico);
        auto& itens = station.useTable(startup::itensTable());
        itens.rec = garment(1, number, "CAMISA", "1", "30");
        ASSERT_TRUE(itens.add());
        station.releaseTable(itens);
    };
    const auto ofOrder = [](std::int64_t number, const char* value) {
        return [number, value](const auto& row) {
            using Row = std::decay_t<decltype(row)>;
            if constexpr (std::is_same_v<Row, Pay>)
                return row.numeroServico.raw() == number && row.valorParcela == money(value);
            else
                return row.numeroServico.raw() == number && row.precoTotal == money(value);
        };
    };
    struct Case {
        const char* what;
        bool handedOver;   // the order was settled at its hand-over, its deposit taken then
        std::function<void(Station&, std::int64_t)> theirs;
        std::function<orders::RowWriteResult(std::int64_t)> ours;
        // The row ours writes, read before theirs as the form's list read it (a row of an
        // order deleted meanwhile cannot be read after); ours then writes it as held.
        std::function<void(std::int64_t)> held = {};
        bool orderDeleted = false;   // theirs deleted the order: nothing can be written to it
        bool numberTaken = false;    // and stored a new order under its key
    };
    const auto deleted = [](const Case& c) { return c.orderDeleted; };
    const std::vector<Case> cases = {
        {"a payment after their payment and settle", false, theirPayment,
         [&](std::int64_t n) { return addPayment(n, "5", 80110); }},
        {"a give-back after theirs and the settle", false, theirGiveBack,
         [&](std::int64_t) {
             return orders::recordGiveBack(data(), form,
                                           context->tables().table(startup::servicoTable()).rec,
                                           money("15"), DayNumber{80110});
         }},
        {"a garment after theirs", false, theirGarment,
         [&](std::int64_t n) { return addGarment(n, "7"); }},
        {"a payment changed after their remark", false, theirRemark,
         [&](std::int64_t n) {
             return onRow<Pay>(startup::pagamentoTable(), ofOrder(n, "40"),
                               [](Pay& p) { p.valorParcela = money("35"); },
                               &orders::changeOrderRow, OrderRowKind::Payment);
         }},
        {"a payment deleted after their payment and settle", false, theirPayment,
         [&](std::int64_t n) {
             return onRow<Pay>(startup::pagamentoTable(), ofOrder(n, "40"), {},
                               &orders::deleteOrderRow, OrderRowKind::Payment);
         }},
        {"a garment changed after theirs", false, theirGarment,
         [&](std::int64_t n) {
             return onRow<Item>(startup::itensTable(), ofOrder(n, "25"),
                                [](Item& i) { i.precoTotal = money("20"); },
                                &orders::changeOrderRow, OrderRowKind::Garment);
         }},
        {"a garment deleted after their remark", false, theirRemark,
         [&](std::int64_t n) {
             return onRow<Item>(startup::itensTable(), ofOrder(n, "25"), {},
                                &orders::deleteOrderRow, OrderRowKind::Garment);
         }},
        {"a payment after their reversal of the hand-over", true, theirReversal,
         [&](std::int64_t n) { return addPayment(n, "5", 80110); }},
        {"a payment after they deleted the order", false, theirDeletion,
         [&](std::int64_t n) { return addPayment(n, "5", 80110); }, {}, true},
        {"a give-back after they deleted the order", false, theirDeletion,
         [&](std::int64_t) {
             auto& servico = context->tables().table(startup::servicoTable());
             return orders::recordGiveBack(data(), form, servico.rec, money("15"),
                                           DayNumber{80110});
         },
         {}, true},
        {"a garment after they deleted the order", false, theirDeletion,
         [&](std::int64_t n) { return addGarment(n, "7"); }, {}, true},
        {"a payment changed after they deleted the order", false, theirDeletion,
         [&](std::int64_t) {
             return writeHeld<Pay>(startup::pagamentoTable(),
                                   [](Pay& p) { p.valorParcela = money("35"); },
                                   &orders::changeOrderRow, OrderRowKind::Payment);
         },
         [&](std::int64_t n) { hold<Pay>(startup::pagamentoTable(), ofOrder(n, "40")); },
         true},
        {"a garment deleted after they deleted the order", false, theirDeletion,
         [&](std::int64_t) {
             return writeHeld<Item>(startup::itensTable(), {}, &orders::deleteOrderRow,
                                    OrderRowKind::Garment);
         },
         [&](std::int64_t n) { hold<Item>(startup::itensTable(), ofOrder(n, "25")); },
         true},
        {"a payment after a new order took its number", false, theirNewOrderUnderItsNumber,
         [&](std::int64_t n) { return addPayment(n, "5", 80110); }, {}, true, true},
        {"a give-back after a new order took its number", false, theirNewOrderUnderItsNumber,
         [&](std::int64_t) {
             auto& servico = context->tables().table(startup::servicoTable());
             return orders::recordGiveBack(data(), form, servico.rec, money("15"),
                                           DayNumber{80110});
         },
         {}, true, true},
        {"a garment after a new order took its number", false, theirNewOrderUnderItsNumber,
         [&](std::int64_t n) { return addGarment(n, "7"); }, {}, true, true},
        {"a payment changed after a new order took its number", false,
         theirNewOrderUnderItsNumber,
         [&](std::int64_t) {
             return writeHeld<Pay>(startup::pagamentoTable(),
                                   [](Pay& p) { p.valorParcela = money("35"); },
                                   &orders::changeOrderRow, OrderRowKind::Payment);
         },
         [&](std::int64_t n) { hold<Pay>(startup::pagamentoTable(), ofOrder(n, "40")); }, true,
         true},
        {"a payment deleted after a new order took its number", false,
         theirNewOrderUnderItsNumber,
         [&](std::int64_t) {
             return writeHeld<Pay>(startup::pagamentoTable(), {}, &orders::deleteOrderRow,
                                   OrderRowKind::Payment);
         },
         [&](std::int64_t n) { hold<Pay>(startup::pagamentoTable(), ofOrder(n, "40")); }, true,
         true},
        {"a garment changed after a new order took its number", false,
         theirNewOrderUnderItsNumber,
         [&](std::int64_t) {
             return writeHeld<Item>(startup::itensTable(),
                                    [](Item& i) { i.precoTotal = money("20"); },
                                    &orders::changeOrderRow, OrderRowKind::Garment);
         },
         [&](std::int64_t n) { hold<Item>(startup::itensTable(), ofOrder(n, "25")); }, true,
         true},
        {"a garment deleted after a new order took its number", false,
         theirNewOrderUnderItsNumber,
         [&](std::int64_t) {
             return writeHeld<Item>(startup::itensTable(), {}, &orders::deleteOrderRow,
                                    OrderRowKind::Garment);
         },
         [&](std::int64_t n) { hold<Item>(startup::itensTable(), ofOrder(n, "25")); }, true,
         true},
    };
    // The stored rows of the order, read elsewhere: station 2's buffers keep the rows its
    // forms hold.
    const auto recordsOf = [this](const auto& def, std::int64_t number) {
        Station reader(program.app);
        auto& t = reader.useTable(def);
        std::vector<platform::tables::Record> out;
        t.setPhysical();
        while (t.next())
            if (t.rec.numeroServico.raw() == number)
                out.push_back(def.toRecord(t.rec));
        reader.releaseTable(t);
        return out;
    };
    std::int64_t number = 60;
    auto& servico = context->useTable(startup::servicoTable());
    for (const Case& c : cases) {
        ++number;
        auto o = order(1, number);
        o.dataLancamento = DayNumber{80110};
        o.valorServico = money("25");
        o.valorPago = money("40");
        o.valorDeve = money("-15");
        auto deposit = payment(1, number, "40", 80110);
        if (c.handedOver) {
            orders::settleAtHandOver(o, true, DayNumber{80110}, QStringLiteral("Ana"));
            deposit.sinal = QStringLiteral("E");   // taken at the hand-over
        }
        add(startup::servicoTable(), {o});
        add(startup::itensTable(), {garment(1, number, "CALCA", "1", "25")});
        add(startup::pagamentoTable(), {deposit});

        servico.rec = order(1, number);
        servico.watch();
        ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06"))) << c.what;
        form = startup::heldOrderAt(servico);
        if (c.held)
            c.held(number);
        {
            Station station(program.app);
            c.theirs(station, number);
        }
        const auto items = recordsOf(startup::itensTable(), number);
        const auto payments = recordsOf(startup::pagamentoTable(), number);
        // Read elsewhere: a read through station 2's context would move its held order. Empty
        // when the order is not stored.
        const auto storedOrder = [this, number] {
            Station reader(program.app);
            auto& t = reader.useTable(startup::servicoTable());
            t.rec = order(1, number);
            const bool found = static_cast<bool>(t.get(QStringLiteral("CHAVE_06")));
            const auto record =
                found ? startup::servicoTable().toRecord(t.rec) : platform::tables::Record{};
            reader.releaseTable(t);
            return record;
        };
        const auto theirOrder = storedOrder();
        const auto formOrder = startup::servicoTable().toRecord(servico.rec);
        if (c.numberTaken) {
            ASSERT_FALSE(theirOrder.empty()) << c.what;
            ASSERT_EQ(items.size(), std::size_t{1}) << c.what;
            ASSERT_TRUE(payments.empty()) << c.what;
        } else if (deleted(c)) {
            ASSERT_TRUE(theirOrder.empty()) << c.what;
            ASSERT_TRUE(items.empty() && payments.empty()) << c.what;
        }

        const auto r = c.ours(number);
        EXPECT_EQ(r.outcome,
                  deleted(c) ? RowWriteOutcome::OrderGone : RowWriteOutcome::OrderChanged)
            << c.what;
        EXPECT_EQ(r.table, QStringLiteral("SERVICO")) << c.what;
        EXPECT_EQ(recordsOf(startup::itensTable(), number), items) << c.what;
        EXPECT_EQ(recordsOf(startup::pagamentoTable(), number), payments) << c.what;
        EXPECT_EQ(storedOrder(), theirOrder) << c.what;
        if (deleted(c)) {
            EXPECT_EQ(r.status.runtimeCode, 35) << c.what;
            EXPECT_EQ(startup::servicoTable().toRecord(servico.rec), formOrder)
                << c.what << ": the form keeps what it held";
            // Asked again, the answer is the same: there is nothing to try again.
            if (!c.held) {
                EXPECT_EQ(c.ours(number).outcome, RowWriteOutcome::OrderGone) << c.what;
            }
            EXPECT_EQ(recordsOf(startup::itensTable(), number), items) << c.what;
            EXPECT_EQ(recordsOf(startup::pagamentoTable(), number), payments) << c.what;
            EXPECT_EQ(storedOrder(), theirOrder) << c.what;
            continue;
        }
        EXPECT_EQ(startup::servicoTable().toRecord(servico.rec), theirOrder)
            << c.what << ": the form holds the order as stored";

        EXPECT_EQ(c.ours(number).outcome, RowWriteOutcome::Written) << c.what << ", again";
        orders::Money paid;
        for (const auto& p : all(startup::pagamentoTable()))
            if (p.numeroServico.raw() == number)
                paid = *orders::Money::fromRaw(paid.raw() + p.valorParcela.raw());
        EXPECT_EQ(stored(number).valorPago, paid) << c.what << ", again";
    }
    context->releaseTable(servico);
    for (const auto* t : {&startup::servicoTable().decl(), &startup::itensTable().decl(),
                          &startup::pagamentoTable().decl(), &startup::fechamentoTable().decl()})
        EXPECT_EQ(context->tables().useCounter(*t), 0);
}

// A station's own writes are no other station's change: from one order form, two payments in a
// row, a garment and then a payment, a payment changed and the settle are all written, and the
// stored totals are the rows'.
TEST_F(OrderRows, theFormsOwnWritesAreNoOtherStationsChange)
{
    using Pay = startup::PagamentoRecord;
    auto& servico = context->useTable(startup::servicoTable());
    servico.rec = order(1, 51);
    servico.watch();
    ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06")));
    form = startup::heldOrderAt(servico);
    struct Step {
        const char* what;
        std::function<orders::RowWriteResult()> write;
        std::vector<QString> totals;   // total, paid, owed
    };
    const std::vector<Step> steps = {
        {"a payment", [&] { return addPayment(51, "6", 80110); }, {"0.00", "6.00", "-6.00"}},
        {"another payment", [&] { return addPayment(51, "4", 80110); },
         {"0.00", "10.00", "-10.00"}},
        {"a garment", [&] { return addGarment(51, "30"); }, {"30.00", "10.00", "20.00"}},
        {"a payment after the garment", [&] { return addPayment(51, "15", 80110); },
         {"30.00", "25.00", "5.00"}},
        {"a payment changed",
         [&] {
             return onRow<Pay>(startup::pagamentoTable(),
                               [](const Pay& p) { return p.valorParcela == money("15"); },
                               [](Pay& p) { p.valorParcela = money("20"); },
                               &orders::changeOrderRow, OrderRowKind::Payment);
         },
         {"30.00", "30.00", "0.00"}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.write().outcome, RowWriteOutcome::Written) << step.what;
        EXPECT_EQ(totals(51), step.totals) << step.what;
    }
    orders::settleAtHandOver(servico.rec, true, DayNumber{80110}, QStringLiteral("Ana"));
    EXPECT_EQ(startup::TxUpdateSERVICO(data(), false), 0) << "the settle";
    EXPECT_EQ(stored(51).baixaServico, 1);
    EXPECT_EQ(totals(51), (std::vector<QString>{"30.00", "30.00", "0.00"}));
    EXPECT_EQ(all(startup::pagamentoTable()).size(), 3u);
    context->releaseTable(servico);
}

// What happened on a closed day stays: the garments of an order taken on it, and the payments
// dated on it. Later money on an open day is taken, whatever the order's day.
TEST_F(OrderRows, aClosedDayKeepsItsGarmentsAndPayments)
{
    using Item = startup::ItensRecord;
    using Pay = startup::PagamentoRecord;
    add(startup::itensTable(), {garment(1, 50, "CAMISA", "1", "10")});
    add(startup::pagamentoTable(), {payment(1, 51, "5", 80100), payment(1, 51, "6", 80110)});
    ASSERT_EQ(orders::closeDate(data(), DayNumber{80100}).outcome,
              orders::ClosingOutcome::Closed);
    const auto onClosedOrder = [](const Item& i) { return i.numeroServico.raw() == 50; };
    const auto paidOn = [](std::int32_t day) {
        return [day](const Pay& p) { return p.dataPagamento.value == day; };
    };
    struct Case {
        const char* what;
        std::function<orders::RowWriteResult()> write;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"garment added to an order of the closed day", [&] { return addGarment(50, "3"); },
         true},
        {"garment changed",
         [&] {
             return onRow<Item>(startup::itensTable(), onClosedOrder,
                                [](Item& i) { i.quantidade = *platform::Decimal<7, 2>::parse("2"); },
                                &orders::changeOrderRow, OrderRowKind::Garment);
         },
         true},
        {"garment deleted",
         [&] {
             return onRow<Item>(startup::itensTable(), onClosedOrder, {},
                                &orders::deleteOrderRow, OrderRowKind::Garment);
         },
         true},
        {"payment dated on the closed day", [&] { return addPayment(51, "1", 80100); }, true},
        {"payment of the closed day changed",
         [&] {
             return onRow<Pay>(startup::pagamentoTable(), paidOn(80100),
                               [](Pay& p) { p.dataPagamento = DayNumber{80110}; },
                               &orders::changeOrderRow, OrderRowKind::Payment);
         },
         true},
        {"payment moved onto the closed day",
         [&] {
             return onRow<Pay>(startup::pagamentoTable(), paidOn(80110),
                               [](Pay& p) { p.dataPagamento = DayNumber{80100}; },
                               &orders::changeOrderRow, OrderRowKind::Payment);
         },
         true},
        {"payment of the closed day deleted",
         [&] {
             return onRow<Pay>(startup::pagamentoTable(), paidOn(80100), {},
                               &orders::deleteOrderRow, OrderRowKind::Payment);
         },
         true},
        {"balance paid later for the order of the closed day",
         [&] { return addPayment(50, "10", 80110); }, false},
        {"garment added to an order of an open day", [&] { return addGarment(51, "3"); }, false},
    };
    for (const Case& c : cases) {
        const auto before50 = totals(50);
        const auto before51 = totals(51);
        const auto garments = all(startup::itensTable()).size();
        const auto payments = all(startup::pagamentoTable());
        const auto r = c.write();
        if (c.refused) {
            EXPECT_EQ(r.outcome, RowWriteOutcome::ClosedDate) << c.what;
            EXPECT_EQ(r.refusal, closedText("18/04/2020")) << c.what;
            EXPECT_EQ(all(startup::itensTable()).size(), garments) << c.what;
            EXPECT_EQ(all(startup::pagamentoTable()).size(), payments.size()) << c.what;
            EXPECT_EQ(totals(50), before50) << c.what;
            EXPECT_EQ(totals(51), before51) << c.what;
        } else {
            EXPECT_EQ(r.outcome, RowWriteOutcome::Written) << c.what;
        }
    }
    EXPECT_EQ(totals(50), (std::vector<QString>{"10.00", "10.00", "0.00"}));
}

// A write that fails after the row went in leaves neither the row nor new totals.
TEST_F(OrderRows, aFailedTotalsWriteLeavesTheRowOut)
{
    failAt(program.app, QStringLiteral("SERVICO"), Operation::Put);
    const auto r = addGarment(51, "36");
    program.app.tableHooks->clear(QStringLiteral("SERVICO"));
    EXPECT_EQ(r.outcome, RowWriteOutcome::Failed);
    EXPECT_EQ(r.table, QStringLiteral("SERVICO"));
    EXPECT_TRUE(all(startup::itensTable()).empty());
    EXPECT_EQ(stored(51).valorServico, money("99"));
}

// The order itself: its entry date and its hand-over date keep off closed days; the rest of it,
// a later hand-over and a cancellation today stay free.
TEST_F(OrderRows, anOrdersDatesKeepOffClosedDays)
{
    ASSERT_EQ(orders::closeDate(data(), DayNumber{80100}).outcome,
              orders::ClosingOutcome::Closed);
    auto ofClosedDay = order(1, 50);
    ofClosedDay.dataLancamento = DayNumber{80100};
    auto handedOverOnIt = ofClosedDay;
    handedOverOnIt.dataEntrega = DayNumber{80100};
    handedOverOnIt.baixaServico = 1;
    struct Case {
        const char* what;
        startup::ServicoRecord asRead;
        std::function<void(startup::ServicoRecord&)> change;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"a new order dated on the closed day", {},
         [](auto& o) { o.dataLancamento = DayNumber{80100}; }, true},
        {"a new order dated on an open day", {},
         [](auto& o) { o.dataLancamento = DayNumber{80110}; }, false},
        {"its entry date moved off the closed day", ofClosedDay,
         [](auto& o) { o.dataLancamento = DayNumber{80110}; }, true},
        {"its remarks", ofClosedDay, [](auto& o) { o.obs = QStringLiteral("cliente ligou"); },
         false},
        {"its hand-over on an open day", ofClosedDay,
         [](auto& o) { orders::settleAtHandOver(o, true, DayNumber{80110}, QStringLiteral("Ana")); },
         false},
        {"a hand-over on the closed day undone", handedOverOnIt,
         [](auto& o) { orders::settleAtHandOver(o, false, DayNumber{80110}, {}); }, true},
        {"its cancellation today", ofClosedDay,
         [](auto& o) { orders::cancelOrder(o, QStringLiteral("Ana"), DayNumber{80110}); }, false},
        {"a cancellation dated on the closed day", order(1, 51),
         [](auto& o) { orders::cancelOrder(o, QStringLiteral("Ana"), DayNumber{80100}); }, true},
    };
    for (const Case& c : cases) {
        startup::ServicoRecord toStore = c.asRead;
        c.change(toStore);
        const auto v = orders::orderVerdict(data(), c.asRead, toStore);
        EXPECT_TRUE(v.status) << c.what;
        EXPECT_EQ(v.refused(), c.refused) << c.what;
        EXPECT_EQ(v.message(), c.refused ? closedText("18/04/2020") : QString()) << c.what;
    }
    // A cancellation is dated today and settles the order, naming the operator.
    auto cancelled = ofClosedDay;
    orders::cancelOrder(cancelled, QStringLiteral("Ana"), DayNumber{80110});
    EXPECT_EQ(cancelled.dataEntrega, DayNumber{80110});
    EXPECT_EQ(cancelled.baixaServico, 1);
    EXPECT_EQ(cancelled.dataLancamento, DayNumber{80100});
}

// The first start recounts the open orders' stored totals from their rows, once for the folder;
// settled orders keep theirs.
TEST_F(OrderRows, theOpenOrdersAreRecountedOnce)
{
    auto settled = order(1, 52, 1);
    settled.valorServico = money("77");
    add(startup::servicoTable(), {settled});
    add(startup::itensTable(), {garment(1, 51, "CALCA", "1", "36"), garment(1, 52, "SAIA", "1", "5")});
    add(startup::pagamentoTable(), {payment(1, 51, "20", 80110)});
    const QString folder = program.app.folders.data;
    ASSERT_FALSE(folder.isEmpty());
    std::int64_t recounted = -1;
    ASSERT_TRUE(orders::recountOpenOrderTotals(data(), &recounted));
    EXPECT_EQ(recounted, 1) << "order 1/50 had its totals right already";
    EXPECT_EQ(totals(51), (std::vector<QString>{"36.00", "20.00", "16.00"}));
    EXPECT_EQ(stored(52).valorServico, money("77"));

    // Once: the marker in the data folder says it was done.
    const auto makeStale = [this] {
        auto& servico = context->useTable(startup::servicoTable());
        servico.rec = order(1, 51);
        ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06")));
        servico.rec.valorServico = money("99");
        ASSERT_TRUE(servico.put());
        context->releaseTable(servico);
    };
    makeStale();
    EXPECT_TRUE(orders::recountOpenOrderTotalsOnce(data(), folder));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("TOTAIS.OK"))));
    EXPECT_EQ(totals(51)[0], QStringLiteral("36.00"));
    makeStale();
    EXPECT_TRUE(orders::recountOpenOrderTotalsOnce(data(), folder));
    EXPECT_EQ(totals(51)[0], QStringLiteral("99.00")) << "recounted a second time";
}

} // namespace
