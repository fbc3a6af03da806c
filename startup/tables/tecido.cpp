// TECIDO: columns and keys.
#include "startup/tables/tecido.h"

namespace startup {

using namespace platform::tables;

const TableDef<TecidoRecord>& tecidoTable()
{
    using R = TecidoRecord;
    static const TableDef<R> def{
        {.label = "TECIDO", .prefix = "TEC", .file = "TECIDO", .codePage = CodePage::Oem},
        {column("CODIGO", &R::codigo), text("TECIDO", &R::tecido, 15),
         column("DIASENTREGUE", &R::diasEntregue)},
        {primaryKey("CHAVE_01", {"CODIGO"}), uniqueKey("CHAVE_02", {"TECIDO"}),
         withEmpty(dupKey("CHAVE_03", {"TECIDO"}))}};
    return def;
}

} // namespace startup
