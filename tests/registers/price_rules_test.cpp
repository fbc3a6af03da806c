// The price rules: rounding to half units on cents, the home price derived from a counter price,
// the readjustment of one row and the lowest percentage, with the cases the shop's price table
// rules give.
#include "registers/price_rules.h"

#include "startup/tables/preco.h"

#include <gtest/gtest.h>

#include <optional>

using registers::Percent;
using registers::Price;

namespace {

Price price(const char* text)
{
    return *Price::parse(text);
}

Percent percent(const char* text)
{
    return *Percent::parse(text);
}

} // namespace

TEST(PriceRules, roundPriceToHalfSplitsTheCentsAtTheBounds)
{
    struct Case {
        std::int64_t cents;
        std::int64_t rounded;
    };
    const Case cases[] = {{1000, 1000}, {1001, 1000}, {1024, 1000}, {1025, 1050},
                          {1050, 1050}, {1074, 1050}, {1075, 1100}, {1099, 1100},
                          {99999, 100000}, {1, 0},   {25, 50},     {0, 0},
                          {-1025, -1025}};   // a negative price stays as it is
    for (const auto& c : cases)
        EXPECT_EQ(registers::RoundPriceToHalf(c.cents), c.rounded) << c.cents;
}

TEST(PriceRules, homePriceIsTheCounterPriceRaisedByTheHomePercentageToTheCent)
{
    struct Case {
        const char* counter;
        const char* percent;
        std::optional<std::int64_t> home;   // cents
    };
    const Case cases[] = {
        {"10,00", "20", 1200},
        {"10,00", "0", 1000},
        {"10,00", "7,5", 1075},          // no rounding to half units
        {"10,10", "7,5", 1086},          // 10,8575 to the cent
        {"-10,00", "20", -1200},         // a negative counter price gives a negative home price
        {"99999,99", "20", std::nullopt},   // does not fit a price field
        {"83333,32", "20", 9999998},   // 99999,984
    };
    for (const auto& c : cases) {
        const auto home = registers::homePrice(price(c.counter), percent(c.percent));
        EXPECT_EQ(home ? std::optional(home->raw()) : std::nullopt, c.home)
            << c.counter << " + " << c.percent << "%";
    }
}

TEST(PriceRules, readjustmentRaisesRoundsAndDerivesTheHomePrices)
{
    struct Case {
        const char* percent;
        const char* counter;       // every counter price of the row
        const char* homeBefore;    // every home price of the row
        const char* counterAfter;
        const char* homeAfter;
    };
    // Home percentage 20 throughout.
    const Case cases[] = {
        {"10", "12,00", "1,00", "13,00", "15,50"},    // 13,20 → 13,00; 15,60 → 15,50
        {"10", "10,00", "99,00", "11,00", "13,00"},   // 13,20 → 13,00, whatever it was
        {"5", "9,50", "0,00", "10,00", "12,00"},      // 9,975 kept as 9,98 → 10,00
        {"5", "6,90", "0,00", "7,50", "9,00"},        // 7,245 kept as 7,25 → 7,50
        {"0", "10,30", "0,00", "10,50", "12,50"},     // 0 still rounds and derives: 12,60
        {"10", "0,00", "7,00", "0,00", "7,00"},       // no counter price: the home one stays
        {"-100", "10,00", "7,00", "0,00", "7,00"},    // every price to 0; home prices stay
    };
    for (const auto& c : cases) {
        startup::PrecoRecord row;
        row.codigoRoupa = 7;
        row.roupa = QStringLiteral("Camisa");
        row.dataUltimaAtualizacao.value = 81000;
        row.precoBalcao = row.precoBalcaoPassar = row.precoBalcaoLavar = price(c.counter);
        row.precoDomicilio = row.precoDomicilioPassar = row.precoDomicilioLavar =
            price(c.homeBefore);
        EXPECT_EQ(registers::readjustRow(row, percent(c.percent), percent("20")), QString());
        for (const Price* p : {&row.precoBalcao, &row.precoBalcaoPassar, &row.precoBalcaoLavar})
            EXPECT_EQ(p->raw(), price(c.counterAfter).raw()) << c.percent << " " << c.counter;
        for (const Price* p : {&row.precoDomicilio, &row.precoDomicilioPassar,
                               &row.precoDomicilioLavar})
            EXPECT_EQ(p->raw(), price(c.homeAfter).raw()) << c.percent << " " << c.counter;
        EXPECT_EQ(row.codigoRoupa, 7);
        EXPECT_EQ(row.roupa, QStringLiteral("Camisa"));
        EXPECT_EQ(row.dataUltimaAtualizacao.value, 81000);
    }
}

TEST(PriceRules, aReadjustedPriceThatDoesNotFitLeavesTheRowAsItWas)
{
    struct Case {
        const char* percent;
        const char* homePercent;
        const char* ironOnly;
        const char* refused;
    };
    const Case cases[] = {
        {"10", "20", "99000,00", "PRE:PrecoBalcaoPassar"},   // 108900,00
        {"0", "20", "90000,00", "PRE:PrecoDomicilioPassar"}, // home 108000,00
        {"0", "0", "99999,80", "PRE:PrecoBalcaoPassar"},     // rounds up to 100000,00
    };
    for (const auto& c : cases) {
        startup::PrecoRecord row;
        row.precoBalcao = price("10,00");
        row.precoBalcaoPassar = price(c.ironOnly);
        const startup::PrecoRecord before = row;
        EXPECT_EQ(registers::readjustRow(row, percent(c.percent), percent(c.homePercent)),
                  QString::fromLatin1(c.refused));
        EXPECT_EQ(row.precoBalcao, before.precoBalcao);
        EXPECT_EQ(row.precoBalcaoPassar, before.precoBalcaoPassar);
        EXPECT_EQ(row.precoDomicilio, before.precoDomicilio);
    }
}

TEST(PriceRules, percentagesBelowMinusOneHundredAreRefused)
{
    EXPECT_TRUE(registers::readjustPercentRefusal(percent("-100")).isEmpty());
    EXPECT_TRUE(registers::readjustPercentRefusal(percent("999,99")).isEmpty());
    EXPECT_FALSE(registers::readjustPercentRefusal(percent("-100,01")).isEmpty());
    EXPECT_FALSE(registers::readjustPercentRefusal(percent("-150")).isEmpty());
}
