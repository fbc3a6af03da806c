#pragma once
// CEP, the streets of the supplied postal-code data (prefix CEP1). The program only reads it.

#include "platform/tables/typed.h"

namespace startup {

struct CepRecord {
    QString chaveLog;                     // STRING(6) street key
    QString nomeLog;                      // STRING(60) street name
    QString chvLocalL;                    // STRING(6) locality key
    QString chvBai1Lo;                    // STRING(5) district keys
    QString chvBai2Lo;
    QString cep8Log;                      // STRING(8) postal code
    QString ufLog;                        // STRING(2) state
    QString chvTipoLo;                    // STRING(3) street-type key
    QString compleLog;                    // STRING(65) complement
    QString reopLog;                      // STRING(2)
    QString operLog;                      // STRING(1)
    platform::DayNumber dataLog;
};

const platform::tables::TableDef<CepRecord>& cepTable();

} // namespace startup
