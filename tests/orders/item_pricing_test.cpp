// The item form's rules on their own and on real catalogue tables: the price a collection kind
// and an activity take, a typed price kept, the total's rounding and its overflow, the discount
// rule, the forecast date around Sundays, weekends and month ends, the order number an item
// holds, and the pickers' tag sets and joins.
#include "orders/item_pricing.h"
#include "orders/item_tags.h"

#include "shell/procedure_context.h"
#include "startup/tables/itens.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/table_rows.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using orders::ItemPrice;
using platform::DayNumber;
using startup::ItensRecord;
using startup::PrecoRecord;

namespace {

// Turns a comma-decimal literal such as "12,50" into an ItemPrice. The parse result is
// dereferenced without a check, so every literal passed here must parse.
ItemPrice price(const char* text)
{
    return *ItemPrice::parse(text);
}

// Quantities carry two decimal places, so "0,33" and "0,5" reach the rounding cases below exactly
// as typed.
platform::Decimal<7, 2> quantity(const char* text)
{
    return *platform::Decimal<7, 2>::parse(text);
}

// Gives each collection kind and activity its own price, so the unit price an item ends with shows
// which column was read. B with L/P reads 12,50, B with P reads 6,00, D with L/P reads 15,00 and D
// with P reads 7,25. The Lavar columns hold 99,00 and 98,00 so that a stray read of them would
// stand out.
PrecoRecord priceRow()
{
    PrecoRecord p;
    p.precoBalcao = price("12,50");
    p.precoBalcaoPassar = price("6,00");
    p.precoDomicilio = price("15,00");
    p.precoDomicilioPassar = price("7,25");
    p.precoBalcaoLavar = price("99,00");      // never taken by an item
    p.precoDomicilioLavar = price("98,00");
    return p;
}

// Dereferences the optional day number, so only real calendar dates may be passed.
DayNumber date(int year, int month, int day)
{
    return *platform::dayNumberFromDate(year, month, day);
}

} // namespace

TEST(ItemPricing, unitPriceOfZeroTakesThePriceOfTheKindAndActivity)
{
    struct Case {
        const char* kind;
        const char* activity;
        const char* unit;    // the item's price before
        const char* qty;
        const char* expectUnit;
        const char* expectTotal;
    };
    // Worked roundings from the last two rows: 12,50 × 0,33 = 4,125 becomes 4,13, and -1,25 × 0,5
    // = -0,625 becomes -0,63. Only the activities L/P and P are looked up; "L" prices nothing,
    // even though the row has Lavar columns. An unknown or empty kind also leaves 0.
    const Case cases[] = {
        {"B", "L/P", "0", "2", "12,50", "25,00"},
        {"B", "P", "0", "1", "6,00", "6,00"},
        {"D", "L/P", "0", "1", "15,00", "15,00"},
        {"D", "P  ", "0", "3", "7,25", "21,75"},       // the activity padded with blanks
        {"X", "L/P", "0", "2", "0", "0"},              // no such collection kind
        {"B", "L", "0", "2", "0", "0"},                // no such activity
        {"", "L/P", "0", "2", "0", "0"},
        {"B", "L/P", "7,00", "3", "7,00", "21,00"},    // a typed price stays
        {"B", "L/P", "-5,00", "2", "-5,00", "-10,00"}, // so does a negative one
        {"B", "L/P", "0", "0,33", "12,50", "4,13"},    // 4,125 rounds up to the cent
        {"B", "L/P", "-1,25", "0,5", "-1,25", "-0,63"},   // and away from zero below it
    };
    for (const auto& c : cases) {
        // A fresh item for each case, so no price or total from an earlier case carries over into
        // the next.
        ItensRecord item;
        item.atividade = QString::fromLatin1(c.activity);
        item.precoUnitario = price(c.unit);
        item.quantidade = quantity(c.qty);
        // PriceOrderItem reports success here even when nothing was priced; its false return is
        // kept for a total that does not fit.
        ASSERT_TRUE(orders::PriceOrderItem(item, QString::fromLatin1(c.kind), priceRow()));
        EXPECT_EQ(item.precoUnitario, price(c.expectUnit)) << c.kind << c.activity << c.unit;
        EXPECT_EQ(item.precoTotal, *orders::ItemTotal::parse(c.expectTotal))
            << c.kind << c.activity << c.unit << " x " << c.qty;
    }
}

TEST(ItemPricing, aTablePriceOfZeroOrBelowLeavesTheItemUnpriced)
{
    // A table price of zero or below is treated like a missing one: the item's unit price, zero by
    // default, stays zero, and so does its total.
    for (const char* table : {"0", "-3,00"}) {
        PrecoRecord row = priceRow();
        row.precoBalcao = price(table);
        ItensRecord item;
        item.atividade = QStringLiteral("L/P");
        item.quantidade = quantity("2");
        ASSERT_TRUE(orders::PriceOrderItem(item, QStringLiteral("B"), row));
        EXPECT_TRUE(item.precoUnitario.isZero()) << table;
        EXPECT_TRUE(item.precoTotal.isZero()) << table;
    }
}

TEST(ItemPricing, aTotalThatDoesNotFitIsRefusedAndTheItemKept)
{
    ItensRecord item;
    item.atividade = QStringLiteral("L/P");
    item.precoUnitario = price("99999,99");
    item.quantidade = quantity("101");   // 10 099 998,99 > 9 999 999,99
    // The total starts at 1,00 so that a refusal which cleared or overwrote it would fail the
    // check two lines down.
    item.precoTotal = *orders::ItemTotal::parse("1,00");
    EXPECT_FALSE(orders::PriceOrderItem(item, QStringLiteral("B"), priceRow()));
    EXPECT_EQ(item.precoTotal, *orders::ItemTotal::parse("1,00"));
    item.quantidade = quantity("100");   // 9 999 999,00 fits
    EXPECT_TRUE(orders::PriceOrderItem(item, QStringLiteral("B"), priceRow()));
    // ItemTotal's parser takes dots as thousands separators, so this is 9 999 999,00.
    EXPECT_EQ(item.precoTotal, *orders::ItemTotal::parse("9.999.999,00"));
}

TEST(ItemPricing, onlyDiscountLinesTakeANegativePrice)
{
    struct Case {
        const char* roupa;
        const char* tecido;
        const char* unit;
        bool refused;
    };
    // A negative price passes only on a discount line: garment "Desconto cliente" or fabric
    // "desconto", whatever the case. The cut-off "DESCONT" does not count, and even -0,01 is
    // refused on an ordinary line. Zero and positive prices are never refused.
    const Case cases[] = {
        {"Desconto cliente", "", "-5,00", false}, {"CAMISA", "desconto", "-5,00", false},
        {"CAMISA", "ALGODAO", "-0,01", true},     {"DESCONT", "ALGODAO", "-1,00", true},
        {"CAMISA", "ALGODAO", "0", false},        {"CAMISA", "ALGODAO", "5,00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orders::negativePriceRefused(QString::fromUtf8(c.roupa),
                                               QString::fromUtf8(c.tecido), price(c.unit)),
                  c.refused)
            << c.roupa << " / " << c.tecido << " " << c.unit;
}

TEST(ItemPricing, forecastCoversTheFabricDaysAroundSundays)
{
    // 2026-12-11 is a Friday, 2026-12-12 a Saturday, 2026-12-14 a Monday.
    ASSERT_EQ(platform::weekday(date(2026, 12, 13)), 0);
    // 2026-12-13 being a Sunday, checked just above, anchors every date below.
    struct Case {
        const char* what;
        DayNumber today;
        DayNumber forecast;
        int days;
        DayNumber expected;
    };
    // Traced through the cases, the days are counted on from today and one more day is added for
    // each Sunday passed. Monday 14 + 14 = 28, past Sundays 20 and 27, gives 30. Saturday 12 + 7 =
    // 19, past Sunday 13, gives Sunday 20, so a counted date may end on a Sunday. A given forecast
    // that is a Sunday comes back to the Saturday before it. A forecast later than the count
    // stays; an earlier one is raised to the count.
    const Case cases[] = {
        {"Friday, forecast Monday, 2 days: Monday stays", date(2026, 12, 11), date(2026, 12, 14),
         2, date(2026, 12, 14)},
        {"Monday, no forecast, 3 days: Thursday", date(2026, 12, 14), DayNumber{}, 3,
         date(2026, 12, 17)},
        {"Saturday, forecast today, 1 day: Monday", date(2026, 12, 12), date(2026, 12, 12), 1,
         date(2026, 12, 14)},
        {"Saturday, 7 days: the Sunday after next", date(2026, 12, 12), date(2026, 12, 12), 7,
         date(2026, 12, 20)},
        {"Saturday, forecast Sunday week, 0 days: Saturday", date(2026, 12, 12),
         date(2026, 12, 20), 0, date(2026, 12, 19)},
        {"a later forecast stays", date(2026, 12, 14), date(2026, 12, 23), 2,
         date(2026, 12, 23)},
        {"a past forecast is raised", date(2026, 12, 14), date(2026, 12, 1), 1,
         date(2026, 12, 15)},
        {"month end: Saturday 30 Jan + 2 days, over Sunday 31", date(2027, 1, 30),
         DayNumber{}, 2, date(2027, 2, 2)},
        {"year end: Thursday 31 Dec + 3 days, over Sunday 3 Jan", date(2026, 12, 31),
         DayNumber{}, 3, date(2027, 1, 4)},
        {"leap February: Friday 28 Feb 2020 + 2 days", date(2020, 2, 28), DayNumber{}, 2,
         date(2020, 3, 2)},
        {"two weeks cross two Sundays", date(2026, 12, 14), DayNumber{}, 14,
         date(2026, 12, 30)},
    };
    // An empty DayNumber{} stands for no forecast. Raw day values are compared so that a failure
    // prints plain numbers.
    for (const auto& c : cases)
        EXPECT_EQ(orders::AdjustOrderForecast(c.today, c.forecast, c.days).value,
                  c.expected.value)
            << c.what;
}

TEST(ItemPricing, anOrderNumberWiderThanSevenDigitsIsRefusedNotCut)
{
    using Number = platform::Decimal<9, 0>;
    // The wide order number is narrowed to the item's seven digits. 9999999 fits, while 10000000
    // and 123456789 give no value at all instead of keeping their low digits.
    EXPECT_EQ(orders::itemOrderNumber(*Number::fromInteger(9999999))->toInteger(), 9999999);
    EXPECT_FALSE(orders::itemOrderNumber(*Number::fromInteger(10000000)).has_value());
    EXPECT_FALSE(orders::itemOrderNumber(*Number::fromInteger(123456789)).has_value());
}

TEST(ItemPricing, priceRowsAreFoundByNameAndCodeAndClearedWhenMissing)
{
    frame_test::Program program;
    shell::ProcedureContext context(program.app);
    auto& roupa = context.useTable(startup::roupaTable());
    auto& tecido = context.useTable(startup::tecidoTable());
    auto& preco = context.useTable(startup::precoTable());
    // The garment and fabric rows feed the lookup by name. The fabric SEDA has code 7 and four
    // delivery days, as the check on diasEntregue below shows.
    ASSERT_TRUE(test_support::addRows(roupa, std::vector<startup::RoupaRecord>{
                                                 {3, QStringLiteral("CAMISA"), 1, 1},
                                                 {4, QStringLiteral("CALCA"), 2, 1}}));
    ASSERT_TRUE(test_support::addRows(tecido, std::vector<startup::TecidoRecord>{
                                                  {7, QStringLiteral("SEDA"), 4}}));
    // Two price rows, keyed by garment and fabric codes 3/7 and 4/0, with different counter
    // prices, so the precoBalcao read back shows which row the lookup chose.
    PrecoRecord row = priceRow();
    row.codigoRoupa = 3;
    row.codigoTecido = 7;
    PrecoRecord noFabric = priceRow();
    noFabric.codigoRoupa = 4;
    noFabric.codigoTecido = 0;
    noFabric.precoBalcao = price("3,00");
    ASSERT_TRUE(test_support::addRows(preco, std::vector<PrecoRecord>{row, noFabric}));

    ItensRecord item;
    // The lookup works through the table records: each table's rec is left on the row it found, or
    // cleared.
    item.nomeRoupa = QStringLiteral("camisa");   // the name key ignores case
    item.nomeTecido = QStringLiteral("Seda");
    orders::FetchItemPriceRows(item, roupa, tecido, preco);
    EXPECT_EQ(roupa.rec.codigo, 3);
    EXPECT_EQ(tecido.rec.diasEntregue, 4);
    EXPECT_EQ(preco.rec.precoBalcao, price("12,50"));

    // A fabric not in the catalogue: no days, and the price row of fabric code 0.
    item.nomeRoupa = QStringLiteral("CALCA");
    // LINHO is not in the fabric table, so its record is cleared to code 0. The price row is then
    // searched under fabric code 0, which finds the 3,00 row.
    item.nomeTecido = QStringLiteral("LINHO");
    orders::FetchItemPriceRows(item, roupa, tecido, preco);
    EXPECT_EQ(tecido.rec.codigo, 0);
    EXPECT_EQ(tecido.rec.diasEntregue, 0);
    EXPECT_EQ(preco.rec.precoBalcao, price("3,00"));

    // With no garment named CASACO, the garment record and the price record are both cleared, even
    // though the fabric name is unchanged.
    item.nomeRoupa = QStringLiteral("CASACO");
    orders::FetchItemPriceRows(item, roupa, tecido, preco);
    EXPECT_EQ(roupa.rec.codigo, 0);
    EXPECT_TRUE(roupa.rec.roupa.isEmpty());
    EXPECT_TRUE(preco.rec.precoBalcao.isZero());
}

TEST(ItemTags, tagsStayUniqueAndInPositionOrder)
{
    orders::TagSet tags;
    for (std::int64_t p : {5, 2, 9, 2})
        tags.toggle(p);   // the second 2 untags it
    EXPECT_EQ(tags.positions(), (std::vector<std::int64_t>{5, 9}));
    tags.add(1);
    tags.add(5);
    EXPECT_EQ(tags.positions(), (std::vector<std::int64_t>{1, 5, 9}));
    EXPECT_TRUE(tags.contains(9));
    tags.remove(9);
    EXPECT_FALSE(tags.contains(9));
}

TEST(ItemTags, joinReplacesThenAppendsWithCommasAndCutsAtTheWidth)
{
    const auto s = [](const char* t) { return QString::fromLatin1(t); };
    struct Case {
        std::vector<QString> descriptions;
        int width;
        QString expected;
    };
    // Widths traced: 15 + comma + 15 = 31, cut to 30, so the last digit goes. 40 + 1 + 30 + 1 + 30
    // = 102, cut to 100, so two c's go.
    const Case cases[] = {
        {{s("A"), s("B"), s("C")}, 30, s("A,B,C")},
        {{}, 30, s("old text")},   // nothing tagged: the text stays
        {{s("ALFA  "), s("BETA")}, 30, s("ALFA,BETA")},   // trailing blanks go before a comma
        {{s("123456789012345"), s("123456789012345")}, 30, s("123456789012345,12345678901234")},
        {{QString(40, QLatin1Char('a')), QString(30, QLatin1Char('b')),
          QString(30, QLatin1Char('c'))},
         100,
         QString(40, QLatin1Char('a')) + QLatin1Char(',') + QString(30, QLatin1Char('b'))
             + QLatin1Char(',') + QString(28, QLatin1Char('c'))},   // 102 kept to 100
    };
    for (const auto& c : cases)
        EXPECT_EQ(orders::joinTagged(s("old text"), c.descriptions, c.width), c.expected);
    // Trailing blanks are dropped before counting: "ABCDE  " counts as 5, plus one comma and 3,
    // giving 9. An empty list gives 0.
    EXPECT_EQ(orders::joinedLength({s("ABCDE  "), s("FGH")}), 9);
    EXPECT_EQ(orders::joinedLength({}), 0);
}

// What an item lacks, first missing first: entering the quantity asks for the garment, the
// fabric and the colour; storing asks for them and for a quantity above 0. Blank names are the
// lists' blank row, never a choice.
TEST(ItemEntry, asksForGarmentFabricColourThenAQuantity)
{
    struct Case {
        const char* roupa;
        const char* tecido;
        const char* cor;
        const char* quantidade;
        // The Choices check never asks for a quantity, so an item with all three names and a
        // quantity of 0 passes it.
        std::optional<orders::ItemNeed> choices;   // entering the quantity
        std::optional<orders::ItemNeed> storing;   // storing the item
    };
    using N = orders::ItemNeed;
    // A name of blanks only counts as missing, like an empty one. Any quantity above zero passes,
    // down to 0,01.
    const Case cases[] = {
        {"", "", "", "0", N::Roupa, N::Roupa},
        {"   ", "SEDA", "AZUL", "1", N::Roupa, N::Roupa},
        {"CAMISA", "", "AZUL", "1", N::Tecido, N::Tecido},
        {"CAMISA", "SEDA", "", "1", N::Cor, N::Cor},
        {"CAMISA", "SEDA", "AZUL", "0", std::nullopt, N::Quantidade},
        {"CAMISA", "SEDA", "AZUL", "0,01", std::nullopt, std::nullopt},
    };
    // Each need maps to its own message, and the message must match the need reported.
    const std::map<N, QString> texts{{N::Roupa, QStringLiteral("A Roupa deve ser selecionada")},
                                     {N::Tecido, QStringLiteral("O Tecido deve ser selecionado")},
                                     {N::Cor, QStringLiteral("A Cor deve ser selecionada")},
                                     {N::Quantidade,
                                      QStringLiteral("A Quantidade deve ser maior que zero")}};
    for (const Case& c : cases) {
        ItensRecord item;
        item.nomeRoupa = QString::fromLatin1(c.roupa);
        item.nomeTecido = QString::fromLatin1(c.tecido);
        item.nomeCor = QString::fromLatin1(c.cor);
        item.quantidade = quantity(c.quantidade);
        // Both checks run on the same item, so one case row pins down the entry and the storing
        // rule together.
        for (const auto& [check, expected] :
             {std::pair{orders::ItemCheck::Choices, c.choices},
              std::pair{orders::ItemCheck::ChoicesAndQuantity, c.storing}}) {
            const auto missing = orders::missingItemEntry(item, check);
            // Asserted first, so *expected below is dereferenced only when a need was both
            // expected and reported.
            ASSERT_EQ(missing.has_value(), expected.has_value()) << c.roupa << c.quantidade;
            if (missing) {
                EXPECT_EQ(missing->need, *expected) << c.roupa << c.quantidade;
                EXPECT_EQ(missing->message, texts.at(*expected));
            }
        }
    }
}
