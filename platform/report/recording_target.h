#pragma once
// A band printer that draws nothing and logs every band with its values as text, so that tests
// of a report's rows, groups and totals compare logs instead of pictures. Given a layout, it
// also places the bands on pages as the page composer does, so tests see where pages end.

#include "platform/report/band_printer.h"
#include "platform/report/page_flow.h"
#include "platform/report/report_layout.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace platform::report {

struct RecordedBand {
    QString band;
    // Each value as the band's field with that name would show it (its picture applied, blanks
    // around cut), or in plain form when the band has no field of that name.
    std::vector<std::pair<QString, QString>> values;
    int page = 1;                 // the page the band is on
    // With a layout: the band's place on its sheet, from the band's left edge plus its first
    // element to its last element's end (a text without a width ends where it starts), and
    // from its top down its bandHeight().
    QRect box;
};

class RecordingTarget final : public BandPrinter {
public:
    // Without a layout every band is accepted, values are logged in plain form and pages end
    // only at endPage().
    RecordingTarget() = default;
    // The layout's bands only, automatic ones (page and report headers and footers) refused as
    // the page composer refuses them; pages also end where the body is full.
    explicit RecordingTarget(const ReportLayout& layout);

    bool printBand(QStringView band, const BandValues& values = {}) override;
    void endPage() override;
    int finishedPages() const override { return m_finished; }

    const std::vector<RecordedBand>& bands() const { return m_bands; }
    // One line per band: "BAND: name=value; name=value"; a page end is "--- page".
    QStringList log() const;
    void clear();

private:
    // A group header logged but not yet placed: its layout band, its entries in m_bands and
    // m_log.
    struct Held {
        const Band* band = nullptr;
        int bandIndex = 0;
        int logIndex = 0;
    };

    void pageEnded();
    // Places the held headers, on the next page when they and a band `below` tall do not fit.
    void placeHeldHeaders(int below);
    // Places a logged band (its line at `logIndex`); true when a page mark went in before it.
    bool place(const Band& band, RecordedBand& recorded, int logIndex);

    std::optional<ReportLayout> m_layout;
    std::optional<PageFlow> m_flow;
    std::vector<RecordedBand> m_bands;
    QStringList m_log;
    int m_finished = 0;
    bool m_pageHasBands = false;
    std::vector<Held> m_held;
};

} // namespace platform::report
