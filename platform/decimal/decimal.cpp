// Scaled-integer arithmetic behind DECIMAL(d,p): rescaling, checked operations, parsing, text.
#include "platform/decimal/decimal.h"

#include <limits>

namespace platform {

namespace {

// Products of two 18-digit values need 128 bits before they are scaled back.
__extension__ typedef __int128 Wide;

// The int64 bounds are widened to 128 bits so that range checks compare without overflow.
constexpr Wide WideInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr Wide WideInt64Min = std::numeric_limits<std::int64_t>::min();

// 10^38 still fits in a signed 128-bit value.
constexpr Wide widePow10(int n) // n in 0..38
{
    Wide r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

constexpr bool validPlaces(int places)
{
    return places >= 0 && places <= MaxDecimalDigits;
}

std::optional<std::int64_t> toInt64(Wide v)
{
    if (v > WideInt64Max || v < WideInt64Min)
        return std::nullopt;
    return static_cast<std::int64_t>(v);
}

// v × 10^shift for shift >= 0; v / 10^-shift rounded half away from zero otherwise.
// Every caller keeps shift within -38..18.
std::optional<std::int64_t> shiftRounded(Wide v, int shift)
{
    // |v| is below 2^63 and shift is at most 18, so v × 10^shift stays within 128 bits. The
    // product can therefore be formed before toInt64 checks it.
    if (shift >= 0) {
        if (v > WideInt64Max || v < WideInt64Min)
            return std::nullopt; // scaling up only grows it
        return toInt64(v * widePow10(shift));
    }
    const Wide divisor = widePow10(-shift);
    // Division truncates toward zero, so q and r share v's sign. At shift -1, 125 gives q 12 and r
    // 5 and rounds to 13. -125 gives -12 and -5 and rounds to -13. 124 stays 12.
    Wide q = v / divisor;
    const Wide r = v % divisor;
    // |r| >= divisor / 2, written so that 2 × r cannot overflow for divisor = 10^38.
    if (r > 0 && r >= divisor - r)
        ++q;
    else if (r < 0 && -r >= divisor + r)
        --q;
    return toInt64(q);
}

} // namespace

// Take 123.45, stored as 12345 at 2 places. Going to 1 place is shift -1 and gives 1235 (123.5).
// Going to 3 places gives 123450.
std::optional<std::int64_t> rescale(std::int64_t raw, int fromPlaces, int toPlaces)
{
    if (!validPlaces(fromPlaces) || !validPlaces(toPlaces))
        return std::nullopt;
    return shiftRounded(raw, toPlaces - fromPlaces);
}

std::optional<std::int64_t> addScaled(std::int64_t a, int aPlaces, std::int64_t b, int bPlaces,
                                      int toPlaces)
{
    if (!validPlaces(aPlaces) || !validPlaces(bPlaces) || !validPlaces(toPlaces))
        return std::nullopt;
    // Both operands move exactly to the larger scale, so only the final shift rounds. 1.5 (15, 1
    // place) plus 0.25 (25, 2 places) is 150 + 25 = 175 at 2 places; at 1 place it becomes 18.
    const int common = aPlaces > bPlaces ? aPlaces : bPlaces;
    const Wide sum = Wide(a) * widePow10(common - aPlaces) + Wide(b) * widePow10(common - bPlaces);
    return shiftRounded(sum, toPlaces - common);
}

std::optional<std::int64_t> subtractScaled(std::int64_t a, int aPlaces, std::int64_t b,
                                           int bPlaces, int toPlaces)
{
    if (!validPlaces(aPlaces) || !validPlaces(bPlaces) || !validPlaces(toPlaces))
        return std::nullopt;
    const int common = aPlaces > bPlaces ? aPlaces : bPlaces;
    const Wide diff = Wide(a) * widePow10(common - aPlaces) - Wide(b) * widePow10(common - bPlaces);
    return shiftRounded(diff, toPlaces - common);
}

std::optional<std::int64_t> multiplyScaled(std::int64_t a, int aPlaces, std::int64_t b,
                                           int bPlaces, int toPlaces)
{
    if (!validPlaces(aPlaces) || !validPlaces(bPlaces) || !validPlaces(toPlaces))
        return std::nullopt;
    // Two 64-bit values multiply within 128 bits, and the product carries aPlaces + bPlaces
    // places. 1.5 × 2.25 is 15 × 225 = 3375 at 3 places; at 2 places it becomes 338.
    return shiftRounded(Wide(a) * Wide(b), toPlaces - aPlaces - bPlaces);
}

// 15% of 200.00 is 20000 × 15 = 300000 at 2 + 0 + 2 places. At 2 places that gives 3000, which is
// 30.00.
std::optional<std::int64_t> percentOfScaled(std::int64_t value, int valuePlaces,
                                            std::int64_t percent, int percentPlaces, int toPlaces)
{
    if (!validPlaces(valuePlaces) || !validPlaces(percentPlaces) || !validPlaces(toPlaces))
        return std::nullopt;
    // Dividing by 100 is two more places on the percent.
    return shiftRounded(Wide(value) * Wide(percent), toPlaces - valuePlaces - percentPlaces - 2);
}

std::optional<std::int64_t> addPercentScaled(std::int64_t value, int valuePlaces,
                                             std::int64_t percent, int percentPlaces,
                                             int toPlaces)
{
    if (!validPlaces(valuePlaces) || !validPlaces(percentPlaces) || !validPlaces(toPlaces))
        return std::nullopt;
    // value × (100 + percent) / 100 in one step, so the raise is rounded only once.
    // With 17 or 18 places on the percent the factor passes 2^64, and a product beyond 128 bits
    // is refused rather than wrapped.
    const Wide factor = Wide(percent) + 100 * widePow10(percentPlaces);
    // Raising 200.00 by 15% uses the factor 15 + 100 = 115. 20000 × 115 = 2300000 at 4 places,
    // which gives 23000 (230.00) at 2 places.
    Wide product = 0;
    if (__builtin_mul_overflow(Wide(value), factor, &product))
        return std::nullopt;
    return shiftRounded(product, toPlaces - valuePlaces - percentPlaces - 2);
}

std::optional<std::int64_t> parseScaled(std::string_view text, int places)
{
    if (!validPlaces(places))
        return std::nullopt;
    std::size_t i = 0;
    // Only spaces are trimmed. A tab reaches the final else and the text is refused.
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::size_t end = text.size();
    while (end > i && text[end - 1] == ' ')
        --end;
    text = text.substr(i, end - i);
    if (text.empty())
        return std::nullopt;
    bool negative = false;
    // One leading sign is allowed, and '+' leaves the value positive.
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool seenComma = false;
    bool anyDigit = false;
    int wholeDigits = 0;  // digits before the comma
    int groupDigits = -1; // digits since the last '.', -1 before any '.'
    // '.' separates thousands and may appear only before the comma; ',' starts the fraction.
    // "1.234,5" gives whole 1234 and frac 5, with one fraction digit.
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (seenComma) {
                if (fracDigits >= MaxDecimalDigits)
                    return std::nullopt;
                frac = frac * 10 + (c - '0');
                ++fracDigits;
            } else {
                // The check comes before the multiply and keeps whole × 10 + 9 within int64.
                if (whole > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
                    return std::nullopt;
                whole = whole * 10 + (c - '0');
                ++wholeDigits;
                if (groupDigits >= 0)
                    ++groupDigits;
            }
        } else if (c == '.' && !seenComma) {
            if (groupDigits < 0) {
                // The first group: "1.234" but not "1234.567" nor "0.500".
                if (wholeDigits < 1 || wholeDigits > 3 || whole == 0)
                    return std::nullopt;
            } else if (groupDigits != 3) {
                return std::nullopt;
            }
            groupDigits = 0;
        } else if (c == ',' && !seenComma) {
            // A comma after grouping needs a complete last group, so "1.23,5" is refused.
            if (groupDigits >= 0 && groupDigits != 3)
                return std::nullopt;
            seenComma = true;
            groupDigits = -1;
        } else {
            return std::nullopt;
        }
    }
    // Refuses a text that ends in a short group, such as "1.23", or has no digit at all, such as
    // "-" or ",".
    if (!anyDigit || (groupDigits >= 0 && groupDigits != 3))
        return std::nullopt;
    const auto wholeRaw = rescale(whole, 0, places);
    // Fraction digits beyond places are rounded, not cut. "0,125" at 2 places gives 13.
    const auto fracRaw = rescale(frac, fracDigits, places);
    if (!wholeRaw || !fracRaw)
        return std::nullopt;
    // Refuses a sum of the two parts that would pass the int64 maximum.
    if (*wholeRaw > std::numeric_limits<std::int64_t>::max() - *fracRaw)
        return std::nullopt;
    const std::int64_t raw = *wholeRaw + *fracRaw;
    // raw is at most the int64 maximum, so the negation cannot overflow.
    return negative ? -raw : raw;
}

std::string scaledToPlainText(std::int64_t raw, int places)
{
    const bool negative = raw < 0;
    // Negating in unsigned arithmetic gives the magnitude even for the int64 minimum, whose
    // negative has no int64 value.
    const std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(raw)
                                       : static_cast<std::uint64_t>(raw);
    std::string digits = std::to_string(mag);
    if (places > 0) {
        // Pads so that at least one digit comes before the point. Raw 5 at 2 places becomes "005"
        // and then "0.05".
        if (static_cast<int>(digits.size()) <= places)
            digits.insert(0, static_cast<std::size_t>(places + 1) - digits.size(), '0');
        // The point written here is '.', while parseScaled reads ',' as the decimal mark. With
        // places 0 or fewer, the text is a plain integer.
        digits.insert(digits.size() - static_cast<std::size_t>(places), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

} // namespace platform
