#pragma once
// Where the flowing bands of a run go: one below the other from the top of the body, and a band
// that would cross the bottom of the body to the top of the next page. The page composer and
// the recording target both place bands through it, so they break pages alike.

#include "platform/report/report_layout.h"

#include <optional>

namespace platform::report {

class PageFlow {
public:
    struct Placement {
        bool opensPage = false;               // no page was open: one opens, header first
        std::optional<Mils> reportHeaderTop;  // that page is the first: its report header
        bool breaksPage = false;              // the page open then was full: it ends and the
                                              // next one opens for the band
        Mils top = 0;                         // from the top of the sheet
        Mils height = 0;                      // bandHeight() of the band
        int page = 1;                         // the page the band is on, from 1
    };

    explicit PageFlow(const ReportLayout& layout);

    // Places a group header, detail, group footer or report footer band below the last one. A
    // band taller than the whole body still gets a page of its own, the only case in which
    // the body's bottom is crossed.
    Placement place(const Band& band);
    // Whether a run of bands `height` tall that must stay together (a group's headers and the
    // first band below them) has to start on the next page: true when the open page already
    // holds body bands and has no room for the whole run, while a fresh page would. The caller
    // then ends the page, and place() opens the next one for the run.
    bool startsNextPage(Mils height) const;
    // Ends the open page. Returns false when no page was open.
    bool endPage();

    bool pageOpen() const { return m_open; }
    int finishedPages() const { return m_finished; }
    const PageGeometry& geometry() const { return m_geometry; }

private:
    PageGeometry m_geometry;
    std::optional<Mils> m_reportHeaderHeight;
    bool m_open = false;
    bool m_used = false;
    bool m_reportHeaderDone = false;
    Mils m_cursor = 0;
    int m_finished = 0;

    void open();
};

} // namespace platform::report
