// DECIMAL(d,p): range refusals, rounding, counter input and checked arithmetic.
#include "platform/decimal/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

using platform::Decimal;

namespace {

// Turns an optional Decimal into its optional raw scaled integer, so that a result can be compared
// with a plain integer or with nullopt in one EXPECT_EQ.
template <int D, int P>
std::optional<std::int64_t> rawOf(const std::optional<Decimal<D, P>>& d)
{
    return d ? std::optional(d->raw()) : std::nullopt;
}

// These extremes push scaling, multiplication and percentages past what 64 bits can hold.
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();

} // namespace

TEST(Decimal, parsesAmountsTypedAtTheCounter)
{
    // cents is the raw value of DECIMAL(9,2), so 12,50 is 1250.
    struct Case { const char* text; std::optional<std::int64_t> cents; };
    // The comma is the decimal mark and dots group exactly three digits, so "1.234" is 123400.
    // Extra places round half away from zero: "12,345" gives 1235 and "0,999" gives 100.
    // "10.000.000,00" needs ten digits and is refused.
    const Case cases[] = {
        {"12,50", 1250}, {"1.234,56", 123456}, {"-0,01", -1}, {"9.999.999,99", 999999999},
        {"10.000.000,00", std::nullopt}, {"12,5x", std::nullopt}, {"12", 1200}, {"12,5", 1250},
        {",50", 50}, {"  7,00  ", 700}, {"+3", 300}, {"12,345", 1235}, {"-12,345", -1235},
        {"0,999", 100}, {"1.234", 123400}, {"123.456.789", std::nullopt},
        // Refused instead of guessed: a US decimal point, a misplaced or dangling group mark.
        {"12.50", std::nullopt}, {"1234.567", std::nullopt}, {"0.500", std::nullopt},
        {"1.23,4", std::nullopt}, {"1.", std::nullopt}, {".5", std::nullopt},
        {"1,2,3", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt}, {"-", std::nullopt},
        {"- 5", std::nullopt}, {"5-", std::nullopt}, {"1e3", std::nullopt},
        {"99999999999999999999", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(rawOf(Decimal<9, 2>::parse(c.text)), c.cents) << '"' << c.text << '"';
}

TEST(Decimal, refusesValuesOutsideItsDigitsInsteadOfCutting)
{
    using Money = Decimal<9, 2>;
    using Wide = Decimal<18, 0>;
    using ItemNumber = Decimal<7, 0>;
    using OrderNumber = Decimal<9, 0>;
    // The raw value of DECIMAL(9,2) spans -999999999..999999999, that is 9.999.999,99 on either
    // side. One more digit is refused rather than cut.
    EXPECT_EQ(rawOf(Money::fromRaw(999999999)), 999999999);
    EXPECT_EQ(rawOf(Money::fromRaw(-999999999)), -999999999);
    EXPECT_EQ(rawOf(Money::fromRaw(1000000000)), std::nullopt);
    EXPECT_EQ(rawOf(Money::fromRaw(-1000000000)), std::nullopt);
    // fromInteger multiplies by 10 to the power of the places. 9999999 gives 999999900, while
    // 10000000 would need ten digits, and Int64Max overflows the multiplication; both are refused.
    EXPECT_EQ(rawOf(Money::fromInteger(10000000)), std::nullopt);
    EXPECT_EQ(rawOf(Money::fromInteger(9999999)), 999999900);
    EXPECT_EQ(rawOf(Money::fromInteger(Int64Max)), std::nullopt);
    EXPECT_EQ(rawOf(Wide::fromRaw(999999999999999999)), 999999999999999999);
    EXPECT_EQ(rawOf(Wide::fromRaw(1000000000000000000)), std::nullopt);
    // An order number of SERVICO (9 digits) does not fit the 7 digits of ITENS.
    EXPECT_EQ(rawOf(ItemNumber::from(*OrderNumber::fromRaw(123456789))), std::nullopt);
    EXPECT_EQ(rawOf(ItemNumber::from(*OrderNumber::fromRaw(1234567))), 1234567);
}

TEST(Decimal, roundsHalfAwayFromZeroToFewerPlacesAndCutsToInteger)
{
    // raw3 is in thousandths and raw2 in hundredths after rounding half away from zero, while
    // whole is truncated toward zero. For example, 12,999 becomes 13,00 but toInteger gives 12,
    // and -12,345 becomes -12,35.
    struct Case { std::int64_t raw3; std::int64_t raw2; std::int64_t whole; };
    const Case cases[] = {{12345, 1235, 12}, {-12345, -1235, -12}, {12344, 1234, 12},
                          {-12344, -1234, -12}, {5, 1, 0}, {-5, -1, 0}, {4, 0, 0},
                          {12999, 1300, 12}, {-12999, -1300, -12}};
    using Fine = Decimal<9, 3>;
    using Money = Decimal<9, 2>;
    for (const auto& c : cases) {
        const auto d3 = *Fine::fromRaw(c.raw3);
        EXPECT_EQ(rawOf(Money::from(d3)), c.raw2) << c.raw3;
        EXPECT_EQ(d3.toInteger(), c.whole) << c.raw3;
    }
    // Rounding can carry a value out of its range: 99,995 does not fit DECIMAL(4,2).
    using Small = Decimal<4, 2>;
    using Fine = Decimal<9, 3>;
    // 99,995 rounds to 100,00, raw 10000, which exceeds the 9999 maximum of DECIMAL(4,2). 99,994
    // rounds down to 99,99 and fits.
    EXPECT_EQ(rawOf(Small::from(*Fine::fromRaw(99995))), std::nullopt);
    EXPECT_EQ(rawOf(Small::from(*Fine::fromRaw(99994))), 9999);
}

TEST(Decimal, rescaleRefusesOverflowAndFarPlaceCounts)
{
    // The arguments are a value, its places and the wanted places. Adding a place to either int64
    // extreme overflows and gives nullopt. Dropping 18 places from Int64Max gives 9,22…, which
    // rounds to 9.
    EXPECT_EQ(platform::rescale(Int64Max, 0, 1), std::nullopt);
    EXPECT_EQ(platform::rescale(Int64Min, 0, 1), std::nullopt);
    EXPECT_EQ(platform::rescale(Int64Max, 18, 0), 9);
    EXPECT_EQ(platform::rescale(Int64Min, 18, 0), -9);
    // 5 × 10^18 still fits under Int64Max ≈ 9.22 × 10^18, but 10^19 does not. Negative place
    // counts are refused.
    EXPECT_EQ(platform::rescale(5, 0, 18), 5000000000000000000);
    EXPECT_EQ(platform::rescale(1, 0, 19), std::nullopt);
    EXPECT_EQ(platform::rescale(1, -1, 0), std::nullopt);
    // Int64Min has 19 digits, so it fits 19, and no value fits zero digits, not even 1.
    EXPECT_TRUE(platform::fitsDigits(Int64Min, 19));
    EXPECT_FALSE(platform::fitsDigits(1, 0));
    // Places are dropped toward zero, so -12,99 gives -12.
    EXPECT_EQ(platform::truncateToInteger(-1299, 2), -12);
}

TEST(Decimal, writesPlainText)
{
    struct Case { std::int64_t raw; int places; const char* text; };
    // Plain text uses '.' and no grouping, unlike parse's counter format. Every place is written
    // out, so zero at two places is "0.00".
    const Case cases[] = {{-1250, 2, "-12.50"}, {5, 2, "0.05"}, {-5, 3, "-0.005"}, {0, 2, "0.00"},
                          {42, 0, "42"}, {Int64Min, 0, "-9223372036854775808"}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::scaledToPlainText(c.raw, c.places), c.text) << c.raw;
}

TEST(DecimalArithmetic, addsAndSubtractsWithinTheFirstOperandsRange)
{
    using Money = Decimal<9, 2>;
    using Total = Decimal<11, 2>;
    using Fine = Decimal<9, 3>;
    // The lambda dereferences fromRaw, so every raw value passed to it must fit 9 digits.
    const auto money = [](std::int64_t raw) { return *Money::fromRaw(raw); };
    // The sum has the first operand's type, so its range is checked against that operand's digits.
    EXPECT_EQ(rawOf(checkedAdd(money(1250), money(-2000))), -750);
    EXPECT_EQ(rawOf(checkedSubtract(money(1250), money(2000))), -750);
    EXPECT_EQ(rawOf(checkedAdd(money(Money::maxRaw), money(1))), std::nullopt);
    EXPECT_EQ(rawOf(checkedSubtract(money(-Money::maxRaw), money(1))), std::nullopt);
    // A 9-digit payment summed into an 11-digit total, and the total back into 9 digits.
    EXPECT_EQ(rawOf(checkedAdd(*Total::fromRaw(99999999900), money(99))), 99999999999);
    EXPECT_EQ(rawOf(checkedAdd(money(0), *Total::fromRaw(1000000000))), std::nullopt);
    // More places on the second operand: the exact sum is rounded once.
    EXPECT_EQ(rawOf(checkedAdd(money(1000), *Fine::fromRaw(5))), 1001);
    EXPECT_EQ(rawOf(checkedSubtract(money(1000), *Fine::fromRaw(5))), 1000); // 9,995
    EXPECT_EQ(rawOf(checkedSubtract(money(1000), *Fine::fromRaw(6))), 999);  // 9,994
    EXPECT_EQ(rawOf(checkedAdd(money(-1000), *Fine::fromRaw(-5))), -1001);
}

TEST(DecimalArithmetic, multipliesAndRoundsOnce)
{
    using Money = Decimal<9, 2>;
    using Quantity = Decimal<6, 2>;
    const auto money = [](std::int64_t raw) { return *Money::fromRaw(raw); };
    const auto quantity = [](std::int64_t raw) { return *Quantity::fromRaw(raw); };
    // An integer multiplier leaves the places alone. 5.000.000,00 × 2 would need ten digits, and ×
    // Int64Max overflows; both are refused.
    EXPECT_EQ(rawOf(checkedMultiply(money(1250), 3)), 3750);
    EXPECT_EQ(rawOf(checkedMultiply(money(1250), -3)), -3750);
    EXPECT_EQ(rawOf(checkedMultiply(money(500000000), 2)), std::nullopt);
    EXPECT_EQ(rawOf(checkedMultiply(money(1), Int64Max)), std::nullopt);
    // Unit price 3,35 times a quantity of 1,50 is 5,025: 5,03.
    EXPECT_EQ(rawOf(checkedMultiply(money(335), quantity(150))), 503);
    EXPECT_EQ(rawOf(checkedMultiply(money(-335), quantity(150))), -503);
    // 3,35 × 1,49 = 4,9915, which rounds once to 4,99.
    EXPECT_EQ(rawOf(checkedMultiply(money(335), quantity(149))), 499);
    // If the first value has no places, the product is about 8.5 × 10^19, past int64. With both
    // values at 18 places it is about 9,22 × 9,22 ≈ 85,07, so the expected 85 requires a product
    // wider than 64 bits before rounding.
    EXPECT_EQ(platform::multiplyScaled(Int64Max, 0, Int64Max, 18, 0), std::nullopt);
    EXPECT_EQ(platform::multiplyScaled(Int64Max, 18, Int64Max, 18, 0), 85);
}

TEST(DecimalArithmetic, raisesPricesByPercentagesRoundingHalfAwayFromZero)
{
    // share is price × percent / 100, and raised is the price plus that share. Each is rounded
    // once, half away from zero, to Money's two places.
    struct Case { std::int64_t price; std::int64_t percent; std::optional<std::int64_t> raised;
                  std::optional<std::int64_t> share; };
    // -100% leaves 0 and -150% turns the price negative. 10% of 9.999.999,99 is 999.999,999, which
    // rounds to 1.000.000,00 and fits, while the raised price would need ten digits.
    const Case cases[] = {
        {1000, 1250, 1125, 125},   // 10,00 + 12,5% = 11,25
        {1200, 1000, 1320, 120},   // 12,00 + 10%
        {950, 500, 998, 48},       // 9,975 -> 9,98; 5% of 9,50 is 0,475 -> 0,48
        {690, 500, 725, 35},       // 7,245 -> 7,25
        {1030, 0, 1030, 0},
        {1000, -10000, 0, -1000},  // -100%
        {1000, -15000, -500, -1500},
        {-950, 500, -998, -48},    // negative amounts round away from zero too
        {999999999, 1000, std::nullopt, 100000000}}; // 9.999.999,99 + 10% leaves DECIMAL(9,2)
    using Money = Decimal<9, 2>;
    using Percent = Decimal<5, 2>;
    for (const auto& c : cases) {
        const auto price = *Money::fromRaw(c.price);
        const auto percent = *Percent::fromRaw(c.percent);
        EXPECT_EQ(rawOf(addPercent(price, percent)), c.raised) << c.price << " " << c.percent;
        EXPECT_EQ(rawOf(percentOf(price, percent)), c.share) << c.price << " " << c.percent;
    }
    // A percent with many places is still exact: 10,00 + 33,3333% = 13,33333 -> 13,33.
    using FinePercent = Decimal<9, 4>;
    EXPECT_EQ(rawOf(addPercent(*Money::fromRaw(1000), *FinePercent::fromRaw(333333))), 1333);
    // A percentage whose product overflows int64 is refused, not wrapped.
    EXPECT_EQ(platform::addPercentScaled(Int64Max, 0, Int64Max, 18, 0), std::nullopt);
}
