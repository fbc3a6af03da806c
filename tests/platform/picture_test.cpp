// Display pictures: the Brazilian display of numbers, dates, times, texts and patterns, and
// reading typed text back through them.
#include "platform/picture/picture.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <optional>

using namespace Qt::StringLiterals;
using platform::ClockTime;
using platform::DayNumber;
using platform::Picture;

namespace {

// Day numbers of a few dates (days since 28 Dec 1800).
constexpr std::int32_t Day_01_01_1801 = 4;
constexpr std::int32_t Day_04_01_1801 = 7; // a Sunday
constexpr std::int32_t Day_05_01_2024 = 81457;
constexpr std::int32_t Day_01_03_2024 = 81513;
constexpr std::int32_t Day_05_03_2024 = 81517;
constexpr std::int32_t Day_29_02_2024 = 81512;
constexpr std::int32_t Day_29_02_2000 = 72746;
constexpr std::int32_t Day_01_01_1944 = 52233;
constexpr std::int32_t Day_01_01_2043 = 88393;
constexpr std::int32_t Day_31_12_9999 = 2994626;

// Clock times count hundredths of a second from midnight plus one, so 0 stays free to mean no
// time. Example: clock(14, 5, 9) = ((14*60+5)*60+9)*100+0+1 = 5070901, the stored text read back
// as 14:05:09 further down; clock(23, 59, 59, 99) = 8640000 is the last time of the day.
constexpr std::int32_t clock(int h, int m, int s, int hundredths = 0)
{
    return ((h * 60 + m) * 60 + s) * 100 + hundredths + 1;
}

// Compiles a picture a test expects to be valid. A refusal is recorded as a non-fatal failure
// naming the picture, and the one-character text picture "@s1" is returned instead so the loop can
// go on with the remaining cases.
Picture compiled(const char16_t* picture)
{
    const auto p = Picture::compile(picture);
    if (!p)
        ADD_FAILURE() << "picture refused: " << QString::fromUtf16(picture).toStdString();
    return p ? *p : *Picture::compile(u"@s1");
}

// Wraps text in double quotes so that leading and trailing blanks, which carry the alignment under
// test, show up in failure messages; comparisons go through it for the same reason.
std::string show(const QString& s)
{
    return '"' + s.toStdString() + '"';
}

} // namespace

TEST(Picture, compilesEveryPictureTheProgramsUse)
{
    // Pictures are accepted with or without a leading "@", with the kind letter in either case,
    // and with blanks around them, as the last entry shows.
    const char16_t* pictures[] = {
        u"@s15", u"@n-10.2", u"@D06", u"@s20", u"@s50", u"@s30", u"@s10", u"@N06", u"@n06",
        u"@s2", u"@s5", u"@n-10.`2", u"@D06b", u"@s80", u"@p#####.###p", u"@d06", u"@T4",
        u"@s40", u"@n6", u"@n3", u"@n04", u"@n02", u"@s14", u"@s100", u"@n8", u"@n1", u"@N8.`2",
        u"@s250", u"@n6.2", u"@n-14", u"@N8.", u"@N8", u"@N3", u"@N10.`2", u"@N10..2", u"@N08",
        u"@N-15.`2", u"@N-12.`2", u"@n-7.3", u"@n-7.2", u"@s33", u"@s6", u"@S10", u"@D17",
        u"@T7",
        // Report layouts write them without "@".
        u"d06", u"n06", u"s40", u"n-14.`2", u"N8.", u"D06", u"s10", u"n-10.2", u"N06", u"s20",
        u"t01", u"N8..2", u"N6.", u"N8.2", u"N5", u"N4.", u"N08", u"D06B", u"n_6", u"n12.`2",
        u"n03", u"N10.`2B", u"N-9.`2", u"N-13.`2", u"n5.", u"n3.1", u"N_8", u"N_5", u"N12.`2",
        u"N15.`2", u"N06B", u"N03", u"N-8..2", u"N-11.`2", u"S50", u"S255", u"S12", u"T7",
        u"D17", u"p#####.###p", u"P##### ###P", u"  @n-10.2  "};
    for (const char16_t* picture : pictures)
        EXPECT_TRUE(Picture::compile(picture)) << QString::fromUtf16(picture).toStdString();
}

TEST(Picture, refusesUnknownAndMalformedPictures)
{
    // Each entry is empty, lacks a kind, a width or a closing mark, carries an unknown kind letter
    // or trailing characters, or has a value out of range: widths of 0, 1000 or 999999, nineteen
    // places, two places in a width of three, date forms 0 and 19, time forms 0 and 9.
    const char16_t* pictures[] = {
        u"", u"@", u"   ", u"@x10", u"@E(0FFH,,,)", u"@K###K", u"@n", u"@n-", u"@n-.2",
        u"@n10.2.", u"@n3.2", u"@n(10.2", u"@n10.2)", u"@n-10.2-", u"@n1000", u"@n10.19",
        u"@n10v", u"@n~R$10.2", u"@n10.2x", u"@s", u"@s0", u"@s10x", u"@s999999", u"@D",
        u"@D0", u"@D19", u"@D6x", u"@D6//", u"@T", u"@T0", u"@T9", u"@T4bb", u"@pp", u"@p...p",
        u"@p###", u"@p###x"};
    for (const char16_t* picture : pictures)
        EXPECT_FALSE(Picture::compile(picture)) << show(QString::fromUtf16(picture));
}

TEST(Picture, reportsKindWidthAndPlaces)
{
    // places is the number of decimals the picture shows; the date, time, text and pattern cases
    // here report 0.
    struct Case { const char16_t* picture; Picture::Kind kind; int width; int places; };
    // Date and time widths follow from the form: form 6 is dd/mm/yyyy, ten characters, form 1 is
    // eight, and form 4 reports 0 because month names give it no fixed width. A pattern's width
    // counts the characters between its delimiters, "#####.###" being nine.
    const Case cases[] = {
        {u"@n-10.2", Picture::Kind::Number, 10, 2}, {u"@N8.`2", Picture::Kind::Number, 8, 2},
        {u"@n06", Picture::Kind::Number, 6, 0},     {u"@D06b", Picture::Kind::Date, 10, 0},
        {u"@D1", Picture::Kind::Date, 8, 0},        {u"@D4", Picture::Kind::Date, 0, 0},
        {u"@T4", Picture::Kind::Time, 8, 0},        {u"t01", Picture::Kind::Time, 5, 0},
        {u"@s30", Picture::Kind::Text, 30, 0},
        {u"@p#####.###p", Picture::Kind::Pattern, 9, 0}};
    for (const auto& c : cases) {
        const Picture p = compiled(c.picture);
        EXPECT_EQ(p.kind(), c.kind) << show(p.text());
        EXPECT_EQ(p.width(), c.width) << show(p.text());
        EXPECT_EQ(p.places(), c.places) << show(p.text());
    }
}

TEST(PictureNumber, formatsTheBrazilianWay)
{
    // raw is the value scaled by ten to the power places, so 123450 with places 2 is 1234.50.
    struct Case { const char16_t* picture; std::int64_t raw; int places; const char16_t* text; };
    // A value the picture cannot show fills the whole width with "#". Example: -99999999 at two
    // places needs "-999.999,99", eleven characters against width 10 of "@n-10.2", while 99999999
    // without the sign fits exactly. A picture with no sign still shows a minus when there is room
    // ("  -12,50"). A zero in front of the width fills with zeros behind the sign ("-00042"); "_"
    // before the width drops grouping signs, after it groups with blanks; "v" implies decimals
    // without showing the comma.
    const Case cases[] = {
        // Amounts: point between thousands, comma before the decimals, right-aligned.
        {u"@n-10.2", 123450, 2, u"  1.234,50"},  {u"@n-10.2", -123450, 2, u" -1.234,50"},
        {u"@n-10.2", 0, 2, u"      0,00"},       {u"@n-10.2", 5, 2, u"      0,05"},
        {u"@n-10.2", 99999999, 2, u"999.999,99"}, {u"@n-10.2", -99999999, 2, u"##########"},
        {u"@n-10.`2", 123450, 2, u"  1.234,50"}, {u"@N10..2", 123450, 2, u"  1.234,50"},
        {u"@N10.`2", 123450, 2, u"  1.234,50"},  {u"N12.`2", 123450, 2, u"    1.234,50"},
        {u"@N8.`2", 123450, 2, u"1.234,50"},     {u"@N8.`2", 100000000, 2, u"########"},
        {u"@N-12.`2", -12345678, 2, u" -123.456,78"},
        {u"@N-12.`2", -123456789, 2, u"############"},
        {u"@N-15.`2", -123456789, 2, u"  -1.234.567,89"},
        {u"@n6.2", 1250, 2, u" 12,50"},          {u"@n6.2", 123450, 2, u"######"},
        {u"@n-7.2", -99999, 2, u"-999,99"},      {u"@n-7.3", 16000, 3, u" 16,000"},
        {u"@n-7.3", -300, 2, u" -3,000"},        {u"@n3.1", 125, 2, u"1,3"},
        // More decimals than the picture: rounded half away from zero for display.
        {u"@n6.2", 12345, 3, u" 12,35"},         {u"@n6.2", -12345, 3, u"-12,35"},
        {u"@n6.2", -12344, 3, u"-12,34"},
        // Whole numbers and codes.
        {u"@n06", 42, 0, u"000042"},             {u"@n06", -42, 0, u"-00042"},
        {u"@n06", 1234567, 0, u"######"},        {u"@n04", 7, 0, u"0007"},
        {u"@n02", 2, 0, u"02"},                  {u"@N06B", 7, 0, u"000007"},
        {u"@N06B", 0, 0, u"      "},             {u"@N8", 123456, 0, u" 123.456"},
        {u"@N8.", 123456, 0, u" 123.456"},       {u"@N8", 12345678, 0, u"########"},
        {u"@n_6", 123456, 0, u"123456"},         {u"@N_8", 1234, 0, u"    1234"},
        {u"@n-14", -1234567, 0, u"    -1.234.567"}, {u"@n1", 5, 0, u"5"},
        {u"@n1", 10, 0, u"#"},                   {u"@n3", 1250, 2, u" 13"},
        // Blank when zero.
        {u"@N10.`2B", 0, 2, u"          "},      {u"@N10.`2B", 5, 2, u"      0,05"},
        {u"@N10.`2B", 4, 3, u"          "},
        // Sign forms, fills, currency, grouping signs and implied decimals.
        {u"@N8.`2", -1250, 2, u"  -12,50"},      {u"@N9.2-", -123450, 2, u"1.234,50-"},
        {u"@N9.2-", 123450, 2, u"1.234,50 "},    {u"@N(10.2)", -123450, 2, u"(1.234,50)"},
        {u"@N(10.2)", 123450, 2, u" 1.234,50 "}, {u"@N*9", 45000, 0, u"***45.000"},
        {u"@N-*9", -45000, 0, u"-**45.000"},     {u"@N$9.2", 234725, 2, u"$2.347,25"},
        {u"@N~R$ ~12.`2", 123450, 2, u" R$ 1.234,50"},
        {u"@N12.`2~ F~", 123450, 2, u"  1.234,50 F"},
        {u"@N10_`2", 455075, 2, u"  4 550,75"},  {u"@N10-.2", 455075, 2, u"  4-550,75"},
        {u"@N8v2", 123456, 2, u"  123456"},      {u"@N_9`2", 455075, 2, u"  4550,75"}};
    // When raw places differ from the picture's, the value is rescaled before display: -300 at two
    // places shows as " -3,000" in three, 125 at two places (1,25) rounds half away from zero to
    // "1,3" in one, and 4 at three places rounds to 0,00, which a "B" picture then blanks.
    for (const auto& c : cases) {
        const Picture p = compiled(c.picture);
        EXPECT_EQ(show(p.formatNumber(c.raw, c.places)), show(QString::fromUtf16(c.text)))
            << show(p.text()) << " " << c.raw;
    }
}

TEST(PictureNumber, readsWhatTheOperatorTypes)
{
    // places belongs to the field receiving the value; the result comes back scaled to it, or as
    // nullopt when the text is refused.
    struct Case { const char16_t* picture; const char16_t* text; int places;
                  std::optional<std::int64_t> raw; };
    // Entry takes the sign before, after or in parentheses, blanks around and missing grouping
    // signs, and reads blank text as zero. Decimals the field cannot keep are refused, while cut
    // zeros lose nothing: "12,340" gives 1234 at two places but "12,345" is refused. Text the
    // picture could not show is refused as well, "-999.999,99" needing eleven characters against
    // width 10, and "12.50" is refused rather than read as twelve and a half.
    const Case cases[] = {
        {u"@n-10.2", u"1.234,50", 2, 123450},     {u"@n-10.2", u"  1.234,50", 2, 123450},
        {u"@n-10.2", u"1234,5", 2, 123450},       {u"@n-10.2", u"-12,50", 2, -1250},
        {u"@n-10.2", u"12,50-", 2, -1250},        {u"@n-10.2", u"(12,50)", 2, -1250},
        {u"@n-10.2", u"- 12,50", 2, -1250},       {u"@n-10.2", u"+7", 2, 700},
        {u"@n-10.2", u"", 2, 0},                  {u"@n-10.2", u"   ", 2, 0},
        {u"@n-10.2", u"12,340", 2, 1234},         {u"@n-10.2", u"999.999,99", 2, 99999999},
        // Nothing typed may be lost or guessed.
        {u"@n-10.2", u"12,345", 2, std::nullopt},  {u"@n-10.2", u"12.50", 2, std::nullopt},
        {u"@n-10.2", u"-999.999,99", 2, std::nullopt},
        {u"@n-10.2", u"1.234.567,89", 2, std::nullopt}, {u"@n-10.2", u"abc", 2, std::nullopt},
        {u"@n-10.2", u"12,5x", 2, std::nullopt},  {u"@n-10.2", u"-", 2, std::nullopt},
        {u"@n-10.2", u"--5", 2, std::nullopt},    {u"@n-10.2", u"()", 2, std::nullopt},
        {u"@n-10.2", u"(-5)", 2, std::nullopt},   {u"@n-10.2", u"-5-", 2, std::nullopt},
        {u"@n-10.2", u"-+5", 2, std::nullopt},    {u"@n-10.2", u"-(5)", 2, std::nullopt},
        // A picture without a sign takes no negative value.
        {u"@N8.`2", u"-12,50", 2, std::nullopt},  {u"@N8.`2", u"1.234,50", 2, 123450},
        {u"@n06", u"42", 0, 42},                  {u"@n06", u"000042", 0, 42},
        {u"@n06", u"1234567", 0, std::nullopt},   {u"@n06", u"4,2", 0, std::nullopt},
        {u"@n06", u"4,0", 0, 4},                  {u"@n02", u"100", 0, std::nullopt},
        // The picture shows three places, the field keeps two: the assignment rounds.
        {u"@n-7.3", u"0,125", 2, 13},             {u"@n-7.3", u"-0,125", 2, -13},
        {u"@n-7.2", u"12,5", 3, 12500},
        {u"@N~R$ ~12.`2", u"R$ 1.234,50", 2, 123450},
        {u"@N~R$ ~12.`2", u"1.234,50", 2, 123450},
        {u"@N*9", u"***45.000", 0, 45000},        {u"@N10_`2", u"4 550,75", 2, 455075},
        {u"@N8v2", u"1250", 2, 1250},             {u"@N8v2", u"12,50", 2, std::nullopt},
        {u"@N10.`2B", u"", 2, 0}};
    // When the picture shows more places than the field, the text is checked against the picture
    // and then rounded half away from zero: "0,125" under three places becomes 13 in a two-place
    // field and "-0,125" becomes -13. With "v" the digits are read as already scaled ("1250" is
    // 12,50) and a typed comma is refused.
    for (const auto& c : cases) {
        const Picture p = compiled(c.picture);
        EXPECT_EQ(p.parseNumber(c.text, c.places), c.raw)
            << show(p.text()) << " " << show(QString::fromUtf16(c.text));
    }
}

TEST(PictureNumber, decimalsKeepTheirFieldRange)
{
    const Picture price = compiled(u"@n-10.2");
    using Price = platform::Decimal<7, 2>;
    // The picture holds 100.000,00, DECIMAL(7,2) does not: refused, not cut.
    const auto tooBig = price.parseDecimal<Price::digits, Price::places>(u"100.000,00");
    EXPECT_FALSE(tooBig);
    // parseDecimal takes the DECIMAL's digits and places as template arguments, so its range comes
    // from the type, not from the picture's width.
    const auto ok = price.parseDecimal<Price::digits, Price::places>(u"99.999,99");
    ASSERT_TRUE(ok);
    // 9999999 is 99999.99 scaled by a hundred, the largest value seven digits with two places can
    // hold.
    EXPECT_EQ(ok->raw(), 9999999);
    // format takes the places from the Decimal's type, so raw -1250 shows as -12,50 right-aligned
    // in ten; formatPicture compiles the picture text on the spot.
    EXPECT_EQ(price.format(*Price::fromRaw(-1250)), u"    -12,50");
    EXPECT_EQ(platform::formatPicture(u"@N8.`2", *Price::fromRaw(123450)), u"1.234,50");
}

TEST(PictureDate, formatsDayNumbers)
{
    // day is a day number counted as in the constants above, 0 meaning no date.
    struct Case { const char16_t* picture; std::int32_t day; const char16_t* text; };
    // A zero in front of the form pads the day with "0", without it with a blank (" 5"); "b" makes
    // no visible difference here since day 0 is blank either way. Numbers outside 4..2994626, the
    // span 1801..9999, fill with "#", 3 being 31 Dec 1800. Form 18 writes weekday and month in
    // Portuguese and gives empty text for no date. A suffix picks the separator: ".", "-", "_" for
    // a blank and "`" for a comma; form 17 keeps its slashes with "-".
    const Case cases[] = {
        {u"@D06", Day_05_03_2024, u"05/03/2024"},  {u"@d06", Day_05_03_2024, u"05/03/2024"},
        {u"@D6", Day_05_03_2024, u" 5/03/2024"},   {u"@D06b", Day_05_03_2024, u"05/03/2024"},
        {u"D06B", Day_05_01_2024, u"05/01/2024"},  {u"@D17", Day_05_03_2024, u"05/03/2024"},
        {u"@D06", Day_01_01_1801, u"01/01/1801"},  {u"@D06", Day_31_12_9999, u"31/12/9999"},
        {u"@D06", Day_29_02_2000, u"29/02/2000"},
        // No date: blank, with or without "b". A number no date has: "#".
        {u"@D06b", 0, u"          "},  {u"@D06", 0, u"          "},
        {u"@D06", 3, u"##########"},   {u"@D06", -1, u"##########"},
        {u"@D06", Day_31_12_9999 + 1, u"##########"},
        // The other forms.
        {u"@D1", Day_05_01_2024, u" 1/05/24"},      {u"@D01", Day_05_01_2024, u"01/05/24"},
        {u"@D2", Day_05_03_2024, u" 3/05/2024"},    {u"@D3", Day_05_03_2024, u"MAR 05, 2024"},
        {u"@D4", Day_05_03_2024, u"Março 05, 2024"}, {u"@D5", Day_05_03_2024, u" 5/03/24"},
        {u"@D7", Day_05_03_2024, u" 5 MAR 24"},     {u"@D08", Day_05_03_2024, u"05 MAR 2024"},
        {u"@D9", Day_05_03_2024, u"24/03/05"},      {u"@D10", Day_05_03_2024, u"2024/03/05"},
        {u"@D11", Day_05_03_2024, u"240305"},       {u"@D12", Day_05_03_2024, u"20240305"},
        {u"@D13", Day_05_03_2024, u" 3/24"},        {u"@D014", Day_05_03_2024, u"03/2024"},
        {u"@D15", Day_05_03_2024, u"24/03"},        {u"@D16", Day_05_03_2024, u"2024/03"},
        {u"@D18", Day_05_03_2024, u"terça-feira, 5 de março de 2024"},
        {u"@D18", Day_04_01_1801, u"domingo, 4 de janeiro de 1801"}, {u"@D18", 0, u""},
        // Separators.
        {u"@D06.", Day_05_03_2024, u"05.03.2024"},  {u"@D06-", Day_05_03_2024, u"05-03-2024"},
        {u"@D06_", Day_05_03_2024, u"05 03 2024"},  {u"@D06`B", Day_05_03_2024, u"05,03,2024"},
        {u"@D17-", Day_05_03_2024, u"05/03/2024"}};
    for (const auto& c : cases) {
        const Picture p = compiled(c.picture);
        EXPECT_EQ(show(p.formatDate(DayNumber{c.day})), show(QString::fromUtf16(c.text)))
            << show(p.text()) << " " << c.day;
    }
}

TEST(PictureDate, readsTypedDatesAndRefusesImpossibleOnes)
{
    struct Case { const char16_t* picture; const char16_t* text; std::optional<std::int32_t> day; };
    // The second argument of parseDate, 2024, anchors two-digit years in 1944..2043, so "43" is
    // 2043 and "44" is 1944. Form 6 accepts "/", "-" or "." between parts, or none with six or
    // eight digits; seven digits, ";", a three-digit year, extra text or a missing year are
    // refused. Month names are read by forms that show them, with or without the accent ("Marco");
    // form 14, having no day, gives the first of the month, and form 18 accepts no typed date
    // here.
    const Case cases[] = {
        {u"@D06", u"05/03/2024", Day_05_03_2024}, {u"@D06", u"5/3/2024", Day_05_03_2024},
        {u"@D06", u" 5/03/2024 ", Day_05_03_2024}, {u"@D06", u"05032024", Day_05_03_2024},
        {u"@D06", u"050324", Day_05_03_2024},      {u"@D06", u"5/3/24", Day_05_03_2024},
        {u"@D06", u"05-03-2024", Day_05_03_2024},  {u"@D06", u"05.03.2024", Day_05_03_2024},
        {u"@D06", u"29/02/2024", Day_29_02_2024},  {u"@D06", u"01/01/1801", Day_01_01_1801},
        {u"@D06", u"31/12/9999", Day_31_12_9999},  {u"@D06", u"", 0}, {u"@D06b", u"   ", 0},
        // Two-digit years: the 80 years before and the 19 after 2024.
        {u"@D06", u"01/01/43", Day_01_01_2043},    {u"@D06", u"01/01/44", Day_01_01_1944},
        // Dates that do not exist or lie outside 1801..9999, and text that is no date.
        {u"@D06", u"31/02/2024", std::nullopt},    {u"@D06", u"29/02/2023", std::nullopt},
        {u"@D06", u"29/02/1900", std::nullopt},    {u"@D06", u"31/12/1800", std::nullopt},
        {u"@D06", u"01/01/10000", std::nullopt},   {u"@D06", u"32/01/2024", std::nullopt},
        {u"@D06", u"05/13/2024", std::nullopt},    {u"@D06", u"00/01/2024", std::nullopt},
        {u"@D06", u"05/03", std::nullopt},         {u"@D06", u"5/3/124", std::nullopt},
        {u"@D06", u"05/03/2024 10", std::nullopt}, {u"@D06", u"aa/bb/cccc", std::nullopt},
        {u"@D06", u"05/03/2024x", std::nullopt},   {u"@D06", u"005/03/2024", std::nullopt},
        {u"@D06", u"0503202", std::nullopt},       {u"@D06", u"05;03;2024", std::nullopt},
        // Other orders and month names.
        {u"@D2", u"03/05/2024", Day_05_03_2024},   {u"@D10", u"2024/03/05", Day_05_03_2024},
        {u"@D12", u"20240305", Day_05_03_2024},    {u"@D14", u"03/2024", Day_01_03_2024},
        {u"@D8", u"05 MAR 2024", Day_05_03_2024},  {u"@D8", u"5 março 2024", Day_05_03_2024},
        {u"@D4", u"Marco 05, 2024", Day_05_03_2024}, {u"@D8", u"5 xyz 2024", std::nullopt},
        {u"@D06", u"5 mar 2024", std::nullopt},    {u"@D18", u"05/03/2024", std::nullopt},
        {u"@D06.", u"05.03.2024", Day_05_03_2024}, {u"@D06_", u"05 03 2024", Day_05_03_2024}};
    for (const auto& c : cases) {
        const Picture p = compiled(c.picture);
        // Calendar checks apply on entry: 29/02/2024 is accepted while 29/02/2023 and 29/02/1900
        // are not, and years outside 1801..9999 are refused.
        const auto day = p.parseDate(c.text, 2024);
        EXPECT_EQ(day ? std::optional(day->value) : std::nullopt, c.day)
            << show(p.text()) << " " << show(QString::fromUtf16(c.text));
    }
}

TEST(PictureDate, everyShownDateReadsBack)
{
    // Forms that show a day only, since forms 13 to 16 drop it and could not give back the same
    // number.
    const char16_t* pictures[] = {u"@D1", u"@D2", u"@D3", u"@D4", u"@D5", u"@D6", u"@D06",
                                  u"@D7", u"@D8", u"@D9", u"@D10", u"@D11", u"@D12", u"@D17",
                                  u"@D6.", u"@D06_"};
    // 18 Jan 1944 and 31 Dec 2042 lie just inside the 1944..2043 window that 2024 gives, so the
    // two-digit forms must still map them to the right century; 29 Feb 2024 checks the leap day.
    const std::int32_t days[] = {Day_01_01_1944 + 17, Day_05_01_2024, Day_29_02_2024,
                                 Day_05_03_2024 + 300, Day_01_01_2043 - 1};
    for (const char16_t* picture : pictures) {
        const Picture p = compiled(picture);
        for (std::int32_t day : days) {
            const QString shown = p.formatDate(DayNumber{day});
            const auto back = p.parseDate(shown, 2024);
            EXPECT_EQ(back ? std::optional(back->value) : std::nullopt, day)
                << show(p.text()) << " " << show(shown);
        }
    }
}

TEST(PictureTime, formatsClockTimes)
{
    // time is a raw ClockTime value built with clock(), 0 meaning no time.
    struct Case { const char16_t* picture; std::int32_t time; const char16_t* text; };
    // Hundredths are dropped, not rounded: clock(14, 5, 9, 99) still shows 14:05:09. Form 4 pads
    // the hour with a blank and "@T04" with a zero. Negative values and those past 8640000, the
    // last time of the day, fill with "#". Form 3 is a twelve-hour clock, so 00:30 shows as
    // 12:30AM and noon as 12:00PM; "." and "_" change the separator.
    const Case cases[] = {
        {u"@T4", clock(14, 5, 9), u"14:05:09"},     {u"@T4", clock(9, 5, 3), u" 9:05:03"},
        {u"@T04", clock(9, 5, 3), u"09:05:03"},     {u"@T4", clock(14, 5, 9, 99), u"14:05:09"},
        {u"@T4", clock(0, 0, 0), u" 0:00:00"},      {u"@T4", clock(23, 59, 59, 99), u"23:59:59"},
        {u"@T4", 0, u"        "},
        {u"@T4", clock(23, 59, 59, 99) + 1, u"########"},
        {u"@T4", -5, u"########"},
        {u"@T1", clock(14, 5, 9), u"14:05"},        {u"t01", clock(9, 5, 0), u"09:05"},
        {u"@T2", clock(14, 5, 9), u"1405"},         {u"@T5", clock(14, 5, 9), u"140509"},
        {u"@T3", clock(14, 5, 9), u" 2:05PM"},      {u"@T3", clock(0, 30, 0), u"12:30AM"},
        {u"@T03", clock(12, 0, 0), u"12:00PM"},     {u"@T6", clock(9, 5, 3), u" 9:05:03AM"},
        {u"@T7", clock(9, 5, 3), u"09:05"},         {u"@T8", clock(9, 5, 3), u"09:05:03"},
        {u"@T4.", clock(14, 5, 9), u"14.05.09"},    {u"@T1_", clock(14, 5, 9), u"14 05"},
        {u"@T4B", 0, u"        "}};
    for (const auto& c : cases) {
        const Picture p = compiled(c.picture);
        EXPECT_EQ(show(p.formatTime(ClockTime{c.time})), show(QString::fromUtf16(c.text)))
            << show(p.text()) << " " << c.time;
    }
}

TEST(PictureTime, readsTypedTimes)
{
    struct Case {
        const char16_t* picture;
        const char16_t* text;
        std::optional<std::int32_t> time;
    };
    // Entry accepts missing seconds or minutes and digits without separators; of three digits the
    // first is the hour ("905" is 9:05), and seven are refused. Hour 24 and minute or second 60
    // are refused. Form 3 takes AM or PM in either case, with a blank or not, and also a plain
    // 24-hour time, but refuses an hour outside 1..12 next to AM or PM; form 4 refuses AM and PM.
    const Case cases[] = {
        {u"@T4", u"14:05:09", clock(14, 5, 9)},  {u"@T4", u" 9:05:03", clock(9, 5, 3)},
        {u"@T4", u"14:05", clock(14, 5, 0)},     {u"@T4", u"140509", clock(14, 5, 9)},
        {u"@T4", u"1405", clock(14, 5, 0)},      {u"@T4", u"905", clock(9, 5, 0)},
        {u"@T4", u"14", clock(14, 0, 0)},        {u"@T4", u"00:00:00", clock(0, 0, 0)},
        {u"@T4", u"23:59:59", clock(23, 59, 59)}, {u"@T4", u"", 0},
        {u"@T4", u"24:00", std::nullopt},        {u"@T4", u"12:60", std::nullopt},
        {u"@T4", u"12:00:60", std::nullopt},     {u"@T4", u"14h05", std::nullopt},
        {u"@T4", u"14:05:09:10", std::nullopt},  {u"@T4", u"2:05PM", std::nullopt},
        {u"@T4", u"1234567", std::nullopt},      {u"@T4", u"140:5", std::nullopt},
        {u"@T4.", u"14.05.09", clock(14, 5, 9)},
        {u"@T3", u"2:05PM", clock(14, 5, 0)},    {u"@T3", u"12:30am", clock(0, 30, 0)},
        {u"@T3", u"12:00 PM", clock(12, 0, 0)},  {u"@T3", u"14:05", clock(14, 5, 0)},
        {u"@T3", u"13:00PM", std::nullopt},      {u"@T3", u"0:30AM", std::nullopt}};
    for (const auto& c : cases) {
        const Picture p = compiled(c.picture);
        // Unlike parseDate, parseTime takes no second argument.
        const auto time = p.parseTime(c.text);
        EXPECT_EQ(time ? std::optional(time->value) : std::nullopt, c.time)
            << show(p.text()) << " " << show(QString::fromUtf16(c.text));
    }
}

TEST(PictureText, cutsAndPadsButEntryNeverCuts)
{
    // Display cuts text to the width and pads it with blanks, so "Camurça" shows as "Camur". Entry
    // trims trailing blanks before comparing with the width and refuses longer text instead of
    // cutting it. A number sent through a text picture is written the Brazilian way and turns to
    // "#" when it does not fit the five characters.
    const Picture p = compiled(u"@s5");
    EXPECT_EQ(p.formatText(u"Camurça"), u"Camur");
    EXPECT_EQ(p.formatText(u"ab"), u"ab   ");
    EXPECT_EQ(p.formatText(u""), u"     ");
    EXPECT_EQ(p.parseText(u"abc  "), u"abc");
    EXPECT_EQ(p.parseText(u"abcde   "), u"abcde");
    EXPECT_EQ(p.parseText(u"abcdef"), std::nullopt);
    EXPECT_EQ(p.formatNumber(-125, 2), u"-1,25");
    EXPECT_EQ(p.formatNumber(12345678, 2), u"#####");
}

TEST(PicturePattern, placesDigitsIntoThePattern)
{
    struct Case { const char16_t* picture; std::int64_t raw; const char16_t* text; };
    // "#" takes a digit with leading zeros kept, "<" blanks a leading zero, and other characters
    // are copied; digits fill from the right, so 1234567 gains a zero in front. Too many digits or
    // a negative value fill with "#". Example: 5 through "<<#.##" fills five positions as 00005,
    // and the zeros under "<" turn to blanks: "  0.05".
    const Case cases[] = {
        {u"@p#####.###p", 12345678, u"12345.678"}, {u"@p#####.###p", 1234567, u"01234.567"},
        {u"@p#####.###p", 0, u"00000.000"},        {u"@p#####.###p", 123456789, u"#########"},
        {u"@p#####.###p", -5, u"#########"},       {u"P##### ###P", 1310100, u"01310 100"},
        {u"@P<<#.##P", 5, u"  0.05"},              {u"@P<<#.##P", 12345, u"123.45"},
        {u"@P(<<)<###-####P", 1132345678, u"(11)3234-5678"}};
    for (const auto& c : cases) {
        const Picture p = compiled(c.picture);
        EXPECT_EQ(show(p.formatNumber(c.raw, 0)), show(QString::fromUtf16(c.text)))
            << show(p.text()) << " " << c.raw;
    }
    // A CEP kept as text.
    const Picture cep = compiled(u"@p#####.###p");
    // formatText on a pattern takes the digits from the text and skips other characters such as
    // the hyphen; all-blank text gives blanks of the pattern's width, and nine digits overflow to
    // "#".
    EXPECT_EQ(cep.formatText(u"12345678"), u"12345.678");
    EXPECT_EQ(cep.formatText(u"01310100"), u"01310.100");
    EXPECT_EQ(cep.formatText(u"12345-678"), u"12345.678");
    EXPECT_EQ(cep.formatText(u"        "), u"         ");
    EXPECT_EQ(cep.formatText(u"123456789"), u"#########");
}

TEST(PicturePattern, readsDigitsWithOrWithoutThePatternsSigns)
{
    // digits is what parseText should return, an empty QString for blank entry.
    struct Case { const char16_t* text; std::optional<QString> digits; };
    // Entry keeps only the digits, whether typed with the pattern's own signs, with a hyphen or
    // with none, trims blanks and pads short input with zeros on the left ("1234-567" gives
    // "01234567"); letters, "#" or one digit too many are refused.
    const Case cases[] = {
        {u"12345.678", u"12345678"_s}, {u"12345678", u"12345678"_s}, {u"12345-678", u"12345678"_s},
        {u"1234-567", u"01234567"_s},  {u" 01310 100 ", u"01310100"_s}, {u"", QString()},
        {u"123456789", std::nullopt},   {u"12a45678", std::nullopt}, {u"12345#678", std::nullopt}};
    const Picture cep = compiled(u"@p#####.###p");
    for (const auto& c : cases)
        EXPECT_EQ(cep.parseText(c.text), c.digits) << show(QString::fromUtf16(c.text));
    // parseNumber on a pattern reads the same digits as one whole number, and blank text as 0.
    EXPECT_EQ(cep.parseNumber(u"12345-678", 0), 12345678);
    EXPECT_EQ(cep.parseNumber(u"", 0), 0);
}

TEST(Picture, formatsStoredTextAndValuesThroughAnyPicture)
{
    // Stored values written out as plain text, shown through the field's picture.
    struct Case { const char16_t* picture; const char16_t* value; const char16_t* text; };
    // value is a stored value written out as text with a point for decimals, parsed by
    // formatPicture according to the picture's kind. Text that is no number under a number picture
    // is shown left-aligned and padded, and a picture that fails to compile ("@x") returns the
    // value unchanged. Date and time pictures read raw numbers: "81517" is Day_05_03_2024 and
    // "5070901" is clock(14, 5, 9).
    const Case cases[] = {
        {u"@n-10.2", u"1234.5", u"  1.234,50"}, {u"@n-10.2", u"-0.05", u"     -0,05"},
        {u"@n-10.2", u"abc", u"abc       "},    {u"@n06", u"42", u"000042"},
        {u"@D06", u"81517", u"05/03/2024"},     {u"@T4", u"5070901", u"14:05:09"},
        {u"@s4", u"abcdef", u"abcd"},           {u"@x", u"as is", u"as is"}};
    for (const auto& c : cases)
        EXPECT_EQ(show(platform::formatPicture(c.picture, c.value)),
                  show(QString::fromUtf16(c.text)))
            << show(QString::fromUtf16(c.picture));
    // A LONG field holding a day number, shown and read through a date picture.
    EXPECT_EQ(platform::formatPicture(u"@D06b", Day_05_03_2024), u"05/03/2024");
    // parseNumber through a date picture returns the day number of the typed date.
    EXPECT_EQ(compiled(u"@D06").parseNumber(u"05/03/2024", 0), Day_05_03_2024);
    EXPECT_EQ(platform::formatPicture(u"@D06", DayNumber{Day_05_03_2024}), u"05/03/2024");
    EXPECT_EQ(platform::formatPicture(u"@T4", ClockTime{clock(9, 5, 3)}), u" 9:05:03");
    // A picture that does not compile leaves the value readable.
    EXPECT_EQ(platform::formatPicture(u"@bad", -1250, 2), u"-12,50");
}

TEST(Picture, readsDayNumbersAndClockTimesTypedThroughOtherPictures)
{
    // A date or time kept in a LONG and typed through a number picture: a plain whole number,
    // refused when a LONG cannot hold it.
    struct Case {
        const char16_t* picture;
        const char16_t* text;
        std::optional<std::int32_t> value;
    };
    // Through a number picture a day or clock value is read as a plain whole number within the
    // int32 range: 2147483647 passes and one past either limit is refused. A picture with places
    // still gives a whole number when the decimals are zero, "12,00" being 12, and blank text
    // gives 0 for both kinds.
    const Case cases[] = {
        {u"@n_14", u"81517", Day_05_03_2024}, {u"@n_14", u"", 0},
        {u"@n-14", u"-5", -5},                {u"@n_14", u"2147483647", 2147483647},
        {u"@n_14", u"2147483648", std::nullopt}, {u"@n-14", u"-2147483649", std::nullopt},
        {u"@n_14", u"12x", std::nullopt},     {u"@n_14.2", u"12,00", 12}};
    for (const auto& c : cases) {
        const Picture p = compiled(c.picture);
        // parseDate is called here without the reference year; the texts are plain numbers, so no
        // two-digit year is involved.
        const auto day = p.parseDate(c.text);
        const auto time = p.parseTime(c.text);
        EXPECT_EQ(day ? std::optional(day->value) : std::nullopt, c.value)
            << show(p.text()) << " " << show(QString::fromUtf16(c.text));
        EXPECT_EQ(time ? std::optional(time->value) : std::nullopt, c.value)
            << show(p.text()) << " " << show(QString::fromUtf16(c.text));
    }
}
