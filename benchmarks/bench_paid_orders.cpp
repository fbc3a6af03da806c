// Paid-orders report benchmark ("Relatório de Notas Pagas"): 150,000 payments in sealed files,
// of which about 100,000 fall in the report's period, read in the report's order (deliverer,
// payment form, day, order), which no stored key serves.
//   - the read, against raw SQLite's one sorted pass over the same sealed files, same run:
//     at most 2x;
//   - the whole report (the runner and the real job, with its lookups) to a PDF, against the
//     report engine alone laying out and writing the same bands: at most 1.5x; meanwhile
//     another station saves a payment, which must commit within 1 s;
//   - a period of about 10,000 payments to a PDF: under 3 s.
// Figures and verdicts are printed at the end. Runs offscreen unless another platform is asked.

#include "benchmarks/raw_sqlite.h"
#include "benchmarks/summary.h"
#include "platform/report/band_printer.h"
#include "platform/report/output/report_outputs.h"
#include "platform/report/page_composer.h"
#include "platform/report/page_queue.h"
#include "platform/report/report_layout.h"
#include "platform/tables/typed.h"
#include "reports/notas_pagas.h"
#include "shell/reporting/report_range.h"
#include "shell/reporting/report_runner.h"
#include "shell/heap_keeping.h"
#include "shell/procedure_context.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/table_rows.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QGuiApplication>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using benchmarks::check;
using benchmarks::die;
using benchmarks::secondsSince;
using Clock = std::chrono::steady_clock;
using platform::Decimal;
using namespace platform::report;
namespace tables = platform::tables;

constexpr int kPayments = 150'000;
constexpr int kDeliverers = 12;
constexpr int kClients = 5000;
constexpr double kReadAgainstSqlite = 2.0;
constexpr double kReportAgainstEngine = 1.5;
constexpr double kSmallReportSeconds = 3.0;
constexpr double kCommitSeconds = 1.0;

const char* const kForms[] = {"Dinheiro", "Cheque", "Cartão", "PIX", "Vale"};

struct Fixture {
    frame_test::Program program;
    std::int32_t firstDay = 0;
    std::int32_t bigLast = 0;     // the period of about 100,000 payments ends here
    std::int32_t smallLast = 0;   // the period of about 10,000 payments ends here
    std::int64_t bigRows = 0;
    std::int64_t smallRows = 0;
    std::int64_t readOurs = 0;
    std::int64_t readSql = 0;
    int pagesReport = 0;
    int pagesEngine = 0;
    int pagesSmall = 0;
    double commitSeconds = -1;
    bool commitOk = false;
};

Fixture* g = nullptr;

shell::ReportRange period(std::int32_t lastDay)
{
    shell::ReportRange r;
    r.numero1 = 1;
    r.numero2 = 999999;
    r.data1 = g->firstDay;
    r.data2 = lastDay;
    return r;
}

void writePayments()
{
    const auto start = Clock::now();
    g->firstDay = platform::dayNumberFromDate(2025, 1, 1)->value;
    // 150,000 payments over 540 days: 360 days hold about 100,000, 36 days about 10,000.
    constexpr int kDays = 540;
    g->bigLast = g->firstDay + 359;
    g->smallLast = g->firstDay + 35;
    tables::TableSet set(g->program.app.folders.data);
    auto& pagamento = set.table(startup::pagamentoTable());
    auto& servico = set.table(startup::servicoTable());
    auto& clientes = set.table(startup::clientesTable());
    auto& entregador = set.table(startup::entregadorTable());
    auto& usuario = set.table(startup::usuarioTable());
    benchmarks::createTables({&pagamento, &servico, &clientes, &entregador, &usuario});
    std::mt19937 rng(20250101);
    {
        std::vector<startup::UsuarioRecord> shop(1);
        shop[0].usuarioEmpresa = QStringLiteral("Lavanderia Estrela Azul");
        check(test_support::addRows(usuario, shop), "fill USUARIO");
        std::vector<startup::EntregadorRecord> deliverers;
        for (int d = 1; d <= kDeliverers; ++d) {
            startup::EntregadorRecord e;
            e.codigo = d;
            e.nome = QStringLiteral("ENTREGADOR %1").arg(d);
            deliverers.push_back(e);
        }
        check(test_support::addRows(entregador, deliverers), "fill ENTREGADOR");
        std::vector<startup::ClientesRecord> clients;
        for (int c = 1; c <= kClients; ++c) {
            startup::ClientesRecord r;
            r.codigo = std::uint32_t(c);
            r.nome = QStringLiteral("CLIENTE %1 DA SILVA").arg(c);
            clients.push_back(r);
        }
        check(test_support::addRows(clientes, clients), "fill CLIENTES");
    }
    constexpr int kBatch = 25'000;
    for (int from = 0; from < kPayments; from += kBatch) {
        std::vector<startup::ServicoRecord> orders;
        std::vector<startup::PagamentoRecord> payments;
        for (int n = from; n < from + kBatch; ++n) {
            startup::ServicoRecord o;
            o.numeroServico = *Decimal<9, 0>::fromRaw(n + 1);
            o.codigoEntregador = std::int32_t(1 + rng() % kDeliverers);
            o.codigoCliente = std::int32_t(1 + rng() % kClients);
            o.nomeCliente = QStringLiteral("CLIENTE %1 DA SILVA").arg(o.codigoCliente);
            o.dataLancamento.value = g->firstDay + int(std::int64_t(n) * kDays / kPayments);
            orders.push_back(o);
            startup::PagamentoRecord p;
            p.numeroServico = o.numeroServico;
            p.codigoEntregador = o.codigoEntregador;
            p.formaPagamento = QString::fromUtf8(kForms[rng() % std::size(kForms)]);
            p.valorParcela = *Decimal<9, 2>::fromRaw(1500 + std::int64_t(rng() % 20000));
            if (p.formaPagamento == QStringLiteral("Cheque")) {
                p.nrBanco = QStringLiteral("341");
                p.nrAgencia = QStringLiteral("0123");
                p.nrContaCorrente = QStringLiteral("45678-9");
                p.nrCheque = QString::number(100000 + n);
            }
            p.dataPagamento.value = o.dataLancamento.value;
            payments.push_back(p);
            if (p.dataPagamento.value <= g->bigLast)
                ++g->bigRows;
            if (p.dataPagamento.value <= g->smallLast)
                ++g->smallRows;
        }
        check(test_support::addRows(servico, orders), "fill SERVICO");
        check(test_support::addRows(pagamento, payments), "fill PAGAMENTO");
    }
    std::printf("%d payments and orders written in %.1f s; %lld in the long period, %lld in the "
                "short one\n",
                kPayments, secondsSince(start), static_cast<long long>(g->bigRows),
                static_cast<long long>(g->smallRows));
}

// The report's read: its order and its period's conditions, as the report states them.
void readOurs(benchmark::State& state)
{
    for (auto _ : state) {
        tables::TableSet set(g->program.app.folders.data);
        auto& pagamento = set.table(startup::pagamentoTable());
        check(pagamento.open(), "open PAGAMENTO");
        const auto start = Clock::now();
        tables::View view(
            pagamento,
            tables::Order{{QStringLiteral("CODIGOENTREGADOR")},
                          {QStringLiteral("FORMAPAGAMENTO"), false, true},
                          {QStringLiteral("DATAPAGAMENTO")},
                          {QStringLiteral("NUMEROSERVICO")}},
            {{QStringLiteral("CODIGOENTREGADOR"), tables::CompareOp::GreaterEqual,
              std::int64_t{1}},
             {QStringLiteral("CODIGOENTREGADOR"), tables::CompareOp::LessEqual,
              std::int64_t{999999}},
             {QStringLiteral("DATAPAGAMENTO"), tables::CompareOp::GreaterEqual,
              std::int64_t{g->firstDay}},
             {QStringLiteral("DATAPAGAMENTO"), tables::CompareOp::LessEqual,
              std::int64_t{g->bigLast}}});
        view.set();
        std::int64_t n = 0;
        std::int64_t sum = 0;
        while (view.next()) {
            ++n;
            sum += pagamento.rec.valorParcela.raw();
        }
        state.SetIterationTime(secondsSince(start));
        benchmark::DoNotOptimize(sum);
        g->readOurs = n;
    }
}

// Raw SQLite: the same rows in the same order in one sorted pass over the same sealed files,
// every column read.
void readSqlite(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmarks::RawTableFiles db(g->program.app.folders.data, "PAGAMENT.TPS", {});
        sqlite3_stmt* st = db.prepare(
            "SELECT _pos, _ver, NUMEROSERVICO, CODIGOENTREGADOR, FORMAPAGAMENTO, VALORPARCELA,"
            " NRBANCO, NOMEBANCO, NRAGENCIA, NRCONTACORRENTE, NRCHEQUE, SINAL, DATAPAGAMENTO"
            " FROM main.rec WHERE CODIGOENTREGADOR >= 1 AND CODIGOENTREGADOR <= 999999"
            " AND DATAPAGAMENTO >= ?1 AND DATAPAGAMENTO <= ?2 ORDER BY CODIGOENTREGADOR,"
            " FORMAPAGAMENTO COLLATE PTUPPER, DATAPAGAMENTO, NUMEROSERVICO, _pos");
        sqlite3_bind_int64(st, 1, g->firstDay);
        sqlite3_bind_int64(st, 2, g->bigLast);
        std::int64_t n = 0;
        std::int64_t sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            for (int c = 0; c < 13; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    sum += sqlite3_column_bytes(st, c);
                else
                    sum += sqlite3_column_int64(st, c);
            }
        }
        sqlite3_reset(st);
        state.SetIterationTime(secondsSince(start));
        benchmark::DoNotOptimize(sum);
        g->readSql = n;
    }
}

class Questions final : public shell::reporting::ReportQuestions {
public:
    int ask(const shell::reporting::ReportQuestion&) override { return 1; }
    std::optional<shell::reporting::ReportOutput> chooseOutput(const std::vector<shell::reporting::ReportOutput>&) override
    {
        return shell::reporting::ReportOutput::Paper;
    }
};

// "Printing" writes the PDF: the run's end is the PDF on disk.
class PdfDelivery final : public shell::reporting::ReportDelivery {
public:
    explicit PdfDelivery(QString path) : m_path(std::move(path)) {}
    int pages = 0;
    bool preview(PageQueue&, const shell::reporting::PreviewCall&) override { return false; }
    bool print(PageQueue& queue, const std::vector<int>&, const QString&) override
    {
        pages = queue.size();
        return bool(writePdf(queue, allPages(queue), m_path));
    }
    bool writeFile(shell::reporting::ReportOutput, PageQueue&, const QString&) override { return false; }

private:
    QString m_path;
};

// Another station saves a payment in a transaction of its own, with the program's 1 s wait.
void saveAPaymentElsewhere()
{
    tables::TableSet station(g->program.app.folders.data);
    station.setStatementWait(1000);
    auto& pagamento = station.table(startup::pagamentoTable());
    const auto start = Clock::now();
    bool ok = bool(pagamento.open());
    if (ok) {
        tables::Transaction tx(station, {&pagamento}, 1000);
        ok = bool(tx.status());
        if (ok) {
            pagamento.rec = startup::PagamentoRecord{};
            pagamento.rec.numeroServico = *Decimal<9, 0>::fromRaw(kPayments + 1);
            pagamento.rec.codigoEntregador = 1;
            pagamento.rec.formaPagamento = QStringLiteral("Dinheiro");
            pagamento.rec.dataPagamento.value = g->bigLast + 100;   // outside the periods
            ok = pagamento.add() && tx.commit();
        }
    }
    g->commitSeconds = secondsSince(start);
    g->commitOk = ok;
}

// The whole report as the menu runs it: runner, real job, lookups, pages and the PDF.
int runReport(std::int32_t lastDay, bool saveMeanwhile)
{
    shell::ProcedureContext context(g->program.app);
    auto job = reports::makeNotasPagas(context, period(lastDay));
    shell::reporting::RunSettings settings;
    settings.procedureName = QStringLiteral("RelatorioNotasPagas");
    settings.preview = false;
    settings.workFolder = g->program.app.folders.work;
    settings.runDate = platform::DayNumber{g->bigLast};
    settings.runTime = platform::ClockTime{1};
    Questions questions;
    PdfDelivery delivery(QDir(g->program.app.folders.work).filePath(QStringLiteral("notas.pdf")));
    shell::reporting::ReportRunner runner(settings, {}, *job, questions, delivery);
    if (runner.start()) {
        int steps = 0;
        while (!runner.step().finished) {
            if (saveMeanwhile && ++steps == 3)
                saveAPaymentElsewhere();
        }
    }
    if (runner.finish() != shell::reporting::RunResponse::Completed)
        die("the report did not complete");
    return delivery.pages;
}

void reportToPdf(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        g->pagesReport = runReport(g->bigLast, g->commitSeconds < 0);
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["pages"] = g->pagesReport;
}

void smallReportToPdf(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        g->pagesSmall = runReport(g->smallLast, false);
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["pages"] = g->pagesSmall;
}

// The bands the report prints, kept to be laid out again by the engine alone.
class BandCapture final : public BandPrinter {
public:
    std::vector<std::pair<QString, BandValues>> bands;
    bool printBand(QStringView band, const BandValues& values) override
    {
        bands.emplace_back(band.toString(), values);
        return true;
    }
    void endPage() override { bands.emplace_back(QString(), BandValues()); }
    int finishedPages() const override { return 0; }
};

struct Captured {
    ReportLayout layout;
    BandCapture capture;
};

Captured& captured()
{
    static Captured c = [] {
        Captured out;
        shell::ProcedureContext context(g->program.app);
        auto job = reports::makeNotasPagas(context, period(g->bigLast));
        if (!job->openTables())
            die("the report's tables did not open");
        job->recordsToProcess();
        job->openSource();
        if (job->readNext() != shell::reporting::ReadOutcome::Record)
            die("no payment in the period");
        out.layout = job->layout();
        shell::reporting::ReadOutcome r = shell::reporting::ReadOutcome::Record;
        while (r == shell::reporting::ReadOutcome::Record) {
            job->printRecord(out.capture);
            r = job->readNext();
        }
        job->finish(out.capture, true);
        job->closeTables();
        return out;
    }();
    return c;
}

// The report engine alone: the same bands laid out on the same pages and written as a PDF.
void engineToPdf(benchmark::State& state)
{
    const Captured& c = captured();
    for (auto _ : state) {
        const auto start = Clock::now();
        PageQueue queue(g->program.app.folders.work);
        PageComposer composer(c.layout, queue,
                              {platform::DayNumber{g->bigLast}, platform::ClockTime{1}});
        for (const auto& [band, values] : c.capture.bands) {
            if (band.isEmpty())
                composer.endPage();
            else
                composer.printBand(band, values);
        }
        composer.close();
        const QString pdf = QDir(g->program.app.folders.work).filePath(QStringLiteral("motor.pdf"));
        if (!writePdf(queue, allPages(queue), pdf))
            die("the engine's PDF could not be written");
        g->pagesEngine = queue.size();
        state.SetIterationTime(secondsSince(start));
        queue.clear();
    }
    state.counters["pages"] = g->pagesEngine;
}

void printSummary(const benchmarks::BestTimeReporter& rep)
{
    benchmarks::Verdict verdict;
    std::printf("\n== paid-orders report: %d payments, %lld in the period ==\n", kPayments,
                static_cast<long long>(g->bigRows));
    const auto ratio = [&](const char* what, const char* ours, const char* base, double target,
                           const char* baseName) {
        const double* o = rep.seconds(ours);
        const double* b = rep.seconds(base);
        if (!o || !b) {
            verdict.notRun(what);
            return;
        }
        char figures[200];
        std::snprintf(figures, sizeof figures, "ours %.3f s, %s %.3f s: %.2fx (target <= %.1fx)",
                      *o, baseName, *b, *o / *b, target);
        verdict.expect(what, *o <= target * *b, figures);
    };
    ratio("read in the report's order against SQLite's sorted pass", "paid_orders_read_ours",
          "paid_orders_read_sqlite", kReadAgainstSqlite, "SQLite");
    verdict.expect("the same rows on both sides", g->readOurs == g->readSql && g->readOurs == g->bigRows,
                   "ours " + std::to_string(g->readOurs) + ", SQLite " + std::to_string(g->readSql)
                       + ", written " + std::to_string(g->bigRows));
    ratio("whole report to PDF against the engine alone", "paid_orders_report_pdf",
          "paid_orders_engine_pdf", kReportAgainstEngine, "engine");
    verdict.expect("pages of the report and of the engine alone",
                   g->pagesReport == g->pagesEngine && g->pagesReport > 0,
                   std::to_string(g->pagesReport) + " and " + std::to_string(g->pagesEngine));
    char commit[120];
    std::snprintf(commit, sizeof commit, "%s in %.3f s (target < %.1f s)",
                  g->commitOk ? "committed" : "FAILED", g->commitSeconds, kCommitSeconds);
    verdict.expect("another station's save during the report", g->commitOk
                       && g->commitSeconds >= 0 && g->commitSeconds < kCommitSeconds, commit);
    std::printf("short period: %lld payments, %d pages\n", static_cast<long long>(g->smallRows),
                g->pagesSmall);
    verdict.below("about 10,000 payments to PDF", rep.seconds("paid_orders_small_report_pdf"),
                  kSmallReportSeconds);
    verdict.print();
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The heap as vestrina keeps it, for both sides: the report is timed as the program runs it.
    shell::keepHeapWhileRunning();
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Fixture fixture;
    g = &fixture;
    writePayments();
    // The two sides of each pair interleave, round after round; the best round counts.
    for (int round = 0; round < 2; ++round) {
        for (auto* b : {benchmark::RegisterBenchmark("paid_orders_read_ours", readOurs),
                        benchmark::RegisterBenchmark("paid_orders_read_sqlite", readSqlite),
                        benchmark::RegisterBenchmark("paid_orders_engine_pdf", engineToPdf),
                        benchmark::RegisterBenchmark("paid_orders_report_pdf", reportToPdf),
                        benchmark::RegisterBenchmark("paid_orders_small_report_pdf",
                                                     smallReportToPdf)})
            b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmarks::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    g = nullptr;
    return 0;
}
