// Grid benchmark on a shop's folder written by gen_folder (a million orders, three million
// items over 1,000 days):
//
//     build/benchmarks/gen_folder /tmp/loja --pedidos 1000000
//     build/benchmarks/bench_grids /tmp/loja      (BENCH_PAIRS rounds, at least and by default 5)
//
// The item-movement grid over three months (10/2025 to 12/2025, 9.2 % of the orders) and over
// three years (the whole folder): the fill (orders and items read in slices of time, as the
// progress window steps it, each row summed into the crosstab) and the load (the crosstab put
// in its row and column order), against a hand-written SQLite query that reads the same rows of
// the same sealed files (the period's orders through the entry date's index, their items
// through the item key) and sums the same cells. The four runs (ours and SQLite's, three months
// and three years) take turns in rounds, in one order in odd rounds and the reverse in even
// ones, so that a load that climbs or falls during the run favours none; a ratio weighed is the
// median of the rounds' ratios, each side's CPU seconds printed beside its wall time:
//   - ours within 2x SQLite's, and the cells and grand totals of both sides equal;
//   - three months cost a small fraction of three years (at most a fifth of the time);
//   - the bar is up at once and "Cancela" and Esc answer within a second at any point: start()
//     (before the window's first step) and every step take under a second.
// Figures and verdicts are printed at the end, with the load of the machine before and after.
// Runs offscreen unless another platform is asked for.

#include "benchmarks/raw_sqlite.h"
#include "benchmarks/shop_bench.h"
#include "benchmarks/summary.h"
#include "reports/grids/crosstab_model.h"
#include "reports/grids/crosstab_settings.h"
#include "reports/grids/grid_fill.h"
#include "platform/tables/typed.h"
#include "shell/heap_keeping.h"
#include "shell/procedure_context.h"
#include "tests/shell/frame_fixture.h"

#include <sqlite3.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace reports::grids;
using benchmarks::die;
using benchmarks::kAgainstSqlite;
using benchmarks::kShortAgainstLong;
using benchmarks::secondsSince;
using Clock = std::chrono::steady_clock;
using Period = benchmarks::ShopPeriod;
using Totals = benchmarks::ShopTotals;   // groups: the grid's cells

constexpr double kAnswerSeconds = 1.0;

struct Side {
    Totals totals;
    double startSeconds = 0;    // start(): before the window's first step
    double longestStep = 0;
    std::int64_t recordsRead = 0;
    std::int64_t rows = 0;
    std::int64_t ordersRead = 0;
    std::int64_t itemsSpan = 0;
};

frame_test::Program* g = nullptr;

// Ours: the fill as the progress window steps it, then the crosstab in its order.
double fillOurs(const Period& p, Side& side)
{
    shell::ProcedureContext context(g->app);
    const GridMember& member = *findGridMember(QStringLiteral("GradeMovimentoItensCT"));
    const CrosstabSettings settings = defaultSettings(member);
    GridSelection selection;
    selection.numero1 = 1;
    selection.numero2 = 999999;
    selection.numero3 = p.firstMonth;
    selection.numero4 = p.firstYear;
    selection.numero5 = p.lastMonth;
    selection.numero6 = p.lastYear;
    const auto start = Clock::now();
    GridFill fill(context, member, selection);
    bool running = fill.start();
    side.startSeconds = std::max(side.startSeconds, secondsSince(start));
    while (running) {
        const auto from = Clock::now();
        running = !fill.step().finished;
        side.longestStep = std::max(side.longestStep, secondsSince(from));
    }
    side.ordersRead = fill.ordersRead();
    side.itemsSpan = fill.itemsSpan();
    if (fill.finish() != FillOutcome::Completed)
        die("the fill did not complete");
    CrosstabModel model = std::move(fill.model());
    model.sort(settings.rowOrder);
    const double seconds = secondsSince(start);
    side.recordsRead = fill.recordsRead();
    side.rows = fill.rowsWritten();
    side.totals = {std::int64_t(model.cellCount()), model.grand().value, model.grand().quantity};
    return seconds;
}

class RawFiles final : public benchmarks::RawTableFiles {
public:
    RawFiles() : RawTableFiles(g->app.folders.data, "SERVICO.TPS", {{"ITENS.TPS", "ite"}}) {}
    std::string plan(const std::string& sql) { return benchmarks::queryPlan(m_db, sql); }
};

// The hand-written side: one SQLite query over the same sealed table files (SERVICO with ITENS
// attached), through the table layer's VFS; the grid's cells are garment by year and month.
double fillSql(const Period& p, Side& side)
{
    const auto start = Clock::now();
    RawFiles db;
    const std::string sql =
        "SELECT rtrim(i.NOMEROUPA),"
        " strftime('%Y', (s.DATALANCAMENTO - ?3) * 86400, 'unixepoch')"
        " || CAST(strftime('%m', (s.DATALANCAMENTO - ?3) * 86400, 'unixepoch') AS INTEGER),"
        " SUM(i.PRECOTOTAL), SUM(i.QUANTIDADE)"
        " FROM main.rec s LEFT JOIN ite.rec i ON i.CODIGOENTREGADOR = s.CODIGOENTREGADOR"
        " AND i.NUMEROSERVICO = s.NUMEROSERVICO"
        " WHERE s.DATALANCAMENTO <> 0 AND s.DATALANCAMENTO BETWEEN ?1 AND ?2"
        " AND s.CODIGOENTREGADOR BETWEEN 1 AND 999999"
        " GROUP BY 1, 2";
    static bool planShown = false;
    if (!planShown) {
        planShown = true;
        std::printf("  SQLite's plan: %s\n", db.plan(sql).c_str());
    }
    sqlite3_stmt* st = db.prepare(sql);
    benchmarks::bindPeriod(st, p);
    Totals t;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++t.groups;
        t.valueRaw += sqlite3_column_int64(st, 2);
        t.quantityRaw += sqlite3_column_int64(st, 3);
    }
    side.totals = t;
    return secondsSince(start);
}

struct Comparison {
    const Period* period;
    Side ours;
    Side sql;
    int oursTurn = -1;   // the sides' numbers in the turns
    int sqlTurn = -1;
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    shell::keepHeapWhileRunning();
    QGuiApplication app(argc, argv);
    const QString data = benchmarks::shopFolder(
        QGuiApplication::arguments(), "bench_grids <folder written by gen_folder>", "SERVICO.TPS");
    const int rounds = benchmarks::benchPairs();
    frame_test::Program program;
    g = &program;
    program.app.folders.data = data;
    benchmarks::openShopTables(data);
    const std::string loadBefore = benchmarks::loadAverage();
    std::printf("folder %s; load before: %s\n", qPrintable(data), loadBefore.c_str());

    std::vector<Comparison> comparisons = {{&benchmarks::kThreeMonths, {}, {}, -1, -1},
                                           {&benchmarks::kThreeYears, {}, {}, -1, -1}};
    benchmarks::Turns turns;
    for (Comparison& c : comparisons) {
        c.oursTurn = turns.add(std::string("ours, ") + c.period->name,
                               [&c] { return fillOurs(*c.period, c.ours); });
        c.sqlTurn = turns.add(std::string("SQLite, ") + c.period->name,
                              [&c] { return fillSql(*c.period, c.sql); });
    }
    turns.run("item grid", rounds);
    const std::string loadAfter = benchmarks::loadAverage();

    benchmarks::Verdict verdict;
    std::printf("\n== the item-movement grid on a million orders; the median of %d rounds, the "
                "runs taking turns ==\nload before: %s; after: %s\n",
                rounds, loadBefore.c_str(), loadAfter.c_str());
    for (const Comparison& c : comparisons) {
        const std::string what = std::string("item grid, ") + c.period->name;
        char figures[400];
        std::snprintf(figures, sizeof figures,
                      "; %lld records read (%lld orders, items over %lld positions of the item "
                      "file), %lld rows",
                      static_cast<long long>(c.ours.recordsRead),
                      static_cast<long long>(c.ours.ordersRead),
                      static_cast<long long>(c.ours.itemsSpan),
                      static_cast<long long>(c.ours.rows));
        verdict.expect(what + ": fill and load against hand-written SQLite",
                       turns.ratio(c.oursTurn, c.sqlTurn) <= kAgainstSqlite,
                       turns.ratioFigures(c.oursTurn, c.sqlTurn, kAgainstSqlite) + figures);
        const Totals& a = c.ours.totals;
        const Totals& b = c.sql.totals;
        verdict.expect(what + ": cells and totals equal SQLite's", a == b && a.groups > 0,
                       benchmarks::totalsFigures(a, b, "cells"));
        std::snprintf(figures, sizeof figures,
                      "start %.3f s, longest step %.3f s (target < %.1f s each)",
                      c.ours.startSeconds, c.ours.longestStep, kAnswerSeconds);
        verdict.expect(what + ": the window answers within a second",
                       c.ours.startSeconds < kAnswerSeconds && c.ours.longestStep < kAnswerSeconds,
                       figures);
    }
    const int shortRun = comparisons[0].oursTurn;
    const int longRun = comparisons[1].oursTurn;
    verdict.expect("item grid: three months against three years",
                   turns.ratio(shortRun, longRun) <= kShortAgainstLong,
                   turns.ratioFigures(shortRun, longRun, kShortAgainstLong));
    verdict.print();
    g = nullptr;
    return 0;
}
