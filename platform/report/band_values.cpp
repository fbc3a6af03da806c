// The values a report hands over with each band, and their formatting through display pictures.

#include "platform/report/band_values.h"

#include "platform/picture/picture.h"

namespace platform::report {

// Each factory default-constructs a value, whose variant starts out holding an empty QString, and
// then stores the one alternative it names.
FieldValue FieldValue::text(const QString& text)
{
    FieldValue v;
    v.m_value = text;
    return v;
}

// The number is kept unscaled and formatting applies the places: raw 1250 with 2 places stands for
// 12.50.
FieldValue FieldValue::number(std::int64_t raw, int places)
{
    FieldValue v;
    v.m_value = Number{raw, places};
    return v;
}

FieldValue FieldValue::date(DayNumber day)
{
    FieldValue v;
    v.m_value = day;
    return v;
}

FieldValue FieldValue::time(ClockTime time)
{
    FieldValue v;
    v.m_value = time;
    return v;
}

// Sends the stored alternative to the compiled picture's formatter of the same kind. A picture
// that did not compile falls back to the uncompiled overload below, which supplies the plain
// forms.
QString FieldValue::format(QStringView picture, const std::optional<Picture>& compiled) const
{
    if (!compiled)
        return format(picture);
    if (const auto* text = std::get_if<QString>(&m_value))
        return compiled->formatText(*text);
    if (const auto* n = std::get_if<Number>(&m_value))
        return compiled->formatNumber(n->raw, n->places);
    if (const auto* day = std::get_if<DayNumber>(&m_value))
        return compiled->formatDate(*day);
    return compiled->formatTime(std::get<ClockTime>(m_value));
}

QString FieldValue::format(QStringView picture) const
{
    if (const auto* text = std::get_if<QString>(&m_value))
        return formatPicture(picture, *text);
    if (const auto* n = std::get_if<Number>(&m_value))
        return formatPicture(picture, n->raw, n->places);
    // A date or time without a picture of its own still shows as one, never as its day number.
    const bool plain = !Picture::compile(picture);
    if (const auto* day = std::get_if<DayNumber>(&m_value))
        return formatPicture(plain ? QStringView(u"@D06") : picture, *day);
    return formatPicture(plain ? QStringView(u"@T01") : picture, std::get<ClockTime>(m_value));
}

// Names match without regard to case. Setting "TOTAL" after "Total" replaces the value but keeps
// the first spelling and its place in entries(), so entries() never holds two names that differ
// only in case. Returns *this so calls can be chained.
BandValues& BandValues::set(const QString& name, const FieldValue& value)
{
    for (auto& [n, v] : m_entries) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return *this;
        }
    }
    m_entries.emplace_back(name, value);
    return *this;
}

BandValues& BandValues::setText(const QString& name, const QString& text)
{
    return set(name, FieldValue::text(text));
}

BandValues& BandValues::setNumber(const QString& name, std::int64_t raw, int places)
{
    return set(name, FieldValue::number(raw, places));
}

BandValues& BandValues::setDate(const QString& name, DayNumber day)
{
    return set(name, FieldValue::date(day));
}

BandValues& BandValues::setTime(const QString& name, ClockTime time)
{
    return set(name, FieldValue::time(time));
}

// Two passes: an exact match wins, and otherwise the first entry equal to `name` ignoring case.
// Because set() keeps names unique ignoring case, both passes can only find the same entry.
const FieldValue* BandValues::find(QStringView name) const
{
    // Layouts mostly write a name as the report set it: that is looked for first.
    for (const auto& [n, v] : m_entries) {
        if (name == n)
            return &v;
    }
    for (const auto& [n, v] : m_entries) {
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

} // namespace platform::report
