// The order form's rules: totals on real tables, the recent payments, the delivery forecast,
// the finishing and save rules, the payment rules, the printing dispatch and the tags, the way
// out of a new order with nobody to answer, and the printer control's trace.
#include "orders/order_form_state.h"
#include "orders/order_numbering.h"
#include "orders/order_printing.h"
#include "orders/order_rows.h"
#include "orders/order_totals.h"
#include "orders/payment_rules.h"
#include "orders/printer_control.h"

#include "startup/integrity.h"
#include "startup/tables/entregador.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/roupa.h"
#include "startup/tables/usuario.h"

#include "tests/orders/orders_fixture.h"

#include <QFile>

namespace {

using orders::Money;
using orders::PaymentVerdict;
using orders_test::money;
using orders_test::OrdersData;
using platform::DayNumber;

struct Rules : OrdersData {};

TEST_F(Rules, totalsAreExactSumsOfTheOrdersOwnRows)
{
    add(startup::itensTable(),
        {garment(1, 10, "CALCA", "1,5", "0,10"), garment(1, 10, "SAIA", "1,6", "0,20"),
         garment(1, 11, "CAMISA", "3", "99")});
    add(startup::pagamentoTable(), {payment(1, 10, "0,10"), payment(1, 10, "0,20"),
                                    payment(2, 10, "7")});
    orders::OrderTotals t;
    ASSERT_TRUE(orders::readOrderTotals(data, 1, 10, t));
    EXPECT_EQ(t.items, money("0,30"));   // exact: no 0.30000000000000004
    EXPECT_EQ(t.paid, money("0,30"));
    EXPECT_EQ(t.pieces, 3);             // 1.5 + 1.6 cut to a whole number
    ASSERT_TRUE(orders::readOrderTotals(data, 1, 12, t));
    EXPECT_EQ(t.items, Money{});
    EXPECT_EQ(t.pieces, 0);
    EXPECT_EQ(t.itemRows, 0);
}

// 100,00 entered 180 days ago counts, 50,00 of 181 days ago does not, nor an order dated after
// today, nor another client's; the form's own buffer is left as the user has it.
TEST_F(Rules, recentPaymentsCountTheLast180DaysOfTheClient)
{
    const DayNumber today{80000};
    auto o = [](std::int64_t n, std::int32_t client, std::int32_t day, const char* paid) {
        startup::ServicoRecord r = order(1, n);
        r.codigoCliente = client;
        r.dataLancamento = DayNumber{day};
        r.valorPago = money(paid);
        return r;
    };
    add(startup::servicoTable(), {o(1, 5, 80000 - 180, "100"), o(2, 5, 80000 - 181, "50"),
                                  o(3, 5, 80001, "30"), o(4, 6, 80000, "40"),
                                  o(5, 5, 80000, "0,50")});
    auto& orders = open(startup::servicoTable());
    orders.rec = order(1, 99);
    orders.rec.nossoNumero = QStringLiteral("typed");
    Money total;
    ASSERT_TRUE(orders::sumClientRecentPayments(data, 5, today, total));
    EXPECT_EQ(total, money("100,50"));
    EXPECT_EQ(orders.rec.nossoNumero, QStringLiteral("typed"));
}

TEST_F(Rules, theForecastSkipsSundays)
{
    // Day numbers divisible by 7 are Sundays: 80002 is a Saturday.
    struct Case {
        std::int32_t today;
        int days;
        std::int32_t forecast;
    };
    const Case cases[] = {
        {80002, 1, 80004},   // Saturday + 1 lands on Sunday: Monday
        {80002, 7, 80010},   // one Sunday in the span: the next Sunday, not examined again
        {80003, 3, 80006},   // Sunday to Wednesday: no Sunday after today
        {80002, 0, 80002},
        {80002, 14, 80018},  // two Sundays
    };
    for (const auto& c : cases)
        EXPECT_EQ(orders::deliveryForecast(DayNumber{c.today}, c.days).value, c.forecast)
            << c.today << "+" << c.days;
}

TEST_F(Rules, finishingAsksForTheDepositAndAGarmentBeforeThePrint)
{
    using R = orders::FinishDecision::Refusal;
    struct Case {
        std::uint8_t sinal;
        const char* paid;
        bool garments;
        std::uint8_t imprimeNota;
        std::uint8_t recibo;
        const char* estorno;
        int stateIn;
        R refusal;
        bool print;
        int stateOut;
    };
    const Case cases[] = {
        {1, "0", true, 1, 0, "", 0, R::DepositMissing, false, 0},
        {1, "5", true, 1, 0, "", 2, R::None, true, 2},       // a deposit keeps its state
        {0, "0", false, 1, 0, "", 0, R::NoGarments, false, 0},
        {0, "0", true, 1, 0, "", 1, R::None, true, 0},
        {0, "0", true, 0, 0, "", 0, R::None, false, 0},      // the shop prints no note
        {0, "0", true, 1, 1, "", 0, R::None, false, 0},      // receipt already issued
        {0, "0", true, 1, 0, "E", 0, R::None, false, 0},     // a reversed order
    };
    for (const auto& c : cases) {
        startup::ServicoRecord o = order(1, 1);
        o.sinal = c.sinal;
        o.reciboEmitido = c.recibo;
        o.estorno = QString::fromLatin1(c.estorno);
        orders::OrderTotals t;
        t.paid = money(c.paid);
        const auto d = orders::decideFinish(o, t, c.garments, c.imprimeNota, c.stateIn);
        EXPECT_EQ(d.refusal, c.refusal) << c.paid << c.garments << c.estorno;
        EXPECT_EQ(d.printReceipt, c.print) << c.paid << c.garments << c.estorno;
        if (d.refusal == R::None) {
            EXPECT_EQ(d.receiptState, c.stateOut);
        }
    }
}

TEST_F(Rules, theSaveCopiesClientAndTotalsAndAsksAboutTheHandOverOnlyWhenPaid)
{
    startup::ClientesRecord client;
    client.codigo = 42;
    client.nome = QStringLiteral("Maria");
    client.telefones = QStringLiteral("5551234");
    orders::OrderTotals t;
    t.items = money("30");
    t.paid = money("30");
    startup::ServicoRecord o = order(1, 1);
    o.tipoColeta = QStringLiteral("B");
    o.tipoEntrega = QStringLiteral(" ");
    EXPECT_EQ(orders::fillOrderForSave(o, client, t, true, DayNumber{80000}).refusal,
              QStringLiteral("Informe ENTREGA"));
    EXPECT_EQ(o.codigoCliente, 0);   // nothing filled on a refusal
    o.tipoEntrega = QStringLiteral("D");
    auto fill = orders::fillOrderForSave(o, client, t, true, DayNumber{80000});
    EXPECT_TRUE(fill.refusal.isEmpty());
    EXPECT_TRUE(fill.askHandOver);
    EXPECT_EQ(o.codigoCliente, 42);
    EXPECT_EQ(o.valorServico, money("30"));
    EXPECT_EQ(o.dataLancamento.value, 80000);
    orders::settleAtHandOver(o, true, DayNumber{80002}, QStringLiteral("joao"));
    EXPECT_EQ(o.baixaServico, 1);
    EXPECT_EQ(o.dataEntrega.value, 80002);
    EXPECT_EQ(o.usuarioEntrega, QStringLiteral("joao"));
    orders::settleAtHandOver(o, false, DayNumber{80002}, QStringLiteral("joao"));
    EXPECT_EQ(o.baixaServico, 0);
    EXPECT_TRUE(o.dataEntrega.isNull());
    t.paid = money("10");
    EXPECT_FALSE(orders::fillOrderForSave(o, client, t, true, DayNumber{80000}).askHandOver);
    // Without a client read (code 0) the order keeps the client it holds.
    o.codigoCliente = 10;
    o.nomeCliente = QStringLiteral("Cliente 10");
    o.telefone = QStringLiteral("SEM FONE");
    EXPECT_TRUE(orders::fillOrderForSave(o, startup::ClientesRecord{}, t, true, DayNumber{80000})
                    .refusal.isEmpty());
    EXPECT_EQ(o.codigoCliente, 10);
    EXPECT_EQ(o.nomeCliente, QStringLiteral("Cliente 10"));
    EXPECT_EQ(o.telefone, QStringLiteral("SEM FONE"));
    EXPECT_EQ(o.valorPago, money("10"));
    // Settled already (handed over at another station, or cancelled), paid in full: the hand-over
    // is not asked about again, where "Não" would take it back.
    t.paid = money("30");
    o.baixaServico = 1;
    EXPECT_FALSE(orders::fillOrderForSave(o, client, t, true, DayNumber{80000}).askHandOver);
}

TEST_F(Rules, aPaymentShortOrAboveTheTotalFollowsTheHandOverRules)
{
    struct Case {
        const char* value;
        const char* others;
        const char* total;
        bool handOver;
        PaymentVerdict verdict;
    };
    const Case cases[] = {
        {"30", "0", "100", false, PaymentVerdict::AskDeposit},       // a deposit, "SINAL"
        {"30", "0", "100", true, PaymentVerdict::ShortAtHandOver},   // no deposit at hand-over
        {"70", "30", "100", true, PaymentVerdict::Accept},           // exactly what is due
        {"70,01", "30", "100", false, PaymentVerdict::OverPaid},
        {"-5", "30", "100", false, PaymentVerdict::Negative},
        {"0", "100", "100", false, PaymentVerdict::Accept},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orders::checkPaymentValue(money(c.value), money(c.others), money(c.total),
                                            c.handOver)
                      .verdict,
                  c.verdict)
            << c.value << " of " << c.total;
    // A change does not count the payment's stored value twice: 100 paid with this row's 60
    // stored, changed to 60 again, is accepted.
    EXPECT_EQ(orders::checkPaymentValue(money("60"), orders::paidWithout(money("100"),
                                                                         money("60")),
                                        money("100"), true)
                  .verdict,
              PaymentVerdict::Accept);
    startup::PagamentoRecord p;
    p.formaPagamento = QStringLiteral("Cheque");
    p.nrBanco = QStringLiteral("1");
    EXPECT_EQ(orders::missingChequeData(p), QStringLiteral("Preencher DADOS DO CHEQUE"));
    p.formaPagamento = QStringLiteral("Dinheiro");
    EXPECT_TRUE(orders::missingChequeData(p).isEmpty());
}

TEST_F(Rules, aClosedDateIsFoundByItsDay)
{
    startup::FechamentoRecord f;
    f.mesAno = QStringLiteral("012026");
    f.dataFechamento = DayNumber{80000};
    add(startup::fechamentoTable(), {f});
    bool closed = false;
    ASSERT_TRUE(orders::isClosedDate(data, DayNumber{80000}, closed));
    EXPECT_TRUE(closed);
    ASSERT_TRUE(orders::isClosedDate(data, DayNumber{80001}, closed));
    EXPECT_FALSE(closed);
}

// The notes finishing prints, by printer type, copies, payments and receipt state.
TEST_F(Rules, finishingPrintsTheNoteOfThePayments)
{
    struct Case {
        std::uint8_t type;
        bool twoCopies;
        const char* paid;
        bool deposit;
        int state;
        bool handOver;
        std::vector<std::pair<const char*, int>> prints;   // procedure, receipt state
        bool refused = false;
    };
    const char* text = "PrintOrderNoteText";
    const char* graphic = "RelatorioServico";
    const char* coil = "RelatorioServicoLP1_USB";
    const Case cases[] = {
        {2, true, "30", true, 2, false, {{graphic, 2}}},
        {0, true, "100", true, 2, false, {{text, 2}, {text, 2}, {text, 3}}},
        {0, true, "100", false, 0, false, {{text, 3}, {text, 3}}},
        {1, false, "0", false, 0, false, {{text, 0}}},
        {3, false, "0", false, 0, false, {{text, 0}, {coil, 0}}},
        {2, false, "40", false, 0, false, {}},                 // a partial non-deposit payment
        {2, false, "40", false, 0, true, {}, true},            // short at a hand-over
        {2, false, "100", false, 0, true, {}},                 // a hand-over prints nothing
        {7, false, "0", false, 0, false, {}},                  // unknown printer type
    };
    for (const auto& c : cases) {
        orders::PrintSettings s;
        s.tipoImpressora = c.type;
        s.twoCopies = c.twoCopies;
        startup::ServicoRecord o = order(3, 77);
        o.valorServico = money("100");
        const auto plan = orders::planReceipts(s, o, {money(c.paid), c.deposit}, c.state,
                                               c.handOver);
        std::vector<std::pair<QString, int>> got;
        for (const auto& p : plan.prints) {
            got.emplace_back(p.procedure, p.receiptState);
            EXPECT_EQ(p.deliverer, 3);
            EXPECT_EQ(p.order, 77);   // the barcode carries the order number
        }
        std::vector<std::pair<QString, int>> want;
        for (const auto& [p, st] : c.prints)
            want.emplace_back(QString::fromLatin1(p), st);
        EXPECT_EQ(got, want) << int(c.type) << " paid " << c.paid;
        EXPECT_EQ(!plan.refusal.isEmpty(), c.refused) << c.paid;
    }
    // An order of total 0 with nothing paid is printed once.
    orders::PrintSettings s;
    s.tipoImpressora = 2;
    EXPECT_EQ(orders::planReceipts(s, order(1, 1), {}, 0, false).prints.size(), 1u);
}

// What is owed goes below 0 when an order is paid above its total, and the clerk is told so
// only when garments taken off make the over-payment appear or grow; a payment of the rest
// still starts at 0.
TEST_F(Rules, anOrderPaidAboveItsTotalOwesTheClientBack)
{
    struct Case {
        const char* itemsBefore;
        const char* itemsNow;
        const char* paid;
        const char* owed;
        const char* due;
        const char* warning;   // "" for none
    };
    const Case cases[] = {
        {"70,90", "45,90", "50", "-4,10", "0",
         "O valor pago (50,00) passa a ser maior que o total (45,90): devolva 4,10 ao cliente "
         "ou estorne um pagamento"},
        {"45,90", "40,90", "50", "-9,10", "0",
         "O valor pago (50,00) passa a ser maior que o total (40,90): devolva 9,10 ao cliente "
         "ou estorne um pagamento"},
        {"1.500", "1.000", "1.200,50", "-200,50", "0",
         "O valor pago (1.200,50) passa a ser maior que o total (1.000,00): devolva 200,50 ao "
         "cliente ou estorne um pagamento"},
        {"70,90", "50", "50", "0", "0", ""},          // paid in full: nothing to give back
        {"70,90", "60", "50", "10", "10", ""},        // still owing
        {"40", "45,90", "50", "-4,10", "0", ""},      // a garment added: the over-payment shrank
    };
    for (const auto& c : cases) {
        const orders::OrderTotals before{money(c.itemsBefore), money(c.paid)};
        const orders::OrderTotals now{money(c.itemsNow), money(c.paid)};
        EXPECT_EQ(orders::amountOwed(now.items, now.paid), money(c.owed)) << c.itemsNow;
        EXPECT_EQ(orders::amountStillDue(now.items, now.paid), money(c.due)) << c.itemsNow;
        EXPECT_EQ(orders::overPaymentWarning(before, now), QString::fromUtf8(c.warning))
            << c.itemsNow;
    }
}

// The deposit state belongs to the order whose payment was taken as a deposit: a 2 left by an
// earlier order (or a deposit given up) prints no "SINAL" on an order paid in full or unpaid.
TEST_F(Rules, onlyAnOrdersOwnDepositPrintsTheDepositNote)
{
    struct Case {
        const char* paid;
        bool deposit;
        int stateIn;
        int stateOut;
        std::vector<int> printed;   // receipt states of the notes, type 2
    };
    const Case cases[] = {
        {"30", true, 2, 2, {2}},        // this order's deposit
        {"30", true, 0, 2, {2}},        // stored as a deposit, the state lost meanwhile
        {"100", false, 2, 0, {3}},      // paid in full after an earlier order's deposit
        {"0", false, 2, 0, {0}},        // nothing paid after an earlier order's deposit
        {"40", false, 2, 0, {}},        // a part payment that is no deposit prints nothing
        {"0", false, 1, 1, {0}},        // a second copy's state is not a deposit's
    };
    for (const auto& c : cases) {
        const orders::PaymentSummary payments{money(c.paid), c.deposit};
        const int state = orders::receiptStateOf(payments, c.stateIn);
        EXPECT_EQ(state, c.stateOut) << c.paid << " " << c.stateIn;
        orders::PrintSettings s;
        s.tipoImpressora = 2;
        startup::ServicoRecord o = order(3, 77);
        o.valorServico = money("100");
        std::vector<int> got;
        for (const auto& p : orders::planReceipts(s, o, payments, state, false).prints)
            got.push_back(p.receiptState);
        EXPECT_EQ(got, c.printed) << c.paid << " " << c.stateIn;
    }
}

// Tags: pieces times quantity, a started piece counting whole; a garment missing from ROUPA
// gets none; printed tags are marked and never printed again; an order not opened as new, or
// a shop without tags, prints none.
TEST_F(Rules, tagsArePrintedOncePerPieceAndMarked)
{
    EXPECT_EQ(orders::tagCount(2, 300), 6);
    EXPECT_EQ(orders::tagCount(1, 150), 2);
    EXPECT_EQ(orders::tagCount(0, 300), 0);
    startup::RoupaRecord calca;
    calca.codigo = 1;
    calca.roupa = QStringLiteral("CALCA");
    calca.qtdeEtiquetas = 2;
    add(startup::roupaTable(), {calca});
    add(startup::itensTable(),
        {garment(1, 10, "CALCA", "3", "30"), garment(1, 10, "NENHUMA", "1", "5")});
    startup::ServicoRecord o = order(1, 10);
    orders::PrintSettings s;
    s.printTags = true;
    std::vector<shell::OrderPrintRequest> printed;
    const auto printer = [&printed](const shell::OrderPrintRequest& r) {
        printed.push_back(r);
        return shell::OrderPrintResult{true, {}};
    };
    int count = 0;
    ASSERT_TRUE(orders::PrintOrderItemTags(data, o, {}, s, false, false, printer, &count));
    ASSERT_TRUE(orders::PrintOrderItemTags(data, o, {}, s, true, true, printer, &count));
    EXPECT_TRUE(printed.empty());
    ASSERT_TRUE(orders::PrintOrderItemTags(data, o, {}, s, true, false, printer, &count));
    EXPECT_EQ(count, 6);
    ASSERT_EQ(printed.size(), 1u);   // every tag of the order in one job
    EXPECT_EQ(printed[0].procedure, QStringLiteral("ImprimeEtiquetaLavavel"));
    EXPECT_EQ(printed[0].order, 10);
    ASSERT_TRUE(orders::PrintOrderItemTags(data, o, {}, s, true, false, printer, &count));
    EXPECT_EQ(count, 0);   // re-finishing prints no tag again
    const auto items = rows(startup::itensTable());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].etiquetaEmitida, 1);
    EXPECT_EQ(items[1].etiquetaEmitida, 0);
}

// Tags that did not print leave their garments due, and are named for the operator with when
// they print: every garment with its tags, the whole order asked for in one job. Tags saved to
// a PDF instead count as printed, and the operator is told so.
TEST_F(Rules, aTagThatDidNotPrintLeavesItsGarmentDue)
{
    startup::RoupaRecord calca;
    calca.codigo = 1;
    calca.roupa = QStringLiteral("CALCA");
    calca.qtdeEtiquetas = 1;
    startup::RoupaRecord camisa = calca;
    camisa.codigo = 2;
    camisa.roupa = QStringLiteral("CAMISA");
    camisa.qtdeEtiquetas = 2;
    add(startup::roupaTable(), {calca, camisa});
    add(startup::itensTable(),
        {garment(1, 10, "CALCA", "1", "30"), garment(1, 10, "CAMISA", "1", "10")});
    orders::PrintSettings s;
    s.printTags = true;
    int asked = 0;
    shell::OrderPrintResult outcome;   // neither printed nor saved
    const auto printer = [&](const shell::OrderPrintRequest&) {
        ++asked;
        return outcome;
    };
    QString told;
    int count = -1;
    const auto printTags = [&] {
        return orders::PrintOrderItemTags(data, order(1, 10), {}, s, true, false, printer, &count,
                                          &told);
    };
    ASSERT_TRUE(printTags());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(told, QStringLiteral("As 3 etiquetas laváveis do serviço 10 não foram "
                                   "impressas na impressora de etiquetas:\n\nCALCA: 1\n"
                                   "CAMISA: 2\n\nElas sairão no próximo F11 desta nota (F4), com a "
                                   "impressora de etiquetas ligada."));
    for (const auto& item : rows(startup::itensTable()))
        EXPECT_EQ(item.etiquetaEmitida, 0);
    EXPECT_EQ(orders::unprintedTagsText(7, {{QStringLiteral("CALCA"), 1}}),
              QStringLiteral("A etiqueta lavável do serviço 7 não foi impressa na impressora "
                             "de etiquetas:\n\nCALCA: 1\n\nEla sairá no próximo F11 desta nota "
                             "(F4), com a impressora de etiquetas ligada."));
    // An order handed over: no F11 will print them.
    EXPECT_EQ(orders::unprintedTagsText(7, {{QStringLiteral("CALCA"), 1}}, false),
              QStringLiteral("A etiqueta lavável do serviço 7 não foi impressa na impressora "
                             "de etiquetas:\n\nCALCA: 1"));

    // Saved to a PDF: marked, and said.
    outcome.savedToFile = true;
    ASSERT_TRUE(printTags());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(told, QStringLiteral("As 3 etiquetas laváveis do serviço 10 foram salvas em PDF, e "
                                   "não na impressora de etiquetas:\n\nCALCA: 1\nCAMISA: 2\n\n"
                                   "Elas contam como impressas e não sairão de novo: imprima o "
                                   "arquivo PDF para prendê-las às peças."));
    for (const auto& item : rows(startup::itensTable()))
        EXPECT_EQ(item.etiquetaEmitida, 1);
    // A garment's name is shown as it is, whatever it holds.
    EXPECT_EQ(orders::tagsSavedToFileText(7, {{QStringLiteral("CALCA 50%5"), 1}}),
              QStringLiteral("A etiqueta lavável do serviço 7 foi salva em PDF, e não na "
                             "impressora de etiquetas:\n\nCALCA 50%5: 1\n\nEla conta como "
                             "impressa e não sairá de novo: imprima o arquivo PDF para "
                             "prendê-la à peça."));
}

// When finishing an order prints the tags it owes: a new order with its note; an order opened
// with F4 while it is not handed over, note or not; never at a hand-over or with tags off.
TEST_F(Rules, finishingPrintsTheTagsStillDueOfAnOrderNotHandedOver)
{
    struct Case {
        const char* name;
        bool tagsOn;
        orders::TagOccasion occasion;   // taken as new, reopened, note due, hand-over mode
        bool settled;                   // SER:BAIXASERVICO 1
        bool deliveryDate;              // SER:DATAENTREGA set
        bool due;
    };
    const Case cases[] = {
        {"new order with its note", true, {true, false, true, false}, false, false, true},
        {"new order, no note", true, {true, false, false, false}, false, false, false},
        {"new order handed over at intake", true, {true, false, true, false}, true, true, true},
        {"F4, note due", true, {false, true, true, false}, false, false, true},
        {"F4, note printed before", true, {false, true, false, false}, false, false, true},
        {"F4 on a handed-over order", true, {false, true, false, false}, true, true, false},
        {"F4, delivery date only", true, {false, true, false, false}, false, true, false},
        {"F4, settled only", true, {false, true, false, false}, true, false, false},
        {"F9 hand-over", true, {false, true, false, true}, false, false, false},
        {"F4, tags off", false, {false, true, false, false}, false, false, false},
        {"new order, tags off", false, {true, false, true, false}, false, false, false},
        {"neither new nor F4", true, {false, false, true, false}, false, false, false},
    };
    for (const Case& c : cases) {
        orders::PrintSettings s;
        s.printTags = c.tagsOn;
        startup::ServicoRecord o = order(1, 10);
        o.baixaServico = c.settled ? 1 : 0;
        if (c.deliveryDate)
            o.dataEntrega = platform::today();
        EXPECT_EQ(orders::tagsDueAtFinish(s, o, c.occasion), c.due) << c.name;
    }
}

// An order built as the order form builds it (its number from the deliverer's book, each
// garment and payment added with the order's totals, the order written at the end) stores the
// sums of its rows, and its rows carry its number; a number already taken leaves nothing of a
// new order behind and the book where it was.
TEST_F(Rules, anOrderBuiltRowByRowStoresTheSumsOfItsRows)
{
    startup::EntregadorRecord book;
    book.codigo = 2;
    book.numeroTalao = 499;
    book.numeroTalao1 = 999;
    add(startup::entregadorTable(), {book});
    add(startup::servicoTable(), {order(2, 499)});
    auto& servico = open(startup::servicoTable());
    auto& itens = open(startup::itensTable());
    auto& pagamento = open(startup::pagamentoTable());
    const auto numbered =
        orders::AllocateOrderNumber(data, 2, startup::ServicoRecord{}, QStringLiteral("BALCAO"),
                                    platform::today());
    ASSERT_EQ(numbered.outcome, orders::NumberingOutcome::Numbered);
    ASSERT_EQ(numbered.number, 500);
    // The form holds the order it numbered, and writes everything against it.
    startup::HeldOrder held = startup::heldOrderAt(servico);
    for (const auto& g : {garment(2, 500, "CALCA", "2", "25"), garment(2, 500, "SAIA", "1", "8,75")}) {
        itens.rec = g;
        ASSERT_EQ(orders::addOrderRow(data, orders::OrderRowKind::Garment, &held).outcome,
                  orders::RowWriteOutcome::Written);
    }
    for (const auto& p : {payment(2, 500, "10"), payment(2, 500, "23,75")}) {
        pagamento.rec = p;
        ASSERT_EQ(orders::addOrderRow(data, orders::OrderRowKind::Payment, &held).outcome,
                  orders::RowWriteOutcome::Written);
    }
    servico.rec.nomeCliente = QStringLiteral("MARIA");
    servico.rec.incompleto = 0;
    startup::armHeldOrder(servico, held);
    ASSERT_EQ(startup::TxUpdateSERVICO(data, false), 0);
    auto stored = rows(startup::servicoTable(), "CHAVE_06");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].numeroServico.raw(), 500);
    EXPECT_EQ(stored[1].valorServico, money("33,75"));
    EXPECT_EQ(stored[1].valorPago, money("33,75"));
    EXPECT_EQ(stored[1].valorDeve, Money{});
    EXPECT_EQ(stored[1].nomeCliente, QStringLiteral("MARIA"));
    const auto items = rows(startup::itensTable());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].numeroServico.raw(), 500);
    EXPECT_EQ(items[1].codigoEntregador, 2);

    // The book's next numbers are all taken (typed by hand): no order is added.
    add(startup::servicoTable(), {order(2, 501), order(2, 502), order(2, 503)});
    const auto taken =
        orders::AllocateOrderNumber(data, 2, startup::ServicoRecord{}, QStringLiteral("BALCAO"),
                                    platform::today());
    EXPECT_EQ(taken.outcome, orders::NumberingOutcome::Collided);
    EXPECT_EQ(rows(startup::servicoTable()).size(), 5u);
    EXPECT_EQ(rows(startup::entregadorTable())[0].numeroTalao, 500u);
    EXPECT_EQ(rows(startup::itensTable()).size(), 2u);
    EXPECT_EQ(rows(startup::pagamentoTable()).size(), 2u);
}

// The program closing with nobody to answer (the session ending, the computer switched off):
// whatever the rights of the clerk who left it, a new order that holds garments or payments
// stays stored, incomplete, and one that holds nothing goes with its number, its header stored
// or not; nothing is refused and nothing is said. The windows' own ways out, where someone
// answers, are driven in the order form's tests.
TEST(NewOrderExit, withNobodyToAnswerAnOrderHoldingRowsStaysAndAnEmptyOneGoes)
{
    struct Case {
        bool numbered;
        bool headerStored;
        bool holdsRows;
        orders::NewOrderExit exit;
    };
    const Case cases[] = {
        {false, false, false, orders::NewOrderExit::Leave},
        {true, false, false, orders::NewOrderExit::GiveBack},
        {true, true, false, orders::NewOrderExit::GiveBack},
        {true, false, true, orders::NewOrderExit::KeepIncomplete},
        {true, true, true, orders::NewOrderExit::KeepIncomplete},
    };
    for (const Case& c : cases)
        for (const bool mayFinish : {false, true})
            for (const bool mayCancel : {false, true}) {
                orders::NewOrderLeaving order;
                order.number = 101;
                order.numbered = c.numbered;
                order.headerStored = c.headerStored;
                order.holdsRows = c.holdsRows;
                order.mayFinish = mayFinish;
                order.mayCancel = mayCancel;
                order.attended = false;
                const auto verdict = orders::newOrderExit(order);
                EXPECT_EQ(verdict.exit, c.exit)
                    << c.numbered << c.headerStored << c.holdsRows << mayFinish << mayCancel;
                EXPECT_TRUE(verdict.message.isEmpty());
            }
}

// Each parameter of an event is one line, cut to 199 characters; an event without parameters
// leaves nothing; the trace grows across events.
TEST(PrinterControl, eventsOfATestDeviceAppendTheirParametersToTheTrace)
{
    test_support::DataFolder work;
    const QString trace = orders::printerTracePath(work.path());
    orders::TestPrinterDevice device;
    orders::hostPrinterControl(device, trace);
    EXPECT_EQ(device.raise({QStringLiteral("Status"),
                            {QStringLiteral("a"), QString(250, QLatin1Char('x')),
                             QStringLiteral("ç")}}),
              1);
    EXPECT_EQ(device.raise({QStringLiteral("Vazio"), {}}), 1);
    device.changeProperty(QStringLiteral("PortName"));
    EXPECT_EQ(device.raise({QStringLiteral("Fim"), {QStringLiteral("ok")}}), 1);
    QFile f(trace);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray expected = "a\r\n" + QByteArray(199, 'x') + "\r\n" + QString("ç").toUtf8()
                                + "\r\nok\r\n";
    EXPECT_EQ(f.readAll(), expected);
    EXPECT_FALSE(orders::NoPrinterControl().installed());
}

} // namespace
