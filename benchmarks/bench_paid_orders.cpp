// Paid-orders report benchmark ("Relatório de Notas Pagas") on a shop's folder written by
// gen_folder (a million orders, 700,000 payments):
//
//     build/benchmarks/gen_folder /tmp/loja --pedidos 1000000
//     build/benchmarks/bench_paid_orders /tmp/loja   (BENCH_PAIRS pairs, at least and by default 5)
//
// The payments of 11/08/2025 to 31/12/2025 (about 100,000) in the report's order (deliverer,
// payment form, day, order), which no stored key serves; each comparison runs its sides in pairs,
// ours first in one pair and the reference first in the next, so that a load that climbs or falls
// during the run favours neither, and weighs the median of the pairs' ratios (each side's CPU
// seconds printed beside its wall time):
//   - the read and sort, as the report makes them (the rows of the period through the date's
//     key, ordered in steps), against raw SQLite's one sorted pass over the same rows of the
//     same sealed files, with the date index: at most 2x;
//   - the whole report (the runner and the real job, with its lookups) to a PDF, against the
//     report engine alone laying out and writing the same bands: at most 1.5x; meanwhile
//     another station saves a payment, which must commit within 1 s (and is removed after);
//   - a period of about 10,000 payments to a PDF: under 3 s of the process's CPU time (the
//     wall time printed beside it).
// Figures and verdicts are printed at the end. Runs offscreen unless another platform is asked.

#include "benchmarks/band_capture.h"
#include "benchmarks/gen_folder.h"
#include "benchmarks/raw_sqlite.h"
#include "benchmarks/summary.h"
#include "platform/report/output/report_outputs.h"
#include "platform/report/page_composer.h"
#include "platform/report/page_queue.h"
#include "platform/report/report_layout.h"
#include "platform/tables/ordered_read.h"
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
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using benchmarks::check;
using benchmarks::cpuSeconds;
using benchmarks::die;
using benchmarks::secondsSince;
using Clock = std::chrono::steady_clock;
using platform::Decimal;
using namespace platform::report;
namespace tables = platform::tables;

namespace gen = benchmarks::generated;

constexpr double kReadAgainstSqlite = 2.0;
constexpr double kReportAgainstEngine = 1.5;
constexpr double kSmallReportCpuSeconds = 3.0;
constexpr double kCommitSeconds = 1.0;
constexpr int kLongDays = 143;                  // 11/08/2025 to 31/12/2025
constexpr std::int32_t kSavedOrder = 9'500'000;  // the other station's payment, removed after

struct Fixture {
    frame_test::Program program;
    std::int32_t firstDay = 0;    // the long period starts here
    std::int32_t smallFirst = 0;  // the period of about 10,000 payments starts here
    std::int32_t lastDay = 0;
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

shell::ReportRange period(std::int32_t firstDay)
{
    shell::ReportRange r;
    r.numero1 = 1;
    r.numero2 = 999999;
    r.data1 = firstDay;
    r.data2 = g->lastDay;
    return r;
}

// The periods, from the generator's shape of the folder.
void choosePeriods(const QString& data)
{
    std::int64_t orders = 0;
    {
        tables::TableSet set(data);
        auto& servico = set.table(startup::servicoTable());
        check(servico.open(), "open SERVICO");
        tables::Status status;
        orders = servico.records(&status);
        check(status, "count SERVICO");
    }
    const gen::Shape shape(orders);
    g->lastDay = gen::lastDay().value;
    g->firstDay = g->lastDay - (kLongDays - 1);
    g->bigRows = shape.paymentsBetween(platform::DayNumber{g->firstDay}, gen::lastDay());
    g->smallFirst = g->lastDay;
    while (g->smallFirst > g->firstDay
           && shape.paymentsBetween(platform::DayNumber{g->smallFirst}, gen::lastDay()) < 10'000)
        --g->smallFirst;
    g->smallRows = shape.paymentsBetween(platform::DayNumber{g->smallFirst}, gen::lastDay());
    std::printf("folder %s: %lld orders, %lld payments; long period %d days, %lld payments; "
                "short period %d days, %lld payments\n",
                qPrintable(data), static_cast<long long>(orders),
                static_cast<long long>(shape.payments()), kLongDays,
                static_cast<long long>(g->bigRows), g->lastDay - g->smallFirst + 1,
                static_cast<long long>(g->smallRows));
}

// The report's read: the period's rows through the date's key, put in the report's order in
// steps (as the report's progress window drives it), then handed out.
double readOurs()
{
    tables::TableSet set(g->program.app.folders.data);
    auto& pagamento = set.table(startup::pagamentoTable());
    check(pagamento.open(), "open PAGAMENTO");
    const auto start = Clock::now();
    tables::OrderedRead read(
        pagamento,
        tables::Order{{QStringLiteral("CODIGOENTREGADOR")},
                      {QStringLiteral("FORMAPAGAMENTO"), false, true},
                      {QStringLiteral("DATAPAGAMENTO")},
                      {QStringLiteral("NUMEROSERVICO")}},
        {{QStringLiteral("CODIGOENTREGADOR"), tables::CompareOp::GreaterEqual, std::int64_t{1}},
         {QStringLiteral("CODIGOENTREGADOR"), tables::CompareOp::LessEqual, std::int64_t{999999}},
         {QStringLiteral("DATAPAGAMENTO"), tables::CompareOp::GreaterEqual,
          std::int64_t{g->firstDay}},
         {QStringLiteral("DATAPAGAMENTO"), tables::CompareOp::LessEqual, std::int64_t{g->lastDay}}},
        QStringLiteral("CHAVE_02"));
    check(read.status(), "ordered read");
    while (!read.prepare(platform::TimeSlice()))
        ;
    check(read.status(), "ordered read");
    std::int64_t n = 0;
    std::int64_t sum = 0;
    while (read.next()) {
        ++n;
        sum += pagamento.rec.valorParcela.raw();
    }
    const double seconds = secondsSince(start);
    benchmark::DoNotOptimize(sum);
    g->readOurs = n;
    return seconds;
}

// Raw SQLite: the same rows in the same order in one sorted pass over the same sealed files.
double readSqlite()
{
    return benchmarks::sortedPaymentsPass(g->program.app.folders.data, g->firstDay, g->lastDay,
                                          g->readSql);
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
            pagamento.rec.numeroServico = *Decimal<9, 0>::fromRaw(kSavedOrder);
            pagamento.rec.codigoEntregador = 1;
            pagamento.rec.formaPagamento = QStringLiteral("Dinheiro");
            pagamento.rec.dataPagamento.value = g->firstDay - 100;   // outside the periods
            ok = pagamento.add() && tx.commit();
        }
    }
    g->commitSeconds = secondsSince(start);
    g->commitOk = ok;
}

// The folder as it was: the other station's payment goes.
void removeSavedPayment()
{
    tables::TableSet station(g->program.app.folders.data);
    auto& pagamento = station.table(startup::pagamentoTable());
    check(pagamento.open(), "open PAGAMENTO");
    tables::Transaction tx(station, {&pagamento}, 10000);
    check(tx.status(), "remove the saved payment");
    check(pagamento.removeByKey(QStringLiteral("CHAVE_01"),
                                {std::int64_t(1), std::int64_t(kSavedOrder)}),
          "remove the saved payment");
    check(tx.commit(), "remove the saved payment");
}

// The whole report as the menu runs it: runner, real job, lookups, pages and the PDF.
int runReport(std::int32_t firstDay, bool saveMeanwhile)
{
    shell::ProcedureContext context(g->program.app);
    auto job = reports::makeNotasPagas(context, period(firstDay));
    shell::reporting::RunSettings settings;
    settings.procedureName = QStringLiteral("RelatorioNotasPagas");
    settings.preview = false;
    settings.workFolder = g->program.app.folders.work;
    settings.runDate = platform::DayNumber{g->lastDay};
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

double reportToPdf()
{
    const auto start = Clock::now();
    g->pagesReport = runReport(g->firstDay, g->commitSeconds < 0);
    return secondsSince(start);
}

// The report's bands as its job printed them from the files, laid out again by the engine.
const benchmarks::CapturedReport& captured()
{
    static const benchmarks::CapturedReport c = [] {
        shell::ProcedureContext context(g->program.app);
        auto job = reports::makeNotasPagas(context, period(g->firstDay));
        return benchmarks::captureReport(*job);
    }();
    return c;
}

// The report engine alone: the same bands laid out on the same pages and written as a PDF.
double engineToPdf()
{
    const benchmarks::CapturedReport& c = captured();
    const auto start = Clock::now();
    PageQueue queue(g->program.app.folders.work);
    benchmarks::layOut(c, queue, {platform::DayNumber{g->lastDay}, platform::ClockTime{1}});
    const QString pdf = QDir(g->program.app.folders.work).filePath(QStringLiteral("motor.pdf"));
    if (!writePdf(queue, allPages(queue), pdf))
        die("the engine's PDF could not be written");
    g->pagesEngine = queue.size();
    const double seconds = secondsSince(start);
    queue.clear();
    return seconds;
}

void printLoad()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (f.open(QIODevice::ReadOnly))
        std::printf("load: %s", f.readLine().constData());
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The heap as vestrina keeps it, for both sides: the report is timed as the program runs it.
    shell::keepHeapWhileRunning();
    QGuiApplication application(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-')))
        die("usage: bench_paid_orders <folder written by gen_folder>");
    const QString data = QDir(args[1]).absolutePath();
    if (!QFileInfo::exists(QDir(data).filePath(QStringLiteral("PAGAMENT.TPS"))))
        die("no PAGAMENT.TPS in " + data.toStdString() + ": write the folder with gen_folder");
    const int pairs = benchmarks::benchPairs();
    Fixture fixture;
    g = &fixture;
    g->program.app.folders.data = data;
    g->program.app.operatorSession.name = QStringLiteral("Operador das Medidas");
    choosePeriods(data);
    printLoad();

    benchmarks::Turns read;
    read.add("ours", readOurs);
    read.add("SQLite", readSqlite);
    read.run("read and sort", pairs);
    captured();
    benchmarks::Turns report;
    report.add("ours", reportToPdf);
    report.add("engine", engineToPdf);
    report.run("report to PDF", pairs);
    removeSavedPayment();
    const double cpuFrom = cpuSeconds();
    const auto smallFrom = Clock::now();
    g->pagesSmall = runReport(g->smallFirst, false);
    const double smallWall = secondsSince(smallFrom);
    const double smallCpu = cpuSeconds() - cpuFrom;
    printLoad();

    benchmarks::Verdict verdict;
    std::printf("\n== paid-orders report: %lld payments in the period, %d pairs, the median "
                "of the pairs' ratios ==\n",
                static_cast<long long>(g->bigRows), pairs);
    // Ours (the first side) against the reference (the second).
    const auto ratio = [&](const char* what, const benchmarks::Turns& t, double target) {
        verdict.expect(what, t.ratio(0, 1) <= target, t.ratioFigures(0, 1, target));
    };
    ratio("read and sort against SQLite's sorted pass", read, kReadAgainstSqlite);
    verdict.expect("the same rows on both sides", g->readOurs == g->readSql && g->readOurs == g->bigRows,
                   "ours " + std::to_string(g->readOurs) + ", SQLite " + std::to_string(g->readSql)
                       + ", generated " + std::to_string(g->bigRows));
    ratio("whole report to PDF against the engine alone", report, kReportAgainstEngine);
    verdict.expect("pages of the report and of the engine alone",
                   g->pagesReport == g->pagesEngine && g->pagesReport > 0,
                   std::to_string(g->pagesReport) + " and " + std::to_string(g->pagesEngine));
    char commit[120];
    std::snprintf(commit, sizeof commit, "%s in %.3f s (target < %.1f s)",
                  g->commitOk ? "committed" : "FAILED", g->commitSeconds, kCommitSeconds);
    verdict.expect("another station's save during the report", g->commitOk
                       && g->commitSeconds >= 0 && g->commitSeconds < kCommitSeconds, commit);
    char small[160];
    std::snprintf(small, sizeof small, "CPU %.3f s, wall %.3f s, %d pages (target CPU < %.1f s)",
                  smallCpu, smallWall, g->pagesSmall, kSmallReportCpuSeconds);
    verdict.expect("about 10,000 payments to PDF", smallCpu < kSmallReportCpuSeconds, small);
    verdict.print();
    g = nullptr;
    return 0;
}
