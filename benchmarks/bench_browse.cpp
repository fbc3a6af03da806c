// Browse-list benchmark: the paged list of the order browse over a SERVICO of 1,000,000 orders
// (open ones by client name, as the counter's working window reads them). It times the first
// page (with the thumb's steps), a page in the middle found by the locator, the last page and
// a page down, and prints the process's resident memory before and after browsing, which must
// not follow the size of the table: only one page of rows is ever held. The verdict at the end
// holds each page under 5 ms and what browsing adds to the resident memory under 8 MB.
//
// BENCH_BROWSE_ORDERS lowers the number of orders for a quick run; BENCH_BROWSE_FOLDER names a
// folder to keep (and reuse) the table in, since writing a million orders takes a while.

#include "benchmarks/summary.h"
#include "shell/frames/browse_list.h"
#include "startup/data_context.h"
#include "startup/message_sink.h"
#include "startup/program_halt.h"
#include "startup/tables/servico.h"

#include "platform/tables/typed.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace platform::tables;
using benchmarks::die;
using benchmarks::statusKb;
using shell::frames::BrowseList;
using shell::frames::BrowseListSettings;
using shell::frames::LocatorKind;
using shell::frames::ScrollEvent;
using shell::frames::SortOrder;
using shell::frames::ThumbKind;

constexpr int kOrders = 1'000'000;
constexpr int kRowsShown = 25;
constexpr double kPageTarget = 5e-3;            // seconds for any page
constexpr long kGrowthTargetKb = 8 * 1024;       // what browsing may add, whatever the table's size

class SilentSink final : public startup::MessageSink {
public:
    int show(const startup::MessageRequest& r) override
    {
        std::fprintf(stderr, "mensagem: %s\n", qPrintable(r.text));
        return static_cast<int>(r.defaultButton);
    }
};

QString clientName(int client)
{
    static const char* first[] = {"Ana", "Bruno", "Carla", "Diego", "Elisa", "Fabio", "Gabriela",
                                  "Heitor", "Iara", "Joao", "Karina", "Luis", "Marta", "Nelson",
                                  "Olga", "Paulo", "Quiteria", "Rafael", "Sonia", "Tiago"};
    static const char* last[] = {"Almeida", "Barbosa", "Costa", "Dias", "Esteves", "Ferreira",
                                 "Gomes", "Honorato", "Igreja", "Jardim", "Lima", "Moura",
                                 "Nunes", "Oliveira", "Pereira", "Queiroz", "Ribeiro", "Souza"};
    return QString::fromLatin1(first[client % 20]) + QLatin1Char(' ')
        + QString::fromLatin1(last[(client / 20) % 18]) + QStringLiteral(" %1").arg(client);
}

struct Fixture {
    QTemporaryDir temporary;
    QString folder;
    SilentSink sink;
    std::unique_ptr<startup::ProgramHalt> halt;
    std::unique_ptr<TableSet> set;
    std::unique_ptr<startup::DataContext> data;
    Table<startup::ServicoRecord>* servico = nullptr;
    int orders = kOrders;
    QString middleName;
    long rssBefore = 0;
};
Fixture* g = nullptr;

// Orders numbered 1.. with clients drawn at random; seven in ten are settled, so the browse's
// range (open orders) still holds about 300,000 rows.
void fill(Table<startup::ServicoRecord>& t, int orders)
{
    if (!t.create())
        die("create");
    if (!t.open())
        die("open");
    std::mt19937 rng(19710503);
    constexpr int chunk = 50'000;
    for (int done = 0; done < orders;) {
        Transaction tx(t.tableSet(), {&t}, 5000);
        if (!tx.status())
            die("begin");
        for (int i = 0; i < chunk && done < orders; ++i, ++done) {
            startup::ServicoRecord r;
            const int client = 1 + static_cast<int>(rng() % 64000);
            r.numeroServico = platform::Decimal<9, 0>::fromRaw(done + 1).value();
            r.codigoEntregador = 1 + static_cast<int>(rng() % 20);
            r.codigoCliente = client;
            r.nomeCliente = clientName(client);
            r.baixaServico = rng() % 10 < 7 ? 1 : 0;
            r.valorServico = platform::Decimal<9, 2>::fromRaw(1000 + rng() % 99000).value();
            r.dataLancamento = platform::DayNumber{78000 + done / 400};
            t.rec = r;
            if (!t.add())
                die("add");
        }
        if (!tx.commit())
            die("commit");
    }
    t.close();
}

BrowseListSettings orderBrowse()
{
    BrowseListSettings s;
    SortOrder byName;
    byName.key = QStringLiteral("CHAVE_04");   // BAIXASERVICO, NOMECLIENTE
    byName.rangeComponents = 1;
    byName.range = [] { return std::vector<Value>{std::int64_t{0}}; };   // open orders
    byName.locator = LocatorKind::Entry;
    byName.thumb = ThumbKind::Steps;
    byName.stepClasses = startup::StepStrings::Letters | startup::StepStrings::Digits
        | startup::StepStrings::Punctuation;
    s.sorts = {byName};
    return s;
}

void prepare()
{
    g->orders = kOrders;
    if (const char* n = std::getenv("BENCH_BROWSE_ORDERS"))
        g->orders = std::clamp(std::atoi(n), 1000, kOrders);
    if (const char* kept = std::getenv("BENCH_BROWSE_FOLDER")) {
        g->folder = QString::fromLocal8Bit(kept);
        QDir().mkpath(g->folder);
    } else {
        if (!g->temporary.isValid())
            die("no temporary folder");
        g->folder = g->temporary.path();
    }
    g->halt = std::make_unique<startup::ProgramHalt>(g->sink, &startup::ProgramHalt::throwHalted);
    g->set = std::make_unique<TableSet>(g->folder);
    g->data = std::make_unique<startup::DataContext>(*g->set, g->sink, *g->halt);
    g->servico = &g->set->table(startup::servicoTable());
    const bool reuse = QFileInfo::exists(g->servico->filePath()) && g->servico->open()
        && g->servico->records() == g->orders;
    g->servico->close();
    if (!reuse) {
        std::printf("writing %d orders...\n", g->orders);
        std::fflush(stdout);
        fill(*g->servico, g->orders);
    }
    if (!g->servico->open())
        die("open");
    // A name in the middle of the open orders, for the locator.
    BrowseList list(*g->data, *g->servico, orderBrowse());
    list.setRowsShown(kRowsShown);
    list.RefreshList(1);
    if (list.steps().size() != BrowseList::Steps)
        die("no steps");
    list.TakeThumbDrag(50);
    g->middleName = g->servico->rec.nomeCliente;
    g->rssBefore = statusKb("VmRSS");
}

void firstPage(benchmark::State& state)
{
    for (auto _ : state) {
        BrowseList list(*g->data, *g->servico, orderBrowse());
        list.setRowsShown(kRowsShown);
        list.RefreshList(1);
        if (list.rows().size() != kRowsShown)
            state.SkipWithError("short first page");
        benchmark::DoNotOptimize(list.rows().data());
    }
}

void middlePageByLocator(benchmark::State& state)
{
    BrowseList list(*g->data, *g->servico, orderBrowse());
    list.setRowsShown(kRowsShown);
    list.RefreshList(1);
    for (auto _ : state) {
        if (!list.TakeLocatorEntry(Value(g->middleName)))
            state.SkipWithError("locator refused");
        benchmark::DoNotOptimize(list.rows().data());
    }
    if (g->servico->rec.nomeCliente != g->middleName)
        state.SkipWithError("located elsewhere");
}

void lastPage(benchmark::State& state)
{
    BrowseList list(*g->data, *g->servico, orderBrowse());
    list.setRowsShown(kRowsShown);
    list.RefreshList(1);
    for (auto _ : state) {
        list.TakeScrollEvent(ScrollEvent::Bottom);
        benchmark::DoNotOptimize(list.rows().data());
    }
    if (list.rows().size() != kRowsShown || list.thumb() != 100)
        state.SkipWithError("not the last page");
}

void pageDownFromTheMiddle(benchmark::State& state)
{
    BrowseList list(*g->data, *g->servico, orderBrowse());
    list.setRowsShown(kRowsShown);
    list.RefreshList(1);
    if (!list.TakeLocatorEntry(Value(g->middleName)))
        state.SkipWithError("locator refused");
    int moves = 0;
    for (auto _ : state) {
        // Back to the middle now and then, so the pages stay in the middle of the table.
        if (++moves % 1000 == 0)
            list.TakeLocatorEntry(Value(g->middleName));
        list.TakeScrollEvent(ScrollEvent::PageDown);
        benchmark::DoNotOptimize(list.rows().data());
    }
}

BENCHMARK(firstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(middlePageByLocator)->Unit(benchmark::kMillisecond);
BENCHMARK(lastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(pageDownFromTheMiddle)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Fixture fixture;
    g = &fixture;
    benchmark::Initialize(&argc, argv);
    prepare();
    std::printf("SERVICO: %d orders, pages of %d rows, open orders by client name\n", g->orders,
                kRowsShown);
    benchmarks::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const long after = statusKb("VmRSS");
    const long fileMb = static_cast<long>(QFileInfo(g->servico->filePath()).size() >> 20);

    benchmarks::Verdict verdict;
    std::printf("\n== a page of %d rows over %d orders (target < %g ms each) ==\n", kRowsShown,
                g->orders, kPageTarget * 1e3);
    verdict.below("first page", reporter.seconds("firstPage"), kPageTarget);
    verdict.below("middle page by the locator", reporter.seconds("middlePageByLocator"),
                  kPageTarget);
    verdict.below("last page", reporter.seconds("lastPage"), kPageTarget);
    verdict.below("page down from the middle", reporter.seconds("pageDownFromTheMiddle"),
                  kPageTarget);
    std::printf("\n== memory (file %ld MB) ==\n", fileMb);
    const long growth = after - g->rssBefore;
    verdict.expect("VmRSS growth while browsing", growth < kGrowthTargetKb,
                   std::to_string(g->rssBefore) + " kB before, " + std::to_string(after)
                       + " kB after: " + std::to_string(growth) + " kB (target < "
                       + std::to_string(kGrowthTargetKb) + " kB)");
    verdict.print();
    benchmark::Shutdown();
    g->servico->close();
    return 0;
}
