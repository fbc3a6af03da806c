// COR: columns and keys.
#include "startup/tables/cor.h"

namespace startup {

using namespace platform::tables;

const TableDef<CorRecord>& corTable()
{
    using R = CorRecord;
    static const TableDef<R> def{
        {.label = "COR", .prefix = "COR", .file = "COR", .codePage = CodePage::Oem},
        {column("CODIGO", &R::codigo), text("COR", &R::cor, 15)},
        {primaryKey("CHAVE_01", {"CODIGO"}), uniqueKey("CHAVE_02", {"COR"}),
         withEmpty(dupKey("CHAVE_03", {"COR"}))}};
    return def;
}

} // namespace startup
