// Bulk-deletion benchmark: our run removing half of 1,000,000 orders with their items and
// payments, against hand-written SQLite deletes on copies of the same files, with the
// throughput of each side and the verdict printed at the end.
//
// The files are made by the layer's create() from the shop's declarations (SERVICO with its
// eight keys, ITENS with a photo on every tenth item, PAGAMENTO) and filled once; each timed run
// works on a fresh copy of them. The hand-written side is written two ways, as a careful
// programmer would: an order at a time (the selected keys read first, then one prepared DELETE
// per table and order through the key's index), and set-based (three DELETE statements with a
// sub-select). Both hold the three files in one transaction under SQLite's rollback journal and
// default synchronous level, as the layer does, and must leave the same rows as ours before
// anything is reported. The verdict compares ours with the faster of the two.

#include "benchmarks/raw_sqlite.h"
#include "benchmarks/summary.h"
#include "exchange/bulk_deletion.h"
#include "platform/tables/typed.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "tests/support/table_rows.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using namespace platform;
using namespace platform::tables;
using Clock = std::chrono::steady_clock;

constexpr int kOrderRows = 1'000'000;   // BENCH_BULKDELETE_ORDERS may lower it for trial runs
constexpr int kDeliverers = 20;         // deliverers 1 to 10 are removed: half of the orders
constexpr int kRounds = 2;
constexpr double kThroughputTarget = 0.5;   // ours at least half the hand-written throughput

using benchmarks::check;
using benchmarks::die;
using benchmarks::secondsSince;

struct Fixture {
    QTemporaryDir dir;
    QString templateFolder;
    int orderRows = kOrderRows;
    // What every run must leave, taken from the first run of ours.
    std::int64_t ordersLeft = -1;
    std::int64_t itemsLeft = -1;
    std::int64_t paymentsLeft = -1;
    std::int64_t ordersRemoved = 0;
};

Fixture* g = nullptr;

// The three tables and the salt their sealing keys come from.
const char* const kFiles[] = {"SERVICO.TPS", "ITENS.TPS", "PAGAMENT.TPS", "VESTRINA.SAL"};

// Orders in entry order with a random deliverer, two items each (a photo on every tenth) and
// one payment, the fields filled as the counter fills them.
void prepareFixture()
{
    if (const char* rows = std::getenv("BENCH_BULKDELETE_ORDERS"))
        g->orderRows = std::max(100, std::atoi(rows));
    g->templateFolder = g->dir.filePath(QStringLiteral("modelo"));
    QDir().mkpath(g->templateFolder);
    const auto start = Clock::now();
    TableSet set(g->templateFolder);
    auto& servico = set.table(startup::servicoTable());
    auto& itens = set.table(startup::itensTable());
    auto& pagamento = set.table(startup::pagamentoTable());
    benchmarks::createTables({&servico, &itens, &pagamento});
    std::mt19937 rng(20240305);
    const std::int32_t firstDay = dayNumberFromDate(2020, 1, 1)->value;
    const QByteArray photo(2048, '\x5a');
    constexpr int kBatch = 50'000;
    for (int from = 0; from < g->orderRows; from += kBatch) {
        std::vector<startup::ServicoRecord> orders;
        std::vector<startup::ItensRecord> items;
        std::vector<startup::PagamentoRecord> payments;
        for (int n = from; n < std::min(from + kBatch, g->orderRows); ++n) {
            startup::ServicoRecord o;
            o.numeroServico = *Decimal<9, 0>::fromRaw(n + 1);
            o.codigoEntregador = static_cast<std::int32_t>(1 + rng() % kDeliverers);
            o.numeroTalao = static_cast<std::uint32_t>(n / 50);
            o.codigoCliente = static_cast<std::int32_t>(rng() % 20'000);
            o.nomeCliente = QStringLiteral("CLIENTE %1").arg(o.codigoCliente);
            o.telefone = QStringLiteral("3322%1").arg(n % 10'000, 4, 10, QLatin1Char('0'));
            o.dataColeta.value = firstDay + n / 1000;
            o.dataLancamento.value = o.dataColeta.value;
            o.dataEntrega.value = n % 7 ? o.dataColeta.value + 3 : 0;
            o.valorServico = *Decimal<9, 2>::fromRaw(2500 + n % 9000);
            o.valorPago = o.valorServico;
            o.usuarioRecebimento = QStringLiteral("BALCAO");
            o.baixaServico = n % 3 ? 1 : 0;
            orders.push_back(o);
            for (int i = 0; i < 2; ++i) {
                startup::ItensRecord it;
                it.numeroServico = *Decimal<7, 0>::fromRaw((n + 1) % 10'000'000);
                it.codigoEntregador = o.codigoEntregador;
                it.nomeRoupa = i ? QStringLiteral("CAMISA") : QStringLiteral("Calça social");
                it.nomeTecido = QStringLiteral("ALGODÃO");
                it.quantidade = *Decimal<7, 2>::fromRaw(100);
                it.precoTotal = *Decimal<9, 2>::fromRaw(1250);
                if ((2 * n + i) % 10 == 0)
                    it.imagem = photo;
                items.push_back(it);
            }
            startup::PagamentoRecord p;
            p.numeroServico = o.numeroServico;
            p.codigoEntregador = o.codigoEntregador;
            p.formaPagamento = QStringLiteral("Dinheiro");
            p.valorParcela = o.valorServico;
            p.dataPagamento = o.dataColeta;
            payments.push_back(p);
        }
        check(test_support::addRows(servico, orders), "fill SERVICO");
        check(test_support::addRows(itens, items), "fill ITENS");
        check(test_support::addRows(pagamento, payments), "fill PAGAMENTO");
    }
    ::sync();
    std::printf("%d orders, %d items and %d payments written in %.1f s\n", g->orderRows,
                2 * g->orderRows, g->orderRows, secondsSince(start));
}

// A fresh copy of the three files in a folder of its own.
QString freshCopy(const char* name)
{
    const QString folder = g->dir.filePath(QString::fromLatin1(name));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const char* file : kFiles) {
        const QString f = QString::fromLatin1(file);
        if (!QFile::copy(QDir(g->templateFolder).filePath(f), QDir(folder).filePath(f)))
            die("cannot copy " + f.toStdString());
    }
    // The copy's pages reach the disk now, not while a run is timed; opening the tables once
    // gives this process their folder's key, for the hand-written side too.
    ::sync();
    TableSet set(folder);
    for (const TableDecl* decl : {&startup::servicoTable().decl(), &startup::itensTable().decl(),
                                  &startup::pagamentoTable().decl()})
        check(set.instance(*decl).open(), "open");
    return folder;
}

// ---------------------------------------------------------------------------------------------
// The hand-written side.

// ITENS as the main database, PAGAMENT and SERVICO attached, as one transaction holds them.
class RawFiles final : public benchmarks::RawTableFiles {
public:
    explicit RawFiles(const QString& folder)
        : RawTableFiles(folder, "ITENS.TPS", {{"PAGAMENT.TPS", "pag"}, {"SERVICO.TPS", "ser"}})
    {
    }
};

// The orders of deliverers 1 to 10.
const char* const kSelected = "\"CODIGOENTREGADOR\" >= 1 AND \"CODIGOENTREGADOR\" <= 10";
// The key (deliverer, order number) leaves out rows whose two fields are both 0: the condition
// that lets SQLite use its partial index.
const char* const kInKey = "(\"CODIGOENTREGADOR\" <> 0 OR \"NUMEROSERVICO\" <> 0)";

std::string byKey(const char* schema)
{
    return std::string("DELETE FROM ") + schema + ".rec WHERE " + kInKey
        + " AND \"CODIGOENTREGADOR\" = ?1 AND \"NUMEROSERVICO\" = ?2";
}

void rawOrderAtATime(RawFiles& db)
{
    for (const char* schema : {"main", "pag", "ser"})
        db.expectPlan(byKey(schema), "USING INDEX");
    db.exec("BEGIN IMMEDIATE");
    std::vector<std::pair<std::int64_t, std::int64_t>> keys;
    sqlite3_stmt* select = db.prepare(
        std::string("SELECT \"CODIGOENTREGADOR\", \"NUMEROSERVICO\" FROM ser.rec WHERE ")
        + kSelected);
    while (sqlite3_step(select) == SQLITE_ROW)
        keys.emplace_back(sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 1));
    sqlite3_reset(select);
    sqlite3_stmt* deletes[] = {db.prepare(byKey("main")), db.prepare(byKey("pag")),
                               db.prepare(byKey("ser"))};
    for (const auto& [deliverer, number] : keys) {
        for (sqlite3_stmt* st : deletes) {
            sqlite3_bind_int64(st, 1, deliverer);
            sqlite3_bind_int64(st, 2, number);
            db.done(st);
        }
    }
    db.exec("COMMIT");
}

void rawSetBased(RawFiles& db)
{
    const std::string selected =
        std::string("SELECT \"CODIGOENTREGADOR\", \"NUMEROSERVICO\" FROM ser.rec WHERE ")
        + kSelected;
    db.exec("BEGIN IMMEDIATE");
    for (const char* schema : {"main", "pag"}) {
        db.exec(std::string("DELETE FROM ") + schema
                + ".rec WHERE (\"CODIGOENTREGADOR\", \"NUMEROSERVICO\") IN (" + selected + ")");
    }
    db.exec(std::string("DELETE FROM ser.rec WHERE ") + kSelected);
    db.exec("COMMIT");
}

// Every run leaves what the first run of ours left.
void checkLeft(const QString& folder, const char* side)
{
    RawFiles db(folder);
    const std::int64_t orders = db.count("ser");
    const std::int64_t items = db.count("main");
    const std::int64_t payments = db.count("pag");
    if (g->ordersLeft < 0) {
        g->ordersLeft = orders;
        g->itemsLeft = items;
        g->paymentsLeft = payments;
        return;
    }
    if (orders != g->ordersLeft || items != g->itemsLeft || payments != g->paymentsLeft)
        die(std::string(side) + " left other rows than ours");
}

// ---------------------------------------------------------------------------------------------
// The benchmarks: each iteration times one run on a fresh copy.

void bulkDeleteOurs(benchmark::State& state)
{
    for (auto _ : state) {
        const QString folder = freshCopy("nossa");
        const auto start = Clock::now();
        exchange::BulkDeletion run(folder, exchange::byDeliverer({1, 10}));
        check(run.start(), "start");
        while (run.step() != exchange::BulkDeletion::Progress::Done) {
            if (run.progress() == exchange::BulkDeletion::Progress::Failed)
                check(run.error(), "step");
        }
        check(run.finish(), "finish");
        state.SetIterationTime(secondsSince(start));
        g->ordersRemoved = run.removed().orders;
        checkLeft(folder, "ours");
    }
    state.SetItemsProcessed(state.iterations() * g->ordersRemoved);
}

// One hand-written way of deleting, timed on its own copy.
void bulkDeleteRaw(benchmark::State& state, void (*deleteRows)(RawFiles&), const char* side)
{
    for (auto _ : state) {
        const QString folder = freshCopy(side);
        {
            RawFiles db(folder);
            const auto start = Clock::now();
            deleteRows(db);
            state.SetIterationTime(secondsSince(start));
        }
        checkLeft(folder, side);
    }
    state.SetItemsProcessed(state.iterations() * g->ordersRemoved);
}

void printSummary(const benchmarks::BestTimeReporter& rep)
{
    benchmarks::Verdict verdict;
    const double* ours = rep.seconds("bulkdelete_ours");
    const double* loop = rep.seconds("bulkdelete_raw_order_at_a_time");
    const double* set = rep.seconds("bulkdelete_raw_set_based");
    std::printf("\n== removing %lld of %d orders with their items and payments ==\n",
                static_cast<long long>(g->ordersRemoved), g->orderRows);
    const auto line = [](const char* side, const double* s) {
        if (s)
            std::printf("%-34s %9.2f s  %10.0f orders/s\n", side, *s,
                        static_cast<double>(g->ordersRemoved) / *s);
    };
    line("ours", ours);
    line("hand-written, an order at a time", loop);
    line("hand-written, set-based", set);
    if (!ours || !loop || !set) {
        verdict.notRun("throughput against hand-written SQLite");
        verdict.print();
        return;
    }
    const double best = std::min(*loop, *set);
    const double share = best / *ours;
    char figures[128];
    std::snprintf(figures, sizeof figures,
                  "ours %.0f orders/s = %.2f of the faster hand-written (target >= %.2f)",
                  static_cast<double>(g->ordersRemoved) / *ours, share, kThroughputTarget);
    verdict.expect("throughput against hand-written SQLite", share >= kThroughputTarget,
                   figures);
    verdict.print();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Fixture fixture;
    if (!fixture.dir.isValid())
        die("no temporary folder");
    g = &fixture;
    prepareFixture();

    // Ours first (its run sets what every other run must leave), then the hand-written sides;
    // the rounds alternate them, and the summary keeps the best time of each.
    for (int round = 0; round < kRounds; ++round) {
        for (auto* b : {benchmark::RegisterBenchmark("bulkdelete_ours", bulkDeleteOurs),
                        benchmark::RegisterBenchmark("bulkdelete_raw_order_at_a_time",
                                                     bulkDeleteRaw, rawOrderAtATime,
                                                     "order-at-a-time"),
                        benchmark::RegisterBenchmark("bulkdelete_raw_set_based", bulkDeleteRaw,
                                                     rawSetBased, "set-based")})
            b->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    }
    benchmarks::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
