// The page composer. A page goes through three states: none open (before the first band and
// after each page end), open with only its page header, and open with body bands. printBand()
// opens a page when none is open and finishes it first when the band does not fit; endPage()
// and close() finish the open page, which then gets its footer and goes to the queue.

#include "platform/report/page_composer.h"

#include "platform/report/barcode.h"
#include "platform/report/page_queue.h"

#include <algorithm>

namespace platform::report {

PageComposer::PageComposer(ReportLayout layout, PageQueue& queue, RunStamp stamp)
    : m_layout(std::move(layout)), m_queue(queue), m_stamp(stamp)
{
}

bool PageComposer::printBand(QStringView name, const BandValues& values)
{
    const Band* band = m_layout.band(name);
    if (!band || band->kind == BandKind::PageHeader || band->kind == BandKind::PageFooter ||
        band->kind == BandKind::ReportHeader || band->kind == BandKind::ReportFooter)
        return false;
    flow(*band, values);
    return true;
}

void PageComposer::endPage()
{
    if (m_pageOpen)
        finishPage();
}

void PageComposer::close()
{
    if (m_pageOpen || m_finished > 0) {
        if (const Band* footer = m_layout.firstOf(BandKind::ReportFooter))
            flow(*footer, m_lastValues);
    }
    endPage();
}

void PageComposer::flow(const Band& band, const BandValues& values)
{
    const Mils bottom = std::min(m_layout.bodyBottom, m_layout.footerTop);
    if (!m_pageOpen)
        startPage(values);
    if (m_bodyUsed && m_cursor + band.height > bottom) {
        finishPage();
        startPage(values);
    }
    place(band, m_cursor, values);
    m_cursor += band.height;
    m_bodyUsed = true;
    m_lastValues = values;
}

void PageComposer::startPage(const BandValues& values)
{
    m_page = Page{};
    m_page.number = m_finished + 1;
    m_page.width = m_layout.pageWidth;
    m_page.height = m_layout.pageHeight;
    m_pageOpen = true;
    m_bodyUsed = false;
    m_cursor = m_layout.bodyTop;
    if (const Band* header = m_layout.firstOf(BandKind::PageHeader))
        place(*header, m_layout.headerTop, values);
    if (!m_reportHeaderDone) {
        m_reportHeaderDone = true;
        if (const Band* reportHeader = m_layout.firstOf(BandKind::ReportHeader)) {
            place(*reportHeader, m_cursor, values);
            m_cursor += reportHeader->height;
            m_bodyUsed = true;
        }
    }
}

void PageComposer::finishPage()
{
    if (const Band* footer = m_layout.firstOf(BandKind::PageFooter))
        place(*footer, m_layout.footerTop, m_lastValues);
    m_page.text = m_page.plainText();
    if (!m_failed && !m_queue.append(m_page))
        m_failed = true;
    ++m_finished;
    m_pageOpen = false;
}

void PageComposer::place(const Band& band, Mils top, const BandValues& values)
{
    const double left = m_layout.left;
    for (const auto& e : band.elements) {
        if (e.hidden)
            continue;
        const QRectF rect(left + e.x, top + e.y, e.width, e.height);
        const auto addText = [&](const QString& text) {
            if (!text.trimmed().isEmpty())
                m_page.items.emplace_back(TextItem{rect, text, e.font, e.align});
        };
        switch (e.kind) {
        case ElementKind::Text:
            addText(e.text);
            break;
        case ElementKind::Field:
            if (const FieldValue* v = values.find(e.text))
                addText(v->format(e.picture));
            break;
        case ElementKind::PageNumber:
            addText(FieldValue::number(m_page.number).format(e.picture));
            break;
        case ElementKind::RunDate:
            addText(FieldValue::date(m_stamp.runDate).format(e.picture));
            break;
        case ElementKind::RunTime:
            addText(FieldValue::time(m_stamp.runTime).format(e.picture));
            break;
        case ElementKind::Line:
            m_page.items.emplace_back(LineItem{QLineF(rect.topLeft(), rect.bottomRight()),
                                               double(e.penWidth), e.penColor});
            break;
        case ElementKind::Box:
            m_page.items.emplace_back(
                BoxItem{rect, double(e.penWidth), e.penColor, e.filled, e.fillColor});
            break;
        case ElementKind::Image:
            if (!e.text.isEmpty())
                m_page.items.emplace_back(ImageItem{rect, e.text});
            break;
        case ElementKind::Barcode:
            if (const FieldValue* v = values.find(e.text)) {
                if (auto bars = interleaved2of5Bars(v->format(e.picture).trimmed(), rect))
                    m_page.items.emplace_back(BarsItem{std::move(*bars), e.penColor});
            }
            break;
        }
    }
}

} // namespace platform::report
