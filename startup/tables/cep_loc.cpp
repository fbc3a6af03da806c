// CEP_LOC: columns and key.
#include "startup/tables/cep_loc.h"

namespace startup {

using namespace platform::tables;

// Built once, on the first call, and returned by reference for the rest of the run.
const TableDef<CepLocRecord>& cepLocTable()
{
    using R = CepLocRecord;
    // CHAVE_01, on CHAVE_LOCA, is the only key and a duplicate key, so several localities may
    // share one locality key. No key covers the name, postal code or state.
    static const TableDef<R> def{
        {.label = "CEP_LOC", .prefix = "CEP_LOC", .file = "CEP_LOC"},
        {text("CHAVE_LOCA", &R::chaveLoca, 6), text("NOME_LOCAL", &R::nomeLocal, 60),
         text("CEP8_LOCAL", &R::cep8Local, 8), text("UF_LOCAL", &R::ufLocal, 2),
         text("TIPO_LOCAL", &R::tipoLocal, 1), text("SIT_LOCAL", &R::sitLocal, 1),
         text("SUBOR_LOCA", &R::suborLoca, 6), text("DR_LOCAL", &R::drLocal, 3),
         text("REOP_LOCAL", &R::reopLocal, 2), text("OPER_LOCAL", &R::operLocal, 1),
         column("DATA_LOCAL", &R::dataLocal)},
        {dupKey("CHAVE_01", {"CHAVE_LOCA"})}};
    return def;
}

} // namespace startup
