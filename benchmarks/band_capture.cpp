/*
 * Records a report job's band output in memory and replays it through the report engine alone.
 * captureReport drives the job through opening its tables, preparing the order, reading and
 * printing every record, and finishing, all into a BandCapture that keeps each band with its
 * values plus a marker for each page end. layOut feeds that list back to a PageComposer in the
 * same order, turning each marker into endPage.
 */
#include "benchmarks/band_capture.h"

#include "benchmarks/summary.h"
#include "platform/report/page_queue.h"
#include "shell/reporting/report_runner.h"

namespace benchmarks {

using namespace platform::report;

bool BandCapture::printBand(QStringView band, const BandValues& values)
{
    bands.emplace_back(band.toString(), values);
    return true;
}

void BandCapture::endPage()
{
    // An empty name marks the page end, so layOut depends on every real band having a non-empty
    // name.
    bands.emplace_back(QString(), BandValues());
}

CapturedReport captureReport(shell::reporting::ReportJob& job)
{
    using shell::reporting::ReadOutcome;
    CapturedReport out;
    if (!job.openTables())
        die("the report's tables did not open");
    job.recordsToProcess();
    job.openSource();
    if (job.preparesOrder()) {
        // Each call gets a fresh time slice, and the loop repeats until prepare reports done, so
        // the order is complete before the first readNext.
        while (!job.prepare(platform::TimeSlice())) {
        }
    }
    if (job.readNext() != ReadOutcome::Record)
        die("the report found no record");
    out.layout = job.layout();
    ReadOutcome r = ReadOutcome::Record;
    while (r == ReadOutcome::Record) {
        job.printRecord(out.capture);
        r = job.readNext();
    }
    job.finish(out.capture, true);
    job.closeTables();
    return out;
}

int layOut(const CapturedReport& report, PageQueue& queue, RunStamp stamp)
{
    PageComposer composer(report.layout, queue, stamp);
    for (const auto& [band, values] : report.capture.bands) {
        if (band.isEmpty())
            composer.endPage();
        else
            composer.printBand(band, values);
    }
    composer.close();
    return queue.size();
}

} // namespace benchmarks
