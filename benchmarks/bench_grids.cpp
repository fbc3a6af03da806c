// Grid benchmark: the item-movement grid over a year of a busy shop (100,000 orders with
// 300,000 items): the fill of the work table, the crosstab loaded from it, and the layout and
// drawing of its pages. Must stay under 2 s; the verdict is printed at the end. Runs offscreen
// unless another platform is asked for.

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
#include "startup/tables/work01.h"
#include "tests/shell/frame_fixture.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace reports::grids;

constexpr int Orders = 100000;
constexpr int ItemsPerOrder = 3;
constexpr double TargetSeconds = 2.0;

std::int64_t rowsWritten = 0;
int cells = 0;
int pages = 0;
// The phases of the last run, in milliseconds: where the time goes.
double fillMs = 0;
double loadMs = 0;
double layoutMs = 0;

const char* const Garments[] = {
    "Camisa", "Calça", "Vestido", "Blusa", "Saia", "Terno", "Paletó", "Casaco", "Jaqueta",
    "Edredom", "Cobertor", "Colcha", "Cortina", "Tapete", "Toalha", "Lençol", "Fronha",
    "Gravata", "Bermuda", "Macacão", "Sobretudo", "Roupão", "Pijama", "Uniforme", "Colete",
    "Moletom", "Cachecol", "Manta", "Almofada", "Capa"};

void writeYear(shell::ProcedureContext& context)
{
    auto& servico = context.useTable(startup::servicoTable());
    auto& itens = context.useTable(startup::itensTable());
    platform::tables::Transaction tx(context.tables(), {&servico, &itens}, 60000);
    const platform::DayNumber first = *platform::dayNumberFromDate(2023, 1, 1);
    for (int n = 0; n < Orders; ++n) {
        servico.rec = {};
        servico.rec.codigoEntregador = 1 + n % 7;
        servico.rec.numeroServico = *platform::Decimal<9, 0>::fromRaw(n + 1);
        servico.rec.nomeCliente = QStringLiteral("Cliente %1").arg(n % 5000);
        servico.rec.dataLancamento = {first.value + n % 365};
        servico.rec.valorServico = *platform::Decimal<9, 2>::fromRaw(4500);
        servico.rec.valorPago = *platform::Decimal<9, 2>::fromRaw(n % 3 ? 4500 : 0);
        if (!servico.add())
            std::abort();
        for (int i = 0; i < ItemsPerOrder; ++i) {
            itens.rec = {};
            itens.rec.codigoEntregador = servico.rec.codigoEntregador;
            itens.rec.numeroServico = *platform::Decimal<7, 0>::fromRaw(n + 1);
            itens.rec.nomeRoupa = QString::fromUtf8(Garments[(n + i * 7) % 30]);
            itens.rec.nomeTecido = QStringLiteral("Algodão");
            itens.rec.quantidade = *platform::Decimal<7, 2>::fromRaw(100 + (n % 3) * 100);
            itens.rec.precoTotal = *platform::Decimal<9, 2>::fromRaw(1500);
            if (!itens.add())
                std::abort();
        }
    }
    if (!tx.commit())
        std::abort();
    context.releaseTable(itens);
    context.releaseTable(servico);
}

void BM_ItemGridOverAYear(benchmark::State& state)
{
    frame_test::Program program;
    auto context = std::make_unique<shell::ProcedureContext>(program.app);
    writeYear(*context);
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
        QTemporaryDir run(program.app.folders.work + QStringLiteral("/grade-XXXXXX"));
        const QString path = run.filePath(QStringLiteral("WORK01"));
        QElapsedTimer phase;
        phase.start();
        GridFill fill(*context, member.fill, selection, path);
        if (fill.start()) {
            while (!fill.step().finished) {
            }
        }
        if (fill.finish() != FillOutcome::Completed) {
            state.SkipWithError("the fill did not complete");
            return;
        }
        rowsWritten = fill.rowsWritten();
        fillMs = double(phase.nsecsElapsed()) / 1e6;
        phase.restart();
        auto& table = context->useTable(startup::work01Table());
        CrosstabModel model;
        {
            CrosstabLoader loader(member, table);
            while (!loader.step().finished) {
            }
            model = loader.model();
        }
        context->releaseTable(table);
        loadMs = double(phase.nsecsElapsed()) / 1e6;
        phase.restart();
        model.sort(settings.rowOrder);
        LayoutInput in{&member, &settings, &model, titleSuffix(member, {}, 0), {}};
        const CrosstabLayout layout = layoutCrosstab(in, measurer);
        pages = int(drawCrosstab(in, layout, measurer).size());
        cells = int(model.cellCount());
        layoutMs = double(phase.nsecsElapsed()) / 1e6;
    }
    state.counters["work_rows"] = double(rowsWritten);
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
    verdict.expect("work rows written", rowsWritten == Orders * ItemsPerOrder,
                   std::to_string(rowsWritten));
    verdict.expect("grid cells (30 garments x 12 months)", cells == 360, std::to_string(cells));
    verdict.below("fill, load and layout", reporter.seconds("BM_ItemGridOverAYear"),
                  TargetSeconds);
    verdict.print();
    benchmark::Shutdown();
    return 0;
}
