// The price table's rules.
#include "registers/price_rules.h"

#include "shell/app_state.h"
#include "startup/tables/preco.h"
#include "startup/tables/usuario.h"

namespace registers {

namespace tables = platform::tables;

// Worked: 1234 cents gives whole 1200 and part 34, so 1250. 1224 gives 1200, and 1275 gives 1300.
// Returning zero and negatives first keeps `%` from seeing a negative remainder.
std::int64_t RoundPriceToHalf(std::int64_t cents)
{
    if (cents <= 0)
        return cents;
    const std::int64_t whole = cents - cents % 100;
    const std::int64_t part = cents % 100;
    if (part == 0)
        return cents;
    if (part <= 24)
        return whole;
    if (part <= 74)
        return whole + 50;
    return whole + 100;
}

std::optional<Price> homePrice(Price counter, Percent percent)
{
    return platform::addPercent(counter, percent);
}

QString readjustPercentRefusal(Percent percent)
{
    // Compares raw hundredths: -100,00 is raw -10000 and is accepted, while -100,01 (raw -10001)
    // is refused.
    if (percent.raw() < LowestReadjustPercentRaw)
        return QStringLiteral("O percentual não pode ser menor que -100,00: os preços ficariam "
                              "negativos.");
    return {};
}

LastReadjustment& lastReadjustment(shell::AppState& app)
{
    return app.part<LastReadjustment>();
}

QString priceTooLargeText()
{
    return QStringLiteral("O preço não cabe no campo (máximo 99.999,99).");
}

namespace {

// The working value: the price raised by the percentage, rounded to the cent, then to half
// units. Computed on 11 digits, so only the store into the price can fail.
std::optional<Price> raisedToHalf(Price price, Percent percent)
{
    // Computes on raw values with each side's decimal places and gives the result at the price's 2
    // places. Example: 12,34 raised by 10,00 is 13,574, which rounds to 13,57 and then to half
    // units as 13,50.
    const auto raised = platform::addPercentScaled(price.raw(), Price::places, percent.raw(),
                                                   Percent::places, Price::places);
    if (!raised)
        return std::nullopt;
    return Price::fromRaw(RoundPriceToHalf(*raised));
}

} // namespace

QString readjustRow(startup::PrecoRecord& row, Percent percent, Percent homePercent)
{
    // Member pointers pair each counter field with its home field and their labels, so both loops
    // cover the three price kinds in the same order.
    struct Pair {
        Price startup::PrecoRecord::*counter;
        Price startup::PrecoRecord::*home;
        const char* counterLabel;
        const char* homeLabel;
    };
    static constexpr Pair pairs[] = {
        {&startup::PrecoRecord::precoBalcao, &startup::PrecoRecord::precoDomicilio,
         "PRE:PrecoBalcao", "PRE:PrecoDomicilio"},
        {&startup::PrecoRecord::precoBalcaoPassar, &startup::PrecoRecord::precoDomicilioPassar,
         "PRE:PrecoBalcaoPassar", "PRE:PrecoDomicilioPassar"},
        {&startup::PrecoRecord::precoBalcaoLavar, &startup::PrecoRecord::precoDomicilioLavar,
         "PRE:PrecoBalcaoLavar", "PRE:PrecoDomicilioLavar"},
    };
    // Works on a copy: every failure returns before `row = result`, so the caller's row stays as
    // it was.
    startup::PrecoRecord result = row;
    for (const Pair& p : pairs) {
        Price& counter = result.*p.counter;
        if (counter.raw() <= 0)
            continue;
        const auto raised = raisedToHalf(counter, percent);
        if (!raised)
            return QString::fromLatin1(p.counterLabel);
        counter = *raised;
    }
    // This pass reads the counter prices already raised above. Example: counter 10,00 with percent
    // 10 becomes 11,00, and homePercent 20 gives 13,20, which rounds down to 13,00.
    for (const Pair& p : pairs) {
        const Price counter = result.*p.counter;
        // A counter price of 0 or less leaves its home price untouched.
        if (counter.raw() <= 0)
            continue;
        const auto home = raisedToHalf(counter, homePercent);
        if (!home)
            return QString::fromLatin1(p.homeLabel);
        result.*p.home = *home;
    }
    row = result;
    return {};
}

tables::Status lastShopSettings(tables::Table<startup::UsuarioRecord>& usuario,
                                startup::UsuarioRecord& out, bool* found)
{
    out = {};
    if (found)
        *found = false;
    // Walks the physical order. Each row read overwrites `out`, so it ends as the last row, or as
    // the last row read before a failed read.
    usuario.setPhysical();
    for (;;) {
        const tables::Status s = usuario.next();
        // The end of the table counts as success whether or not any row was read.
        if (s.is(tables::Code::RecordNotAvailable))
            return tables::Status::ok();
        if (!s)
            return s;
        out = usuario.rec;
        if (found)
            *found = true;
    }
}

} // namespace registers
