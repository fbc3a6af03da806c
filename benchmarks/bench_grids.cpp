// Grid benchmark: the item-movement grid over a year of a busy shop (100,000 orders with
// 300,000 items): the fill (orders and items read in slices of time, as the progress window
// steps it, each row summed into the crosstab), the load (the crosstab handed over and put in
// its row and column order), and the layout and drawing of its pages. The three together must
// stay under 2 s; the figures and the verdict are printed at the end. Runs offscreen unless
// another platform is asked for.

#include "benchmarks/summary.h"
#include "platform/tables/typed.h"
#include "reports/grids/crosstab_layout.h"
#include "reports/grids/crosstab_model.h"
#include "reports/grids/crosstab_settings.h"
#include "reports/grids/grid_fill.h"
#include "reports/grids/ui/qt_text_measurer.h"
#include "shell/procedure_context.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "tests/reports/grids/year_of_orders.h"
#include "tests/shell/frame_fixture.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace reports::grids;

constexpr int Orders = 100000;
constexpr int ItemsPerOrder = 3;
constexpr double TargetSeconds = 2.0;

std::int64_t rowsWritten = 0;
std::int64_t recordsToRead = 0;
std::int64_t recordsRead = 0;
std::int64_t grandValue = 0;
std::int64_t grandQuantity = 0;
int cells = 0;
int pages = 0;
// The phases of the fastest run, in milliseconds: where the time goes.
double fillMs = 0;
double loadMs = 0;
double layoutMs = 0;
double bestMs = 0;

void BM_ItemGridOverAYear(benchmark::State& state)
{
    frame_test::Program program;
    auto context = std::make_unique<shell::ProcedureContext>(program.app);
    test_support::writeYearOfOrders(*context, Orders, ItemsPerOrder);
    const GridMember& member = *findGridMember(QStringLiteral("GradeMovimentoItensCT"));
    const CrosstabSettings settings = defaultSettings(member);
    GridSelection selection;
    selection.numero1 = 1;
    selection.numero2 = 999999;
    selection.numero3 = 1;
    selection.numero4 = 2023;
    selection.numero5 = 12;
    selection.numero6 = 2023;
    QtTextMeasurer measurer;
    for (auto _ : state) {
        QElapsedTimer phase;
        QElapsedTimer whole;
        phase.start();
        whole.start();
        GridFill fill(*context, member, selection);
        if (fill.start()) {
            while (!fill.step().finished) {
            }
        }
        if (fill.finish() != FillOutcome::Completed) {
            state.SkipWithError("the fill did not complete");
            return;
        }
        const double fillPhase = double(phase.nsecsElapsed()) / 1e6;
        phase.restart();
        CrosstabModel model = std::move(fill.model());
        model.sort(settings.rowOrder);
        const double loadPhase = double(phase.nsecsElapsed()) / 1e6;
        phase.restart();
        LayoutInput in{&member, &settings, &model, titleSuffix(member, {}, 0), {}};
        const CrosstabLayout layout = layoutCrosstab(in, measurer);
        pages = int(drawCrosstab(in, layout, measurer).size());
        const double layoutPhase = double(phase.nsecsElapsed()) / 1e6;
        const double total = double(whole.nsecsElapsed()) / 1e6;
        rowsWritten = fill.rowsWritten();
        recordsToRead = fill.recordsToRead();
        recordsRead = fill.recordsRead();
        cells = int(model.cellCount());
        grandValue = model.grand().value;
        grandQuantity = model.grand().quantity;
        if (bestMs == 0 || total < bestMs) {
            bestMs = total;
            fillMs = fillPhase;
            loadMs = loadPhase;
            layoutMs = layoutPhase;
        }
    }
    state.counters["rows"] = double(rowsWritten);
    state.counters["cells"] = cells;
    state.counters["pages"] = pages;
    state.counters["fill_ms"] = fillMs;
    state.counters["load_ms"] = loadMs;
    state.counters["layout_ms"] = layoutMs;
}
BENCHMARK(BM_ItemGridOverAYear)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmarks::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmarks::Verdict verdict;
    std::printf("\n== the item-movement grid over a year: %d orders, %d items ==\n", Orders,
                Orders * ItemsPerOrder);
    std::printf("fastest run: fill %.0f ms, load %.0f ms, layout %.0f ms (%d pages), total "
                "%.0f ms\n",
                fillMs, loadMs, layoutMs, pages, bestMs);
    // Every order of the year is in range; each item is summed once, at 15,00, with 1, 2 or 3
    // units as its order number goes.
    std::int64_t units = 0;
    for (int n = 0; n < Orders; ++n)
        units += ItemsPerOrder * (100 + (n % 3) * 100);
    // The year's orders, then their items in file order: what the progress counts is read.
    verdict.expect("records the progress counts and reads (orders and items)",
                   recordsToRead == Orders * (1 + ItemsPerOrder) && recordsRead == recordsToRead,
                   std::to_string(recordsRead) + " of " + std::to_string(recordsToRead));
    verdict.expect("item rows summed", rowsWritten == Orders * ItemsPerOrder,
                   std::to_string(rowsWritten));
    verdict.expect("grid cells (30 garments x 12 months)", cells == 360, std::to_string(cells));
    verdict.expect("grand total 4.500.000,00 and its units",
                   grandValue == std::int64_t(Orders) * ItemsPerOrder * 1500
                       && grandQuantity == units,
                   std::to_string(grandValue) + " cents, " + std::to_string(grandQuantity)
                       + " hundredths");
    verdict.below("fill, load and layout", reporter.seconds("BM_ItemGridOverAYear"),
                  TargetSeconds);
    verdict.print();
    benchmark::Shutdown();
    return 0;
}
