#pragma once
// CEP_UFS, the states of the supplied postal-code data (prefix CEP_UFS).

#include "platform/tables/typed.h"

namespace startup {

struct CepUfsRecord {
    QString chaveUf;                      // STRING(2)
    QString siglaUf;                      // STRING(2) abbreviation
    QString nomeUf;                       // STRING(20) name
    QString defaultUf;                    // STRING(1)
};

const platform::tables::TableDef<CepUfsRecord>& cepUfsTable();

} // namespace startup
