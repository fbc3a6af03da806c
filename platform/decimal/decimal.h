#pragma once
// Exact fixed-point numbers: DECIMAL(d,p) as a scaled 64-bit integer, never a double.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Decimal places and digits that a scaled value may carry.
inline constexpr int MaxDecimalDigits = 18;

// 10^n for n in 0..18 (the caller keeps n in that range).
constexpr std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Moves a scaled value from `fromPlaces` to `toPlaces` decimal places. Fewer places round half
// away from zero (12,345 -> 12,35; -12,345 -> -12,35). Returns nullopt on 64-bit overflow and
// for places outside 0..18.
std::optional<std::int64_t> rescale(std::int64_t raw, int fromPlaces, int toPlaces);

// Cuts a scaled value toward zero to a whole number (the rule for assigning to an integer field).
constexpr std::int64_t truncateToInteger(std::int64_t raw, int places)
{
    return places <= 0 ? raw : places > MaxDecimalDigits ? 0 : raw / pow10(places);
}

// True when |raw| has at most `digits` digits.
constexpr bool fitsDigits(std::int64_t raw, int digits)
{
    if (digits <= 0)
        return raw == 0;
    if (digits > MaxDecimalDigits)
        return true; // every int64 has at most 19 digits
    const std::int64_t limit = pow10(digits) - 1;
    return raw <= limit && raw >= -limit;
}

// Parses a number typed the Brazilian way ("1.234,56", "-0,01", "12", "12,5", ",50"); more
// places than `places` are rounded half away from zero. A "." groups thousands: the first group
// has one to three digits and does not start with 0, every later group exactly three, so "12.50",
// "1234.567" and "0.500" are refused rather than guessed. Returns nullopt for anything that is
// not a number.
std::optional<std::int64_t> parseScaled(std::string_view text, int places);

// Plain text of a scaled number with '.' as the decimal point and no grouping ("-12.50").
std::string scaledToPlainText(std::int64_t raw, int places);

// Checked arithmetic on scaled values that may carry different places. The exact result is
// brought to `toPlaces` with one rounding, half away from zero. Each returns nullopt when the
// result does not fit 64 bits or a place count lies outside 0..18.
std::optional<std::int64_t> addScaled(std::int64_t a, int aPlaces, std::int64_t b, int bPlaces,
                                      int toPlaces);
std::optional<std::int64_t> subtractScaled(std::int64_t a, int aPlaces, std::int64_t b,
                                           int bPlaces, int toPlaces);
std::optional<std::int64_t> multiplyScaled(std::int64_t a, int aPlaces, std::int64_t b,
                                           int bPlaces, int toPlaces);
// value × percent / 100.
std::optional<std::int64_t> percentOfScaled(std::int64_t value, int valuePlaces,
                                            std::int64_t percent, int percentPlaces, int toPlaces);
// value + value × percent / 100 (a raise; a negative percent lowers the value).
std::optional<std::int64_t> addPercentScaled(std::int64_t value, int valuePlaces,
                                             std::int64_t percent, int percentPlaces,
                                             int toPlaces);

// DECIMAL(D,P): D digits in all, P after the comma. A value that does not fit is refused
// (nullopt), never cut.
template <int D, int P>
class Decimal {
    static_assert(D >= 1 && D <= MaxDecimalDigits, "DECIMAL holds 1 to 18 digits");
    static_assert(P >= 0 && P <= D, "places must lie within the digits");

public:
    static constexpr int digits = D;
    static constexpr int places = P;
    static constexpr std::int64_t maxRaw = pow10(D) - 1;

    constexpr Decimal() = default;

    static constexpr std::optional<Decimal> fromRaw(std::int64_t raw)
    {
        if (!fitsDigits(raw, D))
            return std::nullopt;
        Decimal d;
        d.m_raw = raw;
        return d;
    }
    static std::optional<Decimal> fromInteger(std::int64_t value)
    {
        const auto raw = rescale(value, 0, P);
        return raw ? fromRaw(*raw) : std::nullopt;
    }
    // Another DECIMAL's value; fewer places round half away from zero.
    template <int D2, int P2>
    static std::optional<Decimal> from(const Decimal<D2, P2>& other)
    {
        const auto raw = rescale(other.raw(), P2, P);
        return raw ? fromRaw(*raw) : std::nullopt;
    }
    static std::optional<Decimal> parse(std::string_view text)
    {
        const auto raw = parseScaled(text, P);
        return raw ? fromRaw(*raw) : std::nullopt;
    }

    constexpr std::int64_t raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }
    // The whole part, cut toward zero (assignment to a LONG or BYTE field).
    constexpr std::int64_t toInteger() const { return truncateToInteger(m_raw, P); }
    std::string toPlainText() const { return scaledToPlainText(m_raw, P); }

    friend constexpr auto operator<=>(const Decimal&, const Decimal&) = default;

private:
    std::int64_t m_raw = 0;
};

// Checked operations on DECIMALs. The result takes the type of the first operand; the exact
// result is rounded once, half away from zero, to its places. Each returns nullopt when the
// result does not fit that type, and leaves its operands unchanged.

template <int D, int P, int D2, int P2>
std::optional<Decimal<D, P>> checkedAdd(const Decimal<D, P>& a, const Decimal<D2, P2>& b)
{
    const auto raw = addScaled(a.raw(), P, b.raw(), P2, P);
    return raw ? Decimal<D, P>::fromRaw(*raw) : std::nullopt;
}

template <int D, int P, int D2, int P2>
std::optional<Decimal<D, P>> checkedSubtract(const Decimal<D, P>& a, const Decimal<D2, P2>& b)
{
    const auto raw = subtractScaled(a.raw(), P, b.raw(), P2, P);
    return raw ? Decimal<D, P>::fromRaw(*raw) : std::nullopt;
}

// A value times a whole number (a unit price times a number of pieces).
template <int D, int P>
std::optional<Decimal<D, P>> checkedMultiply(const Decimal<D, P>& a, std::int64_t factor)
{
    const auto raw = multiplyScaled(a.raw(), P, factor, 0, P);
    return raw ? Decimal<D, P>::fromRaw(*raw) : std::nullopt;
}

// A value times another DECIMAL (a unit price times a fractional quantity).
template <int D, int P, int D2, int P2>
std::optional<Decimal<D, P>> checkedMultiply(const Decimal<D, P>& a, const Decimal<D2, P2>& b)
{
    const auto raw = multiplyScaled(a.raw(), P, b.raw(), P2, P);
    return raw ? Decimal<D, P>::fromRaw(*raw) : std::nullopt;
}

// percent % of value: 12,5% of 10,00 is 1,25.
template <int D, int P, int D2, int P2>
std::optional<Decimal<D, P>> percentOf(const Decimal<D, P>& value, const Decimal<D2, P2>& percent)
{
    const auto raw = percentOfScaled(value.raw(), P, percent.raw(), P2, P);
    return raw ? Decimal<D, P>::fromRaw(*raw) : std::nullopt;
}

// value raised by percent %: 10,00 raised by 12,5% is 11,25; 9,50 raised by 5% is 9,975, kept
// as 9,98. A negative percent lowers the value.
template <int D, int P, int D2, int P2>
std::optional<Decimal<D, P>> addPercent(const Decimal<D, P>& value, const Decimal<D2, P2>& percent)
{
    const auto raw = addPercentScaled(value.raw(), P, percent.raw(), P2, P);
    return raw ? Decimal<D, P>::fromRaw(*raw) : std::nullopt;
}

} // namespace platform
