#include "registers/price_rules.h"

namespace registers {

std::int64_t roundPriceToHalf(std::int64_t cents)
{
    return cents;
}

} // namespace registers
