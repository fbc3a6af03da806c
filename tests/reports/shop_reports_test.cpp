// The shop's reports over a small shop, recorded band by band: groups, lines and totals of the
// paid-orders, cancelled-orders, intake and summary reports, the rankings, the client lists,
// the birthdays and the clients with and without movement; the rules their selections follow.

#include "reports/clientes_movimento.h"
#include "reports/listagem_clientes.h"
#include "reports/notas_pagas.h"
#include "reports/order_collection.h"
#include "reports/ranking_itens.h"
#include "reports/relatorio_aniversariante.h"
#include "reports/relatorio_canceladas.h"
#include "reports/relatorio_recebimentos.h"
#include "reports/relatorio_recebimentos_resumido.h"
#include "reports/report_support.h"

#include "platform/report/recording_target.h"
#include "tests/reports/shop_reports_fixture.h"
#include "tests/support/table_rows.h"
#include "startup/order_marks.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <random>

using namespace shop_reports_test;
using platform::report::RecordingTarget;
using shell::reporting::ReadOutcome;
using shell::reporting::ReportJob;
using shell::reporting::SelectedItemsQueue;
using shell::reporting::SelectionProcess;

namespace {

using Collector = std::unique_ptr<shell::reporting::ItemCollector> (*)(shell::ProcedureContext&,
                                                                    const shell::ReportRange&);

class ShopReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = std::make_unique<shell::ProcedureContext>(program.app);
        writeShop(*context);
    }

    // The bands the job prints to the end, one log line each; empty when nothing is in range.
    // With `prepared`, the job is prepared in steps first (see prepareInSteps()).
    struct Prepared;
    QStringList record(ReportJob& job, bool complete = true, Prepared* prepared = nullptr)
    {
        QStringList log;
        EXPECT_TRUE(job.openTables());
        job.openSource();
        if (prepared)
            *prepared = prepareInSteps(job);
        if (job.readNext() == ReadOutcome::Record) {
            layoutSeen = job.layout();
            RecordingTarget target(layoutSeen);
            do {
                job.printRecord(target);
            } while (job.readNext() == ReadOutcome::Record);
            job.finish(target, complete);
            log = target.log();
            bandsSeen = target.bands();
        }
        job.closeTables();
        return log;
    }

    // The job's preparation in steps of a slice that is always over (one unit of work each):
    // how many steps it took, and whether the bar only went up, to 100.
    struct Prepared {
        int steps = 0;
        bool barOnlyRose = true;
        int lastPercent = 0;
    };
    static Prepared prepareInSteps(ReportJob& job)
    {
        Prepared p;
        for (;;) {
            const bool ready = job.prepare(platform::TimeSlice(std::chrono::milliseconds(0)));
            const int percent = job.preparedPercent();
            p.barOnlyRose = p.barOnlyRose && percent >= p.lastPercent && percent <= 100;
            p.lastPercent = percent;
            ++p.steps;
            if (ready)
                return p;
        }
    }

    SelectedItemsQueue collect(Collector make, const shell::ReportRange& range)
    {
        auto collector = make(*context, range);
        SelectionProcess process({}, *collector);
        EXPECT_NE(reports::collectAll(process), shell::reporting::CollectionOutcome::Failed);
        return process.takeRows();
    }

    // Every table back at its use counter.
    void expectTablesReleased()
    {
        for (const auto* decl :
             {&startup::servicoTable().decl(), &startup::itensTable().decl(),
              &startup::pagamentoTable().decl(), &startup::clientesTable().decl(),
              &startup::entregadorTable().decl(), &startup::usuarioTable().decl()}) {
            EXPECT_EQ(context->tables().useCounter(*decl), 0) << decl->label.toStdString();
        }
    }

    static std::string join(const QStringList& log) { return log.join(u'\n').toStdString(); }

    // The values of `field` in the log, in print order.
    static QStringList values(const QStringList& log, const QString& field)
    {
        QStringList found;
        const QString prefix = field + u'=';
        for (const QString& line : log) {
            const QString fields = line.section(QStringLiteral(": "), 1);
            for (const QString& part : fields.split(QStringLiteral("; "))) {
                if (part.startsWith(prefix))
                    found << part.mid(prefix.size());
            }
        }
        return found;
    }

    frame_test::Program program;
    std::unique_ptr<shell::ProcedureContext> context;
    platform::report::ReportLayout layoutSeen;               // of the last record() that printed
    std::vector<platform::report::RecordedBand> bandsSeen;   // its bands, in print order
};

// The rankings' months: March and April 2026 of the deliverers and days of march(), `perMonth`
// rows printed for each month.
shell::ReportRange marchAndApril(int perMonth)
{
    shell::ReportRange r = march();
    r.numero3 = 3;
    r.numero4 = 2026;
    r.numero5 = 4;
    r.numero6 = 2026;
    r.numero7 = perMonth;
    return r;
}


TEST_F(ShopReports, paidOrdersGroupByDelivererFormAndDayWithTheirTotals)
{
    shell::ReportRange r = march();
    r.numero2 = 2;
    const QStringList log = record(*reports::makeNotasPagas(*context, r));
    const QString blankBank = QStringLiteral("PAG:NRBANCO=; PAG:NRAGENCIA=; PAG:NRCONTACORRENTE=; "
                                             "PAG:NRCHEQUE=");
    const QStringList expected = {
        QStringLiteral("GRUPOENTREGADOR: PAG:CODIGOENTREGADOR=000001; ENT:NOME=Ana Souza"),
        QStringLiteral("GRUPOFORMA: PAG:FORMAPAGAMENTO=Cheque"),
        QStringLiteral("GRUPODATA: PAG:DATAPAGAMENTO=10/03/2026"),
        QStringLiteral("DETALHE: PAG:NUMEROSERVICO=103; CLI:NOME=Maria da Silva; PAG:NRBANCO=001; "
                       "PAG:NRAGENCIA=1234; PAG:NRCONTACORRENTE=5678-9; PAG:NRCHEQUE=000123; "
                       "PAG:VALORPARCELA=10,00"),
        QStringLiteral("TOTALDATA: ROTULO=Total Data>; TOTAL=10,00"),
        QStringLiteral("TOTALFORMA: ROTULO=Total Forma de Pgto.>; TOTAL=10,00"),
        QStringLiteral("GRUPOFORMA: PAG:FORMAPAGAMENTO=Dinheiro"),
        QStringLiteral("GRUPODATA: PAG:DATAPAGAMENTO=05/03/2026"),
        QStringLiteral("DETALHE: PAG:NUMEROSERVICO=101; CLI:NOME=Maria da Silva; ") + blankBank +
            QStringLiteral("; PAG:VALORPARCELA=30,00"),
        QStringLiteral("DETALHE: PAG:NUMEROSERVICO=102; CLI:NOME=João Pereira; ") + blankBank +
            QStringLiteral("; PAG:VALORPARCELA=5,00"),
        QStringLiteral("TOTALDATA: ROTULO=Total Data>; TOTAL=35,00"),
        QStringLiteral("TOTALFORMA: ROTULO=Total Forma de Pgto.>; TOTAL=35,00"),
        // The cash withdrawal has no order: a blank client, and it lowers the totals.
        QStringLiteral("GRUPOFORMA: PAG:FORMAPAGAMENTO=SANGRIA"),
        QStringLiteral("GRUPODATA: PAG:DATAPAGAMENTO=05/03/2026"),
        QStringLiteral("DETALHE: PAG:NUMEROSERVICO=0; CLI:NOME=; ") + blankBank +
            QStringLiteral("; PAG:VALORPARCELA=-20,00"),
        QStringLiteral("TOTALDATA: ROTULO=Total Data>; TOTAL=-20,00"),
        QStringLiteral("TOTALFORMA: ROTULO=Total Forma de Pgto.>; TOTAL=-20,00"),
        QStringLiteral("TOTALENTREGADOR: ROTULO=Total Entregador>; TOTAL=25,00"),
        QStringLiteral("GRUPOENTREGADOR: PAG:CODIGOENTREGADOR=000002; ENT:NOME=Bruno Lima"),
        QStringLiteral("GRUPOFORMA: PAG:FORMAPAGAMENTO=Dinheiro"),
        // The last day of the period is in it.
        QStringLiteral("GRUPODATA: PAG:DATAPAGAMENTO=31/03/2026"),
        QStringLiteral("DETALHE: PAG:NUMEROSERVICO=101; CLI:NOME=Carla Dias; ") + blankBank +
            QStringLiteral("; PAG:VALORPARCELA=7,00"),
        QStringLiteral("TOTALDATA: ROTULO=Total Data>; TOTAL=7,00"),
        QStringLiteral("TOTALFORMA: ROTULO=Total Forma de Pgto.>; TOTAL=7,00"),
        QStringLiteral("TOTALENTREGADOR: ROTULO=Total Entregador>; TOTAL=7,00"),
    };
    EXPECT_EQ(log, expected) << join(log);
    EXPECT_EQ(reports::notasPagasSettings().pdfFileName, QStringLiteral("RelatorioNotasPagas.PDF"));
    expectTablesReleased();
}

TEST_F(ShopReports, paidOrdersOfAnEmptyOrReversedRangePrintNothing)
{
    struct Case {
        const char* name;
        std::int32_t numero1, numero2, data1, data2;
    };
    const Case cases[] = {{"deliverers reversed", 2, 1, day(1, 3), day(31, 3)},
                          {"days reversed", 1, 2, day(31, 3), day(1, 3)},
                          {"no payment that month", 1, 2, day(1, 2), day(28, 2)}};
    for (const Case& c : cases) {
        shell::ReportRange r;
        r.numero1 = c.numero1;
        r.numero2 = c.numero2;
        r.data1 = c.data1;
        r.data2 = c.data2;
        EXPECT_TRUE(record(*reports::makeNotasPagas(*context, r)).isEmpty()) << c.name;
    }
}

// The orders of the period's payments are read together when the report opens: in one pass
// while they are many beside the order file, by key once the file holds more than 32 orders for
// each of them. Either way every line names its own order's client (orders of the same number
// under other deliverers apart), blank when the order or its client is missing, and a payment
// another station saves after the report opened still finds its order.
TEST_F(ShopReports, paidOrdersNameTheClientOfEachOrderHoweverTheOrdersAreRead)
{
    using report_frame_test::addRows;
    addRows(*context, startup::servicoTable(),
            {order(1, 106, 77, QStringLiteral("Cliente Apagado"), day(3, 3), 1, "9", "9"),
             order(1, 107, 0, QString(), day(3, 3), 1, "8", "8"),
             order(1, 108, 4, QStringLiteral("Pedro Alves"), day(3, 3), 1, "6", "6")});
    addRows(*context, startup::pagamentoTable(),
            {payment(1, 106, QStringLiteral("PIX"), "9", day(6, 3)),
             payment(1, 107, QStringLiteral("PIX"), "8", day(6, 3)),
             payment(1, 109, QStringLiteral("PIX"), "1", day(6, 3))});
    shell::ReportRange r = march();
    r.numero2 = 1;
    // The order numbers and client names printed, with `later` saved once the report opened.
    const auto run = [&](const startup::PagamentoRecord& later) {
        auto job = reports::makeNotasPagas(*context, r);
        EXPECT_TRUE(job->openTables());
        job->openSource();
        shell::ProcedureContext station(program.app);
        addRows(station, startup::pagamentoTable(), {later});
        QStringList lines;
        if (job->readNext() == ReadOutcome::Record) {
            layoutSeen = job->layout();
            RecordingTarget target(layoutSeen);
            do {
                job->printRecord(target);
            } while (job->readNext() == ReadOutcome::Record);
            job->finish(target, true);
            const QStringList log = target.log();
            const QStringList numbers = values(log, QStringLiteral("PAG:NUMEROSERVICO"));
            const QStringList names = values(log, QStringLiteral("CLI:NOME"));
            for (qsizetype i = 0; i < numbers.size() && i < names.size(); ++i)
                lines << numbers[i] + u' ' + names[i];
        }
        job->closeTables();
        return lines;
    };

    // 10 orders, 8 of them paid in the period: one pass.
    EXPECT_EQ(run(payment(1, 108, QStringLiteral("PIX"), "6", day(6, 3))),
              (QStringList{QStringLiteral("103 Maria da Silva"),
                           QStringLiteral("101 Maria da Silva"), QStringLiteral("102 João Pereira"),
                           QStringLiteral("106 "), QStringLiteral("107 "),
                           QStringLiteral("108 Pedro Alves"), QStringLiteral("109 "),
                           QStringLiteral("0 ")}));

    std::vector<startup::ServicoRecord> others;
    for (int n = 1000; n < 1400; ++n)
        others.push_back(order(2, n, 3, QStringLiteral("Carla Dias"), day(4, 3), 0, "1", "0"));
    addRows(*context, startup::servicoTable(), others);
    // 410 orders, 8 paid in the period: by key.
    EXPECT_EQ(run(payment(1, 105, QStringLiteral("PIX"), "2", day(6, 3))),
              (QStringList{QStringLiteral("103 Maria da Silva"),
                           QStringLiteral("101 Maria da Silva"), QStringLiteral("102 João Pereira"),
                           QStringLiteral("105 João Pereira"), QStringLiteral("106 "),
                           QStringLiteral("107 "), QStringLiteral("108 Pedro Alves"),
                           QStringLiteral("109 "), QStringLiteral("0 ")}));
    expectTablesReleased();
}

// Thousands of payments name thousands of orders and clients: both are read before the
// printing, in passes through their keys, a step at a time behind the bar, and each line still
// names its own order's client: blank for a missing order, an order without a client or a
// client no longer in the file; the same order numbers under another deliverer apart.
TEST_F(ShopReports, paidOrdersOfThousandsOfClientsReadThemInStepsAndNameEachLine)
{
    using report_frame_test::addRows;
    constexpr int First = 2000, Count = 5000;
    const auto clientOf = [](int deliverer, int n) {
        if (n % 13 == 0)
            return 0;
        return deliverer == 3 ? n - 1900 : n + 8000;
    };
    const auto clientFiled = [](int code) { return code % 7 != 0; };
    const auto orderFiled = [](int n) { return n % 11 != 0; };
    std::vector<startup::ServicoRecord> orders;
    std::vector<startup::PagamentoRecord> payments;
    std::vector<startup::ClientesRecord> clients;
    for (int deliverer : {2, 3}) {
        for (int n = First; n < First + Count; ++n) {
            const int code = clientOf(deliverer, n);
            if (orderFiled(n))
                orders.push_back(order(deliverer, n, code, QString(), day(2, 3), 1, "1", "1"));
            if (code != 0 && clientFiled(code)) {
                startup::ClientesRecord c;
                c.codigo = std::uint32_t(code);
                c.nome = QStringLiteral("Cliente %1").arg(code);
                clients.push_back(c);
            }
            if (deliverer == 3 || n < First + 1000)
                payments.push_back(payment(deliverer, n, QStringLiteral("PIX"), "1", day(15, 3)));
        }
    }
    addRows(*context, startup::servicoTable(), orders);
    addRows(*context, startup::clientesTable(), clients);
    addRows(*context, startup::pagamentoTable(), payments);

    shell::ReportRange r = march();
    r.numero1 = 2;
    r.numero2 = 3;
    r.data1 = day(15, 3);
    r.data2 = day(15, 3);
    Prepared prepared;
    const QStringList log = record(*reports::makeNotasPagas(*context, r), true, &prepared);
    EXPECT_TRUE(prepared.barOnlyRose);
    EXPECT_EQ(prepared.lastPercent, 100);
    EXPECT_GT(prepared.steps, 20);   // the orders and the clients came in steps, not in one
    QStringList lines;
    const QStringList numbers = values(log, QStringLiteral("PAG:NUMEROSERVICO"));
    const QStringList names = values(log, QStringLiteral("CLI:NOME"));
    ASSERT_EQ(numbers.size(), names.size());
    // The order numbers print with a thousands point.
    for (qsizetype i = 0; i < numbers.size(); ++i)
        lines << QString(numbers[i]).remove(u'.') + u' ' + names[i];

    QStringList expected;
    for (int deliverer : {2, 3}) {
        for (int n = First; n < First + (deliverer == 3 ? Count : 1000); ++n) {
            const int code = clientOf(deliverer, n);
            const bool named = orderFiled(n) && code != 0 && clientFiled(code);
            expected << QStringLiteral("%1 %2").arg(n).arg(
                named ? QStringLiteral("Cliente %1").arg(code) : QString());
        }
    }
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].toStdString(), expected[i].toStdString()) << "line " << i;
    expectTablesReleased();
}

TEST_F(ShopReports, cancelledOrdersAreTheSettledOnesNotPaidInFull)
{
    const shell::ReportRange r = march();
    const QStringList log = record(*reports::makeRelatorioCanceladas(
        *context, r, collect(reports::makeCancelledOrdersCollector, r)));
    // 101 paid in full and the open orders are left out; 105 has no items, so no line and no
    // line of deliverer 0; 2/101 was settled with a total of 0 and nothing paid.
    const QStringList expected = {
        QStringLiteral("GRUPOENTREGADOR: NUM_1:Q=000001; ENT:NOME=Ana Souza"),
        QStringLiteral("ITENS: NUM_3:Q=103; NUM_2:Q=000001; TEXTO_4:Q=MARIA DA SILVA; "
                       "NUM_5:Q=10/03/2026; VALOR_1:Q=40,00; TEXTO_5:Q=") + LongRemarks.left(50),
        QStringLiteral("TOTALENTREGADOR: ROTULO=Total Entregador>; LOC:TOTALENTREGADOR=40,00"),
        QStringLiteral("GRUPOENTREGADOR: NUM_1:Q=000002; ENT:NOME=Bruno Lima"),
        QStringLiteral("ITENS: NUM_3:Q=101; NUM_2:Q=000003; TEXTO_4:Q=Carla Dias; "
                       "NUM_5:Q=31/03/2026; VALOR_1:Q=12,50; TEXTO_5:Q="),
        QStringLiteral("TOTALENTREGADOR: ROTULO=Total Entregador>; LOC:TOTALENTREGADOR=12,50"),
    };
    EXPECT_EQ(log, expected) << join(log);
    EXPECT_TRUE(layoutSeen.firstOf(platform::report::BandKind::PageHeader) != nullptr);

    shell::ReportRange reversed = r;
    reversed.numero3 = 500;
    reversed.numero4 = 100;
    EXPECT_TRUE(collect(reports::makeCancelledOrdersCollector, reversed).isEmpty());
    expectTablesReleased();
}

TEST_F(ShopReports, intakeGroupsByDelivererGarmentAndDayWithMoneyAndPieces)
{
    const shell::ReportRange r = march();
    const QStringList log = record(*reports::makeRelatorioRecebimentos(
        *context, r, collect(reports::makeIntakeCollector, r)));
    const QStringList expected = {
        "GRUPOENTREGADOR: NUM_1:Q=000001; ENT:NOME=Ana Souza",
        QStringLiteral("GRUPOROUPA: TEXTO_1:Q=Calça"),
        "GRUPODATA: NUM_5:Q=02/03/2026",
        "DETALHE: NUM_2:Q=000001; TEXTO_4:Q=Maria da Silva; NUM_3:Q=101; VALOR_2:Q=1,00; "
        "TEXTO_2:Q=Linho; TEXTO_3:Q=Azul; NUM_6:Q=05/03/2026; VALOR_1:Q=10,00",
        "TOTALDATA: ROTULO=Total Data>; LOC:TOTALNOME=10,00",
        "TOTALROUPA: ROTULO=Total Roupa>; LOC:TOTALROUPA=1",
        "GRUPOROUPA: TEXTO_1:Q=Camisa",
        // Two orders of one day under one date header; an order not delivered has no date.
        "GRUPODATA: NUM_5:Q=02/03/2026",
        QStringLiteral("DETALHE: NUM_2:Q=000001; TEXTO_4:Q=Maria da Silva; NUM_3:Q=101; "
                       "VALOR_2:Q=2,00; TEXTO_2:Q=Algodão; TEXTO_3:Q=Branco; NUM_6:Q=05/03/2026; "
                       "VALOR_1:Q=20,00"),
        QStringLiteral("DETALHE: NUM_2:Q=000002; TEXTO_4:Q=João Pereira; NUM_3:Q=102; "
                       "VALOR_2:Q=1,50; TEXTO_2:Q=Algodão; TEXTO_3:Q=Azul; NUM_6:Q=; "
                       "VALOR_1:Q=15,00"),
        "TOTALDATA: ROTULO=Total Data>; LOC:TOTALNOME=35,00",
        // 2 pieces and 1,5 kilos: the total is the sum of its lines, decimals shown.
        "TOTALROUPA: ROTULO=Total Roupa>; LOC:TOTALROUPA=3,5",
        // Letter case makes a garment of its own, next to the same name in capitals.
        "GRUPOROUPA: TEXTO_1:Q=camisa",
        "GRUPODATA: NUM_5:Q=02/03/2026",
        QStringLiteral("DETALHE: NUM_2:Q=000002; TEXTO_4:Q=João Pereira; NUM_3:Q=102; "
                       "VALOR_2:Q=1,00; TEXTO_2:Q=Algodão; TEXTO_3:Q=Verde; NUM_6:Q=; "
                       "VALOR_1:Q=10,00"),
        "TOTALDATA: ROTULO=Total Data>; LOC:TOTALNOME=10,00",
        "TOTALROUPA: ROTULO=Total Roupa>; LOC:TOTALROUPA=1",
        "GRUPOROUPA: TEXTO_1:Q=Terno",
        "GRUPODATA: NUM_5:Q=10/03/2026",
        QStringLiteral("DETALHE: NUM_2:Q=000001; TEXTO_4:Q=MARIA DA SILVA; NUM_3:Q=103; "
                       "VALOR_2:Q=1,00; TEXTO_2:Q=Lã; TEXTO_3:Q=Preto; NUM_6:Q=; VALOR_1:Q=40,00"),
        "TOTALDATA: ROTULO=Total Data>; LOC:TOTALNOME=40,00",
        "TOTALROUPA: ROTULO=Total Roupa>; LOC:TOTALROUPA=1",
        "TOTALENTREGADOR: ROTULO=Total Itens>; ROTULO2=Total Entregador>; LOC:TOTAL_PECAS=6,5; "
        "LOC:TOTALENTREGADOR=95,00",
        "GRUPOENTREGADOR: NUM_1:Q=000002; ENT:NOME=Bruno Lima",
        "GRUPOROUPA: TEXTO_1:Q=Camisa",
        "GRUPODATA: NUM_5:Q=31/03/2026",
        "DETALHE: NUM_2:Q=000003; TEXTO_4:Q=Carla Dias; NUM_3:Q=101; VALOR_2:Q=1,00; "
        "TEXTO_2:Q=Seda; TEXTO_3:Q=Branco; NUM_6:Q=; VALOR_1:Q=12,50",
        "TOTALDATA: ROTULO=Total Data>; LOC:TOTALNOME=12,50",
        "TOTALROUPA: ROTULO=Total Roupa>; LOC:TOTALROUPA=1",
        "TOTALENTREGADOR: ROTULO=Total Itens>; ROTULO2=Total Entregador>; LOC:TOTAL_PECAS=1; "
        "LOC:TOTALENTREGADOR=12,50",
        // A deliverer no longer on file: a blank name.
        "GRUPOENTREGADOR: NUM_1:Q=000003; ENT:NOME=",
        "GRUPOROUPA: TEXTO_1:Q=Camisa",
        "GRUPODATA: NUM_5:Q=20/03/2026",
        QStringLiteral("DETALHE: NUM_2:Q=000001; TEXTO_4:Q=Maria da Silva; NUM_3:Q=200; "
                       "VALOR_2:Q=1,50; TEXTO_2:Q=Algodão; TEXTO_3:Q=Branco; NUM_6:Q=; "
                       "VALOR_1:Q=12,00"),
        "TOTALDATA: ROTULO=Total Data>; LOC:TOTALNOME=12,00",
        "TOTALROUPA: ROTULO=Total Roupa>; LOC:TOTALROUPA=1,5",
        "TOTALENTREGADOR: ROTULO=Total Itens>; ROTULO2=Total Entregador>; LOC:TOTAL_PECAS=1,5; "
        "LOC:TOTALENTREGADOR=12,00",
    };
    EXPECT_EQ(log, expected) << join(log);
    expectTablesReleased();
}

TEST_F(ShopReports, intakeSelectionOfClientGarmentsFabricsAndDays)
{
    struct Case {
        const char* name;
        std::function<void(shell::ReportRange&)> set;
        QStringList orders;   // NUM_3:Q of the lines, in print order
    };
    const std::vector<Case> cases = {
        // The client's name in any case, also where the order stored it in capitals.
        {"client", [](auto& r) { r.cliente1 = QStringLiteral("maria DA silva"); },
         {"101", "101", "103", "200"}},
        {"client not in any order", [](auto& r) { r.cliente1 = QStringLiteral("Maria"); }, {}},
        // A blank upper garment takes every name from the lower one on, lower case included
        // (next to the same name in capitals).
        {"garments from Camisa", [](auto& r) { r.produto1 = QStringLiteral("Camisa"); },
         {"101", "102", "102", "103", "101", "200"}},
        // Letter case does not count in a bound: "camisa" is up to "Camisa" too.
        {"garments up to Camisa",
         [](auto& r) {
             r.produto1 = QStringLiteral("C");
             r.produto2 = QStringLiteral("Camisa");
         },
         {"101", "101", "102", "102", "101", "200"}},
        {"one fabric",
         [](auto& r) {
             r.nome1 = QStringLiteral("Linho");
             r.nome2 = QStringLiteral("Linho");
         },
         {"101"}},
        {"one deliverer",
         [](auto& r) {
             r.numero1 = 2;
             r.numero2 = 2;
         },
         {"101"}},
        {"days reversed", [](auto& r) { std::swap(r.data1, r.data2); }, {}},
        {"April", [](auto& r) { r.data1 = day(1, 4), r.data2 = day(30, 4); }, {"104"}},
    };
    for (const Case& c : cases) {
        shell::ReportRange r = march();
        c.set(r);
        const QStringList log = record(*reports::makeRelatorioRecebimentos(
            *context, r, collect(reports::makeIntakeCollector, r)));
        EXPECT_EQ(values(log, QStringLiteral("NUM_3:Q")), c.orders) << c.name << '\n' << join(log);
    }
    expectTablesReleased();
}

// The intake's collection reads the period's orders through the entry date's key and the items
// of their number ranges through the item key: a shop's history before and after the period is
// never read, and the rows are those of the period alone.
TEST_F(ShopReports, intakeReadsOnlyThePeriodsOrdersAndTheirItems)
{
    const shell::ReportRange r = march();
    const QStringList before = values(record(*reports::makeRelatorioRecebimentos(
                                          *context, r, collect(reports::makeIntakeCollector, r))),
                                      QStringLiteral("NUM_3:Q"));
    // Two years of deliverer 1's earlier orders (numbers 1 to 100) and the next year's (300 to
    // 399), two items each.
    {
        auto& servico = context->tables().table(startup::servicoTable());
        auto& itens = context->tables().table(startup::itensTable());
        ASSERT_TRUE(servico.open());
        ASSERT_TRUE(itens.open());
        std::vector<startup::ServicoRecord> orders;
        std::vector<startup::ItensRecord> items;
        for (int n : {1, 300}) {
            for (int i = 0; i < 100; ++i) {
                const std::int32_t entered =
                    n == 1 ? day(1, 3, 2024) + i * 7 : day(1, 1, 2027) + i * 3;
                orders.push_back(order(1, n + i, 1, QStringLiteral("Maria da Silva"), entered, 0,
                                       "20", "0"));
                for (int k = 0; k < 2; ++k)
                    items.push_back(item(1, n + i, QStringLiteral("Camisa"),
                                         QStringLiteral("Algodão"), QStringLiteral("Branco"), "1",
                                         "10"));
            }
        }
        // An order of 2027 numbered among March's (1/104), whose item is the file's last.
        orders.push_back(order(1, 104, 1, QStringLiteral("Maria da Silva"), day(5, 1, 2027), 0,
                               "20", "0"));
        items.push_back(item(1, 104, QStringLiteral("Camisa"), QStringLiteral("Algodão"),
                             QStringLiteral("Branco"), "1", "10"));
        ASSERT_TRUE(test_support::addRows(servico, orders));
        ASSERT_TRUE(test_support::addRows(itens, items));
        servico.close();
        itens.close();
    }
    auto made = reports::makeIntakeCollector(*context, r);
    auto* collector = dynamic_cast<reports::OrderItemsCollector*>(made.get());
    ASSERT_TRUE(collector);
    SelectionProcess process({}, *collector);
    ASSERT_EQ(reports::collectAll(process), shell::reporting::CollectionOutcome::Completed);
    // March's orders: 1/101, 1/102, 1/103, 1/105, 2/101 and 3/200; the part of the item file
    // from the first of their items to the last: their seven and, written among them, the item
    // of 2/104 (April). The earlier and later years are not read, nor is the item of 1/104,
    // numbered among March's orders of its deliverer but of another year.
    EXPECT_EQ(collector->ordersRead(), 6);
    EXPECT_EQ(collector->itemsRead(), 8);
    const QStringList after = values(
        record(*reports::makeRelatorioRecebimentos(*context, r, process.takeRows())),
        QStringLiteral("NUM_3:Q"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(after.size(), 7);
    expectTablesReleased();
}

TEST_F(ShopReports, summaryPrintsOneBlockPerOrderWithItsState)
{
    const shell::ReportRange r = march();
    const QStringList log = record(*reports::makeRelatorioRecebimentosResumido(
        *context, r, collect(reports::makeIntakeSummaryCollector, r)));
    const QStringList expected = {
        "GRUPOENTREGADOR: NUM_1:Q=000001; ENT:NOME=Ana Souza",
        "GRUPO_NOTA: NUM_3:Q=101; NUM_2:Q=000001; TEXTO_4:Q=Maria da Silva; NUM_5:Q=02/03/2026; "
        "LOC:SITUACAO=* BAIXADA *",
        "TOTAL_NOTA: ROTULO=Total da Nota>; TOTAL=30,00",
        QStringLiteral("GRUPO_NOTA: NUM_3:Q=102; NUM_2:Q=000002; TEXTO_4:Q=João Pereira; "
                       "NUM_5:Q=02/03/2026; LOC:SITUACAO=* EM ABERTO *"),
        "TOTAL_NOTA: ROTULO=Total da Nota>; TOTAL=25,00",
        "GRUPO_NOTA: NUM_3:Q=103; NUM_2:Q=000001; TEXTO_4:Q=MARIA DA SILVA; NUM_5:Q=10/03/2026; "
        "LOC:SITUACAO=* CANCELADA *",
        "TOTAL_NOTA: ROTULO=Total da Nota>; TOTAL=40,00",
        "TOTALENTREGADOR: ROTULO=Total Entregador>; TOTAL=95,00",
        "GRUPOENTREGADOR: NUM_1:Q=000002; ENT:NOME=Bruno Lima",
        "GRUPO_NOTA: NUM_3:Q=101; NUM_2:Q=000003; TEXTO_4:Q=Carla Dias; NUM_5:Q=31/03/2026; "
        "LOC:SITUACAO=* BAIXADA *",
        "TOTAL_NOTA: ROTULO=Total da Nota>; TOTAL=12,50",
        QStringLiteral("GRUPO_NOTA: NUM_3:Q=104; NUM_2:Q=000005; TEXTO_4:Q=Zélia Gomes; "
                       "NUM_5:Q=01/04/2026; LOC:SITUACAO=* EM ABERTO *"),
        "TOTAL_NOTA: ROTULO=Total da Nota>; TOTAL=50,00",
        "TOTALENTREGADOR: ROTULO=Total Entregador>; TOTAL=62,50",
        "GRUPOENTREGADOR: NUM_1:Q=000003; ENT:NOME=",
        "GRUPO_NOTA: NUM_3:Q=200; NUM_2:Q=000001; TEXTO_4:Q=Maria da Silva; NUM_5:Q=20/03/2026; "
        "LOC:SITUACAO=* EM ABERTO *",
        "TOTAL_NOTA: ROTULO=Total da Nota>; TOTAL=12,00",
        "TOTALENTREGADOR: ROTULO=Total Entregador>; TOTAL=12,00",
    };
    EXPECT_EQ(log, expected) << join(log);
    expectTablesReleased();
}

// A run the operator stopped labels the totals it prints as partial.
TEST_F(ShopReports, totalsOfAStoppedRunArePartial)
{
    shell::ReportRange r = march();
    r.numero2 = 1;
    auto job = reports::makeRelatorioRecebimentosResumido(
        *context, r, collect(reports::makeIntakeSummaryCollector, r));
    const QStringList log = record(*job, false);
    EXPECT_EQ(values(log, QStringLiteral("ROTULO")).last(), QStringLiteral("Parcial Entregador>"));
    EXPECT_EQ(values(log, QStringLiteral("ROTULO")).first(), QStringLiteral("Total da Nota>"));
}

// An order removed after the collection prints its block with a blank state, never the state
// of the block before it.
TEST_F(ShopReports, summaryOfAnOrderGoneSinceTheCollectionShowsNoState)
{
    shell::ReportRange r = march();
    r.numero1 = 1;
    r.numero2 = 1;
    SelectedItemsQueue rows = collect(reports::makeIntakeSummaryCollector, r);
    auto& servico = context->useTable(startup::servicoTable());
    servico.rec.codigoEntregador = 1;
    servico.rec.numeroServico = *platform::Decimal<9, 0>::fromInteger(102);
    ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06")));
    ASSERT_TRUE(servico.remove());
    context->releaseTable(servico);
    const QStringList log =
        record(*reports::makeRelatorioRecebimentosResumido(*context, r, std::move(rows)));
    EXPECT_EQ(values(log, QStringLiteral("LOC:SITUACAO")),
              QStringList({"* BAIXADA *", "", "* CANCELADA *"}));
}

// Thousands of orders: their states are read before the printing, in a pass through the order
// key, a step at a time behind the bar; each block shows its own order's state, and an order
// removed after the collection none.
TEST_F(ShopReports, summaryOfThousandsOfOrdersReadsTheirStatesInStepsAndShowsEachOwn)
{
    using report_frame_test::addRows;
    constexpr int First = 1000, Count = 5000;
    std::vector<startup::ServicoRecord> orders;
    std::vector<startup::ItensRecord> items;
    for (int n = First; n < First + Count; ++n) {
        const int kind = n % 4;
        startup::ServicoRecord o = order(3, n, 1, QStringLiteral("Maria da Silva"), day(5, 3),
                                         kind == 0 ? 0 : 1, "10", kind == 2 ? "5" : "10");
        if (kind == 3)
            o.obs = startup::cancelRemark(QStringLiteral("MARIA DAS DORES"));
        orders.push_back(o);
        items.push_back(item(3, n, QStringLiteral("Camisa"), QStringLiteral("Algodão"),
                             QStringLiteral("Branco"), "1", "10"));
    }
    addRows(*context, startup::servicoTable(), orders);
    addRows(*context, startup::itensTable(), items);
    shell::ReportRange r = march();
    r.numero1 = 3;
    r.numero2 = 3;
    r.numero3 = First;
    r.numero4 = 99999;
    SelectedItemsQueue rows = collect(reports::makeIntakeSummaryCollector, r);
    ASSERT_EQ(rows.size(), Count);
    // Some orders go after the collection.
    auto& servico = context->useTable(startup::servicoTable());
    for (int n = First; n < First + Count; n += 97) {
        servico.rec = startup::ServicoRecord{};
        servico.rec.codigoEntregador = 3;
        servico.rec.numeroServico = *platform::Decimal<9, 0>::fromInteger(n);
        ASSERT_TRUE(servico.get(QStringLiteral("CHAVE_06")));
        ASSERT_TRUE(servico.remove());
    }
    context->releaseTable(servico);

    Prepared prepared;
    const QStringList log = record(
        *reports::makeRelatorioRecebimentosResumido(*context, r, std::move(rows)), true, &prepared);
    EXPECT_TRUE(prepared.barOnlyRose);
    EXPECT_EQ(prepared.lastPercent, 100);
    EXPECT_GT(prepared.steps, 5);   // the states came a thousand orders or so a step
    const QStringList states = values(log, QStringLiteral("LOC:SITUACAO"));
    ASSERT_EQ(states.size(), Count);
    for (int n = First; n < First + Count; ++n) {
        const QString expected = (n - First) % 97 == 0 ? QString()
                                 : n % 4 == 0          ? QStringLiteral("* EM ABERTO *")
                                 : n % 4 == 1          ? QStringLiteral("* BAIXADA *")
                                                       : QStringLiteral("* CANCELADA *");
        ASSERT_EQ(states[n - First].toStdString(), expected.toStdString()) << "order " << n;
    }
    expectTablesReleased();
}

TEST_F(ShopReports, rankingsSumExactlyAndPrintTheFirstRowsOfEachMonth)
{
    shell::ReportRange r = marchAndApril(3);
    // A quarter kilo more of Vestido Seda in April: 1,25, printed with its decimals.
    report_frame_test::addRows(*context, startup::itensTable(),
                               {item(2, 104, QStringLiteral("Vestido"), QStringLiteral("Seda"),
                                     QStringLiteral("Vermelho"), "0,25", "5")});
    const SelectedItemsQueue rows = collect(reports::makeRankingCollector, r);
    // Camisa Algodão: 2 + 1,50 + 1,50 = 5 pieces (cut at every addition it would be 4). Every
    // total is the sum of the lines as printed.
    const QStringList byQuantity = {
        "GRUPO_PERIODO: LOC:MES_ANO=03/2026",
        QStringLiteral("DETAIL1: TEXTO_3:Q=Camisa Algodão; AMOUNT=5"),
        QStringLiteral("DETAIL1: TEXTO_3:Q=Calça Linho; AMOUNT=1"),
        // Equal amounts in the order of their names, case apart.
        QStringLiteral("DETAIL1: TEXTO_3:Q=camisa Algodão; AMOUNT=1"),
        "TOTAL_PERIODO: ROTULO=Total>; LOC:TOTAL_1=7",
        "GRUPO_PERIODO: LOC:MES_ANO=04/2026",
        "DETAIL1: TEXTO_3:Q=Vestido Seda; AMOUNT=1,25",
        "TOTAL_PERIODO: ROTULO=Total>; LOC:TOTAL_1=1,25",
        "TOTAL_GERAL: ROTULO=Total Geral>; LOC:TOTAL_2=8,25",
    };
    QStringList log =
        record(*reports::makeRanking(reports::RankingBy::Quantity, *context, r, rows));
    EXPECT_EQ(log, byQuantity) << join(log);
    const QStringList byValue = {
        "GRUPO_PERIODO: LOC:MES_ANO=03/2026",
        QStringLiteral("DETAIL1: TEXTO_3:Q=Camisa Algodão; AMOUNT=47,00"),
        QStringLiteral("DETAIL1: TEXTO_3:Q=Terno Lã; AMOUNT=40,00"),
        "DETAIL1: TEXTO_3:Q=Camisa Seda; AMOUNT=12,50",
        "TOTAL_PERIODO: ROTULO=Total>; LOC:TOTAL_1=99,50",
        "GRUPO_PERIODO: LOC:MES_ANO=04/2026",
        "DETAIL1: TEXTO_3:Q=Vestido Seda; AMOUNT=55,00",
        "TOTAL_PERIODO: ROTULO=Total>; LOC:TOTAL_1=55,00",
        "TOTAL_GERAL: ROTULO=Total Geral>; LOC:TOTAL_2=154,50",
    };
    log = record(*reports::makeRanking(reports::RankingBy::Value, *context, r, rows));
    EXPECT_EQ(log, byValue) << join(log);
    expectTablesReleased();
}

TEST_F(ShopReports, rankingSelections)
{
    struct Case {
        const char* name;
        std::function<void(shell::ReportRange&)> set;
        QStringList texts;   // TEXTO_3:Q of the value ranking, in print order
    };
    const std::vector<Case> cases = {
        {"no row per month", [](auto& r) { r.numero7 = 0; }, {}},
        {"one row per month", [](auto& r) { r.numero7 = 1; },
         {QStringLiteral("Camisa Algodão"), "Vestido Seda"}},
        {"client in other case, whose name sorts after Z",
         [](auto& r) { r.cliente1 = QStringLiteral("zélia gomes"); }, {"Vestido Seda"}},
        {"over the year end", [](auto& r) { r.numero3 = 12, r.numero4 = 2025, r.numero5 = 3; },
         {QStringLiteral("Camisa Algodão"), QStringLiteral("Terno Lã"), "Camisa Seda",
          QStringLiteral("Calça Linho"), QStringLiteral("camisa Algodão")}},
        {"first month after the last", [](auto& r) { r.numero3 = 5; }, {}},
        {"month outside the calendar", [](auto& r) { r.numero5 = 13; }, {}},
    };
    for (const Case& c : cases) {
        shell::ReportRange r = marchAndApril(10);
        c.set(r);
        const QStringList log = record(*reports::makeRanking(
            reports::RankingBy::Value, *context, r, collect(reports::makeRankingCollector, r)));
        EXPECT_EQ(values(log, QStringLiteral("TEXTO_3:Q")), c.texts) << c.name << '\n' << join(log);
    }
}

// A ranking row is a month and the text its garment and fabric print: names stored with
// trailing blanks, or split otherwise between garment and fabric, add into the same row; the
// same names in another month make that month's row.
TEST_F(ShopReports, rankingRowsAreTheMonthAndTheTextGarmentAndFabricPrint)
{
    report_frame_test::addRows(
        *context, startup::itensTable(),
        {item(1, 103, QStringLiteral("Camisa   "), QStringLiteral("Algodão  "),
              QStringLiteral("Branco"), "1", "3"),
         item(1, 105, QStringLiteral("Terno Lã"), QStringLiteral("Fria"), QStringLiteral("Cinza"),
              "2", "8"),
         item(1, 105, QStringLiteral("Terno"), QStringLiteral("Lã Fria"),
              QStringLiteral("Cinza"), "2,5", "8"),
         item(2, 104, QStringLiteral("Camisa"), QStringLiteral("Algodão"),
              QStringLiteral("Branco"), "3", "9")});
    const shell::ReportRange r = marchAndApril(10);
    const QStringList log = record(*reports::makeRanking(
        reports::RankingBy::Quantity, *context, r, collect(reports::makeRankingCollector, r)));
    QStringList rows;
    for (const QString& line : log) {
        if (line.startsWith(QStringLiteral("GRUPO_PERIODO")) || line.startsWith(QStringLiteral("DETAIL1")))
            rows << line.section(QStringLiteral(": "), 1);
    }
    const QStringList expected = {
        "LOC:MES_ANO=03/2026",
        QStringLiteral("TEXTO_3:Q=Camisa Algodão; AMOUNT=6"),
        QStringLiteral("TEXTO_3:Q=Terno Lã Fria; AMOUNT=4,5"),
        QStringLiteral("TEXTO_3:Q=Calça Linho; AMOUNT=1"),
        QStringLiteral("TEXTO_3:Q=camisa Algodão; AMOUNT=1"),
        QStringLiteral("TEXTO_3:Q=Camisa Seda; AMOUNT=1"),
        QStringLiteral("TEXTO_3:Q=Terno Lã; AMOUNT=1"),
        "LOC:MES_ANO=04/2026",
        QStringLiteral("TEXTO_3:Q=Camisa Algodão; AMOUNT=3"),
        "TEXTO_3:Q=Vestido Seda; AMOUNT=1",
    };
    EXPECT_EQ(join(rows), join(expected));
}

TEST_F(ShopReports, clientListTakesItsRangeOfNeighbourhoodsOrPostalCodes)
{
    struct Case {
        const char* name;
        const char* choice;
        const char* from;
        const char* to;
        QStringList codes;
    };
    const Case cases[] = {
        {"no choice: every client in record order", " ", "", "", {"000001", "000002", "000003",
                                                                 "000004", "000005"}},
        {"one neighbourhood in any case", "B", "centro", "CENTRO", {"000001", "000002"}},
        {"neighbourhoods in their order", "B", "A", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
         {"000003", "000001", "000002", "000005"}},
        {"both neighbourhoods blank: every one filled in", "B", "", "",
         {"000003", "000001", "000002", "000005"}},
        {"a blank last one: from the first to the end", "B", "C", "", {"000001", "000002",
                                                                      "000005"}},
        {"postal codes", "C", "20000000", "20999999", {"000001", "000002"}},
        {"postal codes reversed", "C", "22290000", "20000000", {}},
    };
    for (const Case& c : cases) {
        shell::ReportRange r;
        r.bairroCep = QString::fromLatin1(c.choice);
        (r.bairroCep == QStringLiteral("C") ? r.cep1 : r.bairro1) = QString::fromLatin1(c.from);
        (r.bairroCep == QStringLiteral("C") ? r.cep2 : r.bairro2) = QString::fromLatin1(c.to);
        const QStringList log = record(*reports::makeListagemClientes(*context, r));
        EXPECT_EQ(values(log, QStringLiteral("CLI:CODIGO")), c.codes) << c.name;
    }
    // A neighbourhood that begins with an accented letter is among its letter's, in the range
    // and in the order: accents and case do not count.
    test_support::ShopData more;
    client(more, 9, QStringLiteral("Renata Água"), QStringLiteral("Água Rasa"), QString(), 1, 0);
    ASSERT_TRUE(more.writeTo(context->data()));
    for (const Case& c : {Case{"accented, whole range", "B", "A", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
                               {"000009", "000003", "000001", "000002", "000005"}},
                          Case{"accented, bounds without accents", "B", "agua", "AGUA RASA",
                               {"000009"}}}) {
        shell::ReportRange r;
        r.bairroCep = QString::fromLatin1(c.choice);
        r.bairro1 = QString::fromLatin1(c.from);
        r.bairro2 = QString::fromLatin1(c.to);
        const QStringList log = record(*reports::makeListagemClientes(*context, r));
        EXPECT_EQ(values(log, QStringLiteral("CLI:CODIGO")), c.codes) << c.name;
    }
    shell::ReportRange r;
    r.bairroCep = QStringLiteral("C");
    r.cep1 = r.cep2 = QStringLiteral("20000100");
    const QStringList log = record(*reports::makeListagemClientes(*context, r));
    EXPECT_EQ(log, QStringList(
                       "DETALHE: CLI:CODIGO=000001; CLI:NOME=Maria da Silva; "
                       "CLI:TELEFONES=25550001; CLI:CELULAR=; CLI:DATANASCIMENTO=15/03/1980; "
                       "CLI:ENDERECO=Rua 1; CLI:NUMERO=10; CLI:COMPLEMENTO=; "
                       "CLI:BAIRRO=Centro; CLI:CIDADE=Rio de Janeiro; CLI:UF=RJ; "
                       "CLI:CEP=20000.100; CLI:STATUS=1; CLI:CNPJ_CPF=; CLI:INSCRICAO_EM=; "
                       "CLI:E_MAIL=cliente1@exemplo.com.br"))
        << join(log);
    expectTablesReleased();
}

TEST(BirthdayPeriod, monthsOfThePeriod)
{
    struct Case {
        const char* birthday;
        std::int32_t from, to;
        bool in;
    };
    const Case cases[] = {
        {"31/03", day(20, 3), day(5, 4), true},     // whole months
        {"01/04", day(20, 3), day(5, 4), true},
        {"28/02", day(20, 3), day(5, 4), false},
        {"15/12", day(1, 12, 2025), day(31, 1), true},   // over the year end
        {"15/01", day(1, 12, 2025), day(31, 1), true},
        {"15/06", day(1, 12, 2025), day(31, 1), false},
        {"10/05", day(20, 5), day(1, 5), true},     // one month, days reversed
        {"10/06", day(1, 1), day(31, 12), true},    // a whole year
        {"10/06", day(15, 8, 2025), day(10, 7), true},   // twelve months or more
        {"", day(1, 1), day(31, 12), false},        // no birth date
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reports::birthdayInPeriod(QString::fromLatin1(c.birthday), c.from, c.to), c.in)
            << c.birthday << ' ' << c.from << ' ' << c.to;
    }
}

TEST_F(ShopReports, birthdaysComeInDayAndMonthOrderWithoutTheLogo)
{
    shell::ReportRange r;
    r.data1 = day(20, 3);
    r.data2 = day(5, 4);
    const QStringList log = record(*reports::makeRelatorioAniversariante(*context, r));
    // Born on the 1st of April before the 2nd of March.
    EXPECT_EQ(log, QStringList({QStringLiteral("DETALHE: CLI:DATANASCIMENTO=01/04/1975; "
                                               "CLI:CODIGO=000002; CLI:NOME=João Pereira"),
                                "DETALHE: CLI:DATANASCIMENTO=02/03/1990; CLI:CODIGO=000003; "
                                "CLI:NOME=Carla Dias",
                                "DETALHE: CLI:DATANASCIMENTO=15/03/1980; CLI:CODIGO=000001; "
                                "CLI:NOME=Maria da Silva"}))
        << join(log);
    const auto* logo = layoutSeen.element(u"?Image1");
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->hidden);
    expectTablesReleased();
}

TEST_F(ShopReports, clientsWithAndWithoutMovementInAPeriod)
{
    struct Case {
        const char* name;
        std::int32_t from, to;
        QStringList with;
        QStringList without;
    };
    const Case cases[] = {
        // Settled, cancelled and open orders all count; 2/101 on the last day.
        {"March", day(1, 3), day(31, 3), {"000001", "000002", "000003"}, {"000004", "000005"}},
        {"the last day alone", day(31, 3), day(31, 3), {"000003"},
         {"000001", "000002", "000004", "000005"}},
        {"the first day alone", day(1, 4), day(1, 4), {"000005"},
         {"000001", "000002", "000003", "000004"}},
        {"days reversed", day(31, 3), day(1, 3), {},
         {"000001", "000002", "000003", "000004", "000005"}},
        {"no first day", 0, day(2, 3), {"000001", "000002"}, {"000003", "000004", "000005"}},
    };
    for (const Case& c : cases) {
        shell::ReportRange r;
        r.data1 = c.from;
        r.data2 = c.to;
        EXPECT_EQ(values(record(*reports::makeClientesMovimento(reports::Movement::With,
                                                                *context, r)),
                         QStringLiteral("CLI:CODIGO")),
                  c.with)
            << c.name;
        EXPECT_EQ(values(record(*reports::makeClientesMovimento(reports::Movement::Without,
                                                                *context, r)),
                         QStringLiteral("CLI:CODIGO")),
                  c.without)
            << c.name;
    }
    // A status other than 1 to 3 prints blank, not the word of the client before.
    shell::ReportRange r;
    r.data1 = day(1, 3);
    r.data2 = day(31, 3);
    const QStringList log =
        record(*reports::makeClientesMovimento(reports::Movement::With, *context, r));
    EXPECT_EQ(values(log, QStringLiteral("LOC:STATUS")), QStringList({"VERDE", "VERME", ""}));
    EXPECT_TRUE(layoutSeen.band(u"DETALHE") != nullptr);
    expectTablesReleased();
}

// Every band of every report stands between the margins of its paper.
TEST_F(ShopReports, everyBandFitsThePrintableWidth)
{
    shell::ReportRange r = marchAndApril(5);
    r.data1 = day(1, 1);
    r.data2 = day(31, 12);
    std::vector<std::pair<const char*, std::unique_ptr<ReportJob>>> jobs;
    jobs.emplace_back("pagas", reports::makeNotasPagas(*context, r));
    jobs.emplace_back("clientes", reports::makeListagemClientes(*context, r));
    jobs.emplace_back("aniversariantes", reports::makeRelatorioAniversariante(*context, r));
    jobs.emplace_back("com movimento",
                      reports::makeClientesMovimento(reports::Movement::With, *context, r));
    jobs.emplace_back("canceladas",
                      reports::makeRelatorioCanceladas(
                          *context, r, collect(reports::makeCancelledOrdersCollector, r)));
    jobs.emplace_back("entradas", reports::makeRelatorioRecebimentos(
                                      *context, r, collect(reports::makeIntakeCollector, r)));
    jobs.emplace_back("resumido",
                      reports::makeRelatorioRecebimentosResumido(
                          *context, r, collect(reports::makeIntakeSummaryCollector, r)));
    jobs.emplace_back("ranking", reports::makeRanking(reports::RankingBy::Value, *context, r,
                                                      collect(reports::makeRankingCollector, r)));
    for (auto& [name, job] : jobs) {
        ASSERT_FALSE(record(*job).isEmpty()) << name;
        const auto& l = layoutSeen;
        const int printable = l.paper.width - l.margins.right - l.left;
        for (const auto& band : l.bands) {
            const auto [first, last] = platform::report::bandSpan(band);
            EXPECT_GE(l.left + first, l.margins.left) << name << ' ' << band.name.toStdString();
            EXPECT_LE(last, printable) << name << ' ' << band.name.toStdString();
        }
    }
    expectTablesReleased();
}

// The collected reports print their rows only through their row's mapping: every field of a
// row band in the layout is a member of the row, and every band that shows a member gets the
// member's value each time it prints (a member laid out but left out of the band's values would
// print blank).
TEST_F(ShopReports, collectedReportsPrintEveryRowFieldTheyLayOut)
{
    shell::ReportRange r = marchAndApril(5);
    const QStringList itemFields = shell::reporting::rowBandFields<reports::ItemRow>();
    const QStringList rankingFields = shell::reporting::rowBandFields<reports::RankingRow>();
    struct Case {
        const char* name;
        std::unique_ptr<ReportJob> job;
        QStringList rowFields;
    };
    std::vector<Case> cases;
    cases.push_back({"canceladas",
                     reports::makeRelatorioCanceladas(
                         *context, r, collect(reports::makeCancelledOrdersCollector, r)),
                     itemFields});
    cases.push_back({"entradas",
                     reports::makeRelatorioRecebimentos(*context, r,
                                                        collect(reports::makeIntakeCollector, r)),
                     itemFields});
    cases.push_back({"resumido",
                     reports::makeRelatorioRecebimentosResumido(
                         *context, r, collect(reports::makeIntakeSummaryCollector, r)),
                     itemFields});
    for (const auto by : {reports::RankingBy::Quantity, reports::RankingBy::Value}) {
        cases.push_back({"ranking",
                         reports::makeRanking(by, *context, r,
                                              collect(reports::makeRankingCollector, r)),
                         rankingFields});
    }
    const QRegularExpression slotName(QStringLiteral("^(NUM|VALOR|TEXTO)_\\d+:Q$"));
    for (auto& c : cases) {
        ASSERT_FALSE(record(*c.job).isEmpty()) << c.name;
        int rowValues = 0;
        for (const auto& printed : bandsSeen) {
            const platform::report::Band* band = nullptr;
            for (const auto& b : layoutSeen.bands) {
                if (b.name == printed.band)
                    band = &b;
            }
            ASSERT_NE(band, nullptr) << c.name << ' ' << printed.band.toStdString();
            for (const auto& e : band->elements) {
                if (e.kind != platform::report::ElementKind::Field
                    || !slotName.match(e.text).hasMatch())
                    continue;
                EXPECT_TRUE(c.rowFields.contains(e.text))
                    << c.name << ' ' << band->name.toStdString() << ' ' << e.text.toStdString();
                const bool set = std::any_of(printed.values.begin(), printed.values.end(),
                                             [&](const auto& v) { return v.first == e.text; });
                EXPECT_TRUE(set) << c.name << ' ' << band->name.toStdString() << ' '
                                 << e.text.toStdString();
                rowValues += set ? 1 : 0;
            }
        }
        EXPECT_GT(rowValues, 0) << c.name;
    }
    expectTablesReleased();
}

// Two collections at once, step by step in turn, each in its own procedure's context (as two
// report windows run): each keeps its own range and rows.
TEST_F(ShopReports, twoCollectionsAtOnceNeverMix)
{
    shell::ProcedureContext other(program.app);
    shell::ReportRange ana = march();
    ana.numero1 = ana.numero2 = 1;
    shell::ReportRange bruno = march();
    bruno.numero1 = bruno.numero2 = 2;
    auto first = reports::makeIntakeCollector(*context, ana);
    auto second = reports::makeIntakeCollector(other, bruno);
    SelectionProcess a({}, *first);
    SelectionProcess b({}, *second);
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());
    bool aDone = false;
    bool bDone = false;
    while (!aDone || !bDone) {
        if (!aDone)
            aDone = a.step().finished;
        if (!bDone)
            bDone = b.step().finished;
    }
    a.finish();
    b.finish();
    const SelectedItemsQueue rowsA = a.takeRows();
    const SelectedItemsQueue rowsB = b.takeRows();
    ASSERT_EQ(rowsA.size(), 5);
    ASSERT_EQ(rowsB.size(), 1);
    for (const auto& row : rowsA.rows())
        EXPECT_EQ(shell::reporting::fromSlots<reports::ItemRow>(row).entregador, 1);
    EXPECT_EQ(shell::reporting::fromSlots<reports::ItemRow>(rowsB.at(0)).entregador, 2);
    expectTablesReleased();
    EXPECT_EQ(other.tables().useCounter(startup::itensTable().decl()), 0);
}

} // namespace

namespace {

// The reports' sort gives the queue's own order on rows with equal keys, texts that differ only
// in trailing blanks or case, negative numbers and descending fields.
TEST(SortRows, ordersAsTheQueueSorts)
{
    std::mt19937 rng(7);
    const QString texts[] = {"Camisa", "Camisa  ", "camisa", "", "Calça", "Zebra", " Camisa"};
    SelectedItemsQueue rows;
    for (int i = 0; i < 500; ++i) {
        shell::reporting::SelectedItem r;
        r.num[0] = std::int32_t(rng() % 4) - 1;
        r.num[4] = std::int32_t(rng() % 3);
        r.num[9] = i;   // where the row came from
        r.valor[0] = *platform::Decimal<11, 2>::fromRaw(std::int64_t(rng() % 5) - 2);
        r.texto[0] = texts[rng() % std::size(texts)];
        r.texto[3] = texts[rng() % std::size(texts)];
        rows.append(r);
    }
    const std::vector<shell::reporting::RowKey> keys = {
        {{1}, {16}, {5}}, {{19}, {11, true}, {16}}, {{16, true}}, {{11}, {1, true}}};
    for (const auto& key : keys) {
        SelectedItemsQueue expected = rows;
        expected.sort(key);
        SelectedItemsQueue sorted = rows;
        reports::sortRows(sorted, key);
        ASSERT_EQ(sorted.size(), expected.size());
        for (int i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(sorted.at(i).num[9], expected.at(i).num[9]) << "row " << i;
    }
}

// A long collection is put in order in steps behind the report's bar: each step does a
// bounded part (a slice that is always over still lets one unit through), the bar only goes
// up and ends full, and the rows end in the order the one-piece sort gives, for keys that fit
// the packed form and wider ones, over several runs and merges.
TEST(SortRows, inStepsTheRowsEndInTheSameOrderAndTheBarOnlyGoesUp)
{
    std::mt19937 rng(11);
    const QString texts[] = {"Camisa", "Calça", "Zebra", "camisa ", "Érica", ""};
    SelectedItemsQueue rows;
    constexpr int Rows = 20'000;
    for (int i = 0; i < Rows; ++i) {
        shell::reporting::SelectedItem r;
        r.num[0] = std::int32_t(rng() % 7);
        r.num[1] = std::int32_t(rng() % 3) - 1;
        r.num[9] = i;
        r.valor[0] = *platform::Decimal<11, 2>::fromRaw(std::int64_t(rng() % 50));
        r.texto[0] = texts[rng() % std::size(texts)];
        rows.append(r);
    }
    const std::vector<shell::reporting::RowKey> keys = {
        {{16}, {1, true}}, {{1}, {2}, {11, true}, {16}}, {{2}}};
    // Every look at the clock finds the slice over.
    auto t = std::chrono::steady_clock::time_point{};
    const platform::SteadyNow clock = [&t] { return t += std::chrono::seconds(1); };
    for (const auto& key : keys) {
        SelectedItemsQueue expected = rows;
        expected.sort(key);
        SelectedItemsQueue sorted = rows;
        shell::reporting::RowSorter sorter(sorted, key);
        int steps = 0;
        int last = 0;
        for (bool done = false; !done; ++steps) {
            ASSERT_LT(steps, 100'000);
            done = sorter.step(platform::TimeSlice(std::chrono::milliseconds(50), clock));
            EXPECT_GE(sorter.percent(), last);
            last = sorter.percent();
        }
        EXPECT_EQ(last, 100);
        EXPECT_GT(steps, 10) << "the sort took too few steps to let the window answer";
        ASSERT_EQ(sorted.size(), expected.size());
        for (int i = 0; i < sorted.size(); ++i)
            ASSERT_EQ(sorted.at(i).num[9], expected.at(i).num[9]) << "row " << i;
    }
}

// Garment and client names in a report come in the order a Brazilian reader expects: an
// accent or a small letter does not move a name away from its letter.
TEST(SortRows, namesKeepTheirLetterWhateverTheirAccentsAndCase)
{
    const QStringList given = {"Vanessa", "Travesseiro", "tênis", "Linho", "Lã", "Érica",
                               "Ângela", "Camisa", "camisa", "Calça"};
    const QStringList expected = {"Ângela", "Calça", "Camisa", "camisa", "Érica", "Lã",
                                  "Linho", "tênis", "Travesseiro", "Vanessa"};
    SelectedItemsQueue rows;
    for (const QString& name : given) {
        shell::reporting::SelectedItem r;
        r.texto[0] = name;
        rows.append(r);
    }
    SelectedItemsQueue queued = rows;
    queued.sort({{16}});
    reports::sortRows(rows, {{16}});
    QStringList sorted;
    QStringList queuedNames;
    for (int i = 0; i < rows.size(); ++i) {
        sorted << rows.at(i).texto[0];
        queuedNames << queued.at(i).texto[0];
    }
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(queuedNames, expected);
}

} // namespace
