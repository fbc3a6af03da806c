// Printing and the file outputs of finished pages, all drawn by the one page painter (PDF,
// printer) or written from the same display lists (HTML, text).

#include "platform/report/output/report_outputs.h"

#include "platform/report/output/page_painter.h"
#include "platform/report/output/print_service.h"
#include "platform/report/page_queue.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>

namespace platform::report {

namespace {

// PDFs are painted at 1200 device pixels to the inch, which is 1.2 pixels per mil.
constexpr int PdfResolution = 1200;

OutputStatus failure(const QString& error)
{
    return OutputStatus{false, error};
}

QString writeError(const QString& path, const QString& reason)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString unreadablePage(int index)
{
    // `index` counts from 0, and the message shows it counted from 1.
    return QStringLiteral("A página %1 do relatório não pôde ser lida.").arg(index + 1);
}

// A standard size by its name (A4, Letter), so printers take their own paper for it; any other
// size as it stands.
QPageSize pageSizeOf(const Page& page)
{
    const QSizeF inches(page.width / 1000.0, page.height / 1000.0);
    // A size within Qt's fuzzy tolerance of a standard paper gets that paper's id; otherwise the
    // exact size is kept in inches.
    const QPageSize::PageSizeId id = QPageSize::id(inches, QPageSize::Inch, QPageSize::FuzzyMatch);
    if (id != QPageSize::Custom)
        return QPageSize(id);
    return QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

OutputStatus commit(QSaveFile& file)
{
    // QSaveFile writes to a temporary file, and only commit() replaces `path`. A failed commit
    // leaves the old file in place and reports the file's error string.
    if (!file.commit())
        return failure(writeError(file.fileName(), file.errorString()));
    return {};
}

QString cssColor(std::uint32_t rgb)
{
    // The low 24 bits become six hex digits, zero-padded: 0xFF gives "#0000ff".
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString px(double mils)
{
    // 0.096 pixels per mil is the CSS 96 pixels to the inch: 8500 mils gives "816.00px".
    return QString::number(mils * 0.096, 'f', 2) + QStringLiteral("px");
}

// Runs a stepped output to its end in one go.
OutputStatus runToEnd(PageSteps& output)
{
    // Each step gets a one-hour slice, so a step normally runs to the end. The loop still repeats
    // until step() returns false.
    while (output.step(platform::TimeSlice(std::chrono::hours(1)))) {
    }
    return output.status();
}

} // namespace

PageSteps::~PageSteps() = default;

PagePainter& PageSteps::pagePainter()
{
    // The painter is created on first use and kept for all pages, so its fonts and pictures are
    // reused from page to page.
    if (!m_pagePainter)
        m_pagePainter = std::make_unique<PagePainter>();
    return *m_pagePainter;
}

bool PageSteps::sizeChanges(const Page& page)
{
    const std::pair<double, double> size(page.width, page.height);
    // Returns true only when the page's size differs from the last one seen, and remembers the new
    // size.
    if (m_lastSize == size)
        return false;
    m_lastSize = size;
    return true;
}

int PageSteps::percentOf(std::size_t done, std::size_t total) const
{
    if (total == 0)
        return m_ended ? 100 : 0;
    // The count is widened to 64 bits before the multiplication: 3 pages done of 8 gives 37.
    return int(std::int64_t(done) * 100 / std::int64_t(total));
}

int PageSteps::percent() const
{
    return percentOf(std::size_t(m_next), m_order.size());
}

void PageSteps::fail(const QString& error)
{
    // cancel() leaves a failure with no message, and the line after replaces it with `error`, so
    // the order of the two lines matters.
    cancel();
    m_status = failure(error);
}

PageRef PageSteps::nextPage()
{
    // m_next indexes the order. Its entries are the queue's page indexes, so an order can skip or
    // repeat pages.
    const int index = m_order[std::size_t(m_next)];
    auto page = m_pages.page(index);
    // An unreadable page ends the whole output with a failure. The null page is still returned,
    // and the callers stop on it.
    if (!page)
        fail(unreadablePage(index));
    return page;
}

PdfWriting::PdfWriting(const PageQueue& pages, std::vector<int> order, QString path,
                       PdfInfo info)
    : PageSteps(pages, std::move(order)), m_path(std::move(path)), m_info(std::move(info))
{
}

PdfWriting::~PdfWriting()
{
    if (!m_ended)
        cancel();
}

bool PdfWriting::begin()
{
    // Everything is opened on the first step rather than at construction.
    m_started = true;
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        fail(writeError(m_path, m_file->errorString()));
        return false;
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setResolution(PdfResolution);
    // The title is the given one, else the queue's document name, else a fixed name.
    m_writer->setTitle(!m_info.title.isEmpty()          ? m_info.title
                       : !m_pages.documentName().isEmpty() ? m_pages.documentName()
                                                           : QStringLiteral("QX Report"));
    m_writer->setCreator(m_info.creator);
    // Zero margins make page coordinates start at the paper's corner.
    m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    // The painter is begun only at the first page, after that page's size has been given to the
    // writer.
    m_painter = std::make_unique<QPainter>();
    return true;
}

bool PdfWriting::step(const platform::TimeSlice& slice)
{
    if (m_ended)
        return false;
    if (!m_started && !begin())
        return false;
    // A step always handles at least one page, even with a slice that is already over.
    do {
        if (m_next >= int(m_order.size())) {
            complete();
            return false;
        }
        const auto page = nextPage();
        if (!page)
            return false;
        // The size is set before begin() or newPage(), so it applies to the page about to start.
        if (sizeChanges(*page))
            m_writer->setPageSize(pageSizeOf(*page));
        if (m_next == 0) {
            if (!m_painter->begin(m_writer.get())) {
                fail(writeError(m_path, QStringLiteral("falha ao iniciar o PDF")));
                return false;
            }
        } else {
            m_writer->newPage();
        }
        pagePainter().paint(*m_painter, *page, PdfResolution, PdfResolution);
        ++m_next;
    } while (!slice.over());
    // Checked again so that a step that painted the last page completes at once instead of waiting
    // for another call.
    if (m_next >= int(m_order.size())) {
        complete();
        return false;
    }
    return true;
}

void PdfWriting::complete()
{
    // An empty order still gives a valid document of one blank page.
    if (m_order.empty())
        m_painter->begin(m_writer.get());
    // The painter is ended and the writer destroyed before the commit, so the whole PDF is in the
    // temporary file when it replaces `path`.
    m_painter->end();
    m_painter.reset();
    m_writer.reset();
    m_ended = true;
    m_status = commit(*m_file);
    m_file.reset();
}

void PdfWriting::cancel()
{
    // Only an active painter is ended. The save file is discarded, so no partial PDF ever reaches
    // `path`.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();   // removes the temporary file
    }
    m_ended = true;
    m_status = failure(QString());
}

OutputStatus writePdf(const PageQueue& pages, const std::vector<int>& order, const QString& path,
                      const PdfInfo& info)
{
    PdfWriting writing(pages, order, path, info);
    return runToEnd(writing);
}

namespace {

QString htmlHead(const QString& title, const QString& pictureStyles)
{
    // The head carries the embedded pictures' styles, so it can only be written after every page
    // has been looked through for pictures.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<title>%1</title>\n<style>\n"
               "body{background:#808080;margin:0;padding:8px}\n"
               ".nav{font:10pt Arial;margin:8px auto}\n"
               ".nav a{color:#fff;margin-right:12px}\n"
               ".page{position:relative;background:#fff;margin:0 auto 16px auto;"
               "overflow:hidden}\n"
               ".page svg{position:absolute;left:0;top:0}\n"
               ".t{position:absolute;white-space:pre;line-height:1.2}\n"
               ".i{position:absolute;background-size:100% 100%}\n")
               .arg(title.toHtmlEscaped())
        + pictureStyles + QStringLiteral("</style>\n</head>\n<body>\n");
}

// One page of the HTML file: its links to the other pages and its positioned block. `shown` is
// its number in the file (from 1) and `count` the file's pages.
QString htmlPage(const Page& page, int shown, int count,
                 const QHash<QString, QString>& pictureClass)
{
    QString html;
    // Each page's anchor id uses its shown number, and the navigation links point at these ids.
    html += QStringLiteral("<div class=\"nav\" id=\"Página_%1\">").arg(shown);
    const auto link = [&](int target, const QString& caption) {
        html += QStringLiteral("<a href=\"#Página_%1\">%2</a>").arg(target).arg(caption);
    };
    // The first and last links are always written. The previous link only follows page 1, and the
    // next link only precedes the last page: a one-page file gets only the first two.
    link(1, QStringLiteral("Primeira"));
    if (shown > 1)
        link(shown - 1, QStringLiteral("Anterior"));
    if (shown < count)
        link(shown + 1, QStringLiteral("Próxima"));
    link(count, QStringLiteral("Última"));
    html += QStringLiteral("</div>\n<div class=\"page\" style=\"width:%1;height:%2\">\n")
                .arg(px(page.width), px(page.height));
    // The SVG is sized in CSS pixels, but its viewBox is in mils, so lines, boxes and bars are
    // written in page coordinates and scaled by the browser.
    html += QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">")
                .arg(px(page.width), px(page.height))
                .arg(page.width)
                .arg(page.height);
    // Texts and pictures are collected apart and appended after the SVG, so they are positioned
    // over the drawn shapes.
    QString texts;
    for (const auto& item : page.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            QString style =
                QStringLiteral("left:%1;top:%2;font-family:'%3';font-size:%4pt;color:%5")
                    .arg(px(t->rect.left()), px(t->rect.top()), t->font.family)
                                .arg(t->font.pointSize)
                                .arg(cssColor(t->font.color));
            if (t->font.bold)
                style += QStringLiteral(";font-weight:bold");
            if (t->font.italic)
                style += QStringLiteral(";font-style:italic");
            if (t->font.underline)
                style += QStringLiteral(";text-decoration:underline");
            // A width is given only when the text's rectangle has one. overflow:hidden then cuts a
            // long text at its box, much as the painter cuts at the sides.
            if (t->rect.width() > 0) {
                style += QStringLiteral(";width:%1;overflow:hidden").arg(px(t->rect.width()));
                if (t->align == Align::Right)
                    style += QStringLiteral(";text-align:right");
                else if (t->align == Align::Center)
                    style += QStringLiteral(";text-align:center");
            }
            texts += QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n")
                         .arg(style, t->text.toHtmlEscaped());
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            html += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" "
                                   "stroke=\"%5\" stroke-width=\"%6\"/>")
                        .arg(l->line.x1())
                        .arg(l->line.y1())
                        .arg(l->line.x2())
                        .arg(l->line.y2())
                        .arg(cssColor(l->color))
                        .arg(l->width);
        } else if (const auto* b = std::get_if<BoxItem>(&item)) {
            html += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                   "fill=\"%5\" stroke=\"%6\" stroke-width=\"%7\"/>")
                        .arg(b->rect.x())
                        .arg(b->rect.y())
                        .arg(b->rect.width())
                        .arg(b->rect.height())
                        .arg(b->filled ? cssColor(b->fillColor) : QStringLiteral("none"))
                        .arg(b->penWidth > 0 ? cssColor(b->penColor) : QStringLiteral("none"))
                        .arg(b->penWidth);
        } else if (const auto* bars = std::get_if<BarsItem>(&item)) {
            for (const auto& r : bars->bars) {
                html += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                       "fill=\"%5\" shape-rendering=\"crispEdges\"/>")
                            .arg(r.x())
                            .arg(r.y())
                            .arg(r.width())
                            .arg(r.height())
                            .arg(cssColor(bars->color));
            }
        } else if (const auto* image = std::get_if<ImageItem>(&item)) {
            // A picture whose file did not load has an empty class and is left out.
            const QString cls = pictureClass.value(image->file);
            if (!cls.isEmpty()) {
                texts += QStringLiteral("<div class=\"i %1\" style=\"left:%2;top:%3;width:%4;"
                                        "height:%5\"></div>\n")
                             .arg(cls, px(image->rect.left()), px(image->rect.top()),
                                  px(image->rect.width()), px(image->rect.height()));
            }
        }
    }
    html += QStringLiteral("</svg>\n");
    html += texts;
    html += QStringLiteral("</div>\n");
    return html;
}

} // namespace

FileWriting::FileWriting(FileFormat format, const PageQueue& pages, std::vector<int> order,
                         QString path, QString title)
    : PageSteps(pages, std::move(order)), m_format(format), m_path(std::move(path)),
      m_title(std::move(title))
{
}

FileWriting::~FileWriting()
{
    if (!m_ended)
        cancel();
}

int FileWriting::percent() const
{
    // Progress covers both passes. With 3 distinct pages to look through and 4 in the order, all
    // looked through and one page written gives (3+1)*100/7 = 57.
    return percentOf(m_lookedThrough + std::size_t(m_next),
                     m_toLookThrough.size() + m_order.size());
}

bool FileWriting::begin()
{
    m_started = true;
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        fail(writeError(m_path, m_file->errorString()));
        return false;
    }
    // Text files have no pictures, so their look-through list stays empty.
    if (m_format == FileFormat::Html) {
        // Each page once, in page order, so the pictures' classes follow the pages.
        m_toLookThrough = m_order;
        // Sorting and removing duplicates turns the order {2, 0, 2} into {0, 2}.
        std::sort(m_toLookThrough.begin(), m_toLookThrough.end());
        m_toLookThrough.erase(std::unique(m_toLookThrough.begin(), m_toLookThrough.end()),
                              m_toLookThrough.end());
    }
    return true;
}

// Embeds the pictures of the next page not yet embedded. The queue knows each page's pictures:
// no page is read here, only when it is written.
void FileWriting::lookForPictures()
{
    const QStringList files = m_pages.pagePictures(m_toLookThrough[m_lookedThrough]);
    for (const QString& file : files) {
        // Each file is handled once, whether or not it loaded.
        if (m_pictureClass.contains(file))
            continue;
        const QImage picture(file);
        QString cls;
        if (!picture.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            // Classes are numbered by how many files were already seen, failed ones included, so
            // names are unique but may skip numbers: p0, then p2 after an unreadable second file.
            cls = QStringLiteral("p%1").arg(m_pictureClass.size());
            m_pictureStyles +=
                QStringLiteral(".%1{background-image:url(data:image/png;base64,%2)}\n")
                    .arg(cls, QString::fromLatin1(png.toBase64()));
        }
        m_pictureClass.insert(file, cls);
    }
    ++m_lookedThrough;
}

bool FileWriting::writeHead()
{
    m_headWritten = true;
    if (m_format != FileFormat::Html)
        return true;
    const bool written = put(htmlHead(m_title, m_pictureStyles));
    // The styles are dropped once written, as nothing else needs them.
    m_pictureStyles.clear();
    return written;
}

bool FileWriting::writeNextPage()
{
    const int index = m_order[std::size_t(m_next)];
    // Text pages come from the queue's page text and never go through nextPage(), so the index is
    // checked here.
    if (m_format == FileFormat::Text) {
        if (index < 0 || index >= m_pages.size()) {
            fail(unreadablePage(index));
            return false;
        }
        // Every page after the first starts with a form feed, and each page ends with a newline.
        QString text = m_next > 0 ? QStringLiteral("\f") : QString();
        text += m_pages.pageText(index);
        text += u'\n';
        if (!put(text))
            return false;
    } else {
        const auto page = nextPage();
        if (!page)
            return false;
        // The shown number is the page's place in the order, not its queue index, so a repeated
        // page gets an anchor of its own.
        if (!put(htmlPage(*page, m_next + 1, int(m_order.size()), m_pictureClass)))
            return false;
    }
    ++m_next;
    return true;
}

bool FileWriting::put(const QString& text)
{
    if (m_file->write(text.toUtf8()) < 0) {
        fail(writeError(m_path, m_file->errorString()));
        return false;
    }
    return true;
}

bool FileWriting::step(const platform::TimeSlice& slice)
{
    if (m_ended)
        return false;
    if (!m_started && !begin())
        return false;
    do {
        // Pictures are looked through one page per pass. The continue still tests the slice,
        // because a do-while's continue goes to its condition.
        if (m_lookedThrough < m_toLookThrough.size()) {
            lookForPictures();
            continue;
        }
        if (!m_headWritten && !writeHead())
            return false;
        // With every page written, the loop breaks without testing the slice, and the output
        // completes in this step.
        if (m_next >= int(m_order.size()))
            break;
        if (!writeNextPage())
            return false;
    } while (!slice.over());
    // Work remains, so the caller must step again.
    if (m_lookedThrough < m_toLookThrough.size() || m_next < int(m_order.size()))
        return true;
    complete();
    return false;
}

void FileWriting::complete()
{
    // If writing the head or the closing tags fails, put() has already failed the output, which
    // has ended with that message.
    if (!m_headWritten && !writeHead())
        return;
    if (m_format == FileFormat::Html && !put(QStringLiteral("</body>\n</html>\n")))
        return;
    m_ended = true;
    m_status = commit(*m_file);
    m_file.reset();
}

void FileWriting::cancel()
{
    if (m_file) {
        m_file->cancelWriting();
        // Discarding the save file leaves whatever stood at `path` untouched.
        m_file.reset();   // removes the temporary file
    }
    m_ended = true;
    m_status = failure(QString());
}

OutputStatus writeHtml(const PageQueue& pages, const std::vector<int>& order, const QString& path,
                       const QString& title)
{
    FileWriting writing(FileFormat::Html, pages, order, path, title);
    return runToEnd(writing);
}

OutputStatus writeText(const PageQueue& pages, const std::vector<int>& order, const QString& path)
{
    FileWriting writing(FileFormat::Text, pages, order, path);
    return runToEnd(writing);
}

PagePrinting::PagePrinting(QPrinter& printer, const PageQueue& pages, std::vector<int> order,
                           QString jobTitle)
    : PageSteps(pages, std::move(order)), m_printer(printer), m_jobTitle(std::move(jobTitle))
{
}

PagePrinting::~PagePrinting()
{
    if (!m_ended)
        cancel();
}

bool PagePrinting::step(const platform::TimeSlice& slice)
{
    if (m_ended)
        return false;
    // An empty order ends at once with success, without asking the service and without beginning
    // any job.
    if (m_order.empty()) {
        m_ended = true;
        m_status = {};
        return false;
    }
    do {
        const auto page = nextPage();
        if (!page)
            return false;
        // The size is set before the painter begins, so the first page is printed on its own
        // paper.
        if (sizeChanges(*page))
            m_printer.setPageSize(pageSizeOf(*page));
        if (m_next == 0) {
            // The queue is asked only once, before the first page, because a job once begun is
            // always sent.
            if (!queueTakesJobs())
                return false;
            // Full-page mode measures coordinates from the paper's corner, and each call prints a
            // single copy.
            m_printer.setFullPage(true);
            m_printer.setCopyCount(1);
            if (!m_jobTitle.isEmpty())
                m_printer.setDocName(m_jobTitle);
            m_painter = std::make_unique<QPainter>();
            if (!m_painter->begin(&m_printer)) {
                m_painter.reset();
                // With no printer named, the message tells whether no printer is installed or the
                // print service is out of reach.
                fail(m_printer.printerName().isEmpty()
                         ? QStringLiteral("Não foi possível iniciar a impressão: %1. Escolha a "
                                          "saída PDF para gravar o relatório em um arquivo.")
                               .arg(printServiceReachable()
                                        ? QStringLiteral("nenhuma impressora está instalada "
                                                         "neste computador")
                                        : QStringLiteral("o serviço de impressão (CUPS) não "
                                                         "pôde ser alcançado"))
                         : QStringLiteral("Não foi possível iniciar a impressão em \"%1\".")
                               .arg(m_printer.printerName()));
                return false;
            }
        } else if (!m_printer.newPage()) {
            fail(QStringLiteral("A impressão foi interrompida."));
            return false;
        }
        // The printer's own resolution is used, so page coordinates land in its device pixels.
        const double dpi = m_printer.resolution();
        pagePainter().paint(*m_painter, *page, dpi, dpi);
        ++m_next;
    } while (m_next < int(m_order.size()) && !slice.over());
    if (m_next < int(m_order.size()))
        return true;
    m_ended = true;
    m_status = endJob();
    return false;
}

bool PagePrinting::toQueue() const
{
    // Only native output to a named printer, with no output file, goes to a print queue. Output to
    // a file skips both service checks.
    return m_printer.outputFormat() == QPrinter::NativeFormat
        && m_printer.outputFileName().isEmpty() && !m_printer.printerName().isEmpty();
}

// Qt's print engine sends the job to the print service when the painting ends, whatever
// happened meanwhile: a job once begun cannot be withheld (QPrinter::abort stops nothing on a
// queue). So the queue is asked whether it accepts jobs before the job is begun, and a queue
// rejecting jobs gets none.
bool PagePrinting::queueTakesJobs()
{
    if (!toQueue())
        return true;
    const QString queue = m_printer.printerName();
    if (const ServiceAnswer answer = queueAcceptance(queue); answer.refused) {
        fail(serviceRefusal(queue, answer));
        return false;
    }
    return true;
}

// The service's answer to the job is read after it went, in this thread, where the engine sent
// it: a queue set to reject jobs while the pages were painted refuses it then.
OutputStatus PagePrinting::endJob()
{
    // Ending the painter is what sends the job, and the service's answer is read right after, in
    // the same thread.
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended)
        return failure(QStringLiteral("A impressão não foi concluída."));
    if (toQueue()) {
        if (const ServiceAnswer answer = lastServiceAnswer(); answer.refused)
            return failure(serviceRefusal(m_printer.printerName(), answer));
    }
    return {};
}

void PagePrinting::cancel()
{
    if (m_painter && m_painter->isActive()) {
        // The printer is aborted before the painter ends.
        m_printer.abort();
        m_painter->end();
    }
    m_painter.reset();
    m_ended = true;
    // Like the other outputs, a cancelled print ends with a failure that has no message.
    m_status = failure(QString());
}

OutputStatus printPages(QPrinter& printer, const PageQueue& pages, const std::vector<int>& order,
                        const QString& jobTitle)
{
    PagePrinting printing(printer, pages, order, jobTitle);
    return runToEnd(printing);
}

} // namespace platform::report
