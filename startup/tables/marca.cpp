// MARCA: columns and keys.
#include "startup/tables/marca.h"

namespace startup {

using namespace platform::tables;

const TableDef<MarcaRecord>& marcaTable()
{
    using R = MarcaRecord;
    static const TableDef<R> def{
        {.label = "MARCA", .prefix = "MAR", .file = "MARCA", .codePage = CodePage::Oem,
         .owner = OwnerRole::Register},
        {column("CODIGO", &R::codigo), text("DESCRICAO", &R::descricao, 30)},
        {dupKey("CHAVE_01", {"CODIGO"}), dupKey("CHAVE_02", {"DESCRICAO"}),
         withEmpty(dupKey("CHAVE_03", {"DESCRICAO"}))}};
    return def;
}

} // namespace startup
