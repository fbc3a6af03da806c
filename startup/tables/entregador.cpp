// ENTREGADOR: columns and keys.
#include "startup/tables/entregador.h"

namespace startup {

using namespace platform::tables;

const TableDef<EntregadorRecord>& entregadorTable()
{
    using R = EntregadorRecord;
    static const TableDef<R> def{
        {.label = "ENTREGADOR", .prefix = "ENT", .file = "ENTREGAD", .codePage = CodePage::Oem},
        {column("CODIGO", &R::codigo), text("NOME", &R::nome, 40),
         column("COMISSAO", &R::comissao), column("NUMEROTALAO", &R::numeroTalao),
         column("NUMEROTALAO1", &R::numeroTalao1)},
        {primaryKey("CHAVE_01", {"CODIGO"}), dupKey("CHAVE_02", {"NOME"})}};
    return def;
}

} // namespace startup
