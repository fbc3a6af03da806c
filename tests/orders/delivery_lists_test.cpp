// The three delivery lists and the withdrawal report on real tables, recorded band by band:
// their selections, group headers and footers, the item lines and the totals.
#include "orders/delivery_lists.h"

#include "platform/report/recording_target.h"
#include "shell/reporting/report_range.h"
#include "tests/orders/followup_fixture.h"

#include <functional>

namespace {

using namespace followup_test;
using platform::DayNumber;
using platform::report::ElementKind;
using platform::report::RecordingTarget;
using platform::report::ReportLayout;
using shell::reporting::ReadOutcome;
using shell::reporting::ReportJob;

// What one band printed: its name and the values its fields show, in the band's own order.
QStringList printed(const RecordingTarget& target, const ReportLayout& layout)
{
    QStringList lines;
    for (const auto& b : target.bands()) {
        QStringList shown;
        if (const auto* band = layout.band(b.band)) {
            for (const auto& e : band->elements) {
                if (e.kind != ElementKind::Field)
                    continue;
                for (const auto& [name, value] : b.values)
                    if (name.compare(e.text, Qt::CaseInsensitive) == 0)
                        shown << value;
            }
        }
        lines << (shown.isEmpty() ? b.band : b.band + QStringLiteral(": ") + shown.join(u" | "));
    }
    return lines;
}

QString day(std::int32_t d)
{
    return platform::report::FieldValue::date(DayNumber{d}).format(u"@d06");
}

startup::ServicoRecord openOrder(std::int32_t deliverer, std::int64_t number, const char* kind,
                                 std::int32_t entered, std::int32_t due, std::int32_t client,
                                 const char* total, const char* paid)
{
    auto o = order(deliverer, number, 0);
    o.tipoColeta = QString::fromLatin1(kind);
    o.dataLancamento = DayNumber{entered};
    o.dataPrevistaEntrega = DayNumber{due};
    o.codigoCliente = client;
    o.valorServico = money(total);
    o.valorPago = money(paid);
    return o;
}

struct Lists : FollowUp {
    void SetUp() override
    {
        report_frame_test::coreApp();
        program.app.operatorSession.name = QStringLiteral("MARIA DAS DORES");
        test_support::ShopData shop;
        shop.deliverer(1, QStringLiteral("Ana Souza"));
        shop.deliverer(2, QStringLiteral("Bruno Lima"));
        shop.client(10, QStringLiteral("MARIA SILVA")).celular = QStringLiteral("99887766");
        shop.client(11, QStringLiteral("João Gonçalves"));
        shop.settings() = report_frame_test::shopSettings(QStringLiteral("Sol"));
        ASSERT_TRUE(shop.writeTo(data()));
    }

    // Runs the job to the recording target as the runner would, and returns what it printed.
    QStringList run(ReportJob& job, ReportLayout* layoutOut = nullptr)
    {
        EXPECT_TRUE(job.openTables());
        job.openSource();
        QStringList lines;
        if (job.readNext() == ReadOutcome::Record) {
            const ReportLayout layout = job.layout();
            RecordingTarget target(layout);
            do {
                job.printRecord(target);
            } while (job.readNext() == ReadOutcome::Record);
            job.finish(target, true);
            lines = printed(target, layout);
            if (layoutOut)
                *layoutOut = layout;
        }
        job.closeTables();
        return lines;
    }

    void range(std::int32_t n1, std::int32_t n2, std::int32_t d1, std::int32_t d2,
               const QString& client = {})
    {
        auto& r = shell::reportRange(program.app);
        r = {};
        r.numero1 = n1;
        r.numero2 = n2;
        r.data1 = d1;
        r.data2 = d2;
        r.cliente1 = client;
    }
};

// Open orders due in the period, by deliverer, counter before home (a blank kind first, under a
// home header of its own), forecast date and number; each item line says whether the order is
// paid exactly; an order without items prints its header and rule only.
TEST_F(Lists, itemsToBeDeliveredByDelivererKindDateAndOrder)
{
    add(startup::servicoTable(),
        {openOrder(1, 100, "D", 80001, 80105, 10, "30", "30"),
         openOrder(1, 101, "B", 80001, 80106, 11, "0", "0"),
         openOrder(1, 102, "B", 80001, 80106, 99, "10", "15"),
         order(1, 103, 1), openOrder(1, 104, "B", 80001, 80200, 10, "1", "0"),
         openOrder(2, 100, "", 80001, 80101, 10, "5", "0"),
         openOrder(3, 100, "B", 80001, 80105, 10, "5", "0")});
    {
        // A settled order due in the period stays out.
        auto settled = openOrder(1, 105, "B", 80001, 80106, 10, "5", "0");
        settled.baixaServico = 1;
        add(startup::servicoTable(), {settled});
    }
    add(startup::itensTable(), {garment(1, 100, "CAMISA", "2", "20"),
                                garment(1, 100, "CALCA", "1", "10"),
                                garment(1, 101, "SAIA", "1", "5"),
                                garment(2, 100, "TOALHA", "1,5", "5"),
                                garment(1, 105, "NUNCA", "1", "5")});
    range(1, 2, 80100, 80110);
    auto job = orders::makeItensASeremEntregues(*context);
    const QStringList expected = {
        "GRUPOENTREGADOR: 000001 | Ana Souza",
        "GRUPOTIPOCOLETA: Balcão",
        "GRUPODATACOLETA: " + day(80106),
        "GRUPORECIBO: 101 | João Gonçalves",
        "ITENS: 1 | SAIA ALGODAO AZUL | * ABERTO *",
        "TOTALRECIBO",
        "GRUPORECIBO: 102 | ",   // a client code without a client: a blank name
        "TOTALRECIBO",
        "GRUPOTIPOCOLETA: Domicílio",
        "GRUPODATACOLETA: " + day(80105),
        "GRUPORECIBO: 100 | MARIA SILVA",
        "ITENS: 2 | CAMISA ALGODAO AZUL | Recebido",
        "ITENS: 1 | CALCA ALGODAO AZUL | Recebido",
        "TOTALRECIBO",
        "GRUPOENTREGADOR: 000002 | Bruno Lima",
        "GRUPOTIPOCOLETA: Domicílio",
        "GRUPODATACOLETA: " + day(80101),
        "GRUPORECIBO: 100 | MARIA SILVA",
        "ITENS: 1,5 | TOALHA ALGODAO AZUL | * ABERTO *",   // kilos
        "TOTALRECIBO"};
    EXPECT_EQ(run(*job), expected);
}

// Unpaid orders entered in the period, by deliverer and client: open orders that still owe
// something (a settled one that owes was cancelled; one paid in full or beyond owes nothing).
// Each order shows its items' sum, what was paid and what it still owes; the client and
// deliverer totals sum what is owed. One client's orders whatever the case it was typed in,
// names that differ in case apart; "/" only between two phone numbers.
TEST_F(Lists, unpaidOrdersByClientWithWhatEachStillOwes)
{
    auto cancelled = openOrder(1, 103, "B", 80102, 80110, 10, "8", "0");
    cancelled.baixaServico = 1;
    cancelled.nomeCliente = QStringLiteral("MARIA SILVA");
    auto first = openOrder(1, 100, "B", 80101, 80110, 10, "30,50", "10");
    first.nomeCliente = QStringLiteral("MARIA SILVA");
    first.telefone = QStringLiteral("2233");
    auto paid = openOrder(1, 101, "B", 80101, 80110, 10, "30", "30");
    paid.nomeCliente = QStringLiteral("MARIA SILVA");
    auto overpaid = openOrder(1, 102, "B", 80101, 80110, 10, "30", "40");
    overpaid.nomeCliente = QStringLiteral("MARIA SILVA");
    auto lower = openOrder(1, 104, "B", 80101, 80110, 10, "5", "0");
    lower.nomeCliente = QStringLiteral("Maria Silva");
    auto other = openOrder(2, 100, "B", 80101, 80110, 11, "5", "1,50");
    other.nomeCliente = QStringLiteral("JOÃO GONÇALVES");
    other.telefone = QStringLiteral("5544");
    auto unknown = openOrder(2, 101, "B", 80101, 80110, 99, "2", "0");
    unknown.nomeCliente = QStringLiteral("PEDRO");
    // A long name: after JOÃO, whatever its accent; cut so that its phone stays whole.
    auto longName = openOrder(2, 102, "B", 80101, 80110, 99, "4", "0");
    longName.nomeCliente = QStringLiteral("JOSÉ ANTUNES LAVANDERIA & CIA HOTEL ESTRELA DO MAR");
    longName.telefone = QStringLiteral("21990004");
    auto outside = openOrder(1, 105, "B", 80200, 80210, 10, "5", "0");
    outside.nomeCliente = QStringLiteral("MARIA SILVA");
    add(startup::servicoTable(),
        {cancelled, first, paid, overpaid, lower, other, unknown, longName, outside});
    add(startup::itensTable(),
        {garment(1, 100, "CAMISA", "2", "20"), garment(1, 100, "CALCA", "1,5", "10,50"),
         garment(1, 103, "SAIA", "1", "8"), garment(1, 104, "BLUSA", "1", "0"),
         garment(2, 100, "TOALHA", "1", "5")});

    range(1, 2, 80100, 80110);
    const QStringList every = run(*orders::makeItensNaoEntregues(*context));
    const QStringList expected = {
        "GRUPOENTREGADOR: 000001 | Ana Souza",
        "GRUPONOME: MARIA SILVA - Tel/Cel: 2233/99887766",
        "GRUPONOTA: 100 | " + day(80110) + " | " + day(80101),
        "ITENS: 2 | CAMISA ALGODAO AZUL | 20,00",
        "ITENS: 1,5 | CALCA ALGODAO AZUL | 10,50",
        "TOTALNOTA: 30,50 | 10,00 | 20,50",
        "TOTALNOME: 20,50",
        "GRUPONOME: Maria Silva - Tel/Cel: 99887766",
        "GRUPONOTA: 104 | " + day(80110) + " | " + day(80101),
        "ITENS: 1 | BLUSA ALGODAO AZUL | 0,00",
        "TOTALNOTA: 0,00 | 0,00 | 5,00",
        "TOTALNOME: 5,00",
        "TOTALENTREGADOR: 25,50",
        "GRUPOENTREGADOR: 000002 | Bruno Lima",
        "GRUPONOME: JOÃO GONÇALVES - Tel/Cel: 5544",
        "GRUPONOTA: 100 | " + day(80110) + " | " + day(80101),
        "ITENS: 1 | TOALHA ALGODAO AZUL | 5,00",
        "TOTALNOTA: 5,00 | 1,50 | 3,50",
        "TOTALNOME: 3,50",
        QStringLiteral("GRUPONOME: JOSÉ ANTUNES LAVANDERIA & CIA HOTEL ESTR - Tel/Cel: 21990004"),
        "GRUPONOTA: 102 | " + day(80110) + " | " + day(80101),
        "TOTALNOTA: 0,00 | 0,00 | 4,00",
        "TOTALNOME: 4,00",
        "GRUPONOME: PEDRO - Tel/Cel:",
        "GRUPONOTA: 101 | " + day(80110) + " | " + day(80101),
        "TOTALNOTA: 0,00 | 0,00 | 2,00",
        "TOTALNOME: 2,00",
        "TOTALENTREGADOR: 9,50"};
    EXPECT_EQ(every, expected);

    // One client, typed in lower case: both spellings of her name, nobody else.
    range(1, 2, 80100, 80110, QStringLiteral("maria silva  "));
    const QStringList one = run(*orders::makeItensNaoEntregues(*context));
    EXPECT_EQ(one, every.mid(0, 13));
    // The range is taken when the run starts: a window changing it later changes nothing.
    auto job = orders::makeItensNaoEntregues(*context);
    shell::reportRange(program.app).cliente1 = QStringLiteral("JOÃO GONÇALVES");
    EXPECT_EQ(run(*job), one);
}

// Open orders entered in the period that still owe something, by deliverer and entry date;
// each order with its items' sum, what was paid and what it owes, the date and deliverer
// totals summing what is owed.
TEST_F(Lists, unpaidOrdersByDateWithWhatEachStillOwes)
{
    auto cancelled = openOrder(1, 104, "B", 80101, 80110, 10, "5", "0");
    cancelled.baixaServico = 1;
    add(startup::servicoTable(),
        {openOrder(1, 102, "B", 80102, 80110, 10, "3", "3"),
         openOrder(1, 103, "B", 80102, 80110, 10, "3", "1"),
         openOrder(1, 101, "B", 80101, 80111, 10, "7,25", "0"),
         openOrder(1, 100, "B", 80101, 80112, 10, "12", "2"), cancelled});
    add(startup::itensTable(), {garment(1, 100, "CAMISA", "1", "12"),
                                garment(1, 101, "CALCA", "1", "7,25"),
                                garment(1, 102, "SAIA", "2", "3"),
                                garment(1, 103, "SAIA", "1,5", "3"),
                                garment(1, 104, "VESTIDO", "1", "5")});
    range(1, 1, 80100, 80110);
    const QStringList expected = {
        "GRUPOENTREGADOR: 000001 | Ana Souza",
        "GRUPODATA: " + day(80101),
        "GRUPONOTA: 100 | " + day(80112),
        "ITENS: 1 | CAMISA ALGODAO AZUL | 12,00",
        "TOTALNOTA: 12,00 | 2,00 | 10,00",
        "GRUPONOTA: 101 | " + day(80111),
        "ITENS: 1 | CALCA ALGODAO AZUL | 7,25",
        "TOTALNOTA: 7,25 | 0,00 | 7,25",
        "TOTALDATA: 17,25",
        "GRUPODATA: " + day(80102),
        "GRUPONOTA: 103 | " + day(80110),
        "ITENS: 1,5 | SAIA ALGODAO AZUL | 3,00",
        "TOTALNOTA: 3,00 | 1,00 | 2,00",
        "TOTALDATA: 2,00",
        "TOTALENTREGADOR: 19,25"};
    const QStringList got = run(*orders::makeItensNaoEntreguesData(*context));
    EXPECT_EQ(got, expected);
}

// The withdrawals of the period by deliverer, date and number, totals per date and per
// deliverer: the till's under deliverer 1, and the money a hand-over gave back under its
// order's deliverer (2 here); payments of orders and another case of the form stay out.
TEST_F(Lists, withdrawalReportByDateWithTotals)
{
    auto givenBack = payment(2, 100, "-15", 80101, "SANGRIA");
    givenBack.sinal = QStringLiteral("E");
    add(startup::pagamentoTable(),
        {payment(1, 90000002, "-20", 80101, "SANGRIA"),
         payment(1, 90000001, "-50", 80101, "SANGRIA"),
         payment(1, 90000003, "-5,50", 80102, "SANGRIA"), givenBack,
         payment(1, 90000005, "-7", 80101, "Sangria"),
         payment(1, 100, "30", 80101), payment(1, 90000006, "-1", 80200, "SANGRIA")});
    range(0, 0, 80100, 80110);
    const QStringList expected = {
        "GRUPOENTREGADOR: 000001 | Ana Souza",
        "GRUPODATA: " + day(80101) + " | SANGRIA",
        "ITENS: 90000001 | -50,00",
        "ITENS: 90000002 | -20,00",
        "TOTALDATA: -70,00",
        "GRUPODATA: " + day(80102) + " | SANGRIA",
        "ITENS: 90000003 | -5,50",
        "TOTALDATA: -5,50",
        "TOTALENTREGADOR: -75,50",
        "GRUPOENTREGADOR: 000002 | Bruno Lima",
        "GRUPODATA: " + day(80101) + " | SANGRIA",
        "ITENS: 00000100 | -15,00",
        "TOTALDATA: -15,00",
        "TOTALENTREGADOR: -15,00"};
    const QStringList got = run(*orders::makeRelatorioDeSangria(*context));
    EXPECT_EQ(got, expected);

    // A first day after the last selects nothing.
    range(0, 0, 80110, 80100);
    EXPECT_TRUE(run(*orders::makeRelatorioDeSangria(*context)).isEmpty());
}

// Each list's title line carries its period; the common title gives way to it.
TEST_F(Lists, theTitleLineShowsThePeriod)
{
    add(startup::pagamentoTable(), {payment(1, 90000001, "-1", 80101, "SANGRIA")});
    add(startup::servicoTable(), {openOrder(1, 100, "B", 80101, 80101, 10, "1", "0")});
    range(1, 1, 80100, 80110);
    struct Case {
        std::function<std::unique_ptr<ReportJob>(shell::ProcedureContext&)> make;
        QString title;
        bool period;
    };
    const Case cases[] = {
        {orders::makeItensASeremEntregues, QStringLiteral("Itens a Serem Entregues, de:"), true},
        {orders::makeItensNaoEntregues, QStringLiteral("Notas Não Pagas por Cliente"), false},
        {orders::makeItensNaoEntreguesData, QStringLiteral("Notas Não Pagas por Data, de:"),
         true},
        {orders::makeRelatorioDeSangria, QStringLiteral("Relatório de Sangria, de:"), true}};
    for (const Case& c : cases) {
        ReportLayout layout;
        ASSERT_FALSE(run(*c.make(*context), &layout).isEmpty()) << c.title.toStdString();
        QStringList texts;
        for (const auto& e : layout.firstOf(platform::report::BandKind::PageHeader)->elements)
            if (e.kind == ElementKind::Text)
                texts << e.text;
        EXPECT_TRUE(texts.contains(c.title)) << c.title.toStdString();
        EXPECT_EQ(texts.contains(day(80100)) && texts.contains(day(80110)), c.period)
            << c.title.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("MARIA DAS DORES")));
    }
}

} // namespace
