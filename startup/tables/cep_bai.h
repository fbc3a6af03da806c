#pragma once
// CEP_BAI, the districts of the supplied postal-code data (prefix CEP_BAI).

#include "platform/tables/typed.h"

namespace startup {

struct CepBaiRecord {
    QString chaveBai;                     // STRING(5)
    QString extensoBa;                    // STRING(60) full name
    QString abrevBai;                     // STRING(30) abbreviation
    QString chvLocBai;                    // STRING(6) locality key
    QString ufBai;                        // STRING(2)
    QString operBai;                      // STRING(1)
    platform::DayNumber dataBai;
};

const platform::tables::TableDef<CepBaiRecord>& cepBaiTable();

} // namespace startup
