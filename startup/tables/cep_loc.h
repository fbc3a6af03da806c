#pragma once
// CEP_LOC, the localities of the supplied postal-code data (prefix CEP_LOC).

#include "platform/tables/typed.h"

namespace startup {

struct CepLocRecord {
    QString chaveLoca;                    // STRING(6)
    QString nomeLocal;                    // STRING(60)
    QString cep8Local;                    // STRING(8)
    QString ufLocal;                      // STRING(2)
    QString tipoLocal;                    // STRING(1)
    QString sitLocal;                     // STRING(1)
    QString suborLoca;                    // STRING(6)
    QString drLocal;                      // STRING(3)
    QString reopLocal;                    // STRING(2)
    QString operLocal;                    // STRING(1)
    platform::DayNumber dataLocal;
};

const platform::tables::TableDef<CepLocRecord>& cepLocTable();

} // namespace startup
