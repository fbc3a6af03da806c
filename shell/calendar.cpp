// The month-view date picker's rules: grid, title, keys and the 1801 limit.
#include "shell/calendar.h"

namespace shell {

namespace {

using platform::DayNumber;

// Years before this are refused by showMonth; 9999 is where the display stops, in December.
constexpr int FirstYear = 1801;
constexpr int LastYear = 9999;

// The month names as the title shows them, each with its trailing blank(s).
const char* const TitleMonths[12] = {"Janeiro ", "Fevereiro ", "Março ",     "Abril ",
                                     "Maio ",    "Junho ",     "Julho ",     "Agosto ",
                                     "Setembro  ", "Outubro ", "Novembro ", "Dezembro "};

} // namespace

int calendarDaysInMonth(int year, int month)
{
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        // 2024 and 2000 give 29, while 1900 gives 28 because it is divisible by 100 but not by
        // 400.
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default:
        return month >= 1 && month <= 12 ? 31 : 0;
    }
}

QString calendarTitle(int year, int month)
{
    // There is no name to index for a month outside 1..12, so the title is the year alone.
    if (month < 1 || month > 12)
        return QString::number(year);
    return QString::fromUtf8(TitleMonths[month - 1]) + QString::number(year);
}

CalendarGrid calendarGrid(int year, int month, DayNumber start, DayNumber current)
{
    CalendarGrid grid;
    const auto first = platform::dayNumberFromDate(year, month, 1);
    // An empty grid comes back when the 1st of this month has no day number.
    if (!first)
        return grid;
    // Monday is column 1 and Sunday, whose day number is divisible by 7, column 7.
    const int firstCell = platform::weekday(*first) == 0 ? 7 : platform::weekday(*first);
    const int days = calendarDaysInMonth(year, month);
    for (int day = 1; day <= days; ++day)
        grid.days[static_cast<std::size_t>(firstCell + day - 2)] = day;
    const auto cellOf = [&](DayNumber d) {
        const auto date = platform::dateFromDayNumber(d);
        // The mark's cell is the day shifted by the 1st's column, or 0 for a day in another month,
        // so the marks disappear when the display moves away.
        return date && date->year == year && date->month == month ? firstCell + date->day - 1
                                                                  : 0;
    };
    grid.startCell = cellOf(start);
    grid.currentCell = cellOf(current);
    return grid;
}

CalendarPicker::CalendarPicker(DayNumber date, DayNumber today)
{
    // An invalid date falls back to today, and an invalid today to the first valid day; the start
    // that Esc restores is this fallback, not the date passed in.
    if (!platform::isValidDay(date))
        date = platform::isValidDay(today) ? today : platform::FirstValidDay;
    m_start = date;
    follow(date);
}

void CalendarPicker::follow(DayNumber day)
{
    m_date = day;
    const auto date = platform::dateFromDayNumber(day);
    m_year = date->year;
    m_month = date->month;
}

bool CalendarPicker::refuse()
{
    // Every refusal leaves the picker on the first valid day and returns false, so the caller can
    // show calendarRefusalText.
    follow(platform::FirstValidDay);
    return false;
}

bool CalendarPicker::showMonth(int year, int month)
{
    // The spins and keys step one month at a time; any other value rolls over the same way.
    while (month > 12) {
        month -= 12;
        ++year;
    }
    while (month < 1) {
        month += 12;
        --year;
    }
    // Up from January 1801 gives month 0, which rolls to December 1800 and is refused here.
    if (year < FirstYear)
        return refuse();
    if (year > LastYear) {
        // Past 9999 the display stops on December 9999 instead of refusing, and the call still
        // returns true.
        year = LastYear;
        month = 12;
    }
    m_year = year;
    m_month = month;
    m_date = *platform::dayNumberFromDate(year, month, 1);
    return true;
}

bool CalendarPicker::press(Key key)
{
    switch (key) {
    case Key::Left:
        // Stepping before the first valid day is refused. Right at the last valid day just stays
        // put and still returns true.
        if (m_date.value - 1 < platform::FirstValidDay.value)
            return refuse();
        follow(DayNumber{m_date.value - 1});
        return true;
    case Key::Right:
        if (m_date.value < platform::LastValidDay.value)
            follow(DayNumber{m_date.value + 1});
        return true;
    case Key::Up:
        return showMonth(m_year, m_month - 1);
    case Key::Down:
        return showMonth(m_year, m_month + 1);
    case Key::PageUp:
        return showMonth(m_year - 1, m_month);
    case Key::PageDown:
        return showMonth(m_year + 1, m_month);
    }
    return true;
}

bool CalendarPicker::setMonth(int month)
{
    return showMonth(m_year, month);
}

bool CalendarPicker::setYear(int year)
{
    return showMonth(year, m_month);
}

void CalendarPicker::goToToday(DayNumber today)
{
    if (platform::isValidDay(today))
        follow(today);
}

std::optional<DayNumber> CalendarPicker::pick(int cell)
{
    if (cell < 1 || cell > CalendarGrid::Cells)
        return std::nullopt;
    // The grid is rebuilt from the displayed month, so cell numbers match the screen; picking does
    // not move the display.
    const int day = grid().days[static_cast<std::size_t>(cell - 1)];
    if (day == 0)
        return std::nullopt;
    m_date = *platform::dayNumberFromDate(m_year, m_month, day);
    return m_date;
}

QString calendarRefusalText()
{
    return QStringLiteral("You can not use the calendar for|dates before the year 1801");
}

QString calendarRefusalTitle()
{
    return QStringLiteral("Ilegal date");
}

} // namespace shell
