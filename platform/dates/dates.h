#pragma once
// Day numbers and clock times as the stored records keep them, and the calendar work done on them.

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Days counted from 28 Dec 1800: day 4 is 1 Jan 1801 and a day number divisible by 7 is a
// Sunday. 0 means "no date".
struct DayNumber {
    std::int32_t value = 0;
    constexpr bool isNull() const { return value == 0; }
    friend constexpr auto operator<=>(const DayNumber&, const DayNumber&) = default;
};

// Hundredths of a second since midnight plus one; 0 means "no time".
struct ClockTime {
    std::int32_t value = 0;
    constexpr bool isNull() const { return value == 0; }
    friend constexpr auto operator<=>(const ClockTime&, const ClockTime&) = default;
};

// ---- Day numbers -------------------------------------------------------------------------------

// The calendar is the proleptic Gregorian one, from 1 Jan 1801 to 31 Dec 9999.
inline constexpr DayNumber FirstValidDay{4};          // 1 Jan 1801
inline constexpr DayNumber LastValidDay{2994626};     // 31 Dec 9999

struct YearMonthDay {
    int year = 0;
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    friend constexpr auto operator<=>(const YearMonthDay&, const YearMonthDay&) = default;
};

bool isLeapYear(int year);

// True for a day from FirstValidDay to LastValidDay; false for 0 ("no date") and anything else.
constexpr bool isValidDay(DayNumber day)
{
    return day.value >= FirstValidDay.value && day.value <= LastValidDay.value;
}

// The day number of a calendar date. Returns nullopt for a date that does not exist
// (31/04, 29/02 of a common year, month 13) or lies outside 1801..9999.
std::optional<DayNumber> dayNumberFromDate(int year, int month, int day);
std::optional<DayNumber> dayNumberFromDate(const YearMonthDay& date);

// The calendar date of a day number; nullopt for 0 and for a number outside the valid range.
std::optional<YearMonthDay> dateFromDayNumber(DayNumber day);

// 0 = Sunday ... 6 = Saturday, the day number modulo 7 taken as non-negative. Defined for any
// value, so a damaged stored date still gives a weekday to show.
constexpr int weekday(DayNumber day)
{
    const int r = day.value % 7;
    return r < 0 ? r + 7 : r;
}

// "Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado" (UTF-8) for weekday 0..6;
// empty for anything else.
std::string_view weekdayName(int weekday);

// "Janeiro" ... "Dezembro" (UTF-8) for month 1..12; empty for anything else.
std::string_view monthName(int month);

// The last day (28..31) of a month; nullopt for a month outside 1..12 or a year outside 1801..9999.
std::optional<int> lastDayOfMonth(int year, int month);

// The same day `months` months later (earlier when negative). A day that the target month does
// not have becomes its last day (31/01 + 1 month = 29/02 in a leap year). Returns nullopt when
// `day` is not valid or the result leaves the valid range.
std::optional<DayNumber> addMonths(DayNumber day, int months);

// Parses "dd/mm/yyyy" (one or two digits for day and month, four for the year, blanks around
// the whole text ignored). Returns nullopt for anything else, including a date that does not
// exist; a blank text is not a date either, so the caller decides what blank means.
std::optional<DayNumber> parseDate(std::string_view text);

// "dd/mm/yyyy" with leading zeros; an empty text for 0 and for a day outside the valid range
// (dates are shown blank when there is none).
std::string formatDate(DayNumber day);

// ---- Clock times -------------------------------------------------------------------------------

struct TimeOfDay {
    int hour = 0;        // 0..23
    int minute = 0;      // 0..59
    int second = 0;      // 0..59
    int hundredths = 0;  // 0..99
    friend constexpr auto operator<=>(const TimeOfDay&, const TimeOfDay&) = default;
};

// Midnight is 1; the last hundredth of the day 8640000.
inline constexpr ClockTime FirstValidTime{1};
inline constexpr ClockTime LastValidTime{8640000};

constexpr bool isValidTime(ClockTime time)
{
    return time.value >= FirstValidTime.value && time.value <= LastValidTime.value;
}

// Returns nullopt when any part is out of its range.
std::optional<ClockTime> clockTimeFromParts(int hour, int minute, int second = 0,
                                            int hundredths = 0);
std::optional<ClockTime> clockTimeFromParts(const TimeOfDay& parts);

// Returns nullopt for 0 ("no time") and for a value outside the day.
std::optional<TimeOfDay> timeOfDay(ClockTime time);

// Parses "hh:mm" or "hh:mm:ss" (one or two digits for the hour, two for minutes and seconds,
// 24-hour clock, blanks around the text ignored). Returns nullopt for anything else.
std::optional<ClockTime> parseTime(std::string_view text);

// "hh:mm" and "hh:mm:ss" with leading zeros; empty for 0 and for an invalid value.
std::string formatTimeHourMinute(ClockTime time);
std::string formatTimeHourMinuteSecond(ClockTime time);

// ---- Today and now -----------------------------------------------------------------------------

struct LocalDateTime {
    DayNumber day;
    ClockTime time;
};

// The local date and time (the time zone of the process) of an instant. Callers that need a
// fixed "now" (tests, a run that must show one date throughout) pass the instant themselves.
LocalDateTime localDateTime(std::chrono::system_clock::time_point instant);

DayNumber today(std::chrono::system_clock::time_point instant = std::chrono::system_clock::now());
ClockTime now(std::chrono::system_clock::time_point instant = std::chrono::system_clock::now());

} // namespace platform
