// CEP_UFS: columns and key.
#include "startup/tables/cep_ufs.h"

namespace startup {

using namespace platform::tables;

// The supplied postal-code files store the last field under the external name "DEFAULT_UF=L";
// our declaration keeps the plain field name DEFAULT_UF.
const TableDef<CepUfsRecord>& cepUfsTable()
{
    using R = CepUfsRecord;
    static const TableDef<R> def{
        {.label = "CEP_UFS", .prefix = "CEP_UFS", .file = "CEP_UFS"},
        {text("CHAVE_UF", &R::chaveUf, 2), text("SIGLA_UF", &R::siglaUf, 2),
         text("NOME_UF", &R::nomeUf, 20), text("DEFAULT_UF", &R::defaultUf, 1)},
        {dupKey("CHAVE_01", {"SIGLA_UF"})}};
    return def;
}

} // namespace startup
