// Reports benchmark on a shop's folder written by gen_folder (a million orders, three million
// items over 1,000 days):
//
//     build/benchmarks/gen_folder /tmp/loja --pedidos 1000000
//     build/benchmarks/bench_reports /tmp/loja    (BENCH_PAIRS rounds, at least and by default 5)
//
// BENCH_ONLY="intake report, three months" runs only the comparisons whose caption holds that
// text (to profile one of them); the others are reported as not run.
//
// The intake report's collection (every item of the period joined with its order, in deliverer,
// garment and entry-day order, with the totals per day) and the ranking by quantity (summed per
// month and garment and fabric, ranked), each over three months (10/2025 to 12/2025, 9.2 % of
// the orders) and over three years (the whole folder), each against a hand-written SQLite query
// that reads the same rows of the same sealed files (the period's orders through the entry
// date's index, their items through the item key) and computes the same totals. A report's four
// runs (ours and SQLite's, three months and three years) take turns in rounds, in one order in
// odd rounds and the reverse in even ones, so that a load that climbs or falls during the run
// favours none; a ratio weighed is the median of the rounds' ratios, each side's CPU seconds
// printed beside its wall time:
//   - ours within 2x SQLite's, and the totals of both sides equal;
//   - three months cost a small fraction of three years (at most a fifth of the time): the
//     collection grows with the period asked for, not with the shop's history;
//   - no step of a collection takes a second (the progress window answers "Cancela" and Esc
//     between steps), the first included; nor does a step of the sort into the report's order
//     that follows it behind the report's bar.
// The summary report over the last 100,000 orders by number is timed as well: its collection,
// its job's preparation in the program's steps (no step may take a second) and its printing.
// Figures and verdicts are printed at the end, with the load of the machine before and after.

#include "benchmarks/raw_sqlite.h"
#include "benchmarks/shop_bench.h"
#include "benchmarks/summary.h"
#include "platform/report/band_printer.h"
#include "platform/tables/typed.h"
#include "reports/order_collection.h"
#include "reports/ranking_itens.h"
#include "reports/relatorio_recebimentos.h"
#include "reports/relatorio_recebimentos_resumido.h"
#include "reports/report_support.h"
#include "shell/heap_keeping.h"
#include "shell/procedure_context.h"
#include "tests/shell/frame_fixture.h"

#include <sqlite3.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using benchmarks::die;
using benchmarks::kAgainstSqlite;
using benchmarks::kShortAgainstLong;
using benchmarks::median;
using benchmarks::secondsSince;
using Clock = std::chrono::steady_clock;
using Period = benchmarks::ShopPeriod;
using Totals = benchmarks::ShopTotals;
using shell::reporting::SelectedItemsQueue;

constexpr double kLongestStepSeconds = 1.0;

struct Side {
    Totals totals;
    double longestStep = 0;
    double longestSort = 0;   // the longest step of the sort into the report's order
    std::int64_t ordersRead = 0;
    std::int64_t itemsRead = 0;
};

struct Fixture {
    frame_test::Program program;
};

Fixture* g = nullptr;

shell::ReportRange range(const Period& p)
{
    shell::ReportRange r;
    r.numero1 = 1;
    r.numero2 = 999999;
    r.data1 = p.firstDay();
    r.data2 = p.lastDay();
    r.numero3 = p.firstMonth;
    r.numero4 = p.firstYear;
    r.numero5 = p.lastMonth;
    r.numero6 = p.lastYear;
    r.numero7 = 10;
    return r;
}

// The collection as its progress window steps it, each step timed.
SelectedItemsQueue collect(shell::reporting::ItemCollector& collector, Side& side)
{
    shell::reporting::SelectionProcess process({}, collector);
    auto from = Clock::now();
    bool running = process.start();
    side.longestStep = std::max(side.longestStep, secondsSince(from));
    while (running) {
        from = Clock::now();
        running = !process.step().finished;
        side.longestStep = std::max(side.longestStep, secondsSince(from));
    }
    if (process.finish() != shell::reporting::CollectionOutcome::Completed)
        die("the collection did not complete");
    if (const auto* c = dynamic_cast<const reports::OrderItemsCollector*>(&collector)) {
        side.ordersRead = c->ordersRead();
        side.itemsRead = c->itemsRead();
    }
    return process.takeRows();
}

// The rows put in the report's order as the report's job does, in steps of the program's slice.
void sortInSteps(SelectedItemsQueue& rows, const shell::reporting::RowKey& key, Side& side)
{
    shell::reporting::RowSorter sorter(rows, key);
    for (bool done = false; !done;) {
        const auto from = Clock::now();
        done = sorter.step(platform::TimeSlice());
        side.longestSort = std::max(side.longestSort, secondsSince(from));
    }
}

// Ours: the intake's collection, the report's order and the totals per deliverer, garment
// and day.
double intakeOurs(const Period& p, Side& side)
{
    shell::ProcedureContext context(g->program.app);
    const auto start = Clock::now();
    auto collector = reports::makeIntakeCollector(context, range(p));
    SelectedItemsQueue rows = collect(*collector, side);
    using reports::ItemRow;
    sortInSteps(rows, reports::intakeKey(), side);
    Totals t;
    using shell::reporting::slotValue;
    const shell::reporting::SelectedItem* last = nullptr;
    for (const auto& r : rows.rows()) {
        if (!last || slotValue<&ItemRow::entregador>(r) != slotValue<&ItemRow::entregador>(*last)
            || slotValue<&ItemRow::entrada>(r) != slotValue<&ItemRow::entrada>(*last)
            || slotValue<&ItemRow::roupa>(r) != slotValue<&ItemRow::roupa>(*last))
            ++t.groups;
        t.valueRaw += slotValue<&ItemRow::total>(r).raw();
        t.quantityRaw += slotValue<&ItemRow::quantidade>(r).raw();
        last = &r;
    }
    const double seconds = secondsSince(start);
    side.totals = t;
    return seconds;
}

// Ours: the ranking rows of the period and their order by quantity.
double rankingOurs(const Period& p, Side& side)
{
    shell::ProcedureContext context(g->program.app);
    const auto start = Clock::now();
    auto collector = reports::makeRankingCollector(context, range(p));
    SelectedItemsQueue rows = collect(*collector, side);
    sortInSteps(rows, reports::rankingKey(reports::RankingBy::Quantity), side);
    const double seconds = secondsSince(start);
    Totals t;
    t.groups = rows.size();
    for (const auto& r : rows.rows()) {
        t.valueRaw += shell::reporting::slotValue<&reports::RankingRow::valor>(r).raw();
        t.quantityRaw += shell::reporting::slotValue<&reports::RankingRow::quantidade>(r).raw();
    }
    side.totals = t;
    return seconds;
}

// The hand-written side: one SQLite query over the same sealed table files (ITENS with
// SERVICO attached), read through the table layer's VFS as the layer reads them.
class RawFiles final : public benchmarks::RawTableFiles {
public:
    RawFiles() : RawTableFiles(g->program.app.folders.data, "ITENS.TPS", {{"SERVICO.TPS", "ser"}})
    {
    }

    // Runs `sql` with the period's bounds bound (and the day number of 1 January 1970 as ?3),
    // adding up its rows: the value and quantity sums in columns `first` and `first` + 1.
    Totals totals(const std::string& sql, int first, const Period& p)
    {
        static std::vector<std::string> shown;
        if (std::find(shown.begin(), shown.end(), sql) == shown.end()) {
            shown.push_back(sql);
            std::printf("  SQLite's plan: %s\n", benchmarks::queryPlan(m_db, sql).c_str());
        }
        sqlite3_stmt* st = prepare(sql);
        benchmarks::bindPeriod(st, p);
        Totals t;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++t.groups;
            t.valueRaw += sqlite3_column_int64(st, first);
            t.quantityRaw += sqlite3_column_int64(st, first + 1);
        }
        return t;
    }
};

// The period's orders through the entry date's index, each joined with its items through the
// item key (deliverer and order number): the rows the collection reads (CROSS JOIN keeps the
// orders outside, as SQLite's plan printed with the figures shows).
const char* const kJoin =
    " FROM ser.rec s CROSS JOIN main.rec i ON i.CODIGOENTREGADOR = s.CODIGOENTREGADOR"
    " AND i.NUMEROSERVICO = s.NUMEROSERVICO"
    " WHERE s.DATALANCAMENTO <> 0 AND s.DATALANCAMENTO BETWEEN ?1 AND ?2"
    " AND s.CODIGOENTREGADOR BETWEEN 1 AND 999999 AND i.CODIGOENTREGADOR <> 0";

double timeSql(const std::string& sql, int first, const Period& p, Side& side)
{
    const auto start = Clock::now();
    RawFiles db;
    side.totals = db.totals(sql, first, p);
    return secondsSince(start);
}

double intakeSql(const Period& p, Side& side)
{
    return timeSql(std::string("SELECT i.CODIGOENTREGADOR, rtrim(i.NOMEROUPA), s.DATALANCAMENTO,"
                               " SUM(i.PRECOTOTAL), SUM(i.QUANTIDADE)")
                       + kJoin + " GROUP BY 1, 2, 3 ORDER BY 1, 2, 3",
                   3, p, side);
}

double rankingSql(const Period& p, Side& side)
{
    return timeSql(std::string("SELECT strftime('%Y%m', (s.DATALANCAMENTO - ?3) * 86400,"
                               " 'unixepoch'), rtrim(i.NOMEROUPA) || ' ' || rtrim(i.NOMETECIDO),"
                               " SUM(i.PRECOTOTAL), SUM(i.QUANTIDADE)")
                       + kJoin + " GROUP BY 1, 2 ORDER BY 1, 4 DESC, 2",
                   2, p, side);
}

// The summary report over the last 100,000 orders by number (300,000 items): the rows
// collected, then its job as the report's bar drives it, its preparation (the rows' order,
// then each order's state) in the program's steps, and its printing into bands that go
// nowhere. No hand-written reference: printed as figures, with the longest step judged.
class CountingPrinter final : public platform::report::BandPrinter {
public:
    bool printBand(QStringView, const platform::report::BandValues&) override
    {
        ++bands;
        return true;
    }
    void endPage() override {}
    int finishedPages() const override { return 0; }
    std::int64_t bands = 0;
};

struct SummaryRun {
    double collection = 0;
    double preparation = 0;
    double printing = 0;
    double longestStep = 0;
    std::int64_t rows = 0;
    std::int64_t bands = 0;
};

SummaryRun summaryOurs()
{
    shell::ProcedureContext context(g->program.app);
    shell::ReportRange r;
    r.numero1 = 1;
    r.numero2 = 999999;
    r.numero3 = 900001;
    r.numero4 = 1000000;
    SummaryRun run;
    Side side;
    auto start = Clock::now();
    auto collector = reports::makeIntakeSummaryCollector(context, r);
    SelectedItemsQueue rows = collect(*collector, side);
    run.collection = secondsSince(start);
    run.rows = rows.size();
    auto job = reports::makeRelatorioRecebimentosResumido(context, r, std::move(rows));
    start = Clock::now();
    if (!job->openTables())
        die("the summary's tables did not open");
    job->openSource();
    for (bool ready = false; !ready;) {
        const auto from = Clock::now();
        ready = job->prepare(platform::TimeSlice());
        run.longestStep = std::max(run.longestStep, secondsSince(from));
    }
    run.preparation = secondsSince(start);
    start = Clock::now();
    CountingPrinter printer;
    while (job->readNext() == shell::reporting::ReadOutcome::Record)
        job->printRecord(printer);
    job->finish(printer, true);
    job->closeTables();
    run.printing = secondsSince(start);
    run.bands = printer.bands;
    return run;
}

struct Comparison {
    const char* what;
    const Period* period;
    double (*ours)(const Period&, Side&);
    double (*sql)(const Period&, Side&);
    Side oursSide;
    Side sqlSide;
    int oursTurn = -1;   // the sides' numbers in their report's turns; -1 when not run
    int sqlTurn = -1;
};

} // namespace

int main(int argc, char** argv)
{
    // The heap as vestrina keeps it: the collection is timed as the program runs it.
    shell::keepHeapWhileRunning();
    QCoreApplication application(argc, argv);
    const QString data = benchmarks::shopFolder(
        QCoreApplication::arguments(), "bench_reports <folder written by gen_folder>", "ITENS.TPS");
    const int rounds = benchmarks::benchPairs();
    Fixture fixture;
    g = &fixture;
    g->program.app.folders.data = data;
    benchmarks::openShopTables(data);
    const std::string loadBefore = benchmarks::loadAverage();
    std::printf("folder %s; load before: %s\n", qPrintable(data), loadBefore.c_str());

    std::vector<Comparison> comparisons = {
        {"intake report", &benchmarks::kThreeMonths, intakeOurs, intakeSql, {}, {}, -1, -1},
        {"intake report", &benchmarks::kThreeYears, intakeOurs, intakeSql, {}, {}, -1, -1},
        {"ranking by quantity", &benchmarks::kThreeMonths, rankingOurs, rankingSql, {}, {}, -1, -1},
        {"ranking by quantity", &benchmarks::kThreeYears, rankingOurs, rankingSql, {}, {}, -1, -1},
    };
    const char* only = std::getenv("BENCH_ONLY");
    const auto runs = [only](const Comparison& c) {
        return !only || (std::string(c.what) + ", " + c.period->name).find(only) != std::string::npos;
    };
    // Each report's periods and sides by turns; the reports one after the other.
    std::vector<benchmarks::Turns> turns(comparisons.size() / 2);
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        Comparison& c = comparisons[i];
        if (!runs(c))
            continue;
        benchmarks::Turns& t = turns[i / 2];
        c.oursTurn = t.add(std::string("ours, ") + c.period->name,
                           [&c] { return c.ours(*c.period, c.oursSide); });
        c.sqlTurn = t.add(std::string("SQLite, ") + c.period->name,
                          [&c] { return c.sql(*c.period, c.sqlSide); });
    }
    for (std::size_t i = 0; i < turns.size(); ++i)
        turns[i].run(comparisons[2 * i].what, rounds);
    std::vector<SummaryRun> summaries;
    const bool summaryRuns = !only || std::string("summary report").find(only) != std::string::npos;
    for (int i = 0; summaryRuns && i < rounds; ++i) {
        summaries.push_back(summaryOurs());
        const SummaryRun& s = summaries.back();
        std::printf("  summary report, orders 900001 to 1000000, run %d: collection %.3f s, "
                    "preparation %.3f s, printing %.3f s; %lld rows, %lld bands\n",
                    i + 1, s.collection, s.preparation, s.printing,
                    static_cast<long long>(s.rows), static_cast<long long>(s.bands));
        std::fflush(stdout);
    }
    const std::string loadAfter = benchmarks::loadAverage();

    benchmarks::Verdict verdict;
    std::printf("\n== a million orders, three million items; the median of %d rounds, the runs "
                "taking turns ==\nload before: %s; after: %s\n",
                rounds, loadBefore.c_str(), loadAfter.c_str());
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        const Comparison& c = comparisons[i];
        const benchmarks::Turns& t = turns[i / 2];
        const std::string what = std::string(c.what) + ", " + c.period->name;
        if (c.oursTurn < 0) {
            verdict.notRun(what);
            continue;
        }
        char figures[240];
        std::snprintf(figures, sizeof figures, "; read %lld orders, %lld items",
                      static_cast<long long>(c.oursSide.ordersRead),
                      static_cast<long long>(c.oursSide.itemsRead));
        verdict.expect(what + " against hand-written SQLite",
                       t.ratio(c.oursTurn, c.sqlTurn) <= kAgainstSqlite,
                       t.ratioFigures(c.oursTurn, c.sqlTurn, kAgainstSqlite) + figures);
        const Totals& a = c.oursSide.totals;
        const Totals& b = c.sqlSide.totals;
        verdict.expect(what + " totals equal SQLite's", a == b && a.groups > 0,
                       benchmarks::totalsFigures(a, b, "groups"));
        std::snprintf(figures, sizeof figures,
                      "collection %.3f s, sort after it %.3f s (target < %.1f s each)",
                      c.oursSide.longestStep, c.oursSide.longestSort, kLongestStepSeconds);
        verdict.expect(what + ": longest step of the collection and of its sort",
                       c.oursSide.longestStep < kLongestStepSeconds
                           && c.oursSide.longestSort < kLongestStepSeconds,
                       figures);
    }
    for (std::size_t i = 0; i + 1 < comparisons.size(); i += 2) {
        const int shortRun = comparisons[i].oursTurn;
        const int longRun = comparisons[i + 1].oursTurn;
        if (shortRun < 0 || longRun < 0)
            continue;
        const benchmarks::Turns& t = turns[i / 2];
        verdict.expect(std::string(comparisons[i].what) + ": three months against three years",
                       t.ratio(shortRun, longRun) <= kShortAgainstLong,
                       t.ratioFigures(shortRun, longRun, kShortAgainstLong));
    }
    if (summaries.empty()) {
        verdict.notRun("summary report, orders 900001 to 1000000");
    } else {
        std::vector<double> collection, preparation, printing;
        double longest = 0;
        for (const SummaryRun& s : summaries) {
            collection.push_back(s.collection);
            preparation.push_back(s.preparation);
            printing.push_back(s.printing);
            longest = std::max(longest, s.longestStep);
        }
        char figures[240];
        std::snprintf(figures, sizeof figures,
                      "collection %.3f s, preparation %.3f s (its longest step %.3f s, target "
                      "< %.1f s), printing %.3f s; %lld rows",
                      median(collection), median(preparation), longest, kLongestStepSeconds,
                      median(printing), static_cast<long long>(summaries.front().rows));
        verdict.expect("summary report, orders 900001 to 1000000: longest step of its preparation",
                       longest < kLongestStepSeconds, figures);
    }
    verdict.print();
    g = nullptr;
    return 0;
}
