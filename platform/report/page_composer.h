#pragma once
// The page composer: lays the bands a report prints out on pages, breaks pages when the body is
// full (never below the bottom margin), draws the page header at the top and the page footer at
// the bottom of every page, and hands each finished page to the run's page queue.

#include "platform/dates/dates.h"
#include "platform/report/band_printer.h"
#include "platform/report/page.h"
#include "platform/report/page_flow.h"
#include "platform/report/report_layout.h"

#include <QString>
#include <QStringView>

#include "platform/picture/picture.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::report {

class PageQueue;

// The text of a page number element: the number through its picture ("n03": "007"); a number
// too wide for the picture is written whole ("1000", "12345") rather than as "###".
QString pageNumberText(int number, QStringView picture);

// The moment a run started, shown by the run date and run time elements of every page.
struct RunStamp {
    DayNumber runDate;
    ClockTime runTime;
};

class PageComposer final : public BandPrinter {
public:
    PageComposer(ReportLayout layout, PageQueue& queue, RunStamp stamp);

    // Lays a group header, detail or group footer band out below the last one, on a new page
    // when it does not fit in what is left of the body (a band taller than the whole body gets
    // a page of its own). A band is as tall as its texts need (bandHeight()). The first band of
    // a page brings the page header, and on the first page the report header. Page and report
    // headers and footers are laid out by the composer itself: asking for one returns false, as
    // does a name the layout does not have. A group header is held until the band below it
    // comes, and goes to the next page with it when both do not fit: a heading never stands
    // alone at the foot of a page.
    bool printBand(QStringView band, const BandValues& values = {}) override;
    void endPage() override;
    int finishedPages() const override { return m_flow.finishedPages(); }

    // Ends the run: the report footer (when the layout has one and anything was printed), then
    // the last page.
    void close();

    // False once a page file could not be written; the queue's errorString() says why. The
    // pages after a failed one are still laid out but not kept.
    bool failed() const { return m_failed; }

    // The layout being printed, so a frame can hide an element or set a picture file before
    // the first band.
    ReportLayout& layout() { return m_layout; }
    const PageGeometry& geometry() const { return m_flow.geometry(); }

private:
    void startPage(const BandValues& values, std::optional<Mils> reportHeaderTop);
    void finishPage();
    void flow(const Band& band, const BandValues& values);
    // Lays the held group headers out, on the next page when they and a band `below` tall do
    // not fit on this one.
    void flushHeaders(Mils below);
    void place(const Band& band, Mils top, const BandValues& values);

    ReportLayout m_layout;
    PageQueue& m_queue;
    RunStamp m_stamp;
    PageFlow m_flow;
    // The pictures of the layout's fields, compiled once each (again when a frame changed one).
    const std::optional<Picture>& compiledPicture(const ReportElement& element);
    std::unordered_map<const ReportElement*, std::pair<QString, std::optional<Picture>>>
        m_pictures;
    Page m_page;
    std::size_t m_itemsOfLastPage = 0;   // room made for the next page's items
    bool m_failed = false;
    int m_started = 0;
    BandValues m_lastValues;
    std::vector<std::pair<const Band*, BandValues>> m_heldHeaders;
};

} // namespace platform::report
