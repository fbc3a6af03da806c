// Report-engine benchmark: a list of 9,200 rows laid out on 200 pages under the shop's common
// heading (page files written to a private folder), then written as one PDF. The whole run
// must stay under 2 s. Beside it, in the same run, the sides taking turns (five pairs, the
// medians weighed): a bare QPdfWriter/QPainter loop drawing the same strings with the same fonts
// at the same places (and the same rules), which is what Qt's own PDF output costs; the engine
// may add at most half of that (1.5x). The verdict is printed at the end. Runs offscreen unless
// another platform is asked for.

#include "benchmarks/summary.h"
#include "platform/report/page_composer.h"
#include "platform/report/page_queue.h"
#include "platform/report/output/report_outputs.h"
#include "shell/reporting/common_heading.h"


#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>
#include <cstdlib>
#include <string>

namespace {

using namespace platform::report;

constexpr int Rows = 9200;
constexpr int Pages = 200;
constexpr double TargetSeconds = 2.0;

constexpr int Pairs = 5;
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

// What the pages hold, taken once from the engine's pages: the strings with their fonts and
// places, and the rules.
struct BarePage {
    struct Text {
        QRectF rect;       // in thousandths of an inch
        QString text;
        int font = 0;
        int flags = 0;
        QColor color;
    };
    std::vector<Text> texts;
    std::vector<QLineF> lines;
};

struct BareDocument {
    std::vector<FontSpec> fonts;
    std::vector<BarePage> pages;
};

BareDocument bareDocument(const ReportLayout& layout, const QString& folder)
{
    BareDocument doc;
    PageQueue queue(folder);
    composeList(layout, queue);
    for (int p = 0; p < queue.size(); ++p) {
        const auto page = queue.page(p);
        if (!page)
            benchmarks::die("a page could not be read");
        BarePage bare;
        for (const auto& item : page->items) {
            if (const auto* t = std::get_if<TextItem>(&item)) {
                auto it = std::find(doc.fonts.begin(), doc.fonts.end(), t->font);
                if (it == doc.fonts.end())
                    it = doc.fonts.insert(doc.fonts.end(), t->font);
                const int align = t->align == Align::Right    ? Qt::AlignRight
                                  : t->align == Align::Center ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
                bare.texts.push_back({t->rect, t->text, int(it - doc.fonts.begin()),
                                      Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip | align,
                                      QColor((t->font.color >> 16) & 0xFF,
                                             (t->font.color >> 8) & 0xFF, t->font.color & 0xFF)});
            } else if (const auto* l = std::get_if<LineItem>(&item)) {
                bare.lines.push_back(l->line);
            }
        }
        doc.pages.push_back(std::move(bare));
    }
    queue.clear();
    return doc;
}

// Qt's own: the same strings at the same places through a bare QPdfWriter and QPainter.
double qtToPdf(const BareDocument& doc, const QString& folder)
{
    const auto start = std::chrono::steady_clock::now();
    QPdfWriter writer(QDir(folder).filePath(QStringLiteral("qt.pdf")));
    constexpr double Dpi = 1200;
    writer.setResolution(int(Dpi));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    std::vector<QFont> fonts;
    const double fontScale = Dpi / writer.logicalDpiY();
    for (const FontSpec& wanted : doc.fonts) {
        QFont f(wanted.family);
        f.setPointSizeF(wanted.pointSize * fontScale);
        f.setBold(wanted.bold);
        f.setItalic(wanted.italic);
        fonts.push_back(f);
    }
    const double scale = Dpi / 1000.0;
    bool first = true;
    for (const BarePage& page : doc.pages) {
        if (!first)
            writer.newPage();
        first = false;
        int current = -1;
        for (const auto& t : page.texts) {
            if (t.font != current) {
                painter.setFont(fonts[std::size_t(t.font)]);
                current = t.font;
            }
            painter.setPen(t.color);
            painter.drawText(QRectF(t.rect.x() * scale, t.rect.y() * scale, t.rect.width() * scale,
                                    std::max(t.rect.height(), 200.0) * scale),
                             t.flags, t.text);
        }
        QPen pen(Qt::black);
        pen.setWidthF(10 * scale);
        painter.setPen(pen);
        for (const QLineF& l : page.lines)
            painter.drawLine(QLineF(l.x1() * scale, l.y1() * scale, l.x2() * scale, l.y2() * scale));
    }
    painter.end();
    return secondsSince(start);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    const ReportLayout layout = listLayout();
    const BareDocument bare = bareDocument(layout, folder.path());
    std::vector<double> ours;
    std::vector<double> qt;
    qint64 pdfSize = 0;
    for (int i = 0; i < Pairs; ++i) {
        ours.push_back(engineToPdf(layout, folder.path(), pdfSize));
        qt.push_back(qtToPdf(bare, folder.path()));
        std::printf("pair %d: engine %.3f s, bare QPdfWriter %.3f s\n", i + 1, ours.back(),
                    qt.back());
    }
    const double o = median(ours);
    const double q = median(qt);
    const qint64 qtSize = QFileInfo(QDir(folder.path()).filePath(QStringLiteral("qt.pdf"))).size();
    std::printf("\n== a list of %d rows on %d pages, then one PDF (medians of %d pairs) ==\n",
                Rows, Pages, Pairs);
    std::printf("engine: %.3f s (%.2f ms a page), PDF of %lld kB\n", o, o * 1e3 / Pages,
                static_cast<long long>(pdfSize / 1024));
    std::printf("bare QPdfWriter/QPainter: %.3f s (%.2f ms a page), PDF of %lld kB\n", q,
                q * 1e3 / Pages, static_cast<long long>(qtSize / 1024));
    benchmarks::Verdict verdict;
    verdict.expect("pages in the PDF", pagesWritten == Pages,
                   std::to_string(pagesWritten) + " (expected " + std::to_string(Pages) + ")");
    verdict.below("the whole run", &o, TargetSeconds);
    char figures[120];
    std::snprintf(figures, sizeof figures, "%.3f s against %.3f s: %.2fx (target <= %.1fx)", o, q,
                  o / q, AgainstQt);
    verdict.expect("the engine against Qt's own PDF painting", o <= AgainstQt * q, figures);
    verdict.print();
    return 0;
}
