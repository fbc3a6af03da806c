#pragma once
// What a report prints through: one band at a time with its values, and page ends. The page
// composer lays the bands out on pages; the recording target only logs them, so a report's
// grouping and totals can be checked without drawing anything.

#include "platform/report/band_values.h"

#include <QStringView>

namespace platform::report {

class BandPrinter {
public:
    virtual ~BandPrinter() = default;
    // Prints the band named `band` with `values`. Returns false, printing nothing, when the
    // layout has no such band.
    virtual bool printBand(QStringView band, const BandValues& values = {}) = 0;
    // Ends the current page: the next band starts a new one. Nothing happens on a page that
    // holds no band yet.
    virtual void endPage() = 0;
    // Pages finished so far.
    virtual int finishedPages() const = 0;
};

} // namespace platform::report
