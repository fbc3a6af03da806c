// The report range window's rules: the fields, their pictures and the first deliverer field.

#include "shell/reporting/report_range.h"

#include "platform/dates/dates.h"
#include "platform/tables/collation.h"
#include "platform/picture/picture.h"
#include "shell/app_state.h"

namespace shell {

namespace {

// The shared range and each report window's own values at its closing.
struct ReportRanges {
    // Holds the values that every report window reads and writes while it is open.
    ReportRange shared;
    // Keyed by window name; filled only by keepWindowRange and read back by openWindowRange.
    std::map<QString, ReportRange> byWindow;
};

} // namespace

// Each call returns the same object held in the program's state, so a change made through it is
// seen by every window and report.
ReportRange& reportRange(AppState& app)
{
    return app.part<ReportRanges>().shared;
}

} // namespace shell

namespace shell::reporting {

using shell::ReportRange;

namespace {

// A client name as CLI:NOME holds it, so that every client can be chosen.
constexpr int ClientLength = 50;

// Compiled once, on first use, and reused for every code field.
const platform::Picture& codePicture()
{
    static const platform::Picture picture = *platform::Picture::compile(u"@n06");
    return picture;
}

const platform::Picture& datePicture()
{
    static const platform::Picture picture = *platform::Picture::compile(u"@d06");
    return picture;
}

} // namespace

// Cliente1 breaks out of the switch and shares the final return, so the function returns a name on
// every path, including a value outside the enum.
QString rangeFieldName(RangeField field)
{
    switch (field) {
    case RangeField::Numero1:
        return QStringLiteral("?Numero1");
    case RangeField::Numero2:
        return QStringLiteral("?Numero2");
    case RangeField::Data1:
        return QStringLiteral("?Data1");
    case RangeField::Data2:
        return QStringLiteral("?Data2");
    case RangeField::Cliente1:
        break;
    }
    return QStringLiteral("?Cliente1");
}

QString defaultRangeTip(RangeField field)
{
    switch (field) {
    case RangeField::Numero1:
        return QStringLiteral("Limite menor");
    case RangeField::Numero2:
        return QStringLiteral("Limite superior");
    case RangeField::Data1:
    case RangeField::Data2:
    case RangeField::Cliente1:
        break;
    }
    return {};
}

// The 6 for codes matches the 0 to 999999 range that setRangeText accepts.
int rangeFieldLength(RangeField field)
{
    switch (field) {
    case RangeField::Numero1:
    case RangeField::Numero2:
        return 6;
    case RangeField::Data1:
    case RangeField::Data2:
        return 10;
    case RangeField::Cliente1:
        break;
    }
    return ClientLength;
}

QString rangeText(const ReportRange& range, RangeField field)
{
    switch (field) {
    case RangeField::Numero1:
        return codePicture().formatNumber(range.numero1, 0);
    case RangeField::Numero2:
        return codePicture().formatNumber(range.numero2, 0);
    case RangeField::Data1:
        return datePicture().formatDate(platform::DayNumber{range.data1});
    case RangeField::Data2:
        return datePicture().formatDate(platform::DayNumber{range.data2});
    case RangeField::Cliente1:
        break;
    }
    return range.cliente1;
}

// A number is trimmed before parsing and must lie between 0 and 999999, so "  42 " becomes 42
// while "-1" or "1000000" is refused and leaves the range unchanged. The client text is stored as
// typed, not trimmed: 50 characters are accepted and 51 are refused.
bool setRangeText(ReportRange& range, RangeField field, const QString& text)
{
    switch (field) {
    case RangeField::Numero1:
    case RangeField::Numero2: {
        const auto value = codePicture().parseNumber(text.trimmed(), 0);
        if (!value || *value < 0 || *value > 999999)
            return false;
        (field == RangeField::Numero1 ? range.numero1 : range.numero2) = std::int32_t(*value);
        return true;
    }
    case RangeField::Data1:
    case RangeField::Data2: {
        const auto day = datePicture().parseDate(text.trimmed());
        if (!day)
            return false;
        (field == RangeField::Data1 ? range.data1 : range.data2) = day->value;
        return true;
    }
    case RangeField::Cliente1:
        break;
    }
    if (text.size() > ClientLength)
        return false;
    range.cliente1 = text;
    return true;
}

// A window that kept values restores all of them except cliente1, which is taken from the shared
// value first and put back afterwards. A window opened for the first time without firstOpening
// starts with whatever the shared values hold.
void openWindowRange(shell::AppState& app, const QString& window,
                     const std::function<void(ReportRange&)>& firstOpening)
{
    auto& ranges = app.part<ReportRanges>();
    const auto kept = ranges.byWindow.find(window);
    if (kept != ranges.byWindow.end()) {
        // The client is the one the order and client browses last showed, as every report
        // window finds it.
        const QString client = ranges.shared.cliente1;
        ranges.shared = kept->second;
        ranges.shared.cliente1 = client;
        return;
    }
    if (firstOpening)
        firstOpening(ranges.shared);
}

// Copies every shared value, client included, and replaces any earlier copy for the same window.
void keepWindowRange(shell::AppState& app, const QString& window)
{
    auto& ranges = app.part<ReportRanges>();
    ranges.byWindow[window] = ranges.shared;
}

void wholeDelivererRange(std::int32_t& first, std::int32_t& last)
{
    first = FirstDelivererCode;
    last = LastDelivererCode;
}

void wholeOrderNumberRange(std::int32_t& first, std::int32_t& last)
{
    first = FirstOrderNumber;
    last = LastOrderNumber;
}

void wholeNeighbourhoodRange(QString& first, QString& last)
{
    first.clear();
    last.clear();
}

bool inNeighbourhoodRange(QStringView bairro, QStringView first, QStringView last)
{
    using platform::tables::compareFolded;
    // A neighbourhood that is empty or all blanks is refused before any bound is compared.
    if (bairro.trimmed().isEmpty())
        return false;
    if (compareFolded(bairro, first) < 0)
        return false;
    // Only the last bound is trimmed before the blank test; the first bound is passed to
    // compareFolded as given.
    return last.trimmed().isEmpty() || compareFolded(bairro, last) <= 0;   // blank: no last one
}

QString neighbourhoodHint(bool first)
{
    return first ? QStringLiteral("o primeiro") : QStringLiteral("o último");
}

std::vector<platform::tables::Condition> neighbourhoodConditions(const QString& field,
                                                                 const QString& first,
                                                                 const QString& last)
{
    namespace tables = platform::tables;
    using tables::Collation;
    using tables::CompareOp;
    // As compareFolded: the bounds without the blanks that end them. Stored text has none, so a
    // blank neighbourhood is the empty text.
    const auto bound = [](QString text) {
        // Strips trailing whitespace only; for example, "Centro  " becomes "Centro".
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        return text;
    };
    // Greater than the empty text excludes blank neighbourhoods, as inNeighbourhoodRange does. A
    // blank first bound adds a GreaterEqual on the empty text, which narrows nothing further.
    std::vector<tables::Condition> conditions = {
        {field, CompareOp::Greater, QString(), Collation::Folded},
        {field, CompareOp::GreaterEqual, bound(first), Collation::Folded}};
    // A blank last bound adds no upper condition, so the range is open above.
    if (!bound(last).isEmpty())
        conditions.push_back({field, CompareOp::LessEqual, bound(last), Collation::Folded});
    return conditions;
}

void wholePostalCodeRange(QString& first, QString& last)
{
    first = QStringLiteral("00000000");
    last = QStringLiteral("99999999");
}

void currentMonthDays(std::int32_t& first, std::int32_t& last)
{
    currentMonthDays(first, last, platform::today());
}

void currentMonth(std::int32_t& month, std::int32_t& year)
{
    currentMonth(month, year, platform::today());
}

// For a day in April, first becomes the day number of April 1 and last that of the day
// lastDayOfMonth gives. If any conversion fails, both outputs keep their previous values.
void currentMonthDays(std::int32_t& first, std::int32_t& last, platform::DayNumber today)
{
    const auto date = platform::dateFromDayNumber(today);
    if (!date)
        return;
    const auto lastDay = platform::lastDayOfMonth(date->year, date->month);
    const auto from = platform::dayNumberFromDate(date->year, date->month, 1);
    const auto to = lastDay ? platform::dayNumberFromDate(date->year, date->month, *lastDay)
                            : std::nullopt;
    if (!from || !to)
        return;
    first = from->value;
    last = to->value;
}

// Both outputs are left unchanged when the day number cannot be converted into a date.
void currentMonth(std::int32_t& month, std::int32_t& year, platform::DayNumber today)
{
    if (const auto date = platform::dateFromDayNumber(today)) {
        month = date->month;
        year = date->year;
    }
}

// Only the kinds of field that the window shows are filled: any code entry sets both deliverer
// bounds, and any date entry sets both days. A repeated kind simply repeats the same assignment,
// and the client is left untouched.
void rangeWindowDefaults(ReportRange& range, const std::vector<RangeEntry>& entries)
{
    for (const RangeEntry& e : entries) {
        if (e.field == RangeField::Numero1 || e.field == RangeField::Numero2)
            wholeDelivererRange(range.numero1, range.numero2);
        else if (e.field == RangeField::Data1 || e.field == RangeField::Data2)
            currentMonthDays(range.data1, range.data2);
    }
}

} // namespace shell::reporting
