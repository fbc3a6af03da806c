// Display pictures: compiling, Brazilian formatting and reading typed text back.
//
// The rules, kind by kind. A picture may start with "@" or not; letter case of the kind letter
// (and of the "B" suffix) does not matter; blanks around the picture are ignored; anything the
// grammar below does not describe makes compile() return nullopt.
//
// Numbers  @N [currency] [sign] [fill] size [grouping] [indicator places] [sign] [currency] [B]
//   currency  "$" or a text between tildes ("~R$ ~"), written before or after the number.
//   sign      "-" before the size: a minus in front of negative values; "-" after the places:
//             a trailing minus (a blank for positive values, so columns stay aligned); "(" before
//             and ")" after: negative values in parentheses (blanks for positive values). A
//             picture without a sign still shows a negative value with a leading minus: hiding
//             the sign would show a debt as a credit. Entry through such a picture refuses
//             negative values.
//   fill      "0" zeros, "*" asterisks, "_" blanks (the default) in the free positions, after
//             the currency and sign: "@n06" shows 42 as "000042" and -42 as "-00042".
//   size      the whole width, currency, sign, separators and decimals included (1 to 64). The
//             text is right-aligned in it; a value that does not fit shows "#" over the width.
//   grouping  after the size: "." a point, "_" a blank, "-" a hyphen (only before a decimal
//             indicator; at the end "-" is the trailing sign). Without one, thousands are still
//             grouped with points, except with the "0" or "_" fill and with implied decimals:
//             "@n-10.2" shows 1234.5 as "  1.234,50", "@n_6" shows 1234 as "  1234".
//   decimals  "." or "`" then the places (0 to 18) shows them after a comma, the Brazilian
//             decimal sign, whatever indicator the picture writes ("@N10..2", "@N10.`2" and
//             "@n-10.2" all show "1.234,50"); "v" shows them with no sign at all ("@N8v2" shows
//             12.5 as "    1250"). A "." followed directly by a digit is the decimal indicator,
//             otherwise it is the grouping ("@N8." groups, "@n6.2" has two decimals).
//   B         blank (the whole width in blanks) when the value is zero.
//   Values with more decimals than the picture round half away from zero for display.
//   Entry: blanks around the text, the picture's currency texts, leading asterisks and points
//   (or the picture's grouping sign) between thousands are accepted; "-", "+", a trailing "-" or
//   parentheses give the sign; "," starts the decimals. Refused: more decimals than the picture
//   shows (unless they are zeros), a value too wide for the picture, a negative value for a
//   picture without a sign, anything else that is not a number ("12.50" included, see
//   parseScaled). Blank text is 0.
//
// Dates    @D [0] n [separator] [B]   (day numbers; 0 means no date)
//   n  1 mm/dd/yy    2 mm/dd/yyyy    3 MMM dd, yyyy   4 Mmmmm dd, yyyy   5 dd/mm/yy
//      6 dd/mm/yyyy  7 dd MMM yy     8 dd MMM yyyy    9 yy/mm/dd        10 yyyy/mm/dd
//     11 yymmdd     12 yyyymmdd     13 mm/yy         14 mm/yyyy         15 yy/mm
//     16 yyyy/mm    17 the Brazilian short date dd/mm/yyyy
//     18 the Brazilian long date "terça-feira, 5 de março de 2024"
//      Month names are Portuguese: "MAR" in the abbreviated forms, "Março" in form 4.
//   0          zeros before a one-digit first number; without it that number gets a blank:
//              "@D6" shows " 5/03/2024", "@D06" and "@d06" show "05/03/2024". Later numbers
//              always have two digits. Forms 17 and 18 ignore the marker and the separator.
//   separator  "." point, "`" comma, "-" hyphen, "_" blank; "/" when none is written.
//   B          accepted; day 0 is shown blank with or without it, as "no date" should be.
//   A day number that no date has (negative, 1 to 3, after 31/12/9999) shows "#" over the width.
//   Entry: the numbers in the picture's order, separated by the picture's separator or any of
//   "/ . - ,", blanks around; or the digits alone ("05032024", "050324") in the picture's order;
//   a two-digit year lies within the 80 years before and the 19 after the reference year; month
//   names or abbreviations where the picture shows one. Refused: a date that does not exist
//   (31/02/2024), a year before 1801 or after 9999, any text for form 18 (shown, never typed).
//   Blank text is day 0.
//
// Times    @T [0] n [separator] [B]   (hundredths of a second since midnight plus one)
//   n  1 hh:mm   2 hhmm   3 hh:mmAM   4 hh:mm:ss   5 hhmmss   6 hh:mm:ssAM
//      7 the Brazilian short time hh:mm   8 the Brazilian long time hh:mm:ss
//   0, separator ("." point, "`" comma, "-" hyphen, "_" blank; ":" when none) and B as for
//   dates: "@T4" shows 14:05:09 as "14:05:09" and 9:05:03 as " 9:05:03"; "@T04" and "@T8" show
//   "09:05:03". Hundredths are not shown. Time 0 is blank; a value outside the day shows "#".
//   Entry: hours, minutes and optional seconds separated by ":" (or the picture's separator, or
//   ". -" and blanks), or the digits alone ("1405", "140509", "905"; one or two digits are whole
//   hours); "AM"/"PM" after the time in forms 3 and 6. Blank text is time 0.
//
// Texts    @S size   (1 to 65535): the text cut to the size, padded with blanks. Entry refuses
//   a text longer than the size (trailing blanks aside): it is never cut.
//
// Patterns @P ... P   "#" a digit, "<" a digit or a blank while only zeros came before it, any
//   other character as it stands; 1 to 18 digit positions, at most 255 characters. The whole part of the value fills the digit positions from
//   the right: "@p#####.###p" shows 12345678 as "12345.678" and 1234567 as "01234.567". A
//   negative value or one with more digits than positions shows "#" over the width. Text values
//   (a CEP kept as STRING(8)) use their digits; text without digits shows blank. Entry takes
//   digits, the pattern's own characters, blanks and "- . /" (the operator need not type them),
//   and refuses more digits than positions or any other character.
#include "platform/picture/picture.h"

#include "platform/codepage/text_clip.h"

#include <QDate>

#include <array>
#include <limits>
#include <string>
#include <string_view>

namespace platform {

using namespace Qt::StringLiterals;

namespace {

// ---- Calendar ----------------------------------------------------------------------------------

// The calendar date of a day number as a picture receives it (any whole value); nullopt for a
// number no calendar date has.
std::optional<YearMonthDay> civilOf(std::int64_t dayNumber)
{
    if (dayNumber < FirstValidDay.value || dayNumber > LastValidDay.value)
        return std::nullopt;
    return dateFromDayNumber(DayNumber{static_cast<std::int32_t>(dayNumber)});
}

const std::array<QString, 12>& monthAbbreviations()
{
    static const std::array<QString, 12> names = {
        u"JAN"_s, u"FEV"_s, u"MAR"_s, u"ABR"_s, u"MAI"_s, u"JUN"_s,
        u"JUL"_s, u"AGO"_s, u"SET"_s, u"OUT"_s, u"NOV"_s, u"DEZ"_s};
    return names;
}

// "Janeiro" ... "Dezembro" for month 1..12.
QString monthNameText(int month)
{
    return QString::fromUtf8(monthName(month));
}

const std::array<QString, 7>& weekdayNames() // 0 = Sunday, as day numbers count
{
    static const std::array<QString, 7> names = {
        u"domingo"_s, u"segunda-feira"_s, u"terça-feira"_s, u"quarta-feira"_s,
        u"quinta-feira"_s, u"sexta-feira"_s, u"sábado"_s};
    return names;
}

// ---- Date and time layouts ---------------------------------------------------------------------

// One character per element: D day, M month, y two-digit year, Y four-digit year, a month
// abbreviation, n month name, H hour, m minute, s second, X AM/PM, '/' the picture's separator;
// anything else is written as it stands.
constexpr const char* DateLayouts[] = {
    "",      "M/D/y", "M/D/Y", "a D, Y", "n D, Y", "D/M/y", "D/M/Y", "D a y", "D a Y", "y/M/D",
    "Y/M/D", "yMD",   "YMD",   "M/y",    "M/Y",    "y/M",   "Y/M",   "D/M/Y", ""};
constexpr int LongDateForm = 18;
constexpr int ShortDateForm = 17;

constexpr const char* TimeLayouts[] = {"", "H/m", "Hm", "H/mX", "H/m/s", "Hms", "H/m/sX", "H/m",
                                       "H/m/s"};
constexpr int ShortTimeForm = 7;
constexpr int LongTimeForm = 8;

int elementWidth(char e)
{
    switch (e) {
    case 'Y': return 4;
    case 'a': return 3;
    case 'X': return 2;
    case 'n': return -1; // varies
    case 'D': case 'M': case 'y': case 'H': case 'm': case 's': return 2;
    default: return 1;
    }
}

int layoutWidth(const char* layout)
{
    int width = 0;
    for (const char* p = layout; *p; ++p) {
        const int w = elementWidth(*p);
        if (w < 0)
            return 0;
        width += w;
    }
    return width;
}

QString twoDigits(int v, bool blankLeadingZero)
{
    QString s = QString::number(v).rightJustified(2, u'0');
    if (blankLeadingZero && s[0] == u'0')
        s[0] = u' ';
    return s;
}

QChar separatorOf(QChar c)
{
    switch (c.unicode()) {
    case '.': return u'.';
    case '`': return u',';
    case '-': return u'-';
    case '_': return u' ';
    default: return {};
    }
}

// ---- Small text helpers ------------------------------------------------------------------------

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads a run of digits at `pos` as a number of at most `maxDigits` digits.
std::optional<int> readNumber(QStringView s, qsizetype& pos, int maxDigits)
{
    int value = 0;
    int count = 0;
    while (pos < s.size() && isAsciiDigit(s[pos])) {
        if (++count > maxDigits)
            return std::nullopt;
        value = value * 10 + (s[pos].unicode() - '0');
        ++pos;
    }
    return count ? std::optional(value) : std::nullopt;
}

// A currency text at `pos`: "$" or "~text~".
std::optional<QString> readCurrency(QStringView s, qsizetype& pos)
{
    if (pos >= s.size())
        return std::nullopt;
    if (s[pos] == u'$') {
        ++pos;
        return u"$"_s;
    }
    if (s[pos] != u'~')
        return std::nullopt;
    const qsizetype close = s.indexOf(u'~', pos + 1);
    if (close < 0)
        return std::nullopt;
    QString text = s.mid(pos + 1, close - pos - 1).toString();
    pos = close + 1;
    return text;
}

// Digits and letters as separate tokens; `delimiters` may stand between them.
std::optional<QList<QString>> tokens(QStringView s, QStringView delimiters)
{
    QList<QString> out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (isAsciiDigit(c) || c.isLetter()) {
            const bool digit = isAsciiDigit(c);
            const qsizetype start = i;
            while (i < s.size() && (digit ? isAsciiDigit(s[i]) : s[i].isLetter()))
                ++i;
            out.append(s.mid(start, i - start).toString());
        } else if (delimiters.contains(c)) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Upper case without accents, so "marco", "Março" and "MARÇO" compare equal.
QString foldedName(const QString& name)
{
    QString out;
    for (QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toUpper();
    }
    return out;
}

std::optional<int> monthFromName(const QString& token)
{
    const QString folded = foldedName(token);
    for (std::size_t m = 0; m < 12; ++m) {
        const int month = static_cast<int>(m) + 1;
        if (folded == foldedName(monthAbbreviations()[m])
            || folded == foldedName(monthNameText(month)))
            return month;
    }
    return std::nullopt;
}

bool hasElement(const char* layout, std::string_view elements)
{
    for (const char* p = layout; *p; ++p) {
        if (elements.find(*p) != std::string_view::npos)
            return true;
    }
    return false;
}

// The parts of a typed date, one per element of `fields` (see DateLayouts): the digits alone
// in the picture's order, or digit and letter runs between separators.
std::optional<QList<QString>> splitDateText(QStringView s, const QString& fields, QChar separator)
{
    bool allDigits = true;
    for (QChar c : s)
        allDigits = allDigits && isAsciiDigit(c);
    if (allDigits && !fields.contains(u'a') && !fields.contains(u'n')) {
        // The year may have two or four digits; the day and month two each.
        int fixed = 0;
        for (QChar f : fields)
            fixed += f == u'y' || f == u'Y' ? 0 : 2;
        const qsizetype yearDigits = s.size() - fixed;
        if (yearDigits != 2 && yearDigits != 4)
            return std::nullopt;
        QList<QString> parts;
        qsizetype at = 0;
        for (QChar f : fields) {
            const qsizetype n = f == u'y' || f == u'Y' ? yearDigits : 2;
            parts.append(s.mid(at, n).toString());
            at += n;
        }
        return parts;
    }
    QString delimiters = u"/.-, "_s;
    delimiters += separator;
    const auto found = tokens(s, delimiters);
    if (!found || found->size() != fields.size())
        return std::nullopt;
    return found;
}

int windowedYear(int twoDigits, int referenceYear)
{
    const int base = referenceYear - 80;
    return base + ((twoDigits - base) % 100 + 100) % 100;
}

constexpr int MaxNumberWidth = 64;
constexpr int MaxTextWidth = 65535;
constexpr int MaxPatternWidth = 255;

} // namespace

// ---- Compiling ---------------------------------------------------------------------------------

namespace {

// Reads a picture from left to right.
struct Cursor {
    QStringView s;
    qsizetype pos = 0;

    bool atEnd() const { return pos >= s.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        return pos + ahead < s.size() ? s[pos + ahead] : QChar();
    }
    bool take(QChar c)
    {
        if (atEnd() || peek() != c)
            return false;
        ++pos;
        return true;
    }
    bool takeBlankSuffix() { return take(u'b') || take(u'B'); }
};

bool isDecimalIndicator(QChar c)
{
    return c == u'.' || c == u'`' || c == u'v' || c == u'V';
}

} // namespace

std::optional<Picture> Picture::compile(QStringView picture)
{
    QStringView s = picture.trimmed();
    if (s.startsWith(u'@'))
        s = s.mid(1);
    if (s.isEmpty())
        return std::nullopt;
    Picture p;
    p.m_text = u'@' + s.toString();
    const QStringView rest = s.mid(1);
    bool ok = false;
    switch (s[0].toLower().unicode()) {
    case 'n': ok = p.compileNumber(rest); break;
    case 'd': ok = p.compileDateTime(Kind::Date, rest); break;
    case 't': ok = p.compileDateTime(Kind::Time, rest); break;
    case 's': ok = p.compileText(rest); break;
    case 'p': ok = p.compilePattern(rest); break;
    default: break;
    }
    return ok ? std::optional(p) : std::nullopt;
}

bool Picture::compileNumber(QStringView rest)
{
    m_kind = Kind::Number;
    Cursor c{rest};
    if (const auto cur = readCurrency(c.s, c.pos))
        m_leadingCurrency = *cur;
    if (c.take(u'-'))
        m_sign = Sign::Leading;
    else if (c.take(u'('))
        m_sign = Sign::Parentheses;
    if (c.peek() == u'0' || c.peek() == u'*' || c.peek() == u'_') {
        m_fill = c.peek() == u'_' ? QChar(u' ') : c.peek();
        ++c.pos;
    }
    const auto size = readNumber(c.s, c.pos, 3);
    if (!size || *size < 1 || *size > MaxNumberWidth)
        return false;
    m_width = *size;

    // "." followed by a digit starts the decimals; otherwise it groups thousands.
    QChar grouping;
    if (c.peek() == u'.' && !isAsciiDigit(c.peek(1)))
        grouping = u'.';
    else if (c.peek() == u'_')
        grouping = u' ';
    else if (c.peek() == u'-' && isDecimalIndicator(c.peek(1)))
        grouping = u'-';
    if (!grouping.isNull())
        ++c.pos;
    if (isDecimalIndicator(c.peek()) && isAsciiDigit(c.peek(1))) {
        m_impliedDecimals = c.peek().toLower() == u'v';
        ++c.pos;
        const auto places = readNumber(c.s, c.pos, 2);
        if (!places || *places > MaxDecimalDigits)
            return false;
        m_places = *places;
    }

    if (m_sign == Sign::None && c.take(u'-'))
        m_sign = Sign::Trailing;
    else if ((m_sign == Sign::Parentheses) != c.take(u')'))
        return false;
    if (const auto cur = readCurrency(c.s, c.pos))
        m_trailingCurrency = *cur;
    if (c.takeBlankSuffix())
        m_blankWhenZero = true;
    if (!c.atEnd())
        return false;

    const bool groupsByDefault = m_fill != u'0' && m_fill != u' ' && !m_impliedDecimals;
    m_grouping = !grouping.isNull() ? grouping : groupsByDefault ? QChar(u'.') : QChar();
    // A picture too narrow to show even zero is a mistake in the picture.
    const bool blankWhenZero = m_blankWhenZero;
    m_blankWhenZero = false;
    const bool zeroFits = formatAsNumber(0, 0) != overflow();
    m_blankWhenZero = blankWhenZero;
    return zeroFits;
}

bool Picture::compileDateTime(Kind kind, QStringView rest)
{
    m_kind = kind;
    const bool date = kind == Kind::Date;
    Cursor c{rest};
    if (c.peek() == u'0' && isAsciiDigit(c.peek(1))) {
        m_leadingZero = true;
        ++c.pos;
    }
    const auto form = readNumber(c.s, c.pos, 2);
    if (!form || *form < 1 || *form > (date ? LongDateForm : LongTimeForm))
        return false;
    m_form = *form;
    if (!separatorOf(c.peek()).isNull()) {
        m_separator = separatorOf(c.peek());
        ++c.pos;
    }
    c.takeBlankSuffix(); // blank is how "no date" and "no time" always show
    if (!c.atEnd())
        return false;
    // The Brazilian short and long forms have their own fixed look.
    if (m_form >= (date ? ShortDateForm : ShortTimeForm)) {
        m_leadingZero = true;
        m_separator = QChar();
    }
    if (m_separator.isNull())
        m_separator = date ? u'/' : u':';
    if (date)
        m_width = m_form == LongDateForm ? 0 : layoutWidth(DateLayouts[m_form]);
    else
        m_width = layoutWidth(TimeLayouts[m_form]);
    return true;
}

bool Picture::compileText(QStringView rest)
{
    m_kind = Kind::Text;
    Cursor c{rest};
    const auto size = readNumber(c.s, c.pos, 5);
    if (!size || *size < 1 || *size > MaxTextWidth || !c.atEnd())
        return false;
    m_width = *size;
    return true;
}

bool Picture::compilePattern(QStringView rest)
{
    m_kind = Kind::Pattern;
    if (rest.size() < 2 || rest.back().toLower() != u'p')
        return false;
    m_pattern = rest.chopped(1).toString();
    m_width = static_cast<int>(m_pattern.size());
    m_patternDigits = static_cast<int>(m_pattern.count(u'#') + m_pattern.count(u'<'));
    // Digits beyond 18 would not fit the whole number the pattern shows.
    return m_patternDigits > 0 && m_patternDigits <= MaxDecimalDigits
           && m_width <= MaxPatternWidth;
}

// ---- Formatting --------------------------------------------------------------------------------

QString Picture::overflow() const
{
    return QString(m_width > 0 ? m_width : 1, u'#');
}

QString Picture::blank() const
{
    return QString(m_width, u' ');
}

QString Picture::formatNumber(std::int64_t raw, int places) const
{
    switch (m_kind) {
    case Kind::Number:
        return formatAsNumber(raw, places);
    case Kind::Date:
        return formatAsDate(truncateToInteger(raw, places));
    case Kind::Time:
        return formatAsTime(truncateToInteger(raw, places));
    case Kind::Pattern:
        return formatAsPattern(raw, places);
    case Kind::Text: {
        const QString plain = QString::fromStdString(scaledToPlainText(raw, places))
                                  .replace(u'.', u',');
        return plain.size() > m_width ? overflow() : plain.leftJustified(m_width, u' ');
    }
    }
    return {};
}

QString Picture::formatAsNumber(std::int64_t raw, int places) const
{
    const auto value = rescale(raw, places, m_places);
    if (!value)
        return overflow();
    if (*value == 0 && m_blankWhenZero)
        return blank();
    const bool negative = *value < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(*value)
                                             : static_cast<std::uint64_t>(*value);
    QString digits = QString::number(magnitude).rightJustified(m_places + 1, u'0');
    const QString whole = digits.left(digits.size() - m_places);
    const QString fraction = digits.right(m_places);

    QString body;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const qsizetype fromRight = whole.size() - i;
        if (i > 0 && fromRight % 3 == 0 && !m_grouping.isNull())
            body += m_grouping;
        body += whole[i];
    }
    if (m_places > 0) {
        if (!m_impliedDecimals)
            body += u',';
        body += fraction;
    }

    QString lead = m_leadingCurrency;
    QString trail;
    switch (m_sign) {
    case Sign::None:
    case Sign::Leading:
        if (negative)
            lead += u'-';
        break;
    case Sign::Trailing:
        trail = negative ? u"-"_s : u" "_s;
        break;
    case Sign::Parentheses:
        lead += negative ? u'(' : u' ';
        trail = negative ? u")"_s : u" "_s;
        break;
    }
    trail += m_trailingCurrency;

    const qsizetype used = lead.size() + body.size() + trail.size();
    if (used > m_width)
        return overflow();
    const qsizetype free = m_width - used;
    if (m_fill == u'0' || m_fill == u'*')
        return lead + QString(free, m_fill) + body + trail;
    return QString(free, u' ') + lead + body + trail;
}

QString Picture::formatAsDate(std::int64_t day) const
{
    if (day == 0)
        return blank();
    const auto date = civilOf(day);
    if (!date)
        return overflow();
    if (m_form == LongDateForm) {
        const int weekdayIndex = weekday(DayNumber{static_cast<std::int32_t>(day)});
        return weekdayNames()[static_cast<std::size_t>(weekdayIndex)] + u", "_s
               + QString::number(date->day) + u" de "_s
               + monthNameText(date->month).toLower() + u" de "_s
               + QString::number(date->year);
    }
    QString out;
    bool first = true;
    for (const char* p = DateLayouts[m_form]; *p; ++p) {
        const bool blankZero = first && !m_leadingZero;
        switch (*p) {
        case 'D': out += twoDigits(date->day, blankZero); break;
        case 'M': out += twoDigits(date->month, blankZero); break;
        case 'y': out += twoDigits(date->year % 100, false); break;
        case 'Y': out += QString::number(date->year); break;
        case 'a': out += monthAbbreviations()[static_cast<std::size_t>(date->month - 1)]; break;
        case 'n': out += monthNameText(date->month); break;
        case '/': out += m_separator; break;
        default: out += QLatin1Char(*p); break;
        }
        first = false;
    }
    return out;
}

QString Picture::formatAsTime(std::int64_t time) const
{
    if (time == 0)
        return blank();
    if (time < 1 || time > 8640000)
        return overflow();
    const std::int64_t hundredths = time - 1;
    const int hour = static_cast<int>(hundredths / 360000);
    const int minute = static_cast<int>(hundredths / 6000 % 60);
    const int second = static_cast<int>(hundredths / 100 % 60);
    const char* layout = TimeLayouts[m_form];
    const bool twelveHour = hasElement(layout, "X");
    QString out;
    for (const char* p = layout; *p; ++p) {
        switch (*p) {
        case 'H': {
            const int h = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            out += twoDigits(h, !m_leadingZero);
            break;
        }
        case 'm': out += twoDigits(minute, false); break;
        case 's': out += twoDigits(second, false); break;
        case 'X': out += hour < 12 ? u"AM"_s : u"PM"_s; break;
        case '/': out += m_separator; break;
        default: out += QLatin1Char(*p); break;
        }
    }
    return out;
}

namespace {

// Digits without leading zeros into a pattern's digit positions, from the right.
std::optional<QString> fillPattern(const QString& pattern, int positions, QStringView digits)
{
    while (!digits.isEmpty() && digits.front() == u'0')
        digits = digits.mid(1);
    if (digits.size() > positions)
        return std::nullopt;
    QString out = pattern;
    qsizetype next = digits.size() - 1;
    for (qsizetype i = out.size() - 1; i >= 0; --i) {
        if (out[i] != u'#' && out[i] != u'<')
            continue;
        if (next >= 0)
            out[i] = digits[next--];
        else
            out[i] = out[i] == u'#' ? u'0' : u' ';
    }
    return out;
}

} // namespace

QString Picture::formatAsPattern(std::int64_t raw, int places) const
{
    const std::int64_t whole = truncateToInteger(raw, places);
    if (whole < 0)
        return overflow();
    const auto out = fillPattern(m_pattern, m_patternDigits, QString::number(whole));
    return out ? *out : overflow();
}

QString Picture::formatAsText(QStringView text) const
{
    return text.left(m_width).toString().leftJustified(m_width, u' ');
}

QString Picture::formatText(QStringView text) const
{
    switch (m_kind) {
    case Kind::Text:
        return formatAsText(text);
    case Kind::Pattern: {
        QString digits;
        for (QChar c : text) {
            if (isAsciiDigit(c))
                digits += c;
        }
        if (digits.isEmpty())
            return blank();
        const auto out = fillPattern(m_pattern, m_patternDigits, digits);
        return out ? *out : overflow();
    }
    case Kind::Number:
    case Kind::Date:
    case Kind::Time: {
        // Plain number text: optional "-", digits, optional "." and decimals.
        const QString trimmed = text.trimmed().toString();
        const qsizetype point = trimmed.indexOf(u'.');
        const int places = point < 0 ? 0 : static_cast<int>(trimmed.size() - point - 1);
        QString digits = trimmed;
        if (point >= 0)
            digits.remove(point, 1);
        bool ok = places <= MaxDecimalDigits && !digits.isEmpty() && !digits.startsWith(u'+');
        const qlonglong raw = ok ? digits.toLongLong(&ok) : 0;
        if (!ok || (point >= 0 && (point == 0 || !isAsciiDigit(trimmed[point - 1]))))
            return formatAsText(text);
        return formatNumber(raw, places);
    }
    }
    return {};
}

// ---- Reading typed text ------------------------------------------------------------------------

std::optional<std::int64_t> Picture::parseNumber(QStringView text, int places) const
{
    QStringView s = text.trimmed();
    switch (m_kind) {
    case Kind::Date: {
        const auto day = parseDate(s);
        return day ? rescale(day->value, 0, places) : std::nullopt;
    }
    case Kind::Time: {
        const auto time = parseTime(s);
        return time ? rescale(time->value, 0, places) : std::nullopt;
    }
    case Kind::Text:
        if (s.isEmpty())
            return rescale(0, 0, places);
        return parseScaled(s.toString().toStdString(), places);
    case Kind::Pattern: {
        const auto digits = parseText(s);
        if (!digits)
            return std::nullopt;
        return rescale(digits->isEmpty() ? 0 : digits->toLongLong(), 0, places);
    }
    case Kind::Number:
        break;
    }

    if (!m_leadingCurrency.isEmpty() && s.startsWith(m_leadingCurrency, Qt::CaseInsensitive))
        s = s.mid(m_leadingCurrency.size()).trimmed();
    if (!m_trailingCurrency.isEmpty() && s.endsWith(m_trailingCurrency, Qt::CaseInsensitive))
        s = s.chopped(m_trailingCurrency.size()).trimmed();
    if (s.isEmpty())
        return rescale(0, 0, places);
    bool negative = false;
    if (s.size() >= 2 && s.front() == u'(' && s.back() == u')') {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    } else if (s.front() == u'-' || s.front() == u'+') {
        negative = s.front() == u'-';
        s = s.mid(1).trimmed();
    } else if (s.back() == u'-') {
        negative = true;
        s = s.chopped(1).trimmed();
    }
    if (negative && m_sign == Sign::None)
        return std::nullopt;
    while (!s.isEmpty() && s.front() == u'*')
        s = s.mid(1);
    // One sign only: "--5" or "(-5)" is a typing slip, not a positive number.
    if (s.isEmpty() || (s.contains(u'-') && m_grouping != u'-') || s.contains(u'+')
        || s.contains(u'(') || s.contains(u')'))
        return std::nullopt;

    const auto magnitude = parseMagnitude(s);
    if (!magnitude)
        return std::nullopt;
    const std::int64_t value = negative ? -*magnitude : *magnitude;
    if (formatAsNumber(value, m_places) == overflow())
        return std::nullopt;
    return rescale(value, m_places, places);
}

// The unsigned part of a typed amount, at the picture's places.
std::optional<std::int64_t> Picture::parseMagnitude(QStringView s) const
{
    if (m_impliedDecimals) {
        QString digits = s.toString();
        if (!m_grouping.isNull())
            digits.remove(m_grouping);
        if (digits.isEmpty() || digits.size() > MaxDecimalDigits)
            return std::nullopt;
        for (QChar c : digits) {
            if (!isAsciiDigit(c))
                return std::nullopt;
        }
        return digits.toLongLong();
    }
    QString number = s.toString();
    if (m_grouping == u' ' || m_grouping == u'-')
        number.replace(m_grouping, u'.');
    // Decimals past the picture's places are refused unless they are zeros: the entry shows
    // only the picture's places, so nothing the operator typed may be lost silently.
    const qsizetype comma = number.indexOf(u',');
    if (comma >= 0) {
        while (number.size() - comma - 1 > m_places && number.endsWith(u'0'))
            number.chop(1);
        if (number.size() - comma - 1 > m_places)
            return std::nullopt;
    }
    return parseScaled(number.toStdString(), m_places);
}

namespace {

// A day number or clock time typed through a picture of another kind: a plain whole number that
// a LONG field holds.
std::optional<std::int32_t> parseLong(const Picture& picture, QStringView text)
{
    const auto raw = picture.parseNumber(text, 0);
    if (!raw || *raw < std::numeric_limits<std::int32_t>::min()
        || *raw > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*raw);
}

} // namespace

std::optional<DayNumber> Picture::parseDate(QStringView text, int referenceYear) const
{
    if (m_kind != Kind::Date) {
        const auto value = parseLong(*this, text);
        return value ? std::optional(DayNumber{*value}) : std::nullopt;
    }
    const QStringView s = text.trimmed();
    if (s.isEmpty())
        return DayNumber{};
    if (m_form == LongDateForm)
        return std::nullopt;
    if (referenceYear == 0)
        referenceYear = QDate::currentDate().year();

    const char* layout = DateLayouts[m_form];
    QString fields; // the value elements of the layout, in order
    for (const char* p = layout; *p; ++p) {
        if (std::string_view("DMyYan").find(*p) != std::string_view::npos)
            fields += QLatin1Char(*p);
    }

    const auto parts = splitDateText(s, fields, m_separator);
    if (!parts)
        return std::nullopt;

    int year = 0;
    int month = 0;
    int day = 1; // forms without a day mean the first of the month
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& part = (*parts)[i];
        const bool digits = isAsciiDigit(part[0]);
        const char field = static_cast<char>(fields[i].unicode());
        if (!digits) {
            if (field != 'a' && field != 'n')
                return std::nullopt;
            const auto m = monthFromName(part);
            if (!m)
                return std::nullopt;
            month = *m;
            continue;
        }
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok)
            return std::nullopt;
        switch (field) {
        case 'D':
            if (part.size() > 2)
                return std::nullopt;
            day = value;
            break;
        case 'M': case 'a': case 'n':
            if (part.size() > 2)
                return std::nullopt;
            month = value;
            break;
        case 'y': case 'Y':
            if (part.size() == 2)
                year = windowedYear(value, referenceYear);
            else if (part.size() == 4)
                year = value;
            else
                return std::nullopt;
            break;
        default:
            return std::nullopt;
        }
    }
    return dayNumberFromDate(year, month, day);
}

std::optional<ClockTime> Picture::parseTime(QStringView text) const
{
    if (m_kind != Kind::Time) {
        const auto value = parseLong(*this, text);
        return value ? std::optional(ClockTime{*value}) : std::nullopt;
    }
    QStringView s = text.trimmed();
    if (s.isEmpty())
        return ClockTime{};
    const bool twelveHour = hasElement(TimeLayouts[m_form], "X");
    int addHours = -1; // -1: 24-hour clock; 0 AM; 12 PM
    if (twelveHour && s.size() >= 2) {
        const QStringView suffix = s.right(2);
        if (suffix.compare(u"AM", Qt::CaseInsensitive) == 0)
            addHours = 0;
        else if (suffix.compare(u"PM", Qt::CaseInsensitive) == 0)
            addHours = 12;
        if (addHours >= 0)
            s = s.chopped(2).trimmed();
    }

    QList<QString> parts;
    bool allDigits = !s.isEmpty();
    for (QChar c : s)
        allDigits = allDigits && isAsciiDigit(c);
    if (allDigits) {
        // "14" whole hours, "905" / "1405" hours and minutes, "140509" with seconds.
        const qsizetype n = s.size();
        if (n > 6)
            return std::nullopt;
        const qsizetype hourDigits = n <= 2 ? n : n <= 4 ? n - 2 : n - 4;
        parts.append(s.left(hourDigits).toString());
        for (qsizetype at = hourDigits; at < n; at += 2)
            parts.append(s.mid(at, 2).toString());
    } else {
        QString delimiters = u":.- "_s;
        delimiters += m_separator;
        const auto found = tokens(s, delimiters);
        if (!found || found->isEmpty() || found->size() > 3)
            return std::nullopt;
        parts = *found;
    }
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok || parts[i].size() > 2 || !isAsciiDigit(parts[i][0]))
            return std::nullopt;
    }
    int hour = values[0];
    if (addHours >= 0) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + addHours;
    }
    if (hour > 23 || values[1] > 59 || values[2] > 59)
        return std::nullopt;
    return ClockTime{((hour * 60 + values[1]) * 60 + values[2]) * 100 + 1};
}

std::optional<QString> Picture::parseText(QStringView text) const
{
    switch (m_kind) {
    case Kind::Text: {
        const QStringView s = clipped(text);
        if (s.size() > m_width)
            return std::nullopt;
        return s.toString();
    }
    case Kind::Pattern: {
        QString digits;
        for (QChar c : text) {
            if (isAsciiDigit(c))
                digits += c;
            else if (c != u' ' && c != u'-' && c != u'.' && c != u'/'
                     && (c == u'#' || c == u'<' || !m_pattern.contains(c)))
                return std::nullopt;
        }
        if (digits.isEmpty())
            return QString();
        if (digits.size() > m_patternDigits)
            return std::nullopt;
        return digits.rightJustified(m_patternDigits, u'0');
    }
    case Kind::Number: {
        const auto raw = parseNumber(text, m_places);
        return raw ? std::optional(formatNumber(*raw, m_places)) : std::nullopt;
    }
    case Kind::Date: {
        const auto day = parseDate(text);
        return day ? std::optional(formatDate(*day)) : std::nullopt;
    }
    case Kind::Time: {
        const auto time = parseTime(text);
        return time ? std::optional(formatTime(*time)) : std::nullopt;
    }
    }
    return std::nullopt;
}

// ---- One-off formatting ------------------------------------------------------------------------

QString formatPicture(QStringView picture, std::int64_t raw, int places)
{
    if (const auto p = Picture::compile(picture))
        return p->formatNumber(raw, places);
    return QString::fromStdString(scaledToPlainText(raw, places)).replace(u'.', u',');
}

QString formatPicture(QStringView picture, DayNumber day)
{
    return formatPicture(picture, day.value, 0);
}

QString formatPicture(QStringView picture, ClockTime time)
{
    return formatPicture(picture, time.value, 0);
}

QString formatPicture(QStringView picture, QStringView text)
{
    if (const auto p = Picture::compile(picture))
        return p->formatText(text);
    return text.toString();
}

} // namespace platform
