// Reports benchmark: a year of a busy shop (100,000 orders, 300,000 items) collected for the
// intake report (every item of the year, joined with its order, in deliverer, garment and
// entry-day order, with the totals per day) and for the two rankings (summed per month and
// garment and fabric, ranked). Each collection must stay under 1 s and within 2x a
// hand-written SQLite query computing the same totals over the same sealed table files in the
// same run (the sides take turns, five pairs, and the medians are weighed, so a change of the
// machine's load between two runs does not decide the verdict); the totals of both sides are
// compared, and the verdict printed at the end.

#include "benchmarks/raw_sqlite.h"
#include "benchmarks/summary.h"
#include "platform/tables/typed.h"
#include "reports/order_collection.h"
#include "reports/ranking_itens.h"
#include "reports/relatorio_recebimentos.h"
#include "reports/report_support.h"
#include "shell/procedure_context.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/table_rows.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using benchmarks::check;
using benchmarks::die;
using benchmarks::secondsSince;
using Clock = std::chrono::steady_clock;
using platform::Decimal;
using shell::reporting::SelectedItemsQueue;

constexpr int kOrders = 100'000;
constexpr int kItemsPerOrder = 3;
constexpr int kDeliverers = 12;
constexpr int kRounds = 5;   // pairs: the sides take turns, the medians are weighed
constexpr double kLimitSeconds = 1.0;
constexpr double kAgainstSqlite = 2.0;

// What both sides compute, to be compared: the number of groups and the sums of all groups.
struct Totals {
    std::int64_t groups = 0;
    std::int64_t valueRaw = 0;      // cents
    std::int64_t quantityRaw = 0;   // hundredths
    bool operator==(const Totals&) const = default;
};

struct Fixture {
    frame_test::Program program;
    std::int32_t firstDay = 0;
    std::int32_t lastDay = 0;
    Totals intakeOurs, intakeSql, rankingOurs, rankingSql;
};

Fixture* g = nullptr;

const char* const kGarments[] = {"Camisa", "Calça", "Vestido", "Terno", "Blusa", "Saia",
                                 "Paletó", "Edredom", "Colcha", "Cortina", "Jaqueta", "Casaco",
                                 "camiseta", "Toalha", "Lençol", "Gravata"};
const char* const kFabrics[] = {"Algodão", "Linho", "Seda", "Lã", "Jeans", "Poliéster",
                                "Viscose", "Couro", "Cetim", "Veludo"};
const char* const kColours[] = {"Branco", "Azul", "Preto", "Verde", "Vermelho", "Bege"};

shell::ReportRange yearRange()
{
    shell::ReportRange r;
    r.numero1 = 1;
    r.numero2 = 999999;
    r.data1 = g->firstDay;
    r.data2 = g->lastDay;
    r.numero3 = 1;
    r.numero4 = 2025;
    r.numero5 = 12;
    r.numero6 = 2025;
    r.numero7 = 10;
    return r;
}

SelectedItemsQueue collect(std::unique_ptr<shell::reporting::ItemCollector> collector)
{
    shell::reporting::SelectionProcess process({}, *collector);
    if (reports::collectAll(process) != shell::reporting::CollectionOutcome::Completed)
        die("the collection did not complete");
    return process.takeRows();
}

// Ours: the collection, the report's order and the totals per deliverer, garment and day.
void intakeOurs(benchmark::State& state)
{
    for (auto _ : state) {
        shell::ProcedureContext context(g->program.app);
        const auto start = Clock::now();
        SelectedItemsQueue rows =
            collect(reports::makeIntakeCollector(context, yearRange()));
        using reports::ItemRow;
        reports::sortRows(rows, reports::intakeKey());
        Totals t;
        using shell::reporting::slotValue;
        const shell::reporting::SelectedItem* last = nullptr;
        for (const auto& r : rows.rows()) {
            if (!last
                || slotValue<&ItemRow::entregador>(r) != slotValue<&ItemRow::entregador>(*last)
                || slotValue<&ItemRow::entrada>(r) != slotValue<&ItemRow::entrada>(*last)
                || slotValue<&ItemRow::roupa>(r) != slotValue<&ItemRow::roupa>(*last))
                ++t.groups;
            t.valueRaw += slotValue<&ItemRow::total>(r).raw();
            t.quantityRaw += slotValue<&ItemRow::quantidade>(r).raw();
            last = &r;
        }
        state.SetIterationTime(secondsSince(start));
        g->intakeOurs = t;
    }
}

// Ours: the ranking rows of the year and their order (by quantity or by value).
void rankingOurs(benchmark::State& state, reports::RankingBy by)
{
    for (auto _ : state) {
        shell::ProcedureContext context(g->program.app);
        const auto start = Clock::now();
        SelectedItemsQueue rows =
            collect(reports::makeRankingCollector(context, yearRange()));
        reports::sortRows(rows, reports::rankingKey(by));
        state.SetIterationTime(secondsSince(start));
        Totals t;
        t.groups = rows.size();
        for (const auto& r : rows.rows()) {
            t.valueRaw += shell::reporting::slotValue<&reports::RankingRow::valor>(r).raw();
            t.quantityRaw += shell::reporting::slotValue<&reports::RankingRow::quantidade>(r).raw();
        }
        g->rankingOurs = t;
    }
}

// The hand-written side: one SQLite query over the same sealed table files (ITENS with
// SERVICO attached), read through the table layer's VFS as the layer reads them.
class RawFiles final : public benchmarks::RawTableFiles {
public:
    RawFiles() : RawTableFiles(g->program.app.folders.data, "ITENS.TPS", {{"SERVICO.TPS", "ser"}})
    {
    }

    // Runs `sql` with the year's bounds bound (and the day number of 1 January 1970 as ?3),
    // adding up its rows: the value and quantity sums in columns `first` and `first` + 1.
    Totals totals(const std::string& sql, int first)
    {
        sqlite3_stmt* st = prepare(sql);
        sqlite3_bind_int64(st, 1, g->firstDay);
        sqlite3_bind_int64(st, 2, g->lastDay);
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

// A year of orders, entered day by day, three items each; quantities now and then with a
// fraction, as pieces sold by the kilo are.
void writeYear()
{
    const auto start = Clock::now();
    g->firstDay = platform::dayNumberFromDate(2025, 1, 1)->value;
    g->lastDay = platform::dayNumberFromDate(2025, 12, 31)->value;
    platform::tables::TableSet set(g->program.app.folders.data);
    auto& servico = set.table(startup::servicoTable());
    auto& itens = set.table(startup::itensTable());
    benchmarks::createTables({&servico, &itens});
    std::mt19937 rng(20251231);
    constexpr int kBatch = 25'000;
    for (int from = 0; from < kOrders; from += kBatch) {
        std::vector<startup::ServicoRecord> orders;
        std::vector<startup::ItensRecord> items;
        for (int n = from; n < from + kBatch; ++n) {
            startup::ServicoRecord o;
            o.numeroServico = *Decimal<9, 0>::fromRaw(n + 1);
            o.codigoEntregador = std::int32_t(1 + rng() % kDeliverers);
            o.codigoCliente = std::int32_t(1 + rng() % 5000);
            o.nomeCliente = QStringLiteral("CLIENTE %1").arg(o.codigoCliente);
            o.dataLancamento.value = g->firstDay + int(std::int64_t(n) * 365 / kOrders);
            o.dataEntrega.value = n % 5 ? o.dataLancamento.value + 3 : 0;
            o.baixaServico = n % 3 ? 1 : 0;
            orders.push_back(o);
            for (int i = 0; i < kItemsPerOrder; ++i) {
                startup::ItensRecord it;
                it.numeroServico = *Decimal<7, 0>::fromRaw(n + 1);
                it.codigoEntregador = o.codigoEntregador;
                it.nomeRoupa = QString::fromUtf8(kGarments[rng() % std::size(kGarments)]);
                it.nomeTecido = QString::fromUtf8(kFabrics[rng() % std::size(kFabrics)]);
                it.nomeCor = QString::fromUtf8(kColours[rng() % std::size(kColours)]);
                it.quantidade = *Decimal<7, 2>::fromRaw(rng() % 7 ? 100 * (1 + rng() % 3) : 150);
                it.precoTotal = *Decimal<9, 2>::fromRaw(800 + std::int64_t(rng() % 9000));
                items.push_back(it);
            }
        }
        check(test_support::addRows(servico, orders), "fill SERVICO");
        check(test_support::addRows(itens, items), "fill ITENS");
    }
    std::printf("%d orders and %d items written in %.1f s\n", kOrders, kOrders * kItemsPerOrder,
                secondsSince(start));
}

const char* const kJoin =
    " FROM main.rec i JOIN ser.rec s ON s.CODIGOENTREGADOR = i.CODIGOENTREGADOR"
    " AND s.NUMEROSERVICO = i.NUMEROSERVICO"
    " WHERE s.DATALANCAMENTO BETWEEN ?1 AND ?2 AND s.CODIGOENTREGADOR <> 0";

// A hand-written query timed on a connection of its own, its totals kept in `out`.
void timeSql(benchmark::State& state, const std::string& sql, int first, Totals& out)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        RawFiles db;
        out = db.totals(sql, first);
        state.SetIterationTime(secondsSince(start));
    }
}

void intakeSql(benchmark::State& state)
{
    timeSql(state,
            std::string("SELECT i.CODIGOENTREGADOR, rtrim(i.NOMEROUPA), s.DATALANCAMENTO,"
                        " SUM(i.PRECOTOTAL), SUM(i.QUANTIDADE)")
                + kJoin + " GROUP BY 1, 2, 3 ORDER BY 1, 2, 3",
            3, g->intakeSql);
}

void rankingSql(benchmark::State& state, reports::RankingBy by)
{
    timeSql(state,
            std::string("SELECT strftime('%Y%m', (s.DATALANCAMENTO - ?3) * 86400, 'unixepoch'),"
                        " rtrim(i.NOMEROUPA) || ' ' || rtrim(i.NOMETECIDO),"
                        " SUM(i.PRECOTOTAL), SUM(i.QUANTIDADE)")
                + kJoin + " GROUP BY 1, 2 ORDER BY 1, "
                + (by == reports::RankingBy::Quantity ? "4" : "3") + " DESC, 2",
            2, g->rankingSql);
}

void printSummary(const benchmarks::BestTimeReporter& rep)
{
    benchmarks::Verdict verdict;
    std::printf("\n== a year: %d orders, %d items; medians of %d pairs, the sides taking turns ==\n",
                kOrders, kOrders * kItemsPerOrder, kRounds);
    const auto pair = [&](const char* what, const char* ours, const char* sql) {
        const double* o = rep.median(ours);
        const double* s = rep.median(sql);
        verdict.below(std::string(what) + " collected under 1 s", o, kLimitSeconds);
        if (!o || !s) {
            verdict.notRun(std::string(what) + " against hand-written SQLite");
            return;
        }
        char figures[160];
        std::snprintf(figures, sizeof figures,
                      "ours %.3f s, SQLite %.3f s: %.2fx (target <= %.1fx)", *o, *s, *o / *s,
                      kAgainstSqlite);
        verdict.expect(std::string(what) + " against hand-written SQLite",
                       *o <= kAgainstSqlite * *s, figures);
    };
    pair("intake report", "reports_intake_ours", "reports_intake_sqlite");
    pair("ranking by quantity", "reports_ranking_quantity_ours", "reports_ranking_quantity_sqlite");
    pair("ranking by value", "reports_ranking_value_ours", "reports_ranking_value_sqlite");
    const auto same = [&](const char* what, const Totals& a, const Totals& b) {
        char figures[200];
        std::snprintf(figures, sizeof figures,
                      "ours %lld groups, %lld cents, %lld hundredths; SQLite %lld, %lld, %lld",
                      static_cast<long long>(a.groups), static_cast<long long>(a.valueRaw),
                      static_cast<long long>(a.quantityRaw), static_cast<long long>(b.groups),
                      static_cast<long long>(b.valueRaw), static_cast<long long>(b.quantityRaw));
        verdict.expect(std::string(what) + " totals equal SQLite's", a == b && a.groups > 0,
                       figures);
    };
    same("intake report", g->intakeOurs, g->intakeSql);
    same("rankings", g->rankingOurs, g->rankingSql);
    verdict.print();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Fixture fixture;
    g = &fixture;
    writeYear();
    for (int round = 0; round < kRounds; ++round) {
        for (auto* b :
             {benchmark::RegisterBenchmark("reports_intake_ours", intakeOurs),
              benchmark::RegisterBenchmark("reports_intake_sqlite", intakeSql),
              benchmark::RegisterBenchmark("reports_ranking_quantity_ours", rankingOurs,
                                           reports::RankingBy::Quantity),
              benchmark::RegisterBenchmark("reports_ranking_quantity_sqlite", rankingSql,
                                           reports::RankingBy::Quantity),
              benchmark::RegisterBenchmark("reports_ranking_value_ours", rankingOurs,
                                           reports::RankingBy::Value),
              benchmark::RegisterBenchmark("reports_ranking_value_sqlite", rankingSql,
                                           reports::RankingBy::Value)})
            b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmarks::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
