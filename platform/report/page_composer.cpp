// The page composer. Where each band goes and when a page ends is the page flow's decision; the
// composer draws: the page header when a page opens, the band, and the page footer when a page
// ends, after which the page goes to the queue. endPage() and close() end the open page. Group
// headers wait for the band below them, so that they move to the next page together.

#include "platform/report/page_composer.h"

#include "platform/report/barcode.h"
#include "platform/report/page_queue.h"

#include <algorithm>

namespace platform::report {

QString pageNumberText(int number, QStringView picture)
{
    const QString text = FieldValue::number(number).format(picture);
    // A number wider than the picture would show as "###": the page number takes the digits it
    // needs instead, from the same place. One that fits keeps the picture's look ("007").
    if (text.contains(u'#'))
        return QString::number(number);
    return text;
}

PageComposer::PageComposer(ReportLayout layout, PageQueue& queue, RunStamp stamp)
    : m_layout(std::move(layout)), m_queue(queue), m_stamp(stamp), m_flow(m_layout)
{
}

bool PageComposer::printBand(QStringView name, const BandValues& values)
{
    const Band* band = m_layout.band(name);
    if (!band || band->kind == BandKind::PageHeader || band->kind == BandKind::PageFooter ||
        band->kind == BandKind::ReportHeader || band->kind == BandKind::ReportFooter)
        return false;
    if (band->kind == BandKind::GroupHeader) {
        m_heldHeaders.emplace_back(band, values);
        return true;
    }
    flushHeaders(bandHeight(*band));
    flow(*band, values);
    return true;
}

void PageComposer::endPage()
{
    flushHeaders(0);
    if (m_flow.endPage())
        finishPage();
}

void PageComposer::flushHeaders(Mils below)
{
    if (m_heldHeaders.empty())
        return;
    Mils height = below;
    for (const auto& [band, values] : m_heldHeaders)
        height += bandHeight(*band);
    if (m_flow.startsNextPage(height) && m_flow.endPage())
        finishPage();
    const auto held = std::move(m_heldHeaders);
    m_heldHeaders.clear();
    for (const auto& [band, values] : held)
        flow(*band, values);
}

void PageComposer::close()
{
    flushHeaders(0);
    if (m_flow.pageOpen() || m_flow.finishedPages() > 0) {
        if (const Band* footer = m_layout.firstOf(BandKind::ReportFooter))
            flow(*footer, m_lastValues);
    }
    endPage();
}

void PageComposer::flow(const Band& band, const BandValues& values)
{
    const PageFlow::Placement at = m_flow.place(band);
    if (at.opensPage)
        startPage(values, at.reportHeaderTop);
    if (at.breaksPage) {
        finishPage();
        startPage(values, std::nullopt);
    }
    place(band, at.top, values);
    m_lastValues = values;
}

void PageComposer::startPage(const BandValues& values, std::optional<Mils> reportHeaderTop)
{
    m_page = Page{};
    m_page.items.reserve(m_itemsOfLastPage);
    m_page.number = ++m_started;
    m_page.width = m_layout.paper.width;
    m_page.height = m_layout.paper.height;
    if (const Band* header = m_layout.firstOf(BandKind::PageHeader))
        place(*header, m_layout.headerTop, values);
    if (reportHeaderTop) {
        if (const Band* reportHeader = m_layout.firstOf(BandKind::ReportHeader))
            place(*reportHeader, *reportHeaderTop, values);
    }
}

void PageComposer::finishPage()
{
    if (const Band* footer = m_layout.firstOf(BandKind::PageFooter))
        place(*footer, m_flow.geometry().footerTop, m_lastValues);
    m_page.text = m_page.plainText();
    m_itemsOfLastPage = m_page.items.size();
    if (!m_failed && !m_queue.append(std::move(m_page)))
        m_failed = true;
    m_page = Page{};
}

const std::optional<Picture>& PageComposer::compiledPicture(const ReportElement& element)
{
    auto& [text, compiled] = m_pictures[&element];
    // A new entry holds no text: an empty picture, which compiles to nothing, is right as it is.
    if (text != element.picture) {
        text = element.picture;
        compiled = Picture::compile(text);
    }
    return compiled;
}

void PageComposer::place(const Band& band, Mils top, const BandValues& values)
{
    const double left = m_layout.left;
    for (const auto& e : band.elements) {
        if (e.hidden)
            continue;
        const QRectF rect(left + e.x, top + e.y, e.width, e.height);
        const auto addText = [&](const QString& text) {
            // A text of blanks draws nothing: it is left out (looked at without a copy).
            if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); }))
                m_page.items.emplace_back(TextItem{rect, text, e.font, e.align});
        };
        switch (e.kind) {
        case ElementKind::Text:
            addText(e.text);
            break;
        case ElementKind::Field:
            if (const FieldValue* v = values.find(e.text))
                addText(v->format(e.picture, compiledPicture(e)));
            break;
        case ElementKind::PageNumber:
            addText(pageNumberText(m_page.number, e.picture));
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
