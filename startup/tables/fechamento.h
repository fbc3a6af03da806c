#pragma once
// FECHAMENTO, the closed dates on which no payment may move (prefix FEC).

#include "platform/tables/typed.h"

namespace startup {

struct FechamentoRecord {
    QString mesAno;                       // STRING(6) month-and-year text
    platform::DayNumber dataFechamento;   // a closed date, day number kept in a LONG
};

const platform::tables::TableDef<FechamentoRecord>& fechamentoTable();

} // namespace startup
