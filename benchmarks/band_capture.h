#pragma once
// A report's bands as its job prints them from the files, kept so the report engine alone can
// lay the same pages out again: the engine's side of the report benchmarks.

#include "platform/report/band_printer.h"
#include "platform/report/band_values.h"
#include "platform/report/page_composer.h"
#include "platform/report/report_layout.h"

#include <QString>

#include <utility>
#include <vector>

namespace shell::reporting {
class ReportJob;
}

namespace benchmarks {

// The bands in the order printed; an empty name stands for an end of page.
class BandCapture final : public platform::report::BandPrinter {
public:
    std::vector<std::pair<QString, platform::report::BandValues>> bands;
    bool printBand(QStringView band, const platform::report::BandValues& values) override;
    void endPage() override;
    int finishedPages() const override { return 0; }
};

struct CapturedReport {
    platform::report::ReportLayout layout;
    BandCapture capture;
};

// Runs `job` over its records (tables opened, order prepared, every record read and printed,
// the groups finished, tables closed) and keeps its layout and bands; stops the run when it
// finds no record.
CapturedReport captureReport(shell::reporting::ReportJob& job);

// The captured bands laid out by the engine into `queue`; returns the pages made.
int layOut(const CapturedReport& report, platform::report::PageQueue& queue,
           platform::report::RunStamp stamp);

} // namespace benchmarks
