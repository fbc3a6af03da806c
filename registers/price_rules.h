#pragma once
// The price table's rules: rounding a price to half units.

#include <cstdint>

namespace registers {

// Rounds a price in cents to the nearest half unit (0,50) on integer cents.
std::int64_t roundPriceToHalf(std::int64_t cents);

} // namespace registers
