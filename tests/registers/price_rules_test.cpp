// The price table's rules.
#include "registers/price_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(PriceRules, WholeHalfUnitsStay)
{
    EXPECT_EQ(registers::roundPriceToHalf(1250), 1250);
}

} // namespace
