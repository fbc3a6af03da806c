// Report-engine benchmark: a list of 9,200 rows laid out on 200 pages under the shop's common
// heading (page files written to a private folder), then written as one PDF. The whole run
// must stay under 2 s, the verdict printed at the end. Runs offscreen unless another platform is
// asked for.

#include "benchmarks/summary.h"
#include "platform/report/page_composer.h"
#include "platform/report/page_queue.h"
#include "platform/report/output/report_outputs.h"
#include "shell/reporting/common_heading.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace platform::report;

constexpr int Rows = 9200;
constexpr int Pages = 200;
constexpr double TargetSeconds = 2.0;

int pagesWritten = 0;   // pages of the last PDF, for the verdict

// 46 lines of 195 (a line of 10-point text) fill the 9000 of the body: 200 pages.
ReportLayout listLayout()
{
    shell::reporting::CommonHeading heading;
    heading.reportTitle = QStringLiteral("ROUPAS");
    heading.shopName = QStringLiteral("Lavanderia Estrela Azul");
    heading.operatorName = QStringLiteral("MARIA DA SILVA");
    heading.columnHeadings = {textElement(100, 1271, QStringLiteral("Código")),
                              textElement(900, 1271, QStringLiteral("Peça")),
                              textElement(4200, 1271, QStringLiteral("Entrada")),
                              textElement(5600, 1271, QStringLiteral("Valor"))};
    ReportLayout layout = shell::reporting::layoutWithCommonHeading(heading);
    Band detail{QStringLiteral("DETALHE"), BandKind::Detail, 195, {}};
    detail.elements = {fieldElement(100, 0, 700, QStringLiteral("CODIGO"), QStringLiteral("n06")),
                       fieldElement(900, 0, 3200, QStringLiteral("NOME")),
                       fieldElement(4200, 0, 1200, QStringLiteral("DATA"), QStringLiteral("D06")),
                       fieldElement(5600, 0, 1500, QStringLiteral("VALOR"),
                                    QStringLiteral("@n-12.2"), {}, Align::Right)};
    layout.bands.push_back(detail);
    return layout;
}

void BM_ListTo200PagePdf(benchmark::State& state)
{
    const ReportLayout layout = listLayout();
    const char* garments[] = {"CAMISA SOCIAL BRANCA", "CALCA JEANS AZUL", "VESTIDO DE FESTA",
                              "EDREDOM CASAL", "TERNO RISCA DE GIZ"};
    QTemporaryDir folder;
    int pages = 0;
    qint64 pdfSize = 0;
    for (auto _ : state) {
        PageQueue queue(folder.path());
        PageComposer composer(layout, queue, {platform::DayNumber{81414}, platform::ClockTime{1}});
        for (int i = 0; i < Rows; ++i) {
            composer.printBand(
                QStringLiteral("DETALHE"),
                BandValues()
                    .setNumber(QStringLiteral("CODIGO"), i + 1)
                    .setText(QStringLiteral("NOME"), QString::fromLatin1(garments[i % 5]))
                    .setDate(QStringLiteral("DATA"), platform::DayNumber{81000 + i % 400})
                    .setNumber(QStringLiteral("VALOR"), 1250 + i * 37, 2));
        }
        composer.close();
        const QString pdf = folder.filePath(QStringLiteral("lista.pdf"));
        if (!writePdf(queue, allPages(queue), pdf)) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
        pages = queue.size();
        pdfSize = QFileInfo(pdf).size();
    }
    pagesWritten = pages;
    state.counters["pages"] = pages;
    state.counters["pdf_kb"] = double(pdfSize) / 1024.0;
}
BENCHMARK(BM_ListTo200PagePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    std::printf("\n== a list of %d rows on %d pages, then one PDF ==\n", Rows, Pages);
    verdict.expect("pages in the PDF", pagesWritten == Pages,
                   std::to_string(pagesWritten) + " (expected " + std::to_string(Pages) + ")");
    verdict.below("the whole run", reporter.seconds("BM_ListTo200PagePdf"), TargetSeconds);
    verdict.print();
    benchmark::Shutdown();
    return 0;
}
