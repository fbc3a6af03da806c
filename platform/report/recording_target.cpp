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
    if (m_flow && layoutBand->kind != BandKind::GroupHeader)
        placeHeldHeaders(bandHeight(*layoutBand));
    m_log << recorded.band + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    m_bands.push_back(std::move(recorded));
    if (m_flow) {
        // A group header is logged at once but placed with the band below it, as the page
        // composer places it.
        if (layoutBand->kind == BandKind::GroupHeader) {
            m_held.push_back({layoutBand, int(m_bands.size()) - 1, int(m_log.size()) - 1});
            return true;
        }
        place(*layoutBand, m_bands.back(), int(m_log.size()) - 1);
    }
    m_pageHasBands = true;
    return true;
}

void RecordingTarget::placeHeldHeaders(int below)
{
    if (m_held.empty())
        return;
    Mils height = below;
    for (const Held& h : m_held)
        height += bandHeight(*h.band);
    int shift = 0;   // page marks put in before the held lines so far
    if (m_flow->startsNextPage(height)) {
        shift = 1;
        m_flow->endPage();
        // The page ended before the held headers: its mark goes before them in the log.
        ++m_finished;
        m_pageHasBands = false;
        m_log.insert(m_held.front().logIndex, QStringLiteral("--- page"));
        for (std::size_t i = 0; i < m_held.size(); ++i)
            m_bands[std::size_t(m_held[i].bandIndex)].page = m_finished + 1;
    }
    const auto held = std::move(m_held);
    m_held.clear();
    for (const Held& h : held)
        shift += place(*h.band, m_bands[std::size_t(h.bandIndex)], h.logIndex + shift) ? 1 : 0;
    m_pageHasBands = true;
}

bool RecordingTarget::place(const Band& band, RecordedBand& recorded, int logIndex)
{
    const PageFlow::Placement at = m_flow->place(band);
    if (at.breaksPage) {
        // The page ended just before this band: its mark goes before the band's line.
        ++m_finished;
        m_pageHasBands = false;
        m_log.insert(logIndex, QStringLiteral("--- page"));
    }
    const auto [first, last] = bandSpan(band);
    recorded.box = QRect(m_layout->left + first, at.top, last - first, at.height);
    recorded.page = m_finished + 1;
    return at.breaksPage;
}

void RecordingTarget::endPage()
{
    if (m_flow) {
        placeHeldHeaders(0);
        m_flow->endPage();
    }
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
    m_held.clear();
    if (m_layout)
        m_flow.emplace(*m_layout);
}

} // namespace platform::report
