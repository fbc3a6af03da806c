// RESERVAS: columns and key.
#include "startup/tables/reservas.h"

namespace startup {

using namespace platform::tables;

const TableDef<ReservasRecord>& reservasTable()
{
    using R = ReservasRecord;
    // CHAVE_01 is primary over file name and code, so a given table's code can be held by only one
    // row.
    static const TableDef<R> def{{.label = "RESERVAS", .prefix = "RES", .file = "RESERVAS"},
                                 {text("ARQUIVO", &R::arquivo, 80), column("NUMERO", &R::numero)},
                                 {primaryKey("CHAVE_01", {"ARQUIVO", "NUMERO"})}};
    return def;
}

} // namespace startup
