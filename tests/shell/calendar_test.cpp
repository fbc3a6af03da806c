// The date picker's grid, title, keys and the 1801 limit.
#include "shell/calendar.h"

#include <gtest/gtest.h>

using namespace shell;
using platform::DayNumber;

namespace {

// The tests pass only valid dates, so the optional result is dereferenced directly.
DayNumber day(int y, int m, int d)
{
    return *platform::dayNumberFromDate(y, m, d);
}

// The cell holding `dayOfMonth`, 0 when none does.
int cellOf(const CalendarGrid& grid, int dayOfMonth)
{
    // Cells are numbered from 1, matching the grid's startCell and currentCell, where 0 means
    // none. An empty cell holds day 0.
    for (int i = 0; i < CalendarGrid::Cells; ++i)
        if (grid.days[static_cast<std::size_t>(i)] == dayOfMonth)
            return i + 1;
    return 0;
}

} // namespace

TEST(Calendar, firstAndLastDaysSitInTheirWeekdayCells)
{
    // Each month is placed from its first weekday. March starts in cell 5, so day 31 sits in 5+30
    // = 35. September gives 7+29 = 36 and December gives 7+30 = 37. Cells before the first day
    // hold 0.
    struct Case { int month; int days; int firstCell; int lastCell; };
    // 1 Mar 2024 is a Friday; 1 Sep and 1 Dec 2024 are Sundays (column 7, Monday first).
    const Case cases[] = {{3, 31, 5, 35}, {9, 30, 7, 36}, {12, 31, 7, 37}};
    for (const auto& c : cases) {
        const CalendarGrid grid = calendarGrid(2024, c.month, {}, {});
        EXPECT_EQ(cellOf(grid, 1), c.firstCell) << c.month;
        EXPECT_EQ(cellOf(grid, c.days), c.lastCell) << c.month;
        EXPECT_EQ(cellOf(grid, c.days + 1), 0) << c.month;
        for (int cell = 1; cell < c.firstCell; ++cell)
            EXPECT_EQ(grid.days[static_cast<std::size_t>(cell - 1)], 0) << c.month;
    }
}

TEST(Calendar, februaryFollowsTheGregorianLeapYears)
{
    struct Case { int year; int days; };
    // 1900 divides by 100 but not by 400, so it has 28 days; 2000 divides by 400, so it has 29.
    // 1804 lies past the 1801 limit and is still a leap year.
    const Case cases[] = {{1900, 28}, {2000, 29}, {2024, 29}, {2023, 28}, {1804, 29}};
    for (const auto& c : cases) {
        EXPECT_EQ(calendarDaysInMonth(c.year, 2), c.days) << c.year;
        const CalendarGrid grid = calendarGrid(c.year, 2, {}, {});
        EXPECT_NE(cellOf(grid, c.days), 0) << c.year;
        EXPECT_EQ(cellOf(grid, c.days + 1), 0) << c.year;
    }
    EXPECT_EQ(calendarDaysInMonth(2024, 4), 30);
    // An out-of-range month gives 0 days rather than wrapping to the next year.
    EXPECT_EQ(calendarDaysInMonth(2024, 13), 0);
}

TEST(Calendar, titleKeepsTheMonthNamesTrailingBlanks)
{
    // The September name keeps a trailing blank, so the separating space makes two. The March name
    // has none.
    EXPECT_EQ(calendarTitle(2024, 9), QStringLiteral("Setembro  2024"));
    EXPECT_EQ(calendarTitle(2024, 3), QStringLiteral("Março 2024"));
    EXPECT_EQ(calendarTitle(1801, 1), QStringLiteral("Janeiro 1801"));
}

TEST(Calendar, startingDateAndCurrentDateAreMarkedOnlyInTheirMonth)
{
    const CalendarGrid grid = calendarGrid(2024, 3, day(2024, 3, 5), day(2024, 3, 20));
    EXPECT_EQ(grid.startCell, cellOf(grid, 5));
    EXPECT_EQ(grid.currentCell, cellOf(grid, 20));
    // The start date and today are marked only when they fall in the shown month and year. Here
    // both miss April 2024, so each mark is 0.
    const CalendarGrid other = calendarGrid(2024, 4, day(2024, 3, 5), day(2025, 4, 20));
    EXPECT_EQ(other.startCell, 0);
    EXPECT_EQ(other.currentCell, 0);
}

TEST(CalendarPicker, opensOnTodayWhenTheDateIsEmpty)
{
    // A zero day number counts as an empty date. The picker then opens on today, which also
    // becomes the start date.
    const CalendarPicker picker(DayNumber{0}, day(2024, 3, 5));
    EXPECT_EQ(picker.date(), day(2024, 3, 5));
    EXPECT_EQ(picker.startDate(), day(2024, 3, 5));
    EXPECT_EQ(picker.title(), QStringLiteral("Março 2024"));
}

TEST(CalendarPicker, keysMoveTheDateAndTheDisplayTogether)
{
    struct Case { DayNumber from; CalendarPicker::Key key; DayNumber to; int month; int year; };
    using K = CalendarPicker::Key;
    // Right and Left move by a single day and may cross into another month. Down and Up change the
    // month, and PageDown and PageUp the year, each landing on day 1. The start date is never
    // changed.
    const Case cases[] = {
        {day(2024, 3, 31), K::Right, day(2024, 4, 1), 4, 2024},
        {day(2024, 3, 1), K::Left, day(2024, 2, 29), 2, 2024},
        {day(2024, 3, 20), K::Down, day(2024, 4, 1), 4, 2024},
        {day(2024, 12, 20), K::Down, day(2025, 1, 1), 1, 2025},
        {day(2024, 1, 20), K::Up, day(2023, 12, 1), 12, 2023},
        {day(2024, 3, 20), K::PageDown, day(2025, 3, 1), 3, 2025},
        {day(2024, 3, 20), K::PageUp, day(2023, 3, 1), 3, 2023},
    };
    for (const auto& c : cases) {
        CalendarPicker picker(c.from, c.from);
        EXPECT_TRUE(picker.press(c.key));
        EXPECT_EQ(picker.date(), c.to) << c.from.value;
        EXPECT_EQ(picker.month(), c.month);
        EXPECT_EQ(picker.year(), c.year);
        EXPECT_EQ(picker.startDate(), c.from);
    }
}

TEST(CalendarPicker, refusesDatesBefore1801)
{
    using K = CalendarPicker::Key;
    const DayNumber first = platform::FirstValidDay;
    // A refused move returns false but still leaves the date on FirstValidDay. For example, PageUp
    // from 15 Jan 1801 ends on that first day in January 1801.
    CalendarPicker pageUp(day(1801, 1, 15), day(2024, 1, 1));
    EXPECT_FALSE(pageUp.press(K::PageUp));
    EXPECT_EQ(pageUp.date(), first);
    EXPECT_EQ(pageUp.year(), 1801);
    EXPECT_EQ(pageUp.month(), 1);

    CalendarPicker left(first, first);
    EXPECT_FALSE(left.press(K::Left));
    EXPECT_EQ(left.date(), first);

    CalendarPicker up(day(1801, 1, 10), first);
    EXPECT_FALSE(up.press(K::Up));
    EXPECT_EQ(up.date(), first);

    CalendarPicker spin(day(1950, 6, 10), first);
    EXPECT_FALSE(spin.setYear(1800));
    EXPECT_EQ(spin.date(), first);
    EXPECT_EQ(calendarRefusalTitle(), QStringLiteral("Ilegal date"));
}

TEST(CalendarPicker, spinsRollTheMonthOverAndGoToTheFirst)
{
    CalendarPicker picker(day(2024, 12, 20), day(2024, 1, 1));
    // Month 13 rolls to January of the next year, and month 0 rolls back to December of the year
    // before. setYear keeps the month, and all three land on day 1.
    EXPECT_TRUE(picker.setMonth(13));
    EXPECT_EQ(picker.date(), day(2025, 1, 1));
    EXPECT_TRUE(picker.setMonth(0));
    EXPECT_EQ(picker.date(), day(2024, 12, 1));
    EXPECT_TRUE(picker.setYear(2030));
    EXPECT_EQ(picker.date(), day(2030, 12, 1));
    // Sets both the date and the shown month to today.
    picker.goToToday(day(2024, 3, 5));
    EXPECT_EQ(picker.date(), day(2024, 3, 5));
    EXPECT_EQ(picker.title(), QStringLiteral("Março 2024"));
}

TEST(CalendarPicker, escapeRestoresTheStartAndEmptyCellsPickNothing)
{
    CalendarPicker picker(day(2024, 3, 5), day(2024, 1, 1));
    picker.press(CalendarPicker::Key::PageDown);
    picker.press(CalendarPicker::Key::Down);
    // After any moves, this returns the picker to the date it was built with.
    picker.restoreStart();
    EXPECT_EQ(picker.date(), day(2024, 3, 5));

    CalendarPicker september(day(2024, 9, 10), day(2024, 1, 1));
    // A cell with no day yields nothing and leaves the date as it was. Cells 7 and 36 hold 1 and
    // 30 September, and cell 37 lies past the end of the month.
    EXPECT_FALSE(september.pick(1));                 // 1 Sep 2024 is in cell 7
    EXPECT_EQ(september.date(), day(2024, 9, 10));
    EXPECT_EQ(september.pick(7), day(2024, 9, 1));
    EXPECT_EQ(september.pick(36), day(2024, 9, 30));
    EXPECT_FALSE(september.pick(37));
}
