// The recording band printer: a log of the bands a report printed, with their shown values.

#include "platform/report/recording_target.h"

namespace platform::report {

RecordingTarget::RecordingTarget(const ReportLayout& layout) : m_layout(layout), m_flow(layout) {}

bool RecordingTarget::printBand(QStringView band, const BandValues& values)
{
    const Band* layoutBand = m_layout ? m_layout->band(band) : nullptr;
    if (m_layout) {
        if (!layoutBand || layoutBand->kind == BandKind::PageHeader ||
            layoutBand->kind == BandKind::PageFooter ||
            layoutBand->kind == BandKind::ReportHeader ||
            layoutBand->kind == BandKind::ReportFooter)
            return false;
    }

    RecordedBand recorded;
    recorded.band = layoutBand ? layoutBand->name : band.toString();
    if (m_flow) {
        const PageFlow::Placement at = m_flow->place(*layoutBand);
        if (at.breaksPage)
            pageEnded();
        const auto [first, last] = bandSpan(*layoutBand);
        recorded.box = QRect(m_layout->left + first, at.top, last - first, at.height);
    }
    recorded.page = m_finished + 1;
    QStringList parts;
    for (const auto& [name, value] : values.entries()) {
        QString picture;
        if (layoutBand) {
            for (const auto& e : layoutBand->elements) {
                if (e.kind == ElementKind::Field &&
                    e.text.compare(name, Qt::CaseInsensitive) == 0) {
                    picture = e.picture;
                    break;
                }
            }
        }
        const QString shown = value.format(picture).trimmed();
        recorded.values.emplace_back(name, shown);
        parts << name + u'=' + shown;
    }
    m_log << recorded.band + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    m_bands.push_back(std::move(recorded));
    m_pageHasBands = true;
    return true;
}

void RecordingTarget::endPage()
{
    if (m_flow)
        m_flow->endPage();
    if (m_pageHasBands)
        pageEnded();
}

void RecordingTarget::pageEnded()
{
    ++m_finished;
    m_pageHasBands = false;
    m_log << QStringLiteral("--- page");
}

QStringList RecordingTarget::log() const
{
    return m_log;
}

void RecordingTarget::clear()
{
    m_bands.clear();
    m_log.clear();
    m_finished = 0;
    m_pageHasBands = false;
    if (m_layout)
        m_flow.emplace(*m_layout);
}

} // namespace platform::report
