#pragma once
// The month-view date picker without widgets: the displayed month and year, the date being
// chosen, the grid of 37 day cells (Monday first), the keys and the refusal of years before 1801.

#include "platform/dates/dates.h"

#include <QString>

#include <array>
#include <optional>

namespace shell {

// The grid as the picker shows it. Cell n (1 to 37) is days[n - 1]; 0 is an empty cell.
struct CalendarGrid {
    static constexpr int Cells = 37;
    std::array<int, Cells> days{};
    int startCell = 0;     // the cell of the starting date (blue bold), 0 when not displayed
    int currentCell = 0;   // the cell of the date being chosen (raised), 0 when not displayed
};

// Days of a month of the Gregorian calendar (February has 29 in a year divisible by 4 and not
// by 100, or divisible by 400). 0 for a month outside 1..12.
int calendarDaysInMonth(int year, int month);

// The title: the month's name with its trailing blank(s) followed by the year ("Março 2024",
// "Setembro  2024" with two blanks).
QString calendarTitle(int year, int month);

// The grid of a month: the 1st in the first-row cell of its weekday (Monday 1 … Sunday 7), the
// following days in the following cells. `start` and `current` mark their cells when they lie
// in this month. A month outside 1801..9999 gives an empty grid.
CalendarGrid calendarGrid(int year, int month, platform::DayNumber start,
                          platform::DayNumber current);

// The picker's state: CalendarWindow edits the caller's date through it.
//
// The date and the displayed month move together: a key or a spin change sets both, and a
// change that would reach a year before 1801 is refused (the date becomes 1 January 1801 and
// the call reports the refusal, so the window can tell the user). Years after 9999 are not
// reachable: the date stops at the last valid day.
class CalendarPicker {
public:
    enum class Key { Left, Right, Up, Down, PageUp, PageDown };

    // An empty date (0), or one outside the calendar, opens on `today`.
    CalendarPicker(platform::DayNumber date, platform::DayNumber today);

    platform::DayNumber date() const { return m_date; }
    platform::DayNumber startDate() const { return m_start; }
    int month() const { return m_month; }
    int year() const { return m_year; }
    QString title() const { return calendarTitle(m_year, m_month); }
    CalendarGrid grid() const { return calendarGrid(m_year, m_month, m_start, m_date); }

    // Left and Right move the date one day and the display follows it; Up and Down change the
    // month, PageUp and PageDown the year, and the date becomes the 1st of the displayed month.
    // Each returns false when the move was refused as before 1801.
    bool press(Key key);
    // A new value in the month spin (0 and 13 roll over into the year before and after) or in
    // the year spin: the date becomes the 1st of the displayed month.
    bool setMonth(int month);
    bool setYear(int year);
    // "Dia Atual".
    void goToToday(platform::DayNumber today);
    // A click on a cell: the date of its day, or nothing for an empty cell. The date is kept.
    std::optional<platform::DayNumber> pick(int cell);
    // Esc: the date goes back to the starting date.
    void restoreStart() { m_date = m_start; }

private:
    bool showMonth(int year, int month);
    void follow(platform::DayNumber day);
    bool refuse();

    platform::DayNumber m_date;
    platform::DayNumber m_start;
    int m_month = 1;
    int m_year = 1801;
};

// The refusal message for years before 1801, its title, as the picker shows them ("|" breaks
// the line in the message box).
QString calendarRefusalText();
QString calendarRefusalTitle();

} // namespace shell
