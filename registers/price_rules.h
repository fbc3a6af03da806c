#pragma once
// The price table's rules: a home-delivery price derived from its counter price, rounding to
// half units of money, and the readjustment of one price row by a percentage.

#include "platform/tables/status.h"
#include "platform/tables/typed.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace shell {
struct AppState;
}

namespace startup {
struct PrecoRecord;
struct UsuarioRecord;
}

namespace registers {

using Price = platform::Decimal<7, 2>;     // PRE:Preco..., at most 99999,99
using Percent = platform::Decimal<5, 2>;   // USU:PercentualDomicilio, GLO:Percentual

// RoundPriceToHalf, on a price in cents: cents 00 stay; 01 to 24 fall to the whole unit; 25 to
// 74 become the half unit; 75 to 99 rise to the next whole unit. A negative price stays as it is.
std::int64_t RoundPriceToHalf(std::int64_t cents);

// The home-delivery price of a counter price: counter + counter × percent / 100, rounded to the
// cent (half a cent or more away from zero). nullopt when the result does not fit a price field.
std::optional<Price> homePrice(Price counter, Percent percent);

// The lowest readjustment percentage: -100 takes every price to 0,00; below it prices would
// turn negative.
inline constexpr std::int64_t LowestReadjustPercentRaw = -10000;   // -100,00
// The message for a readjustment percentage that is refused, or empty when it is accepted.
QString readjustPercentRefusal(Percent percent);

// The percentage of the last readjustment of this run (GLO:Percentual), which the readjustment
// window opens with; kept in the program's state.
struct LastReadjustment {
    Percent percent;
};
LastReadjustment& lastReadjustment(shell::AppState& app);

// The readjustment of one row. Each counter price above 0 is raised by `percent`, rounded to the
// cent and then to half units; each home price is then derived from its counter price, when that
// is above 0, with `homePercent`, and rounded to half units too (a home price whose counter price
// is 0 or less keeps its value). Codes, names and the date stay. Returns the label of the first
// price that would not fit its field ("PRE:PrecoBalcao" …), with the row left unchanged; empty
// when the row was readjusted.
QString readjustRow(startup::PrecoRecord& row, Percent percent, Percent homePercent);

// The text of a price that does not fit its field.
QString priceTooLargeText();

// The shop settings row the price rules read: the last row of USUARIO (read from the first to
// the end), or a cleared record when the table is empty (`found`, when given, tells which). The
// table must be open; a failed read is returned and the record is then the last one read.
platform::tables::Status lastShopSettings(platform::tables::Table<startup::UsuarioRecord>& usuario,
                                          startup::UsuarioRecord& out, bool* found = nullptr);

} // namespace registers
