#pragma once
// Display pictures ("@n-10.2", "@D06b", "@T4", "@s30", "@p#####.###p"): compiling, formatting
// values for the screen and reports the Brazilian way, and reading typed text back.

#include "platform/dates/dates.h"
#include "platform/decimal/decimal.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace platform {

// A compiled display picture. Every picture formats any value; the kind says what the value is
// meant to be:
//   Number  "@n-10.2", "@N8.`2", "@n06", "@N10.`2B" ...  amounts and codes
//   Date    "@D06", "@d06", "@D06b", "@D17" ...          a DayNumber
//   Time    "@T4", "@t01", "@T7" ...                     a ClockTime
//   Text    "@s30"                                       text cut or padded to the width
//   Pattern "@p#####.###p"                               digits placed into a pattern
// The "@" may be left out ("n06", "D06", "t01"), as report layouts write pictures. Output is
// Brazilian: "," before the decimals, "." between thousands, day/month/year. The exact rules of
// each kind are written at the top of picture.cpp.
class Picture {
public:
    enum class Kind { Number, Date, Time, Text, Pattern };

    // Returns nullopt for an unknown or malformed picture.
    static std::optional<Picture> compile(QStringView picture);

    Kind kind() const { return m_kind; }
    // The length of every formatted text: the size of a number or text picture, the length of a
    // pattern or of a date or time form. 0 for the forms whose length varies (month names).
    int width() const { return m_width; }
    // The decimals a number picture shows (0 for every other kind).
    int places() const { return m_places; }
    // The picture as compiled, "@" included.
    const QString& text() const { return m_text; }

    // A scaled value (`places` decimals). A number picture rounds it half away from zero to its
    // own decimals; a value too wide for the picture shows as "#" over the whole width. A date
    // or time picture takes the whole part as a day number or clock time (LONG fields that hold
    // dates), a pattern its whole part as digits, a text picture its plain Brazilian text.
    QString formatNumber(std::int64_t raw, int places) const;
    template <int D, int P>
    QString format(const Decimal<D, P>& value) const
    {
        return formatNumber(value.raw(), P);
    }
    // Blank for day 0 and time 0; "#" over the width for a value no calendar or clock holds.
    QString formatDate(DayNumber day) const { return formatNumber(day.value, 0); }
    QString formatTime(ClockTime time) const { return formatNumber(time.value, 0); }
    // Text cut or padded to the width. A number, date or time picture reads the text as a plain
    // number ("-12.50", the way stored values are written out) and formats that; text that is
    // not a plain number is shown as it stands, cut or padded to the width. A pattern takes the
    // digits of the text ("12345-678" -> "12345.678"); a text without digits shows blank.
    QString formatText(QStringView text) const;

    // Reading what the user typed into an entry with this picture. Blank text is 0 (no amount,
    // no date, no time) or the empty text. Each returns nullopt when the text is not a value of
    // the picture, and never cuts: see picture.cpp for what each kind accepts.
    //
    // A number picture returns the value at `places` decimals (rounded half away from zero when
    // the picture shows more decimals than that); pattern pictures return their digits as a
    // whole number; date and time pictures return the day number or clock time.
    std::optional<std::int64_t> parseNumber(QStringView text, int places) const;
    template <int D, int P>
    std::optional<Decimal<D, P>> parseDecimal(QStringView text) const
    {
        const auto raw = parseNumber(text, P);
        return raw ? Decimal<D, P>::fromRaw(*raw) : std::nullopt;
    }
    // "dd/mm/yyyy" for "@D06", in the order and with the separator of the picture; a two-digit
    // year falls within the 80 years before and 19 after `referenceYear` (0: the current
    // year). Refuses dates that do not exist and dates before 1801 or after 9999.
    std::optional<DayNumber> parseDate(QStringView text, int referenceYear = 0) const;
    // "hh:mm:ss" or "hh:mm", 24-hour clock (AM/PM accepted by the AM/PM pictures).
    std::optional<ClockTime> parseTime(QStringView text) const;
    // A text picture refuses text longer than its width (trailing blanks aside) and returns it
    // without trailing blanks; a pattern returns its digits, zero-filled to its digit positions
    // ("12345-678" -> "12345678"); other kinds return the text of what they parse.
    std::optional<QString> parseText(QStringView text) const;

private:
    Picture() = default;

    bool compileNumber(QStringView rest);
    bool compileDateTime(Kind kind, QStringView rest);
    bool compileText(QStringView rest);
    bool compilePattern(QStringView rest);

    std::optional<std::int64_t> parseMagnitude(QStringView text) const;
    QString formatAsNumber(std::int64_t raw, int places) const;
    QString formatAsDate(std::int64_t day) const;
    QString formatAsTime(std::int64_t time) const;
    QString formatAsPattern(std::int64_t raw, int places) const;
    QString formatAsText(QStringView text) const;
    QString overflow() const;
    QString blank() const;

    Kind m_kind = Kind::Text;
    QString m_text;
    int m_width = 0;
    int m_places = 0;

    // Number pictures.
    QString m_leadingCurrency;
    QString m_trailingCurrency;
    enum class Sign { None, Leading, Trailing, Parentheses } m_sign = Sign::None;
    QChar m_fill;            // '0', '*', ' ' or null (no fill written)
    QChar m_grouping;        // '.', ' ', '-' or null (no grouping)
    bool m_impliedDecimals = false;
    bool m_blankWhenZero = false;

    // Date and time pictures.
    int m_form = 0;          // the n of @Dn / @Tn
    bool m_leadingZero = false;
    QChar m_separator;

    // Pattern pictures.
    QString m_pattern;
    int m_patternDigits = 0;
};

// Formats one value with a picture given as text. A picture that does not compile leaves the
// value in plain form: the number's plain Brazilian text ("-12,50"), the text as it stands.
QString formatPicture(QStringView picture, std::int64_t raw, int places = 0);
QString formatPicture(QStringView picture, DayNumber day);
QString formatPicture(QStringView picture, ClockTime time);
QString formatPicture(QStringView picture, QStringView text);
template <int D, int P>
QString formatPicture(QStringView picture, const Decimal<D, P>& value)
{
    return formatPicture(picture, value.raw(), P);
}

} // namespace platform
