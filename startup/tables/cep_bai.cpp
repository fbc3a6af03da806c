// CEP_BAI: columns and keys.
#include "startup/tables/cep_bai.h"

namespace startup {

using namespace platform::tables;

const TableDef<CepBaiRecord>& cepBaiTable()
{
    using R = CepBaiRecord;
    // All three keys are duplicate keys, so even CHAVE_BAI may repeat. CHAVE_03 orders districts
    // by locality and then by district key, while CHAVE_02 uses the locality alone.
    static const TableDef<R> def{
        {.label = "CEP_BAI", .prefix = "CEP_BAI", .file = "CEP_BAI"},
        {text("CHAVE_BAI", &R::chaveBai, 5), text("EXTENSO_BA", &R::extensoBa, 60),
         text("ABREV_BAI", &R::abrevBai, 30), text("CHVLOC_BAI", &R::chvLocBai, 6),
         text("UF_BAI", &R::ufBai, 2), text("OPER_BAI", &R::operBai, 1),
         column("DATA_BAI", &R::dataBai)},
        {dupKey("CHAVE_01", {"CHAVE_BAI"}), dupKey("CHAVE_02", {"CHVLOC_BAI"}),
         dupKey("CHAVE_03", {"CHVLOC_BAI", "CHAVE_BAI"})}};
    return def;
}

} // namespace startup
