#pragma once
// A band printer that draws nothing and logs every band with its values as text, so that tests
// of a report's rows, groups and totals compare logs instead of pictures.

#include "platform/report/band_printer.h"
#include "platform/report/report_layout.h"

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
    int page = 1;                 // counted by endPage()
};

class RecordingTarget final : public BandPrinter {
public:
    // Without a layout every band is accepted and values are logged in plain form.
    RecordingTarget() = default;
    explicit RecordingTarget(const ReportLayout& layout);

    bool printBand(QStringView band, const BandValues& values = {}) override;
    void endPage() override;
    int finishedPages() const override { return m_finished; }

    const std::vector<RecordedBand>& bands() const { return m_bands; }
    // One line per band: "BAND: name=value; name=value"; a page end is "--- page".
    QStringList log() const;
    void clear();

private:
    std::optional<ReportLayout> m_layout;
    std::vector<RecordedBand> m_bands;
    QStringList m_log;
    int m_finished = 0;
    bool m_pageHasBands = false;
};

} // namespace platform::report
