// CEP: columns and keys.
#include "startup/tables/cep.h"

namespace startup {

using namespace platform::tables;

// Built once, on the first call, as a function-local static, and returned by reference afterwards.
const TableDef<CepRecord>& cepTable()
{
    using R = CepRecord;
    // Each of the six keys is a duplicate key on one field, so several streets may share a postal
    // code, district, locality, type or name. Both district fields get their own key, and no key
    // covers CHAVE_LOG.
    static const TableDef<R> def{
        {.label = "CEP", .prefix = "CEP1", .file = "CEP"},
        {text("CHAVE_LOG", &R::chaveLog, 6), text("NOME_LOG", &R::nomeLog, 60),
         text("CHVLOCAL_L", &R::chvLocalL, 6), text("CHVBAI1_LO", &R::chvBai1Lo, 5),
         text("CHVBAI2_LO", &R::chvBai2Lo, 5), text("CEP8_LOG", &R::cep8Log, 8),
         text("UF_LOG", &R::ufLog, 2), text("CHVTIPO_LO", &R::chvTipoLo, 3),
         text("COMPLE_LOG", &R::compleLog, 65), text("REOP_LOG", &R::reopLog, 2),
         text("OPER_LOG", &R::operLog, 1), column("DATA_LOG", &R::dataLog)},
        {dupKey("CHAVE_01", {"CEP8_LOG"}), dupKey("CHAVE_02", {"CHVBAI1_LO"}),
         dupKey("CHAVE_03", {"CHVBAI2_LO"}), dupKey("CHAVE_04", {"CHVLOCAL_L"}),
         dupKey("CHAVE_05", {"CHVTIPO_LO"}), dupKey("CHAVE_06", {"NOME_LOG"})}};
    return def;
}

} // namespace startup
