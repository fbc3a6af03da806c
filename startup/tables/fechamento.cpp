// FECHAMENTO: columns and keys.
#include "startup/tables/fechamento.h"

namespace startup {

using namespace platform::tables;

// Built once, on the first call, as a function-local static, so every caller shares one
// definition. The month text is the primary key, and CHAVE_02 orders the rows by closed date.
const TableDef<FechamentoRecord>& fechamentoTable()
{
    using R = FechamentoRecord;
    static const TableDef<R> def{
        {.label = "FECHAMENTO", .prefix = "FEC", .file = "FECHAMEN", .codePage = CodePage::Ansi,
         .owner = OwnerRole::Register},
        {text("MESANO", &R::mesAno, 6), longDate("DATAFECHAMENTO", &R::dataFechamento)},
        {primaryKey("CHAVE_01", {"MESANO"}), dupKey("CHAVE_02", {"DATAFECHAMENTO"})}};
    return def;
}

} // namespace startup
