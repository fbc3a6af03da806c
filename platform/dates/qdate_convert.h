#pragma once
// QDate and QTime for day numbers and clock times, for windows and reports that show them.

#include "platform/dates/dates.h"

#include <QDate>
#include <QTime>

#include <optional>

namespace platform {

// An invalid QDate for 0 ("no date") and for a number outside 1801..9999.
inline QDate toQDate(DayNumber day)
{
    const auto date = dateFromDayNumber(day);
    return date ? QDate(date->year, date->month, date->day) : QDate();
}

// Returns nullopt for an invalid QDate and for a date outside 1801..9999.
inline std::optional<DayNumber> fromQDate(const QDate& date)
{
    if (!date.isValid())
        return std::nullopt;
    return dayNumberFromDate(date.year(), date.month(), date.day());
}

// An invalid QTime for 0 ("no time") and for a value outside the day.
inline QTime toQTime(ClockTime time)
{
    const auto parts = timeOfDay(time);
    return parts ? QTime(parts->hour, parts->minute, parts->second, parts->hundredths * 10)
                 : QTime();
}

// Milliseconds are cut to hundredths. Returns nullopt for an invalid QTime.
inline std::optional<ClockTime> fromQTime(const QTime& time)
{
    if (!time.isValid())
        return std::nullopt;
    return clockTimeFromParts(time.hour(), time.minute(), time.second(), time.msec() / 10);
}

} // namespace platform
