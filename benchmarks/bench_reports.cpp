// Reports benchmark on a shop's folder written by gen_folder (a million orders, three million
// items over 1,000 days):
//
//     build/benchmarks/gen_folder /tmp/loja --pedidos 1000000
//     build/benchmarks/bench_reports /tmp/loja        (BENCH_PAIRS pairs, default 3)
//
// The intake report's collection (every item of the period joined with its order, in deliverer,
// garment and entry-day order, with the totals per day) and the ranking by quantity (summed per
// month and garment and fabric, ranked), each over three months (10/2025 to 12/2025, 9.2 % of
// the orders) and over three years (the whole folder). Each side of a comparison takes turns
// with a hand-written SQLite query that reads the same rows of the same sealed files (the
// period's orders through the entry date's index, their items through the item key) and
// computes the same totals; the ratio of the medians is weighed:
//   - ours within 2x SQLite's, and the totals of both sides equal;
//   - three months cost a small fraction of three years (at most a fifth of the time): the
//     collection grows with the period asked for, not with the shop's history;
//   - no step of a collection takes a second (the progress window answers "Cancela" and Esc
//     between steps), the first included.
// Figures and verdicts are printed at the end, with the load of the machine before and after.

#include "benchmarks/raw_sqlite.h"
#include "benchmarks/summary.h"
#include "platform/tables/typed.h"
#include "reports/order_collection.h"
#include "reports/ranking_itens.h"
#include "reports/relatorio_recebimentos.h"
#include "reports/report_support.h"
#include "shell/heap_keeping.h"
#include "shell/procedure_context.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "tests/shell/frame_fixture.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using benchmarks::die;
using benchmarks::secondsSince;
using Clock = std::chrono::steady_clock;
using shell::reporting::SelectedItemsQueue;

constexpr double kAgainstSqlite = 2.0;
constexpr double kShortAgainstLong = 0.2;
constexpr double kLongestStepSeconds = 1.0;

// What both sides compute, to be compared: the number of groups and the sums of all groups.
struct Totals {
    std::int64_t groups = 0;
    std::int64_t valueRaw = 0;      // cents
    std::int64_t quantityRaw = 0;   // hundredths
    bool operator==(const Totals&) const = default;
};

struct Period {
    const char* name;
    int firstMonth, firstYear, lastMonth, lastYear;
    std::int32_t firstDay() const
    {
        return platform::dayNumberFromDate(firstYear, firstMonth, 1)->value;
    }
    std::int32_t lastDay() const
    {
        return platform::dayNumberFromDate(lastYear, lastMonth,
                                           *platform::lastDayOfMonth(lastYear, lastMonth))
            ->value;
    }
};

const Period kShort{"three months", 10, 2025, 12, 2025};
const Period kLong{"three years", 1, 2023, 12, 2025};

struct Side {
    std::vector<double> seconds;
    Totals totals;
    double longestStep = 0;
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

// Ours: the intake's collection, the report's order and the totals per deliverer, garment
// and day.
double intakeOurs(const Period& p, Side& side)
{
    shell::ProcedureContext context(g->program.app);
    const auto start = Clock::now();
    auto collector = reports::makeIntakeCollector(context, range(p));
    SelectedItemsQueue rows = collect(*collector, side);
    using reports::ItemRow;
    reports::sortRows(rows, reports::intakeKey());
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
    reports::sortRows(rows, reports::rankingKey(reports::RankingBy::Quantity));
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
        sqlite3_bind_int64(st, 1, p.firstDay());
        sqlite3_bind_int64(st, 2, p.lastDay());
        sqlite3_bind_int64(st, 3, platform::dayNumberFromDate(1970, 1, 1)->value);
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    return f.readLine().trimmed().toStdString();
}

struct Comparison {
    const char* what;
    const Period* period;
    double (*ours)(const Period&, Side&);
    double (*sql)(const Period&, Side&);
    Side oursSide;
    Side sqlSide;
};

} // namespace

int main(int argc, char** argv)
{
    // The heap as vestrina keeps it: the collection is timed as the program runs it.
    shell::keepHeapWhileRunning();
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-')))
        die("usage: bench_reports <folder written by gen_folder>");
    const QString data = QDir(args[1]).absolutePath();
    if (!QFileInfo::exists(QDir(data).filePath(QStringLiteral("ITENS.TPS"))))
        die("no ITENS.TPS in " + data.toStdString() + ": write the folder with gen_folder");
    int pairs = 3;
    if (const char* given = std::getenv("BENCH_PAIRS"))
        pairs = std::max(1, std::atoi(given));
    Fixture fixture;
    g = &fixture;
    g->program.app.folders.data = data;
    {
        // The files' keys, as the program derives them while the operator logs in.
        platform::tables::TableSet set(data);
        benchmarks::check(set.table(startup::servicoTable()).open(), "open SERVICO");
        benchmarks::check(set.table(startup::itensTable()).open(), "open ITENS");
    }
    const std::string loadBefore = load();
    std::printf("folder %s; load before: %s\n", qPrintable(data), loadBefore.c_str());

    std::vector<Comparison> comparisons = {
        {"intake report", &kShort, intakeOurs, intakeSql, {}, {}},
        {"intake report", &kLong, intakeOurs, intakeSql, {}, {}},
        {"ranking by quantity", &kShort, rankingOurs, rankingSql, {}, {}},
        {"ranking by quantity", &kLong, rankingOurs, rankingSql, {}, {}},
    };
    for (Comparison& c : comparisons) {
        for (int i = 0; i < pairs; ++i) {
            c.oursSide.seconds.push_back(c.ours(*c.period, c.oursSide));
            c.sqlSide.seconds.push_back(c.sql(*c.period, c.sqlSide));
            std::printf("  %s, %s, pair %d: ours %.3f s, SQLite %.3f s\n", c.what, c.period->name,
                        i + 1, c.oursSide.seconds.back(), c.sqlSide.seconds.back());
            std::fflush(stdout);
        }
    }
    const std::string loadAfter = load();

    benchmarks::Verdict verdict;
    std::printf("\n== a million orders, three million items; medians of %d pairs, the sides "
                "taking turns ==\nload before: %s; after: %s\n",
                pairs, loadBefore.c_str(), loadAfter.c_str());
    for (const Comparison& c : comparisons) {
        const std::string what = std::string(c.what) + ", " + c.period->name;
        const double o = median(c.oursSide.seconds);
        const double s = median(c.sqlSide.seconds);
        char figures[240];
        std::snprintf(figures, sizeof figures,
                      "ours %.3f s, SQLite %.3f s: %.2fx (target <= %.1fx); read %lld orders, "
                      "%lld items",
                      o, s, o / s, kAgainstSqlite, static_cast<long long>(c.oursSide.ordersRead),
                      static_cast<long long>(c.oursSide.itemsRead));
        verdict.expect(what + " against hand-written SQLite", o <= kAgainstSqlite * s, figures);
        const Totals& a = c.oursSide.totals;
        const Totals& b = c.sqlSide.totals;
        std::snprintf(figures, sizeof figures,
                      "ours %lld groups, %lld cents, %lld hundredths; SQLite %lld, %lld, %lld",
                      static_cast<long long>(a.groups), static_cast<long long>(a.valueRaw),
                      static_cast<long long>(a.quantityRaw), static_cast<long long>(b.groups),
                      static_cast<long long>(b.valueRaw), static_cast<long long>(b.quantityRaw));
        verdict.expect(what + " totals equal SQLite's", a == b && a.groups > 0, figures);
        std::snprintf(figures, sizeof figures, "%.3f s (target < %.1f s)",
                      c.oursSide.longestStep, kLongestStepSeconds);
        verdict.expect(what + ": longest step of the collection",
                       c.oursSide.longestStep < kLongestStepSeconds, figures);
    }
    for (std::size_t i = 0; i + 1 < comparisons.size(); i += 2) {
        const double shortRun = median(comparisons[i].oursSide.seconds);
        const double longRun = median(comparisons[i + 1].oursSide.seconds);
        char figures[160];
        std::snprintf(figures, sizeof figures,
                      "three months %.3f s, three years %.3f s: %.2f (target <= %.2f)", shortRun,
                      longRun, shortRun / longRun, kShortAgainstLong);
        verdict.expect(std::string(comparisons[i].what) + ": three months against three years",
                       shortRun <= kShortAgainstLong * longRun, figures);
    }
    verdict.print();
    g = nullptr;
    return 0;
}
