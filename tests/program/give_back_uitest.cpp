// An over-paid order handed over: the clerk gives the difference back at F11 and every report
// and export that reads payments takes what was given back as the withdrawal it is, on the day
// it was given; the deposit's day, closed or open, keeps its figures.
#include "exchange/cash_book.h"
#include "orders/delivery_lists.h"
#include "orders/followup_rules.h"
#include "orders/order_form_state.h"
#include "orders/ui/pesquisa_servico.h"
#include "platform/report/output/report_outputs.h"
#include "platform/report/page_composer.h"
#include "platform/report/page_queue.h"
#include "reports/grids/grid_members.h"
#include "reports/notas_pagas.h"
#include "shell/reporting/report_range.h"
#include "tests/orders/ui/order_form_fixture.h"
#include "tests/program/report_lines.h"
#include "tests/reports/grids/grids_fixture.h"
#include "tests/support/qt_test_classes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using order_form_test::Fixture;
using orders::CadastraServico;
using program_test::printedBy;
using shell::reporting::ReadOutcome;
using shell::reporting::ReportJob;

QString shownDay(platform::DayNumber day)
{
    return QString::fromStdString(platform::formatDate(day));
}

// The pages a report job prints, as the PDF file `path`.
void writePages(ReportJob& job, const QString& path)
{
    if (!job.openTables())
        return;
    job.openSource();
    platform::report::PageQueue queue;
    if (job.readNext() == ReadOutcome::Record) {
        platform::report::PageComposer composer(job.layout(), queue,
                                                {platform::today(), platform::now()});
        do {
            job.printRecord(composer);
        } while (job.readNext() == ReadOutcome::Record);
        job.finish(composer, true);
        composer.close();
    }
    job.closeTables();
    std::vector<int> order;
    for (int i = 0; i < queue.size(); ++i)
        order.push_back(i);
    (void)platform::report::writePdf(queue, order, path);
}

// "Notas Pagas" of deliverer 1 for the days `first` to `last`; with VESTRINA_GIVE_BACK_PDF
// naming a folder, its pages stay there as "RelatorioNotasPagas.PDF", to be looked at.
QStringList paidOrders(shell::AppState& app, platform::DayNumber first, platform::DayNumber last)
{
    shell::ReportRange range;
    range.numero1 = range.numero2 = 1;
    range.data1 = first.value;
    range.data2 = last.value;
    shell::ProcedureContext c(app);
    const QString keep = qEnvironmentVariable("VESTRINA_GIVE_BACK_PDF");
    if (!keep.isEmpty())
        writePages(*reports::makeNotasPagas(c, range),
                   QDir(keep).filePath(QStringLiteral("RelatorioNotasPagas.PDF")));
    return printedBy(*reports::makeNotasPagas(c, range));
}

// The withdrawal report of the days `first` to `last`.
QStringList withdrawals(shell::AppState& app, platform::DayNumber first, platform::DayNumber last)
{
    auto& range = shell::reportRange(app);
    range.data1 = first.value;
    range.data2 = last.value;
    shell::ProcedureContext c(app);
    return printedBy(*orders::makeRelatorioDeSangria(c));
}

// The lines "CAIXA.EXP" gets for the days `first` to `last`: the amount in cents and the order
// of each.
QStringList cashBook(shell::AppState& app, platform::DayNumber first, platform::DayNumber last)
{
    QTemporaryDir folder;
    shell::ProcedureContext c(app);
    auto& pagamento = c.useTable(startup::pagamentoTable());
    auto& servico = c.useTable(startup::servicoTable());
    auto& clientes = c.useTable(startup::clientesTable());
    auto& usuario = c.useTable(startup::usuarioTable());
    QStringList lines;
    {
        exchange::CashBookExport run(pagamento, servico, clientes, usuario, folder.path(),
                                     first.value, last.value);
        if (run.start() == exchange::CashBookExport::Progress::Writing)
            while (run.WriteCashBookFile() == exchange::CashBookExport::Progress::Writing) {
            }
        if (!run.finish())
            return {};
        QFile file(run.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("no file")};
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                lines << QString::fromLatin1(line.mid(30, 10) + ' ' + line.mid(71, 15) + ' '
                                             + line.mid(106, 9));
    }
    return lines;
}

// The paid-orders grid and the open-orders grid of deliverer 1 for the months of `first` to
// `last`.
QStringList orderGrids(shell::AppState& app, platform::DayNumber first, platform::DayNumber last)
{
    const auto from = *platform::dateFromDayNumber(first);
    const auto to = *platform::dateFromDayNumber(last);
    reports::grids::GridSelection selection;
    selection.numero1 = selection.numero2 = 1;
    selection.numero3 = from.month;
    selection.numero4 = from.year;
    selection.numero5 = to.month;
    selection.numero6 = to.year;
    shell::ProcedureContext c(app);
    QStringList lines;
    for (const char* grid : {"GradeNotasPagasCT", "GradeNotasEmAbertoCT"}) {
        const auto* member = reports::grids::findGridMember(QString::fromLatin1(grid));
        if (!member)
            return {QStringLiteral("no grid ") + QString::fromLatin1(grid)};
        const grids_test::FillResult r = grids_test::fillGrid(c, *member, selection);
        lines << QString::fromLatin1(grid) + QStringLiteral(": ")
                     + (r.model.isEmpty() ? QStringLiteral("nothing")
                                          : grids_test::dump(r.model, false).join(u" / "));
    }
    return lines;
}

class GiveBackTest : public QObject {
    Q_OBJECT
private slots:
    void theMoneyGivenBackIsTodaysWithdrawalInEveryReport_data();
    void theMoneyGivenBackIsTodaysWithdrawalInEveryReport();
};

void GiveBackTest::theMoneyGivenBackIsTodaysWithdrawalInEveryReport_data()
{
    QTest::addColumn<bool>("closedDay");
    QTest::newRow("the deposit's day closed") << true;
    QTest::newRow("the deposit's day open") << false;
}

// Order 160 of 25,00 (a garment of 59,90 was taken off) with yesterday's deposit of 40,00 in
// cash, and the till's withdrawal of 10,00 today. Handed over today (F9, F11, both questions
// "Sim"): 15,00 goes back to the client.
void GiveBackTest::theMoneyGivenBackIsTodaysWithdrawalInEveryReport()
{
    QFETCH(bool, closedDay);
    Fixture f;
    auto& app = f.program.app;
    const platform::DayNumber today = platform::today();
    const platform::DayNumber yesterday{today.value - 1};
    {
        test_support::ShopData shop;
        shop.order(1, 160)
            .with([](startup::ServicoRecord& o) {
                o.tipoColeta = o.tipoEntrega = QStringLiteral("B");
                o.telefone = QStringLiteral("5551234");
            })
            .client(7, QStringLiteral("Maria da Silva"))
            .entered(yesterday)
            .item({QStringLiteral("CAMISA"), {}, {}}, "1", "25")
            .payment(QStringLiteral("Dinheiro"), "40", yesterday,
                     [](startup::PagamentoRecord& p) { p.sinal = QStringLiteral("S"); })
            .amounts("25", "40");
        shop.payment(1, 90000001, QStringLiteral("SANGRIA"), "-10", today);
        QVERIFY(f.store(shop));
    }
    // The shop's CNPJ, which the cash book needs.
    QVERIFY(f.changeSettings(
        [](startup::UsuarioRecord& u) { u.usuarioCgc = QStringLiteral("12.345.678/0001-90"); }));
    if (closedDay) {
        shell::ProcedureContext c(app);
        QCOMPARE(orders::closeDate(c.data(), yesterday).outcome, orders::ClosingOutcome::Closed);
    }
    const QStringList yesterdayBefore = paidOrders(app, yesterday, yesterday);
    const QStringList gridsBefore = orderGrids(app, yesterday, today);

    auto* browse = f.openBrowse(1);
    QVERIFY(browse);
    CadastraServico* form = order_form_test::formOpenedBy(Qt::Key_F9);
    QVERIFY(form);
    f.program.sink.answers = {startup::MessageButton::Sim, startup::MessageButton::Sim};
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));
    const auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored[0].baixaServico, std::uint8_t{1});
    QCOMPARE(stored[0].valorPago, stored[0].valorServico);

    // "Notas Pagas": the deposit on yesterday, as before; what went back on today among the
    // withdrawals, with its order's client, lowering the totals.
    const QString blankBank = QStringLiteral("PAG:NRBANCO=; PAG:NRAGENCIA=; PAG:NRCONTACORRENTE=; "
                                             "PAG:NRCHEQUE=");
    QCOMPARE(paidOrders(app, yesterday, yesterday), yesterdayBefore);
    QCOMPARE(paidOrders(app, yesterday, today),
             (QStringList{
                 QStringLiteral("GRUPOENTREGADOR: PAG:CODIGOENTREGADOR=000001; ENT:NOME=Balcão"),
                 QStringLiteral("GRUPOFORMA: PAG:FORMAPAGAMENTO=Dinheiro"),
                 QStringLiteral("GRUPODATA: PAG:DATAPAGAMENTO=") + shownDay(yesterday),
                 QStringLiteral("DETALHE: PAG:NUMEROSERVICO=160; CLI:NOME=Maria da Silva; ")
                     + blankBank + QStringLiteral("; PAG:VALORPARCELA=40,00"),
                 QStringLiteral("TOTALDATA: ROTULO=Total Data>; TOTAL=40,00"),
                 QStringLiteral("TOTALFORMA: ROTULO=Total Forma de Pgto.>; TOTAL=40,00"),
                 QStringLiteral("GRUPOFORMA: PAG:FORMAPAGAMENTO=SANGRIA"),
                 QStringLiteral("GRUPODATA: PAG:DATAPAGAMENTO=") + shownDay(today),
                 QStringLiteral("DETALHE: PAG:NUMEROSERVICO=160; CLI:NOME=Maria da Silva; ")
                     + blankBank + QStringLiteral("; PAG:VALORPARCELA=-15,00"),
                 QStringLiteral("DETALHE: PAG:NUMEROSERVICO=90.000.001; CLI:NOME=; ") + blankBank
                     + QStringLiteral("; PAG:VALORPARCELA=-10,00"),
                 QStringLiteral("TOTALDATA: ROTULO=Total Data>; TOTAL=-25,00"),
                 QStringLiteral("TOTALFORMA: ROTULO=Total Forma de Pgto.>; TOTAL=-25,00"),
                 QStringLiteral("TOTALENTREGADOR: ROTULO=Total Entregador>; TOTAL=15,00")}));

    // The withdrawal report: today's withdrawals, the till's and the one given back; none
    // yesterday.
    QCOMPARE(withdrawals(app, yesterday, yesterday), QStringList{});
    const QStringList todays = withdrawals(app, today, today);
    QCOMPARE(todays.filter(QStringLiteral("ITENS")),
             (QStringList{QStringLiteral("ITENS: PAG:NUMEROSERVICO=00000160; PAG:VALORPARCELA=-15,00"),
                          QStringLiteral("ITENS: PAG:NUMEROSERVICO=90000001; "
                                         "PAG:VALORPARCELA=-10,00")}));
    QCOMPARE(todays.filter(QStringLiteral("TOTALENTREGADOR")),
             QStringList{QStringLiteral("TOTALENTREGADOR: LOC:TOTALENTREGADOR=-25,00")});

    // The cash book takes money received only: the deposit, on its day.
    QCOMPARE(cashBook(app, yesterday, today),
             QStringList{shownDay(yesterday) + QStringLiteral(" 000000000004000 000000160")});

    // The order grids: paid above its total, the order was in neither (it owed nothing and
    // was not paid exactly); now among the paid ones, at what it was worth.
    QCOMPARE(gridsBefore, (QStringList{QStringLiteral("GradeNotasPagasCT: nothing"),
                                       QStringLiteral("GradeNotasEmAbertoCT: nothing")}));
    const QStringList gridsAfter = orderGrids(app, yesterday, today);
    QVERIFY2(gridsAfter[0].startsWith(QStringLiteral("GradeNotasPagasCT: Maria da Silva:"))
                 && gridsAfter[0].contains(QStringLiteral("| 25,00/1,00")),
             qPrintable(gridsAfter[0]));
    QCOMPARE(gridsAfter[1], QStringLiteral("GradeNotasEmAbertoCT: nothing"));
}

} // namespace

UI_TEST_CLASS(GiveBackTest)
#include "give_back_uitest.moc"
