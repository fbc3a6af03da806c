// Report-engine benchmark: a list of 9,200 rows laid out on 200 pages under the shop's common
// heading (page files written to a private folder), then written as one PDF. The whole run
// must stay under 2 s of the process's CPU time (the wall time printed beside it). Beside it, in
// the same run: a bare QPdfWriter/QPainter loop drawing the same strings with the same fonts at
// the same places (and the same rules), which is what Qt's own PDF output costs; the engine may
// add at most half of that (1.5x). The sides run in pairs (BENCH_PAIRS, at least and by default
// 5), the engine first in one pair and Qt first in the next, so that a load that climbs or falls
// during the run favours neither, and the median of the pairs' ratios is weighed, each side's
// CPU seconds printed beside its wall time. The verdict is printed at the end. Runs offscreen
// unless another platform is asked for.

#include "benchmarks/bare_painting.h"
#include "benchmarks/summary.h"
#include "platform/report/page_composer.h"
#include "platform/report/page_queue.h"
#include "platform/report/output/report_outputs.h"
#include "shell/reporting/common_heading.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <string>

namespace {

using namespace platform::report;

constexpr int Rows = 9200;
constexpr int Pages = 200;
constexpr double TargetCpuSeconds = 2.0;
constexpr double AgainstQt = 1.5;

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

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The rows laid out on pages by the engine.
void composeList(const ReportLayout& layout, PageQueue& queue)
{
    const char* garments[] = {"CAMISA SOCIAL BRANCA", "CALCA JEANS AZUL", "VESTIDO DE FESTA",
                              "EDREDOM CASAL", "TERNO RISCA DE GIZ"};
    PageComposer composer(layout, queue, {platform::DayNumber{81414}, platform::ClockTime{1}});
    for (int i = 0; i < Rows; ++i) {
        composer.printBand(QStringLiteral("DETALHE"),
                           BandValues()
                               .setNumber(QStringLiteral("CODIGO"), i + 1)
                               .setText(QStringLiteral("NOME"), QString::fromLatin1(garments[i % 5]))
                               .setDate(QStringLiteral("DATA"), platform::DayNumber{81000 + i % 400})
                               .setNumber(QStringLiteral("VALOR"), 1250 + i * 37, 2));
    }
    composer.close();
}

// Ours: the rows laid out on pages by the engine, then the PDF.
double engineToPdf(const ReportLayout& layout, const QString& folder, qint64& pdfSize)
{
    const auto start = std::chrono::steady_clock::now();
    PageQueue queue(folder);
    composeList(layout, queue);
    const QString pdf = QDir(folder).filePath(QStringLiteral("lista.pdf"));
    if (!writePdf(queue, allPages(queue), pdf))
        benchmarks::die("the PDF could not be written");
    const double seconds = secondsSince(start);
    pagesWritten = queue.size();
    pdfSize = QFileInfo(pdf).size();
    queue.clear();
    return seconds;
}

// What the pages hold, taken once from the engine's pages.
benchmarks::BareDocument bareDocument(const ReportLayout& layout, const QString& folder)
{
    PageQueue queue(folder);
    composeList(layout, queue);
    benchmarks::BareDocument doc = benchmarks::bareDocument(queue);
    queue.clear();
    return doc;
}

// Qt's own: the same strings at the same places through a bare QPdfWriter and QPainter.
double qtToPdf(const benchmarks::BareDocument& doc, const QString& folder)
{
    return benchmarks::paintBare(doc, QDir(folder).filePath(QStringLiteral("qt.pdf")));
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    const ReportLayout layout = listLayout();
    const benchmarks::BareDocument bare = bareDocument(layout, folder.path());
    qint64 pdfSize = 0;
    benchmarks::Turns turns;
    const int engine =
        turns.add("engine", [&] { return engineToPdf(layout, folder.path(), pdfSize); });
    const int qt = turns.add("bare QPdfWriter", [&] { return qtToPdf(bare, folder.path()); });
    const int pairs = benchmarks::benchPairs();
    turns.run("a list of 200 pages to PDF", pairs);
    const double o = turns.wall(engine);
    const double q = turns.wall(qt);
    const qint64 qtSize = QFileInfo(QDir(folder.path()).filePath(QStringLiteral("qt.pdf"))).size();
    std::printf("\n== a list of %d rows on %d pages, then one PDF (medians of %d pairs) ==\n",
                Rows, Pages, pairs);
    std::printf("engine: %.3f s (%.2f ms a page; CPU %.3f s), PDF of %lld kB\n", o,
                o * 1e3 / Pages, turns.cpu(engine), static_cast<long long>(pdfSize / 1024));
    std::printf("bare QPdfWriter/QPainter: %.3f s (%.2f ms a page; CPU %.3f s), PDF of %lld kB\n",
                q, q * 1e3 / Pages, turns.cpu(qt), static_cast<long long>(qtSize / 1024));
    benchmarks::Verdict verdict;
    verdict.expect("pages in the PDF", pagesWritten == Pages,
                   std::to_string(pagesWritten) + " (expected " + std::to_string(Pages) + ")");
    char figures[120];
    std::snprintf(figures, sizeof figures, "CPU %.3f s, wall %.3f s (target CPU < %.1f s)",
                  turns.cpu(engine), o, TargetCpuSeconds);
    verdict.expect("the whole run", turns.cpu(engine) < TargetCpuSeconds, figures);
    verdict.expect("the engine against Qt's own PDF painting",
                   turns.ratio(engine, qt) <= AgainstQt, turns.ratioFigures(engine, qt, AgainstQt));
    verdict.print();
    return 0;
}
