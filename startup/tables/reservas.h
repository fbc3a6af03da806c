#pragma once
// RESERVAS, the codes held by open insert forms of counted tables (prefix RES): one row per code
// held, kept in the data folder until the record is saved or the insert abandoned.

#include "platform/tables/typed.h"

namespace startup {

struct ReservasRecord {
    QString arquivo;                  // STRING(80) the counted table's file name ("ROUPA.TPS")
    platform::Decimal<10, 0> numero;  // the code held
};

const platform::tables::TableDef<ReservasRecord>& reservasTable();

} // namespace startup
