#pragma once
// CEP_TIT, the street-type titles of the supplied postal-code data (prefix CEP_TIT).

#include "platform/tables/typed.h"

namespace startup {

struct CepTitRecord {
    QString chaveTipo;                    // STRING(3)
    QString logTipo;                      // STRING(1)
    QString nomeTipo;                     // STRING(30)
    QString abrevTipo;                    // STRING(10)
};

const platform::tables::TableDef<CepTitRecord>& cepTitTable();

} // namespace startup
