// The flow of bands down the body of the pages. States: no page open (before the first band and
// after each page end), a page open with only its headers, a page open with body bands. place()
// opens a page when none is open and, when the band does not fit what is left of the body, ends
// the page and opens the next one for it; endPage() ends the open page.

#include "platform/report/page_flow.h"

namespace platform::report {

PageFlow::PageFlow(const ReportLayout& layout) : m_geometry(pageGeometry(layout))
{
    if (const Band* reportHeader = layout.firstOf(BandKind::ReportHeader))
        m_reportHeaderHeight = bandHeight(*reportHeader);
}

PageFlow::Placement PageFlow::place(const Band& band)
{
    Placement at;
    at.height = bandHeight(band);
    if (!m_open) {
        at.opensPage = true;
        if (!m_reportHeaderDone && m_reportHeaderHeight)
            at.reportHeaderTop = m_geometry.bodyTop;
        open();
    }
    if (m_used && m_cursor + at.height > m_geometry.bodyBottom) {
        endPage();
        open();
        at.breaksPage = true;
    }
    at.top = m_cursor;
    at.page = m_finished + 1;
    m_cursor += at.height;
    m_used = true;
    return at;
}

bool PageFlow::startsNextPage(Mils height) const
{
    return m_open && m_used && m_cursor + height > m_geometry.bodyBottom
        && m_geometry.bodyTop + height <= m_geometry.bodyBottom;
}

void PageFlow::open()
{
    m_open = true;
    m_used = false;
    m_cursor = m_geometry.bodyTop;
    if (!m_reportHeaderDone) {
        m_reportHeaderDone = true;
        if (m_reportHeaderHeight) {
            m_cursor += *m_reportHeaderHeight;
            m_used = true;
        }
    }
}

bool PageFlow::endPage()
{
    if (!m_open)
        return false;
    m_open = false;
    ++m_finished;
    return true;
}

} // namespace platform::report
