// The report engine: layout on pages, page breaks, headers, copies, barcodes and the outputs,
// checked on the recording target, on PDF files read back with pdftotext and on images read
// back with zbarimg.

#include "platform/files/background_cleanup.h"
#include "platform/picture/picture.h"
#include "platform/report/barcode.h"
#include "platform/report/page_composer.h"
#include "platform/report/output/page_painter.h"
#include "platform/report/page_queue.h"
#include "platform/report/recording_target.h"
#include "platform/report/output/report_outputs.h"
#include "tests/support/data_folder.h"
#include "tests/support/pdf_words.h"
#include "tests/support/private_print_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QFontMetricsF>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace platform::report;

namespace {

// QFont needs a GUI application; tests run under the offscreen platform.
QGuiApplication& guiApp()
{
    static int argc = 1;
    static char name[] = "platform_report_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

const platform::DayNumber Day{81414};                 // 23/11/2023
const platform::ClockTime Time{14 * 360000 + 5 * 6000 + 1};  // 14:05

// A list: a page header with a title and the page number, a detail line of a code and an
// amount, a group footer with a total. The detail band is 200 high, so 45 fit in the body.
ReportLayout listLayout()
{
    ReportLayout layout;
    layout.title = QStringLiteral("Listagem de teste");
    Band header{QStringLiteral("CABECALHO"), BandKind::PageHeader, 1500, {}};
    FontSpec bold;
    bold.bold = true;
    bold.pointSize = 12;
    header.elements.push_back(
        textElement(1563, 31, QStringLiteral("CONTROLE DE VESTRINAIA"), bold));
    header.elements.push_back(textElement(6646, 31, QStringLiteral("Página:")));
    ReportElement page;
    page.kind = ElementKind::PageNumber;
    page.x = 7292;
    page.y = 31;
    page.picture = QStringLiteral("n03");
    header.elements.push_back(page);
    ReportElement date;
    date.kind = ElementKind::RunDate;
    date.x = 6385;
    date.y = 292;
    date.picture = QStringLiteral("D06");
    header.elements.push_back(date);
    ReportElement time = date;
    time.kind = ElementKind::RunTime;
    time.x = 7177;
    time.picture = QStringLiteral("t01");
    header.elements.push_back(time);
    header.elements.push_back(lineElement(21, 1219, 7700, 0));
    layout.bands.push_back(header);

    Band detail{QStringLiteral("DETALHE"), BandKind::Detail, 200, {}};
    detail.elements.push_back(fieldElement(1000, 0, 2500, QStringLiteral("NOME")));
    detail.elements.push_back(fieldElement(4000, 0, 1500, QStringLiteral("VALOR"),
                                           QStringLiteral("@n-12.2"), {}, Align::Right));
    layout.bands.push_back(detail);

    Band footer{QStringLiteral("TOTAL"), BandKind::GroupFooter, 300, {}};
    footer.elements.push_back(textElement(1000, 50, QStringLiteral("Total do grupo")));
    footer.elements.push_back(fieldElement(4000, 50, 1500, QStringLiteral("TOTAL"),
                                           QStringLiteral("@n-12.2"), {}, Align::Right));
    layout.bands.push_back(footer);
    return layout;
}

BandValues row(int n)
{
    BandValues v;
    v.setText(QStringLiteral("NOME"), QStringLiteral("Linha %1").arg(n));
    v.setNumber(QStringLiteral("VALOR"), n * 1050, 2);
    return v;
}

using test_support::PdfPage;
using test_support::PdfWord;
using test_support::pdfPages;
using test_support::pdfText;
using test_support::points;
using test_support::toolPath;

// The words of page `page` (from 1) of the PDF.
std::vector<PdfWord> wordsOf(const std::vector<PdfPage>& pages, int page)
{
    return page >= 1 && page <= int(pages.size()) ? pages[std::size_t(page - 1)].words
                                                   : std::vector<PdfWord>{};
}

class ReportEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApp();
        ASSERT_TRUE(m_folder.isValid());
    }

    // Prints `rows` detail lines and a total, and closes the run.
    void printList(PageComposer& composer, int rows)
    {
        std::int64_t total = 0;
        for (int n = 1; n <= rows; ++n) {
            ASSERT_TRUE(composer.printBand(QStringLiteral("DETALHE"), row(n)));
            total += n * 1050;
        }
        ASSERT_TRUE(composer.printBand(QStringLiteral("TOTAL"),
                                       BandValues().setNumber(QStringLiteral("TOTAL"), total, 2)));
        composer.close();
    }

    test_support::DataFolder m_folder;
};

} // namespace

TEST_F(ReportEngine, breaksPagesWhenTheBodyIsFullAndRepeatsTheHeader)
{
    PageQueue queue(m_folder.path());
    PageComposer composer(listLayout(), queue, {Day, Time});
    printList(composer, 100);
    ASSERT_FALSE(composer.failed());
    // 45 lines of 200 fill the 9000 of the body: 45, 45, then 10 and the total.
    ASSERT_EQ(queue.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString text = queue.pageText(i);
        EXPECT_TRUE(text.contains(QStringLiteral("CONTROLE DE VESTRINAIA"))) << i;
        const QString number = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        EXPECT_TRUE(text.contains(QStringLiteral("Página: ") + number)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("23/11/2023 14:05"))) << text.toStdString();
    }
    EXPECT_TRUE(queue.pageText(0).contains(QStringLiteral("Linha 45")));
    EXPECT_FALSE(queue.pageText(0).contains(QStringLiteral("Linha 46")));
    EXPECT_TRUE(queue.pageText(1).contains(QStringLiteral("Linha 46")));
    EXPECT_TRUE(queue.pageText(2).contains(QStringLiteral("Total do grupo")));
    EXPECT_TRUE(queue.pageText(2).contains(QStringLiteral("53.025,00")));

    // A page end on an empty page makes no blank page; unknown bands and the automatic bands
    // are refused.
    composer.endPage();
    EXPECT_EQ(queue.size(), 3);
    EXPECT_FALSE(composer.printBand(QStringLiteral("NAO_EXISTE")));
    EXPECT_FALSE(composer.printBand(QStringLiteral("CABECALHO")));
}

// The shop's lists on A4: a code, a name with accents and descenders and an amount, in 10-point
// text on a detail band drawn 115 high, and an empty page footer at 11.323 in. The run fills
// exactly three pages and one row more.
TEST_F(ReportEngine, noRowIsLostAtAPageEndAndEveryRowStandsWholeInsideTheMargins)
{
    ReportLayout layout = listLayout();
    ASSERT_EQ(layout.paper, A4);
    Band& detail = *layout.band(u"DETALHE");
    detail.height = 115;
    detail.elements = {fieldElement(115, 0, 800, QStringLiteral("CODIGO"), QStringLiteral("n06")),
                       fieldElement(2281, 0, 1500, QStringLiteral("NOME")),
                       fieldElement(5500, 0, 1500, QStringLiteral("VALOR"),
                                    QStringLiteral("n-10.2"), {}, Align::Right)};
    layout.bands.push_back(Band{QStringLiteral("RODAPE"), BandKind::PageFooter, 281, {}});
    const PageGeometry geometry = pageGeometry(layout);
    const int rowHeight = bandHeight(detail);
    EXPECT_EQ(rowHeight, lineHeight(FontSpec{}));
    EXPECT_LE(geometry.bodyBottom, A4.height - layout.margins.bottom);
    EXPECT_LE(geometry.footerTop + 281, A4.height - layout.margins.bottom);

    // The font the pages are drawn with fits the row, at the resolution of the PDF.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(1200 / 0.0254));
    device.setDotsPerMeterY(int(1200 / 0.0254));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(10);
    EXPECT_LE(QFontMetricsF(arial, &device).height() / 1200 * 1000, rowHeight);

    const int perPage = (geometry.bodyBottom - geometry.bodyTop) / rowHeight;
    constexpr int FullPages = 3;
    const int rows = FullPages * perPage + 1;
    const auto values = [](int n) {
        return BandValues()
            .setNumber(QStringLiteral("CODIGO"), n)
            .setText(QStringLiteral("NOME"), QStringLiteral("Calça Ação %1 gjpqy").arg(n))
            .setNumber(QStringLiteral("VALOR"), n * 1234, 2);
    };
    const auto pageOf = [&](int n) { return (n - 1) / perPage + 1; };
    const QRect inside(layout.margins.left, layout.margins.top,
                       A4.width - layout.margins.left - layout.margins.right,
                       geometry.bodyBottom - layout.margins.top);

    // The recording target breaks pages where the composer does.
    RecordingTarget target(layout);
    for (int n = 1; n <= rows; ++n)
        ASSERT_TRUE(target.printBand(QStringLiteral("DETALHE"), values(n)));
    target.endPage();
    ASSERT_EQ(int(target.bands().size()), rows);
    EXPECT_EQ(target.finishedPages(), FullPages + 1);
    EXPECT_EQ(target.log().count(QStringLiteral("--- page")), FullPages + 1);
    for (int n = 1; n <= rows; ++n) {
        const RecordedBand& band = target.bands()[std::size_t(n - 1)];
        EXPECT_EQ(band.page, pageOf(n)) << n;
        EXPECT_EQ(band.values[0].second, QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')));
        EXPECT_TRUE(inside.contains(band.box)) << n;
        EXPECT_EQ(band.box.height(), rowHeight);
        if (n > 1 && pageOf(n - 1) == band.page) {
            EXPECT_GE(band.box.top(), target.bands()[std::size_t(n - 2)].box.bottom() + 1) << n;
        }
    }

    PageQueue queue(m_folder.path());
    PageComposer composer(layout, queue, {Day, Time});
    for (int n = 1; n <= rows; ++n)
        composer.printBand(QStringLiteral("DETALHE"), values(n));
    composer.close();
    ASSERT_EQ(queue.size(), FullPages + 1);
    for (int n = 1; n <= rows; ++n) {
        const QString name = QStringLiteral("Calça Ação %1 gjpqy").arg(n);
        EXPECT_TRUE(queue.pageText(pageOf(n) - 1).contains(name)) << n;
    }

    if (toolPath("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    const QString pdf = m_folder.file(QStringLiteral("paginas.pdf"));
    ASSERT_TRUE(writePdf(queue, allPages(queue), pdf));
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(int(pages.size()), FullPages + 1);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const PdfPage& page = pages[p];
        EXPECT_NEAR(page.width, points(A4.width), 0.5);
        EXPECT_NEAR(page.height, points(A4.height), 0.5);
        // Nothing on the sheet reaches into a margin.
        for (const PdfWord& w : page.words) {
            EXPECT_GE(w.xMin, points(layout.margins.left) - 0.01) << w.text.toStdString();
            EXPECT_LE(w.xMax, page.width - points(layout.margins.right)) << w.text.toStdString();
            EXPECT_GE(w.yMin, points(layout.margins.top) - 0.01) << w.text.toStdString();
            EXPECT_LE(w.yMax, page.height - points(layout.margins.bottom))
                << w.text.toStdString();
        }
    }
    // Each row where the recording target put it, whole inside the body, clear of its
    // neighbours: the words of a row share its code's line.
    std::optional<QRectF> previous;
    for (int n = 1; n <= rows; ++n) {
        const auto words = wordsOf(pages, pageOf(n));
        const QString code = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
        const auto at = std::find_if(words.begin(), words.end(),
                                     [&](const PdfWord& w) { return w.text == code; });
        ASSERT_NE(at, words.end()) << "row " << n << " lost from page " << pageOf(n);
        QRectF row;
        QStringList texts;
        for (const PdfWord& w : words) {
            if (std::abs(w.yMin - at->yMin) < 0.5) {
                row |= QRectF(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax));
                texts << w.text;
            }
        }
        EXPECT_EQ(texts.join(u' '), QStringLiteral("%1 Calça Ação %2 gjpqy %3")
                                        .arg(code)
                                        .arg(n)
                                        .arg(values(n).find(QStringLiteral("VALOR"))->format(
                                            QStringLiteral("n-10.2")).trimmed()));
        EXPECT_GE(row.top(), points(geometry.bodyTop) - 0.01) << n;
        EXPECT_LE(row.bottom(), points(geometry.bodyBottom)) << n;
        if (previous && n > 1 && pageOf(n - 1) == pageOf(n)) {
            EXPECT_LE(previous->bottom(), row.top()) << "rows " << n - 1 << " and " << n;
        }
        previous = row;
    }
}

// A group's headings go to the next page with the first band under them instead of standing
// alone at the foot of a page; headings with room for their first line stay where they are.
// The recording target places them as the composer does.
TEST_F(ReportEngine, aGroupHeadingNeverStandsAloneAtTheFootOfAPage)
{
    ReportLayout layout = listLayout();
    for (const char* name : {"GRUPO", "SUBGRUPO"}) {
        Band b{QString::fromLatin1(name), BandKind::GroupHeader, 200, {}};
        b.elements.push_back(fieldElement(500, 0, 2500, QString::fromLatin1(name)));
        layout.bands.push_back(b);
    }
    const auto heading = [](const char* band, const QString& text) {
        return std::pair(QString::fromLatin1(band),
                         BandValues().setText(QString::fromLatin1(band), text));
    };
    // The body holds 45 bands of 200: two headings and 41 lines leave room for two bands on
    // page 1, just the next group's two headings without a line of theirs.
    std::vector<std::pair<QString, BandValues>> bands = {heading("GRUPO", QStringLiteral("G1")),
                                                         heading("SUBGRUPO", QStringLiteral("S1"))};
    for (int n = 1; n <= 41; ++n)
        bands.emplace_back(QStringLiteral("DETALHE"), row(n));
    bands.push_back(heading("GRUPO", QStringLiteral("G2")));
    bands.push_back(heading("SUBGRUPO", QStringLiteral("S2")));
    bands.emplace_back(QStringLiteral("DETALHE"), row(42));
    // On page 2 a heading with its line fits: it stays.
    bands.push_back(heading("SUBGRUPO", QStringLiteral("S3")));
    bands.emplace_back(QStringLiteral("DETALHE"), row(43));

    RecordingTarget target(layout);
    PageQueue queue(m_folder.path());
    PageComposer composer(layout, queue, {Day, Time});
    for (const auto& [band, values] : bands) {
        ASSERT_TRUE(target.printBand(band, values));
        ASSERT_TRUE(composer.printBand(band, values));
    }
    target.endPage();
    composer.close();

    ASSERT_EQ(queue.size(), 2);
    for (const char* text : {"G1", "S1", "Linha 41"})
        EXPECT_TRUE(queue.pageText(0).contains(QString::fromLatin1(text))) << text;
    for (const char* text : {"G2", "S2", "Linha 42", "S3", "Linha 43"}) {
        EXPECT_FALSE(queue.pageText(0).contains(QString::fromLatin1(text))) << text;
        EXPECT_TRUE(queue.pageText(1).contains(QString::fromLatin1(text))) << text;
    }
    // The log keeps the order printed, the page mark before the moved headings.
    const QStringList log = target.log();
    ASSERT_EQ(log.size(), int(bands.size()) + 2);
    EXPECT_EQ(log.at(43), QStringLiteral("--- page"));
    EXPECT_EQ(log.at(44), QStringLiteral("GRUPO: GRUPO=G2"));
    EXPECT_EQ(log.at(45), QStringLiteral("SUBGRUPO: SUBGRUPO=S2"));
    EXPECT_EQ(log.last(), QStringLiteral("--- page"));
    std::vector<int> pages;
    for (const RecordedBand& b : target.bands())
        pages.push_back(b.page);
    std::vector<int> expected(43, 1);
    expected.resize(bands.size(), 2);
    EXPECT_EQ(pages, expected);
    const RecordedBand& moved = target.bands()[43];
    EXPECT_EQ(moved.box.top(), pageGeometry(layout).bodyTop);
    EXPECT_EQ(target.bands()[44].box.top(), moved.box.bottom() + 1);
}

TEST_F(ReportEngine, lineUpsFieldsAsTextOnThePageGrid)
{
    PageQueue queue(m_folder.path());
    ReportLayout layout = listLayout();
    layout.band(u"DETALHE")->elements.push_back(boxElement(6000, 0, 1000, 180));
    PageComposer composer(layout, queue, {Day, Time});
    composer.printBand(QStringLiteral("DETALHE"), row(1));
    composer.printBand(QStringLiteral("DETALHE"), row(1000));
    composer.close();
    const QStringList lines = queue.pageText(0).split(u'\n');
    const auto lineWith = [&](const QString& needle) {
        for (const auto& l : lines) {
            if (l.contains(needle))
                return l;
        }
        return QString();
    };
    // Right-aligned amounts end in the same column; the box has its corners.
    const QString first = lineWith(QStringLiteral("Linha 1 "));
    const QString second = lineWith(QStringLiteral("Linha 1000"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(first.indexOf(QStringLiteral("10,50")) + 5,
              second.indexOf(QStringLiteral("10.500,00")) + 9);
    EXPECT_TRUE(first.contains(u'/') && first.contains(u'\\')) << first.toStdString();
}

// A field's picture is compiled once for the run, and again when the frame changes it between
// bands; every kind of value shows as it does through the picture's text.
TEST_F(ReportEngine, aFieldShowsThroughItsPictureAsTheFrameLastSetIt)
{
    const struct {
        const char* picture;
        FieldValue value;
    } cases[] = {
        {"@n-12.2", FieldValue::number(-123456, 2)},
        {"n06", FieldValue::number(42)},
        {"", FieldValue::number(-1250, 2)},
        {"@s5", FieldValue::text(QStringLiteral("Camisa social"))},
        {"@nada", FieldValue::text(QStringLiteral("sem figura"))},
        {"D06", FieldValue::date(Day)},
        {"", FieldValue::date(Day)},
        {"t01", FieldValue::time(Time)},
        {"", FieldValue::time(Time)},
        {"@p#####-###p", FieldValue::text(QStringLiteral("12345678"))},
    };
    for (const auto& c : cases) {
        const QString picture = QString::fromLatin1(c.picture);
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(c.value.format(picture, platform::Picture::compile(picture)),
                  c.value.format(picture));
    }

    PageQueue queue(m_folder.path());
    PageComposer composer(listLayout(), queue, {Day, Time});
    composer.printBand(QStringLiteral("DETALHE"), row(1000));
    for (auto& e : composer.layout().band(u"DETALHE")->elements) {
        if (e.text == QLatin1String("VALOR"))
            e.picture = QStringLiteral("@n-12.3");
    }
    composer.printBand(QStringLiteral("DETALHE"), row(1000));
    composer.close();
    QStringList rows;
    for (const QString& line : queue.pageText(0).split(u'\n')) {
        if (line.contains(QStringLiteral("Linha 1000")))
            rows << line.section(u' ', -1);
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("10.500,00"), QStringLiteral("10.500,000")}));
}

TEST_F(ReportEngine, pdfHoldsFieldsWhereTheLayoutPutsThem)
{
    if (toolPath("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    PageQueue queue(m_folder.path());
    PageComposer composer(listLayout(), queue, {Day, Time});
    printList(composer, 50);
    const QString pdf = m_folder.file(QStringLiteral("lista.pdf"));
    ASSERT_TRUE(writePdf(queue, allPages(queue), pdf));

    const auto pages = pdfPages(pdf);
    const auto find = [&](const QString& text, int page) -> std::optional<PdfWord> {
        for (const auto& w : wordsOf(pages, page)) {
            if (w.text == text)
                return w;
        }
        return std::nullopt;
    };
    // "Linha 1": band left 198 + field 1000 = 1.198 in = 86.3 pt; top of the body 2 in = 144 pt.
    const auto first = find(QStringLiteral("Linha"), 1);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->xMin, 86.3, 1.5);
    EXPECT_GE(first->yMin, 143.5);
    EXPECT_LE(first->yMin, 147.0);
    // The amount is right-aligned at 198 + 4000 + 1500 = 5.698 in = 410.3 pt.
    const auto amount = find(QStringLiteral("10,50"), 1);
    ASSERT_TRUE(amount);
    EXPECT_NEAR(amount->xMax, 410.3, 1.5);
    // The page number on every page, at 198 + 7292 = 7.49 in = 539.3 pt from the left.
    for (int page = 1; page <= 2; ++page) {
        const auto number = find(QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0')), page);
        ASSERT_TRUE(number) << page;
        EXPECT_NEAR(number->xMin, 539.3, 1.5);
        EXPECT_TRUE(find(QStringLiteral("VESTRINAIA"), page)) << page;
    }
    // A4 pages by their name; the document information names the report and the program.
    const auto info = [&](const QString& file) {
        QProcess p;
        p.start(toolPath("pdfinfo"), {file});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const auto field = [](const QString& text, const char* name) {
        for (const QString& line : text.split(u'\n')) {
            if (line.startsWith(QString::fromLatin1(name) + u':'))
                return line.section(u':', 1).trimmed();
        }
        return QString();
    };
    if (toolPath("pdfinfo").isEmpty())
        return;
    QString shown = info(pdf);
    EXPECT_TRUE(shown.contains(QStringLiteral("(A4)"))) << shown.toStdString();
    EXPECT_EQ(field(shown, "Title"), QStringLiteral("QX Report")) << "a queue without a name";
    EXPECT_EQ(field(shown, "Creator"), QStringLiteral("vestrina"));
    queue.setDocumentName(QStringLiteral("ListagemRoupa"));
    ASSERT_TRUE(writePdf(queue, allPages(queue), pdf));
    shown = info(pdf);
    EXPECT_EQ(field(shown, "Title"), QStringLiteral("ListagemRoupa"));

    // A layout on Letter paper keeps its own size.
    PageQueue letterQueue(m_folder.path());
    ReportLayout letter = listLayout();
    letter.paper = Letter;
    PageComposer letterComposer(letter, letterQueue, {Day, Time});
    printList(letterComposer, 3);
    ASSERT_TRUE(writePdf(letterQueue, allPages(letterQueue), pdf));
    shown = info(pdf);
    EXPECT_TRUE(shown.contains(QStringLiteral("612 x 792 pts"))) << shown.toStdString();
}

TEST_F(ReportEngine, copiesRepeatThePagesCollatedOrNot)
{
    struct Case {
        std::vector<int> pages;
        int copies;
        bool collate;
        std::vector<int> order;
    };
    const Case cases[] = {{{0, 1, 2}, 2, true, {0, 1, 2, 0, 1, 2}},
                          {{0, 1, 2}, 2, false, {0, 0, 1, 1, 2, 2}},
                          {{0, 2}, 3, true, {0, 2, 0, 2, 0, 2}},
                          {{0, 1}, 0, true, {0, 1}},
                          {{}, 3, true, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(copyOrder(c.pages, c.copies, c.collate), c.order);

    if (toolPath("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    PageQueue queue(m_folder.path());
    PageComposer composer(listLayout(), queue, {Day, Time});
    printList(composer, 50);
    ASSERT_EQ(queue.size(), 2);
    const QString pdf = m_folder.file(QStringLiteral("copias.pdf"));
    ASSERT_TRUE(writePdf(queue, copyOrder(allPages(queue), 2, true), pdf));
    const QStringList pages = pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 4);
    const char* expected[] = {"001", "002", "001", "002"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QString::fromLatin1(expected[i]))) << i;
}

TEST_F(ReportEngine, barcodeDecodesBackFromAnImage)
{
    if (toolPath("zbarimg").isEmpty())
        GTEST_SKIP() << "zbarimg not installed";
    ReportLayout layout;
    Band band{QStringLiteral("ETIQUETA"), BandKind::Detail, 1000, {}};
    band.elements.push_back(barcodeElement(500, 100, 2500, 600, QStringLiteral("CODIGO")));
    layout.bands.push_back(band);
    layout.paper = {4000, 3000};
    layout.bodyTop = 200;
    layout.bodyBottom = 3000;
    PageQueue queue(m_folder.path());
    PageComposer composer(layout, queue, {});
    composer.printBand(QStringLiteral("ETIQUETA"),
                       BandValues().setText(QStringLiteral("CODIGO"),
                                            QStringLiteral("0000001234")));
    composer.close();
    const auto page = queue.page(0);
    ASSERT_TRUE(page);
    // Vector bars, not a picture.
    ASSERT_EQ(page->items.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<BarsItem>(page->items[0]));

    PagePainter painter;
    const QString png = m_folder.file(QStringLiteral("codigo.png"));
    ASSERT_TRUE(painter.image(*page, 300).save(png));
    QProcess zbar;
    zbar.start(toolPath("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(),
              QStringLiteral("0000001234"));

    // Text that is not digits makes no bars.
    EXPECT_FALSE(interleaved2of5Bars(QStringLiteral("12A4"), QRectF(0, 0, 100, 100)));
    EXPECT_FALSE(interleaved2of5Bars(QString(), QRectF(0, 0, 100, 100)));
}

namespace {

// The rightmost column of `image` with any ink, -1 when the image is blank.
int rightmostInk(const QImage& image)
{
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 160)
                return x;
        }
    }
    return -1;
}

} // namespace

// A text is drawn whole when it fits its width, even when it holds more characters than the
// font's widest would fit, and cut at the width when it does not fit.
TEST_F(ReportEngine, aTextIsCutAtItsWidthOnlyWhenItDoesNotFit)
{
    guiApp();
    FontSpec font;
    font.pointSize = 8;
    constexpr double Dpi = 300;
    const struct {
        const char* text;
        double width;     // of the text's box, in thousandths of an inch
        bool cut;
    } cases[] = {
        {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 2000, false},
        {"MARIA APARECIDA DOS SANTOS", 2719, false},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 1500, true},
        {"MARIA APARECIDA DOS SANTOS OLIVEIRA DE SOUZA FILHO", 1500, true},
    };
    PagePainter painter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Page page;
        page.width = 6000;
        page.height = 500;
        const QString text = QString::fromLatin1(c.text);
        page.items.push_back(TextItem{QRectF(100, 100, c.width, 150), text, font, Align::Left});
        const QImage image = painter.image(page, Dpi);
        QFont made(font.family);
        made.setPointSizeF(font.pointSize * Dpi / image.logicalDpiY());
        const double advance = QFontMetricsF(made, &image).horizontalAdvance(text);
        const double boxRight = (100 + c.width) * Dpi / 1000;
        const int ink = rightmostInk(image);
        ASSERT_GT(ink, 0);
        EXPECT_EQ(advance > boxRight - 100 * Dpi / 1000, c.cut) << "advance " << advance;
        if (c.cut) {
            EXPECT_LE(ink, boxRight + 1);
            EXPECT_GT(ink, boxRight - 20);
        } else {
            EXPECT_GT(ink, 100 * Dpi / 1000 + advance - 10);
        }
    }
}

TEST_F(ReportEngine, recordingTargetLogsBandsWithTheirShownValues)
{
    RecordingTarget target(listLayout());
    EXPECT_TRUE(target.printBand(QStringLiteral("detalhe"), row(3)));
    EXPECT_FALSE(target.printBand(QStringLiteral("NAO_EXISTE")));
    target.endPage();
    target.endPage();
    EXPECT_TRUE(target.printBand(QStringLiteral("TOTAL"),
                                 BandValues().setNumber(QStringLiteral("TOTAL"), 123456789, 2)));
    EXPECT_EQ(target.log(), (QStringList{QStringLiteral("DETALHE: NOME=Linha 3; VALOR=31,50"),
                                         QStringLiteral("--- page"),
                                         QStringLiteral("TOTAL: TOTAL=1.234.567,89")}));
    EXPECT_EQ(target.finishedPages(), 1);
    EXPECT_EQ(target.bands().back().page, 2);
}

TEST_F(ReportEngine, pageFilesLiveInAPrivateFolderAndGoWithTheQueue)
{
    QString folder;
    QString file;
    {
        PageQueue queue(m_folder.path(), 0);   // no page kept in memory
        ASSERT_TRUE(queue.isValid());
        folder = queue.folder();
        EXPECT_TRUE(folder.startsWith(m_folder.path()));
        PageComposer composer(listLayout(), queue, {Day, Time});
        printList(composer, 3);
        ASSERT_EQ(queue.size(), 1);
        file = queue.pageFile(0);
        EXPECT_GT(queue.pageFileSize(0), 0);
        const auto page = queue.page(0);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->text, queue.pageText(0));
        EXPECT_EQ(Page::fromBytes(page->toBytes())->toBytes(), page->toBytes());
        EXPECT_FALSE(Page::fromBytes(QByteArray("not a page")));

        queue.clear();
        EXPECT_TRUE(queue.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_FALSE(queue.page(0));
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A queue that goes (or is cleared) leaves its page files to the background cleanup: their folder
// is moved aside at once ("apagar-" before its name), so a queue made next in the same work
// folder never meets them, and the files go behind. A cleanup stopped meanwhile (the program
// ending) says it left work undone, and what it left is where it was moved.
TEST_F(ReportEngine, pageFilesAreMovedAsideAtOnceAndRemovedBehind)
{
    auto& cleanup = platform::files::BackgroundCleanup::instance();
    const auto asideFolders = [&] {
        return QDir(m_folder.path()).entryList({QStringLiteral("apagar-*")}, QDir::Dirs);
    };
    const auto filesUnder = [](const QString& folder) {
        return QDir(folder).entryList(QDir::Files).size();
    };
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared);
        cleanup.hold();
        auto queue = std::make_unique<PageQueue>(m_folder.path(), 0);
        {
            PageComposer composer(listLayout(), *queue, {Day, Time});
            printList(composer, 45 * 3);
        }
        const int pages = queue->size();
        ASSERT_GE(pages, 3);
        const QString folder = queue->folder();
        const QString file = queue->pageFile(0);
        if (cleared) {
            queue->clear();
            EXPECT_TRUE(queue->isEmpty());
            // Pages added after go to a folder of their own.
            {
                PageComposer composer(listLayout(), *queue, {Day, Time});
                printList(composer, 45);
            }
            ASSERT_GE(queue->size(), 1);
            EXPECT_NE(queue->folder(), folder);
            EXPECT_TRUE(QFileInfo::exists(queue->pageFile(0)));
        } else {
            queue.reset();
        }
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_FALSE(QFileInfo::exists(file));
        ASSERT_EQ(asideFolders().size(), 1);
        const QString aside = QDir(m_folder.path()).filePath(asideFolders().front());
        EXPECT_EQ(filesUnder(aside), pages) << "removed behind, not by the queue";
        PageQueue next(m_folder.path(), 0);
        EXPECT_NE(next.folder(), folder);
        EXPECT_FALSE(next.folder().startsWith(aside));

        cleanup.release();
        cleanup.waitUntilIdle();
        EXPECT_FALSE(QFileInfo::exists(aside));
        queue.reset();
        cleanup.waitUntilIdle();
        EXPECT_TRUE(asideFolders().isEmpty());
    }

    cleanup.hold();
    int pages = 0;
    {
        PageQueue queue(m_folder.path(), 0);
        {
            PageComposer composer(listLayout(), queue, {Day, Time});
            printList(composer, 45 * 2);
        }
        pages = queue.size();
    }
    EXPECT_FALSE(cleanup.stop());
    cleanup.release();
    ASSERT_EQ(asideFolders().size(), 1);
    const QString left = QDir(m_folder.path()).filePath(asideFolders().front());
    EXPECT_EQ(filesUnder(left), pages);
    cleanup.removeFolder(left);
    cleanup.waitUntilIdle();
    EXPECT_TRUE(asideFolders().isEmpty());
    EXPECT_TRUE(cleanup.stop());
}

// The first pages stay in memory while their bytes fit the queue's allowance; the pages after go
// to files. Either way a page reads back the same, tells its size as its file's and gives the
// same outputs as a queue of files only.
TEST_F(ReportEngine, pagesStayInMemoryWithinTheAllowanceAndTheRestGoToFiles)
{
    PageQueue filesOnly(m_folder.path(), 0);
    {
        PageComposer composer(listLayout(), filesOnly, {Day, Time});
        printList(composer, 45 * 5);
    }
    ASSERT_EQ(filesOnly.size(), 6);
    const qint64 twoPages = filesOnly.pageFileSize(0) + filesOnly.pageFileSize(1);
    PageQueue queue(m_folder.path(), twoPages);
    {
        PageComposer composer(listLayout(), queue, {Day, Time});
        printList(composer, 45 * 5);
    }
    ASSERT_EQ(queue.size(), 6);
    EXPECT_EQ(queue.pagesInMemory(), 2);
    EXPECT_EQ(QDir(queue.folder()).entryList(QDir::Files).size(), 4);
    for (int i = 0; i < queue.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(queue.pageFile(i).isEmpty(), i < 2);
        const auto kept = queue.page(i);
        const auto fromFile = filesOnly.page(i);
        ASSERT_TRUE(kept && fromFile);
        EXPECT_EQ(kept->toBytes(), fromFile->toBytes());
        EXPECT_EQ(queue.pageFileSize(i), filesOnly.pageFileSize(i));
        EXPECT_EQ(queue.pageText(i), filesOnly.pageText(i));
        EXPECT_EQ(queue.pageText(i), kept->text);
    }
    EXPECT_FALSE(queue.page(6));
    EXPECT_EQ(queue.pageFileSize(6), 0);

    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString a = m_folder.file(QStringLiteral("a.txt"));
    const QString b = m_folder.file(QStringLiteral("b.txt"));
    ASSERT_TRUE(writeText(queue, allPages(queue), a));
    ASSERT_TRUE(writeText(filesOnly, allPages(filesOnly), b));
    EXPECT_EQ(bytesOf(a), bytesOf(b));
    const QString pdf = m_folder.file(QStringLiteral("a.pdf"));
    ASSERT_TRUE(writePdf(queue, allPages(queue), pdf));
    EXPECT_EQ(pdfPages(pdf).size(), 6u);

    // A page kept in memory is not copied when it is read.
    EXPECT_EQ(queue.page(0).get(), queue.page(0).get());
    queue.clear();
    EXPECT_TRUE(QDir(queue.folder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(queue.pagesInMemory(), 0);
}

// The size a page in memory tells is the size of its file, counted without making its bytes:
// every kind of item, texts with accents, empty and null texts.
TEST_F(ReportEngine, aPageCountsTheBytesOfItsFileWithoutMakingThem)
{
    FontSpec bold;
    bold.bold = true;
    bold.family = QStringLiteral("Courier New");
    const std::vector<std::vector<PageItem>> cases = {
        {},
        {TextItem{QRectF(10, 20, 300, 0), QStringLiteral("Açaí e Pão"), bold, Align::Right}},
        {TextItem{QRectF(), QString(), {}, Align::Left},
         TextItem{QRectF(), QStringLiteral(""), {}, Align::Center}},
        {LineItem{QLineF(0, 0, 100, 0), 10, Black}, BoxItem{QRectF(1, 2, 3, 4), 0, Black, true, White}},
        {ImageItem{QRectF(0, 0, 10, 10), QStringLiteral("/tmp/logotipo ç.png")},
         BarsItem{{QRectF(0, 0, 1, 10), QRectF(2, 0, 1, 10), QRectF(4, 0, 2, 10)}, Black},
         BarsItem{{}, Black}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        Page page;
        page.items = cases[i];
        page.text = i % 2 ? page.plainText() : QString();
        EXPECT_EQ(page.byteSize(), page.toBytes().size());
    }
}

TEST_F(ReportEngine, fileOutputsReplaceTheTargetOnlyWhenComplete)
{
    PageQueue queue(m_folder.path());
    ReportLayout layout = listLayout();
    PageComposer composer(layout, queue, {Day, Time});
    composer.printBand(QStringLiteral("DETALHE"),
                       BandValues().setText(QStringLiteral("NOME"),
                                            QStringLiteral("<b>Camisa & Cia</b>")));
    composer.close();

    const QString html = m_folder.file(QStringLiteral("lista.html"));
    ASSERT_TRUE(writeHtml(queue, allPages(queue), html));
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString htmlText = QString::fromUtf8(h.readAll());
    EXPECT_TRUE(htmlText.contains(QStringLiteral("&lt;b&gt;Camisa &amp; Cia&lt;/b&gt;")));
    EXPECT_FALSE(htmlText.contains(QStringLiteral("<b>Camisa")));
    EXPECT_TRUE(htmlText.contains(QStringLiteral("id=\"Página_1\"")));

    const QString text = m_folder.file(QStringLiteral("lista.txt"));
    ASSERT_TRUE(writeText(queue, {0, 0}, text));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(t.readAll());
    EXPECT_EQ(written.count(u'\f'), 1);
    EXPECT_EQ(written.count(QStringLiteral("Camisa & Cia")), 2);

    // A folder that does not exist: a clear reason and no file; an unreadable page: the
    // existing file stays as it was.
    const QString missing = m_folder.file(QStringLiteral("nao_existe/lista.pdf"));
    const auto status = writePdf(queue, allPages(queue), missing);
    EXPECT_FALSE(status);
    EXPECT_TRUE(status.error.startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
    EXPECT_FALSE(QFileInfo::exists(missing));
    const auto before = QFileInfo(text).size();
    EXPECT_FALSE(writeText(queue, {0, 5}, text));
    EXPECT_FALSE(writePdf(queue, {7}, m_folder.file(QStringLiteral("x.pdf"))));
    EXPECT_EQ(QFileInfo(text).size(), before);
    EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("x.pdf"))));
    // Nothing but the outputs is left in the folder: no temporary files.
    const QStringList left = QDir(m_folder.path()).entryList(QDir::Files);
    EXPECT_EQ(left, (QStringList{QStringLiteral("lista.html"), QStringLiteral("lista.txt")}));
}

// HTML and text files are written a page at a time: each step does one unit when its slice is
// already over, the target keeps no name until the end, the result is the file written in one
// go, a logo on every page is embedded once, and a writing cancelled halfway leaves the older
// file as it was and no temporary file.
TEST_F(ReportEngine, fileOutputsAreWrittenStepByStepAndACancelKeepsTheOlderFile)
{
    const QString logo = m_folder.file(QStringLiteral("logo.png"));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(logo));
    PageQueue queue(m_folder.path(), 0);   // every page in its file
    for (int n = 1; n <= 3; ++n) {
        Page page;
        page.number = n;
        page.items.push_back(ImageItem{QRectF(100, 100, 800, 400), logo});
        TextItem text;
        text.rect = QRectF(100, 600, 4000, 200);
        text.text = QStringLiteral("Página %1 Camisa & Cia").arg(n);
        page.items.push_back(text);
        page.text = page.plainText();
        ASSERT_TRUE(queue.append(page));
    }
    const std::vector<int> order{0, 1, 2, 1};

    struct Case {
        FileFormat format;
        QString name;
        int steps;   // HTML looks through its 3 distinct pages first
    };
    for (const Case& c : {Case{FileFormat::Html, QStringLiteral("lista.html"), 3 + 4},
                          Case{FileFormat::Text, QStringLiteral("lista.txt"), 4}}) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = m_folder.file(c.name);
        QFile::remove(path);
        int steps = 0;
        int lastPercent = 0;
        {
            FileWriting writing(c.format, queue, order, path);
            while (writing.step(platform::TimeSlice(std::chrono::milliseconds(0)))) {
                ++steps;
                EXPECT_GE(writing.percent(), lastPercent);
                EXPECT_LT(writing.percent(), 100);
                lastPercent = writing.percent();
                EXPECT_FALSE(QFileInfo::exists(path));
            }
            ++steps;
            ASSERT_TRUE(writing.status()) << writing.status().error.toStdString();
            EXPECT_EQ(writing.percent(), 100);
            EXPECT_EQ(writing.pagesWritten(), 4);
        }
        EXPECT_EQ(steps, c.steps);
        QFile stepped(path);
        ASSERT_TRUE(stepped.open(QIODevice::ReadOnly));
        const QByteArray written = stepped.readAll();
        stepped.close();

        const QString once = m_folder.file(QStringLiteral("uma_vez.out"));
        ASSERT_TRUE(c.format == FileFormat::Html ? writeHtml(queue, order, once)
                                                 : writeText(queue, order, once));
        QFile whole(once);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        EXPECT_EQ(written, whole.readAll());
        whole.close();
        QFile::remove(once);

        const QString shown = QString::fromUtf8(written);
        if (c.format == FileFormat::Html) {
            EXPECT_EQ(shown.count(QStringLiteral("data:image/png;base64,")), 1);
            EXPECT_EQ(shown.count(QStringLiteral("class=\"i p0\"")), 4);
            EXPECT_TRUE(shown.contains(QStringLiteral("id=\"Página_4\"")));
            EXPECT_TRUE(shown.contains(QStringLiteral("Página 2 Camisa &amp; Cia")));
            EXPECT_TRUE(shown.endsWith(QStringLiteral("</html>\n")));
        } else {
            EXPECT_EQ(shown.count(u'\f'), 3);
            EXPECT_EQ(shown.count(QStringLiteral("Página 2 Camisa & Cia")), 2);
        }

        // Cancelled halfway (and dropped unfinished): the older file stays, nothing else is left.
        for (const bool dropped : {false, true}) {
            FileWriting writing(c.format, queue, order, path);
            for (int n = 0; n < c.steps / 2; ++n)
                ASSERT_TRUE(writing.step(platform::TimeSlice(std::chrono::milliseconds(0))));
            if (!dropped) {
                writing.cancel();
                EXPECT_TRUE(writing.ended());
                EXPECT_FALSE(writing.status());
                EXPECT_TRUE(writing.status().error.isEmpty());
                EXPECT_FALSE(writing.step(platform::TimeSlice()));
            }
        }
        QFile older(path);
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.readAll(), written);
        const QStringList expected = c.format == FileFormat::Html
            ? QStringList{QStringLiteral("lista.html"), QStringLiteral("logo.png")}
            : QStringList{QStringLiteral("lista.html"), QStringLiteral("lista.txt"),
                          QStringLiteral("logo.png")};
        EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files, QDir::Name), expected);
    }
}

// The pictures an HTML file embeds come from the queue's list of each page's pictures: going
// through them reads no page file, so each page is read once, when it is written. With the
// page files gone, the look through the three pages still goes by and the first page written
// is the one found unreadable.
TEST_F(ReportEngine, anHtmlFileReadsEachPageOnlyWhenItWritesIt)
{
    const QString logo = m_folder.file(QStringLiteral("logo.png"));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(logo));
    const QString stamp = m_folder.file(QStringLiteral("carimbo.png"));
    ASSERT_TRUE(picture.save(stamp));
    PageQueue queue(m_folder.path(), 0);   // every page in its file
    for (int n = 1; n <= 3; ++n) {
        Page page;
        page.number = n;
        page.items.push_back(ImageItem{QRectF(100, 100, 800, 400), logo});
        page.items.push_back(ImageItem{QRectF(100, 600, 800, 400), n == 2 ? stamp : logo});
        ASSERT_TRUE(queue.append(page));
    }
    EXPECT_EQ(queue.pagePictures(0), QStringList{logo});
    EXPECT_EQ(queue.pagePictures(1), (QStringList{logo, stamp}));
    EXPECT_EQ(queue.pagePictures(3), QStringList());
    for (int i = 0; i < queue.size(); ++i)
        ASSERT_TRUE(QFile::remove(queue.pageFile(i)));

    const QString path = m_folder.file(QStringLiteral("lista.html"));
    FileWriting writing(FileFormat::Html, queue, allPages(queue), path);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(writing.step(platform::TimeSlice(std::chrono::milliseconds(0))));
        EXPECT_EQ(writing.percent(), n * 100 / 6);
    }
    EXPECT_FALSE(writing.step(platform::TimeSlice(std::chrono::milliseconds(0))));
    EXPECT_EQ(writing.status().error, QStringLiteral("A página 1 do relatório não pôde ser lida."));
    EXPECT_EQ(writing.pagesWritten(), 0);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A page job sent to a queue of a print service of the test's own counts as printed only when
// the service took it: a queue rejecting jobs (with the service's reason or the one it was
// given), or a job the service refuses although the queue accepts jobs, ends the job failed
// with the reason in Portuguese, the queue named and the service's words after, and the service
// holds no job; a queue accepting jobs, or only paused (it keeps them), takes the pages.
TEST_F(ReportEngine, aPageJobIsPrintedOnlyWhenThePrintServiceTookIt)
{
    test_support::PrivatePrintService service;
    ASSERT_TRUE(service.error().isEmpty()) << service.error().toStdString();
    struct Case {
        const char* queue;
        QStringList setUp;   // an admin command and its arguments, the queue last
        QString error;       // empty: printed
    };
    const QString rejecting =
        QStringLiteral("A fila \"%1\" não está aceitando trabalhos de impressão. "
                       "(Texto do sistema: %2)");
    const Case cases[] = {
        {"aceita", {}, {}},
        {"pausada", {QStringLiteral("cupsdisable")}, {}},
        {"recusa", {QStringLiteral("cupsreject")},
         rejecting.arg(QStringLiteral("recusa"), QStringLiteral("Rejecting Jobs"))},
        {"sem_rolo",
         {QStringLiteral("cupsreject"), QStringLiteral("-r"), QStringLiteral("Sem etiquetas")},
         rejecting.arg(QStringLiteral("sem_rolo"), QStringLiteral("Sem etiquetas"))},
        // The queue accepts jobs, but from no user of this computer: the job itself is refused.
        {"proibida", {QStringLiteral("lpadmin"), QStringLiteral("-u"), QStringLiteral("allow:ninguem"),
                      QStringLiteral("-p")},
         QStringLiteral("O serviço de impressão não permitiu que este usuário imprima na fila "
                        "\"proibida\". (Texto do sistema: Not allowed to print.)")},
    };
    PageQueue pages(m_folder.path());
    PageComposer composer(listLayout(), pages, {Day, Time});
    printList(composer, 50);
    ASSERT_EQ(pages.size(), 2);
    for (const Case& c : cases) {
        const QString queue = QString::fromLatin1(c.queue);
        SCOPED_TRACE(c.queue);
        ASSERT_EQ(service.addQueue(queue), QString());
        if (!c.setUp.isEmpty()) {
            ASSERT_EQ(service.admin(c.setUp.front(), c.setUp.mid(1) << queue), QString());
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue);
        ASSERT_EQ(printer.printerName(), queue);
        const OutputStatus status = printPages(printer, pages, allPages(pages), "Listagem");
        const QList<QByteArray> jobs = service.jobDocuments(queue);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(status.ok) << status.error.toStdString();
            ASSERT_EQ(jobs.size(), 1);
            EXPECT_TRUE(jobs.front().startsWith("%PDF"));
            const QString document = m_folder.file(queue + QStringLiteral(".pdf"));
            QFile file(document);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(jobs.front());
            file.close();
            if (!toolPath("pdftotext").isEmpty()) {
                EXPECT_EQ(pdfPages(document).size(), std::size_t{2});
            }
        } else {
            EXPECT_FALSE(status.ok);
            EXPECT_EQ(status.error.toStdString(), c.error.toStdString());
            EXPECT_TRUE(jobs.isEmpty());
        }
    }
}

// A page job stepped a page at a time on a queue of a print service of the test's own: the
// queue is asked before the job begins, so a queue rejecting jobs then is sent nothing (the
// service logs no job created for it); a queue set to reject jobs after the first page was
// painted refuses the job when it is sent, and the job counts as not printed; a queue
// accepting jobs throughout takes one job of both pages.
TEST_F(ReportEngine, aQueueRejectingJobsWhenTheJobBeginsIsSentNothing)
{
    test_support::PrivatePrintService service;
    ASSERT_TRUE(service.error().isEmpty()) << service.error().toStdString();
    struct Case {
        const char* queue;
        bool rejectingAtTheStart;
        bool rejectingAfterTheFirstPage;
        int jobsCreated;   // "Create-Job" requests for the queue, taken or refused
    };
    const Case cases[] = {
        {"recusa_desde_o_inicio", true, false, 0},
        {"recusa_apos_a_primeira", false, true, 1},
        {"aceita", false, false, 1},
    };
    PageQueue pages(m_folder.path());
    PageComposer composer(listLayout(), pages, {Day, Time});
    printList(composer, 50);
    ASSERT_EQ(pages.size(), 2);
    const platform::TimeSlice aPage(std::chrono::milliseconds(0));
    for (const Case& c : cases) {
        const QString queue = QString::fromLatin1(c.queue);
        SCOPED_TRACE(c.queue);
        ASSERT_EQ(service.addQueue(queue), QString());
        if (c.rejectingAtTheStart) {
            ASSERT_EQ(service.admin(QStringLiteral("cupsreject"), {queue}), QString());
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue);
        ASSERT_EQ(printer.printerName(), queue);
        PagePrinting printing(printer, pages, allPages(pages), QStringLiteral("Listagem"));
        const bool more = printing.step(aPage);
        EXPECT_EQ(more, !c.rejectingAtTheStart);
        if (more) {
            if (c.rejectingAfterTheFirstPage) {
                ASSERT_EQ(service.admin(QStringLiteral("cupsreject"), {queue}), QString());
            }
            while (printing.step(aPage)) {
            }
        }
        const bool refused = c.rejectingAtTheStart || c.rejectingAfterTheFirstPage;
        EXPECT_TRUE(printing.ended());
        EXPECT_EQ(printing.status().ok, !refused) << printing.status().error.toStdString();
        if (refused) {
            EXPECT_TRUE(printing.status().error.startsWith(
                QStringLiteral("A fila \"%1\" não está aceitando trabalhos de impressão.")
                    .arg(queue)))
                << printing.status().error.toStdString();
        }
        EXPECT_EQ(service.jobDocuments(queue).size(), refused ? 0 : 1);
        const QStringList created =
            service.accessLog().split(u'\n').filter(QStringLiteral("/printers/%1 ").arg(queue))
                .filter(QStringLiteral("Create-Job"));
        EXPECT_EQ(created.size(), c.jobsCreated) << created.join(u'\n').toStdString();
    }
}
