// ALIQUOTA: columns and key.
#include "startup/tables/aliquota.h"

namespace startup {

using namespace platform::tables;

// Built once, on the first call, as a function-local static; every later call returns that same
// object, so callers may keep the reference for the whole run.
const TableDef<AliquotaRecord>& aliquotaTable()
{
    using R = AliquotaRecord;
    // CHAVE_01 is the table's only key, a primary key on the two-character ESTADO alone.
    static const TableDef<R> def{
        {.label = "ALIQUOTA", .prefix = "ALI", .file = "ALIQUOTA"},
        {text("ESTADO", &R::estado, 2), column("IRRF", &R::irrf), column("ICMS", &R::icms),
         column("IPI", &R::ipi), column("ISS", &R::iss)},
        {primaryKey("CHAVE_01", {"ESTADO"})}};
    return def;
}

} // namespace startup
