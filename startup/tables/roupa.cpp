// ROUPA: columns and keys.
#include "startup/tables/roupa.h"

namespace startup {

using namespace platform::tables;

// CHAVE_02 refuses a second garment of the same name; CHAVE_03 lists every row, unnamed ones too.
const TableDef<RoupaRecord>& roupaTable()
{
    using R = RoupaRecord;
    static const TableDef<R> def{
        {.label = "ROUPA", .prefix = "ROU", .file = "ROUPA", .codePage = CodePage::Oem},
        {column("CODIGO", &R::codigo), text("ROUPA", &R::roupa, 15),
         column("DIASENTREGUE", &R::diasEntregue), column("QTDEETIQUETAS", &R::qtdeEtiquetas)},
        {primaryKey("CHAVE_01", {"CODIGO"}), uniqueKey("CHAVE_02", {"ROUPA"}),
         withEmpty(dupKey("CHAVE_03", {"ROUPA"}))}};
    return def;
}

} // namespace startup
