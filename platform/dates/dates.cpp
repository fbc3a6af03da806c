// Calendar arithmetic over day numbers and clock times, with their dd/mm/yyyy and hh:mm texts.
#include "platform/dates/dates.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {

// Days since 1 Jan 1970 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    // Counts years from March, so the leap day falls at the end of a year. January and February
    // belong to the year before, and doy is the day within that March-based year. The era division
    // floors, so years before 0 land in the right 400-year era.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Reverses daysFromCivil. It shifts z onto the same March-based count and splits it into 400-year
// eras. It then takes year, day of year and month, and moves January and February (m <= 2) into
// the next civil year.
constexpr YearMonthDay civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// Day 0 of our count, in days since 1970.
constexpr std::int64_t DayZero = daysFromCivil(1800, 12, 28);

// Compile-time checks keep the header's FirstValidDay and LastValidDay in step with DayZero. If
// either side changes alone, the build stops.
static_assert(daysFromCivil(1801, 1, 1) - DayZero == FirstValidDay.value);
static_assert(daysFromCivil(9999, 12, 31) - DayZero == LastValidDay.value);

constexpr int FirstYear = 1801;
constexpr int LastYear = 9999;

// Indexed by weekday(), so index 0 is Sunday. The texts are UTF-8.
constexpr std::array<std::string_view, 7> WeekdayNames = {
    "Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};

constexpr std::array<std::string_view, 12> MonthNames = {
    "Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
    "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};

constexpr std::int32_t HundredthsPerDay = 24 * 60 * 60 * 100;

// Strips only spaces and tabs, at both ends. A line break stays, so the parse that follows fails.
std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a run of minDigits..maxDigits digits at `pos`, moving `pos` past them.
std::optional<int> readNumber(std::string_view text, std::size_t& pos, int minDigits,
                              int maxDigits)
{
    int value = 0;
    int count = 0;
    while (pos < text.size() && isDigit(text[pos]) && count < maxDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    // A digit right after the run means there are too many digits. With maxDigits 2, "123/" stops
    // at 12 and is refused here, rather than leaving 3 for the separator check.
    if (count < minDigits || (pos < text.size() && isDigit(text[pos])))
        return std::nullopt;
    return value;
}

bool readSeparator(std::string_view text, std::size_t& pos, char separator)
{
    if (pos >= text.size() || text[pos] != separator)
        return false;
    ++pos;
    return true;
}

} // namespace

// 2024 and 2000 are leap years; 1900 is not.
bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::optional<int> lastDayOfMonth(int year, int month)
{
    // These year bounds are what keep dayNumberFromDate and addMonths within 1801..9999.
    if (year < FirstYear || year > LastYear || month < 1 || month > 12)
        return std::nullopt;
    static constexpr std::array<int, 12> Days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : Days[month - 1];
}

std::optional<DayNumber> dayNumberFromDate(int year, int month, int day)
{
    const auto last = lastDayOfMonth(year, month);
    if (!last || day < 1 || day > *last)
        return std::nullopt;
    // The date was checked to lie in 1801..9999, so the result is between FirstValidDay and
    // LastValidDay and fits in 32 bits.
    return DayNumber{static_cast<std::int32_t>(daysFromCivil(year, month, day) - DayZero)};
}

std::optional<DayNumber> dayNumberFromDate(const YearMonthDay& date)
{
    return dayNumberFromDate(date.year, date.month, date.day);
}

std::optional<YearMonthDay> dateFromDayNumber(DayNumber day)
{
    if (!isValidDay(day))
        return std::nullopt;
    return civilFromDays(DayZero + day.value);
}

std::string_view weekdayName(int weekday)
{
    if (weekday < 0 || weekday > 6)
        return {};
    return WeekdayNames[weekday];
}

std::string_view monthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return MonthNames[month - 1];
}

std::optional<DayNumber> addMonths(DayNumber day, int months)
{
    const auto date = dateFromDayNumber(day);
    if (!date)
        return std::nullopt;
    // Counting months from year 0 turns the carry into the year into plain division. For
    // 31/01/2024 + 1, the index is 24289, the year 2024 and the month 2; the day is then cut to 29
    // below.
    const std::int64_t monthIndex = std::int64_t{date->year} * 12 + (date->month - 1) + months;
    const std::int64_t year = monthIndex / 12;
    // Checking the year before taking the remainder also keeps monthIndex positive, so % 12 gives
    // 0..11.
    if (year < FirstYear || year > LastYear)
        return std::nullopt;
    const int month = static_cast<int>(monthIndex % 12) + 1;
    // This cannot be nullopt, because year and month were just checked.
    const int last = *lastDayOfMonth(static_cast<int>(year), month);
    return dayNumberFromDate(static_cast<int>(year), month, date->day < last ? date->day : last);
}

std::optional<DayNumber> parseDate(std::string_view text)
{
    text = trimBlanks(text);
    std::size_t pos = 0;
    // For " 5/3/2024 " the result is day 5, month 3, year 2024. "5/3/24" fails the four-digit
    // year. "31/04/2024" passes the parse but is refused by dayNumberFromDate.
    const auto day = readNumber(text, pos, 1, 2);
    if (!day || !readSeparator(text, pos, '/'))
        return std::nullopt;
    const auto month = readNumber(text, pos, 1, 2);
    if (!month || !readSeparator(text, pos, '/'))
        return std::nullopt;
    const auto year = readNumber(text, pos, 4, 4);
    if (!year || pos != text.size())
        return std::nullopt;
    return dayNumberFromDate(*year, *month, *day);
}

std::string formatDate(DayNumber day)
{
    const auto date = dateFromDayNumber(day);
    if (!date)
        return {};
    // Every valid day has a four-digit year, so the text is ten characters plus the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", date->day, date->month, date->year);
    return buffer;
}

std::optional<ClockTime> clockTimeFromParts(int hour, int minute, int second, int hundredths)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59
        || hundredths < 0 || hundredths > 99)
        return std::nullopt;
    // Adding one keeps 0 free for "no time". 12:30 becomes 4500001, and 23:59:59.99 becomes
    // 8640000.
    return ClockTime{((hour * 60 + minute) * 60 + second) * 100 + hundredths + 1};
}

std::optional<ClockTime> clockTimeFromParts(const TimeOfDay& parts)
{
    return clockTimeFromParts(parts.hour, parts.minute, parts.second, parts.hundredths);
}

std::optional<TimeOfDay> timeOfDay(ClockTime time)
{
    if (!isValidTime(time))
        return std::nullopt;
    // Undoes the +1 of clockTimeFromParts before the value is split into hundredths, seconds,
    // minutes and hours.
    std::int32_t rest = time.value - 1;
    TimeOfDay parts;
    parts.hundredths = rest % 100;
    rest /= 100;
    parts.second = rest % 60;
    rest /= 60;
    parts.minute = rest % 60;
    parts.hour = rest / 60;
    return parts;
}

std::optional<ClockTime> parseTime(std::string_view text)
{
    text = trimBlanks(text);
    std::size_t pos = 0;
    const auto hour = readNumber(text, pos, 1, 2);
    if (!hour || !readSeparator(text, pos, ':'))
        return std::nullopt;
    // Minutes need exactly two digits, so "9:5" is refused while "9:05" gives 09:05:00. An hour of
    // 24 is refused later, by clockTimeFromParts.
    const auto minute = readNumber(text, pos, 2, 2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    if (pos < text.size()) {
        if (!readSeparator(text, pos, ':'))
            return std::nullopt;
        const auto s = readNumber(text, pos, 2, 2);
        if (!s || pos != text.size())
            return std::nullopt;
        second = *s;
    }
    // A parsed time always has 0 hundredths.
    return clockTimeFromParts(*hour, *minute, second, 0);
}

std::string formatTimeHourMinute(ClockTime time)
{
    const auto parts = timeOfDay(time);
    if (!parts)
        return {};
    // "hh:mm" takes 5 characters plus the terminator.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", parts->hour, parts->minute);
    return buffer;
}

std::string formatTimeHourMinuteSecond(ClockTime time)
{
    const auto parts = timeOfDay(time);
    if (!parts)
        return {};
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", parts->hour, parts->minute,
                  parts->second);
    return buffer;
}

LocalDateTime localDateTime(std::chrono::system_clock::time_point instant)
{
    using namespace std::chrono;
    // Flooring to whole seconds, rather than truncating, keeps the fraction in 0..999 ms even
    // before 1970. That gives hundredths of 0..99.
    const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(
        floor<std::chrono::seconds>(instant)));
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto fraction = instant - floor<std::chrono::seconds>(instant);
    const int hundredths = static_cast<int>(duration_cast<milliseconds>(fraction).count() / 10);
    LocalDateTime result;
    // A local date outside 1801..9999 gives day 0, "no date", instead of an error.
    result.day = dayNumberFromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)
                     .value_or(DayNumber{});
    // A leap second (tm_sec 60) is shown as the last hundredth of its minute.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // A part out of range leaves time 0, "no time".
    result.time = clockTimeFromParts(local.tm_hour, local.tm_min, second,
                                     local.tm_sec > 59 ? 99 : hundredths)
                      .value_or(ClockTime{});
    return result;
}

// With the default argument, today() and now() each read the clock on their own. When the two must
// agree, pass the same instant to both.
DayNumber today(std::chrono::system_clock::time_point instant)
{
    return localDateTime(instant).day;
}

ClockTime now(std::chrono::system_clock::time_point instant)
{
    return localDateTime(instant).time;
}

// Ties LastValidTime to the length of a day. Because of the +1 offset, the last hundredth equals
// the count of hundredths per day.
static_assert(HundredthsPerDay == LastValidTime.value);

} // namespace platform
