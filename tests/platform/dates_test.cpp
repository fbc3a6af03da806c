// Day numbers, clock times and their texts.
#include "platform/dates/dates.h"
#include "platform/dates/qdate_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using platform::ClockTime;
using platform::DayNumber;
using platform::YearMonthDay;

TEST(Dates, knownDatesHaveTheirDayNumbers)
{
    // Each case ties a date to its day number and weekday, where the weekday is the day number's
    // remainder by 7 with 0 for Sunday: 81517 = 7 × 11645 + 2 gives 2, a Tuesday.
    struct Case { YearMonthDay date; std::int32_t day; int weekday; };
    const Case cases[] = {
        {{1801, 1, 1}, 4, 4},          // a Thursday, the first day of the calendar
        {{1801, 1, 4}, 7, 0},          // the first Sunday
        {{1900, 3, 1}, 36222, 4},      // right after the 1900 non-leap February
        {{1970, 1, 1}, 61730, 4},
        {{2000, 2, 29}, 72746, 2},
        {{2024, 2, 29}, 81512, 4},
        {{2024, 3, 5}, 81517, 2},      // Terça, 05/03/2024
        {{9999, 12, 31}, 2994626, 5},
    };
    // Every case is checked both ways: the date gives the day number, the number gives the
    // weekday, and the number gives back the same date, so the two conversions cannot drift apart.
    for (const auto& c : cases) {
        const auto day = platform::dayNumberFromDate(c.date);
        // ASSERT ends the test when the date is refused, before the empty optional is dereferenced
        // on the following lines.
        ASSERT_TRUE(day) << c.date.year << "-" << c.date.month << "-" << c.date.day;
        EXPECT_EQ(day->value, c.day) << c.date.year << "-" << c.date.month;
        EXPECT_EQ(platform::weekday(*day), c.weekday) << c.day;
        EXPECT_EQ(platform::dateFromDayNumber(*day), c.date) << c.day;
    }
}

TEST(Dates, refusesDatesThatDoNotExistOrLieOutsideTheCalendar)
{
    // Refused here: the last days of 1800 and a year past 9999, 29 February in 2023 and in 1900
    // (divisible by 100 but not 400), 31 April, month 0 or 13, and day 0 or 32.
    const YearMonthDay bad[] = {{1800, 12, 31}, {1800, 12, 28}, {10000, 1, 1}, {2023, 2, 29},
                                {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 10},
                                {2024, 1, 0}, {2024, 1, 32}};
    for (const auto& d : bad)
        EXPECT_FALSE(platform::dayNumberFromDate(d)) << d.year << "-" << d.month << "-" << d.day;

    // 0 is "no date"; 1..3 are the last days of 1800, outside the calendar.
    for (const std::int32_t n : {0, 1, 3, -7, 2994627}) {
        // Since 9999-12-31 is day 2994626, the value 2994627 is one past the calendar's end, and
        // -7 is a negative value that no valid day can have.
        EXPECT_FALSE(platform::dateFromDayNumber(DayNumber{n})) << n;
        // A day number with no date formats as empty text rather than as some made-up date.
        EXPECT_EQ(platform::formatDate(DayNumber{n}), "") << n;
    }
}

TEST(Dates, everyDayRoundTripsThroughDateAndText)
{
    // Every day of 1801..2100 and the last years of the calendar: the date gives back the day
    // number, days follow one another without gaps, and the text parses back.
    auto check = [](std::int32_t from, std::int32_t to) {
        // The first day's date seeds the comparison, and each later day must follow its
        // predecessor by exactly one calendar day.
        auto previous = platform::dateFromDayNumber(DayNumber{from});
        ASSERT_TRUE(previous);
        for (std::int32_t n = from + 1; n <= to; ++n) {
            const auto date = platform::dateFromDayNumber(DayNumber{n});
            ASSERT_TRUE(date) << n;
            // Converting the date back must give the same number, so the two conversions stay
            // inverses over the whole stretch.
            ASSERT_EQ(platform::dayNumberFromDate(*date), DayNumber{n});
            const bool nextDay = date->day == previous->day + 1 && date->month == previous->month;
            // A change of month is allowed only from the month's last day to day 1 of the next
            // month, or from 31 December to 1 January of the next year; together with nextDay this
            // rules out both gaps and repeated dates.
            const bool nextMonth = date->day == 1
                && previous->day == platform::lastDayOfMonth(previous->year, previous->month)
                && (date->month == previous->month + 1
                    || (date->month == 1 && previous->month == 12
                        && date->year == previous->year + 1));
            ASSERT_TRUE(nextDay || nextMonth) << n;
            // The dd/mm/yyyy text that formatDate writes must be accepted by parseDate and give
            // the same day number.
            ASSERT_EQ(platform::parseDate(platform::formatDate(DayNumber{n})), DayNumber{n});
            previous = date;
        }
    };
    // The stretch from 1801 through 2100 includes the non-leap 1900 and the leap 2000; the second
    // stretch runs from 9990 to the last valid day. The dereferences assume dayNumberFromDate
    // accepts these dates.
    check(platform::FirstValidDay.value, platform::dayNumberFromDate(2100, 12, 31)->value);
    check(platform::dayNumberFromDate(9990, 1, 1)->value, platform::LastValidDay.value);
}

TEST(Dates, sundaysAreTheDayNumbersDivisibleBySeven)
{
    // weekdayName takes the weekday index, with 0 for Domingo: 81515 mod 7 = 0, 81520 mod 7 = 5
    // (Sexta) and 81521 mod 7 = 6 (Sábado).
    EXPECT_EQ(platform::weekdayName(platform::weekday(DayNumber{81515})), "Domingo"); // 03/03/2024
    EXPECT_EQ(platform::weekdayName(platform::weekday(DayNumber{81517})), "Terça");
    EXPECT_EQ(platform::weekdayName(platform::weekday(DayNumber{81520})), "Sexta");
    EXPECT_EQ(platform::weekdayName(platform::weekday(DayNumber{81521})), "Sábado");
    // A damaged negative value still gives a weekday instead of a negative index.
    EXPECT_EQ(platform::weekday(DayNumber{-1}), 6);
    // A plain C++ % keeps the sign, so -1 % 7 would be -1. Expecting 6 for -1 and 0 for -7
    // requires the remainder to be brought into 0..6.
    EXPECT_EQ(platform::weekday(DayNumber{-7}), 0);
    // An index outside 0..6 gives an empty name rather than reading past the list of names.
    EXPECT_EQ(platform::weekdayName(7), "");
}

TEST(Dates, monthNamesAndLastDays)
{
    // Months count from 1, and the numbers 0 and 13 give empty names.
    EXPECT_EQ(platform::monthName(1), "Janeiro");
    EXPECT_EQ(platform::monthName(3), "Março");
    EXPECT_EQ(platform::monthName(8), "Agosto");
    EXPECT_EQ(platform::monthName(9), "Setembro");
    EXPECT_EQ(platform::monthName(12), "Dezembro");
    EXPECT_EQ(platform::monthName(0), "");
    EXPECT_EQ(platform::monthName(13), "");

    // last is empty when the month is outside 1..12 or the year is outside the calendar, as for
    // 1800.
    struct Case { int year; int month; std::optional<int> last; };
    const Case cases[] = {{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2000, 2, 29},
                          {2024, 4, 30}, {2024, 12, 31}, {2024, 13, std::nullopt},
                          {2024, 0, std::nullopt}, {1800, 1, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::lastDayOfMonth(c.year, c.month), c.last) << c.year << "/" << c.month;
}

TEST(Dates, addMonthsKeepsTheDayOrTakesTheLastOfTheMonth)
{
    // A null to means that addMonths must refuse the move.
    struct Case { const char* from; int months; const char* to; };
    // The day is kept when the target month has it and otherwise becomes that month's last day.
    // For example, 31/01/2024 plus 1 gives 29/02/2024, and 29/02/2024 plus 12 gives 28/02/2025.
    // Going -25 months from January 2024 reaches December 2021, and moving past December 9999 or
    // before January 1801 is refused.
    const Case cases[] = {
        {"31/01/2024", 1, "29/02/2024"}, {"31/01/2023", 1, "28/02/2023"},
        {"15/11/2023", 3, "15/02/2024"}, {"31/03/2024", -1, "29/02/2024"},
        {"10/01/2024", -1, "10/12/2023"}, {"10/01/2024", -25, "10/12/2021"},
        {"29/02/2024", 12, "28/02/2025"}, {"05/05/2024", 0, "05/05/2024"},
        {"15/12/9999", 1, nullptr}, {"15/01/1801", -1, nullptr},
    };
    for (const auto& c : cases) {
        // parseDate is dereferenced, so every from text in the table must be a valid date.
        const auto result = platform::addMonths(*platform::parseDate(c.from), c.months);
        // A refused result is shown as "-" so that a mismatch names what came back.
        if (c.to)
            EXPECT_EQ(result ? platform::formatDate(*result) : "-", c.to) << c.from;
        else
            EXPECT_FALSE(result) << c.from;
    }
    // Day number 0 means no date, so there is no month to add to.
    EXPECT_FALSE(platform::addMonths(DayNumber{0}, 1));
}

TEST(Dates, parsesTypedDatesAndRefusesAnythingElse)
{
    struct Case { const char* text; std::optional<std::int32_t> day; };
    // The accepted forms are one-digit days and months and surrounding blanks. Refused are a
    // two-digit year, impossible dates, other separators, trailing text, a three-digit day, a
    // five-digit year, a sign, an empty field, and a time after the date.
    const Case cases[] = {
        {"05/03/2024", 81517}, {"5/3/2024", 81517}, {" 05/03/2024 ", 81517},
        {"01/01/1801", 4}, {"31/12/9999", 2994626},
        {"", std::nullopt}, {"  ", std::nullopt}, {"05/03/24", std::nullopt},
        {"31/04/2024", std::nullopt}, {"29/02/2023", std::nullopt}, {"31/12/1800", std::nullopt},
        {"05-03-2024", std::nullopt}, {"05/03/2024x", std::nullopt}, {"005/03/2024", std::nullopt},
        {"05/03/20245", std::nullopt}, {"a5/03/2024", std::nullopt}, {"05//2024", std::nullopt},
        {"-5/03/2024", std::nullopt}, {"05/03/2024 10:00", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto day = platform::parseDate(c.text);
        // Mapping the optional DayNumber to an optional integer lets one EXPECT_EQ cover both
        // accepted and refused cases.
        EXPECT_EQ(day ? std::optional(day->value) : std::nullopt, c.day) << '"' << c.text << '"';
    }
    // formatDate pads the day and the month to two digits.
    EXPECT_EQ(platform::formatDate(DayNumber{81517}), "05/03/2024");
    EXPECT_EQ(platform::formatDate(DayNumber{4}), "01/01/1801");
}

TEST(Dates, clockTimesCountHundredthsFromMidnightPlusOne)
{
    // A clock time counts hundredths of a second from midnight, plus one, which leaves 0 free for
    // "no time". So 08:05 is (8 × 3600 + 5 × 60) × 100 + 1 = 2910001, and 23:59:59.99 is 8639999 +
    // 1 = 8640000, the largest valid value.
    EXPECT_EQ(platform::clockTimeFromParts(0, 0), ClockTime{1});
    EXPECT_EQ(platform::clockTimeFromParts(8, 5), ClockTime{2910001});
    EXPECT_EQ(platform::clockTimeFromParts(23, 59, 59, 99), ClockTime{8640000});
    EXPECT_EQ(platform::timeOfDay(ClockTime{8640000}), (platform::TimeOfDay{23, 59, 59, 99}));
    EXPECT_EQ(platform::timeOfDay(ClockTime{1}), (platform::TimeOfDay{0, 0, 0, 0}));
    // Each part must stay in range: hour 0..23, minute and second 0..59, hundredths 0..99. A
    // negative part is refused.
    for (const auto& bad : {platform::TimeOfDay{24, 0, 0, 0}, platform::TimeOfDay{0, 60, 0, 0},
                            platform::TimeOfDay{0, 0, 60, 0}, platform::TimeOfDay{0, 0, 0, 100},
                            platform::TimeOfDay{-1, 0, 0, 0}})
        EXPECT_FALSE(platform::clockTimeFromParts(bad)) << bad.hour << ":" << bad.minute;
    // The value 0, a negative value and one past 8640000 have no time of day and format as empty
    // text.
    for (const std::int32_t v : {0, -5, 8640001}) {
        EXPECT_FALSE(platform::timeOfDay(ClockTime{v})) << v;
        EXPECT_EQ(platform::formatTimeHourMinute(ClockTime{v}), "") << v;
    }
    // Stepping by 997 samples about 8667 values across the whole day, and each one must go to
    // parts and back unchanged.
    for (std::int32_t v = 1; v <= 8640000; v += 997) {
        const auto parts = platform::timeOfDay(ClockTime{v});
        ASSERT_TRUE(parts) << v;
        ASSERT_EQ(platform::clockTimeFromParts(*parts), ClockTime{v});
    }
}

TEST(Dates, parsesAndFormatsClockTimes)
{
    struct Case { const char* text; std::optional<std::int32_t> time; };
    // Minutes and seconds need two digits, while the hour may have one. Seconds are optional and
    // the hundredths are zero, so 23:59:59 is 86399 × 100 + 1 = 8639901.
    const Case cases[] = {
        {"08:05", 2910001}, {"8:05", 2910001}, {"00:00", 1}, {"23:59:59", 8639901},
        {" 12:30:15 ", 4501501}, {"24:00", std::nullopt}, {"12:60", std::nullopt},
        {"12:5", std::nullopt}, {"12:30:", std::nullopt}, {"12:30:61", std::nullopt},
        {"1230", std::nullopt}, {"", std::nullopt}, {"12:30:15:10", std::nullopt},
        {"12h30", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto t = platform::parseTime(c.text);
        EXPECT_EQ(t ? std::optional(t->value) : std::nullopt, c.time) << '"' << c.text << '"';
    }
    // The formatters drop the smaller parts without rounding: 08:05:09.42 gives "08:05" and
    // "08:05:09".
    const auto t = *platform::clockTimeFromParts(8, 5, 9, 42);
    EXPECT_EQ(platform::formatTimeHourMinute(t), "08:05");
    EXPECT_EQ(platform::formatTimeHourMinuteSecond(t), "08:05:09");
}

TEST(Dates, todayAndNowComeFromTheInstantGivenInLocalTime)
{
    // A later setenv may invalidate the pointer that getenv returned, so the text is copied into
    // saved before TZ changes. After that, previous is only tested for null.
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    setenv("TZ", "America/Sao_Paulo", 1);
    // tzset makes the C library read TZ again, so local-time conversions from here on use São
    // Paulo.
    tzset();

    // 2024-03-05 11:05:09.427 UTC is 08:05:09 in São Paulo (UTC-3).
    const auto instant = std::chrono::system_clock::time_point(
        std::chrono::seconds(1709636709) + std::chrono::milliseconds(427));
    // The 427 milliseconds become 42 hundredths, so the local time is truncated and not rounded up
    // to 43.
    const auto local = platform::localDateTime(instant);
    EXPECT_EQ(local.day, DayNumber{81517});
    EXPECT_EQ(local.time, platform::clockTimeFromParts(8, 5, 9, 42));
    EXPECT_EQ(platform::today(instant), DayNumber{81517});
    // 01:30 UTC on 6 March is still the evening of 5 March in São Paulo.
    const auto lateEvening =
        std::chrono::system_clock::time_point(std::chrono::seconds(1709688600));
    EXPECT_EQ(platform::today(lateEvening), DayNumber{81517});
    // 01:30 UTC minus three hours is 22:30, still on 5 March.
    EXPECT_EQ(platform::formatTimeHourMinute(platform::now(lateEvening)), "22:30");

    // TZ is restored exactly as it was found, set again if it had a value and unset otherwise, and
    // tzset runs again so that later tests see the original zone.
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // Without an instant, today and now read the current clock, and their results must be valid in
    // the restored zone.
    EXPECT_TRUE(platform::isValidDay(platform::today()));
    EXPECT_TRUE(platform::isValidTime(platform::now()));
}

TEST(Dates, convertsToAndFromQDateAndQTime)
{
    EXPECT_EQ(platform::toQDate(DayNumber{81517}), QDate(2024, 3, 5));
    EXPECT_EQ(platform::toQDate(DayNumber{4}), QDate(1801, 1, 1));
    // Day 0 and day 2, a day of 1800, have no QDate, so the result is an invalid QDate. In the
    // other direction, fromQDate refuses a null QDate and any date outside 1801..9999.
    EXPECT_FALSE(platform::toQDate(DayNumber{0}).isValid());
    EXPECT_FALSE(platform::toQDate(DayNumber{2}).isValid());
    EXPECT_EQ(platform::fromQDate(QDate(9999, 12, 31)), platform::LastValidDay);
    EXPECT_FALSE(platform::fromQDate(QDate()));
    EXPECT_FALSE(platform::fromQDate(QDate(1800, 12, 31)));
    EXPECT_FALSE(platform::fromQDate(QDate(10000, 1, 1)));
    // QDate counts Julian days; a stretch of days must keep step with ours.
    for (std::int32_t n = 81000; n < 82000; ++n)
        ASSERT_EQ(platform::toQDate(DayNumber{n}).toJulianDay() - n,
                  QDate(2024, 3, 5).toJulianDay() - 81517);

    // QTime(8, 5) corresponds to 2910001, and 0, meaning no time, gives an invalid QTime.
    EXPECT_EQ(platform::toQTime(ClockTime{2910001}), QTime(8, 5));
    EXPECT_FALSE(platform::toQTime(ClockTime{0}).isValid());
    // Milliseconds are truncated to hundredths: 999 becomes 99, which gives 8640000, the last time
    // of the day.
    EXPECT_EQ(platform::fromQTime(QTime(23, 59, 59, 999)), ClockTime{8640000});
    EXPECT_FALSE(platform::fromQTime(QTime()));
}
