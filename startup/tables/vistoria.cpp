// VISTORIA: columns and keys.
#include "startup/tables/vistoria.h"

namespace startup {

using namespace platform::tables;

// Built once on first call and returned by reference, so every caller shares the same definition.
const TableDef<VistoriaRecord>& vistoriaTable()
{
    using R = VistoriaRecord;
    // Both keys allow duplicates, so two remarks may share a code or a text.
    static const TableDef<R> def{
        {.label = "VISTORIA", .prefix = "VIS", .file = "VISTORIA", .codePage = CodePage::Oem,
         .owner = OwnerRole::Register},
        {column("CODIGO", &R::codigo), text("DESCRICAO", &R::descricao, 100)},
        {dupKey("CHAVE_01", {"CODIGO"}), dupKey("CHAVE_02", {"DESCRICAO"})}};
    return def;
}

} // namespace startup
