// CEP_TIT: columns and key.
#include "startup/tables/cep_tit.h"

namespace startup {

using namespace platform::tables;

const TableDef<CepTitRecord>& cepTitTable()
{
    using R = CepTitRecord;
    // The only key is a duplicate key on the three-character CHAVE_TIPO, so several titles may
    // share one type key.
    static const TableDef<R> def{
        {.label = "CEP_TIT", .prefix = "CEP_TIT", .file = "CEP_TIT"},
        {text("CHAVE_TIPO", &R::chaveTipo, 3), text("LOG_TIPO", &R::logTipo, 1),
         text("NOME_TIPO", &R::nomeTipo, 30), text("ABREV_TIPO", &R::abrevTipo, 10)},
        {dupKey("CHAVE_01", {"CHAVE_TIPO"})}};
    return def;
}

} // namespace startup
