// LOCALARMAZENA: columns and keys.
#include "startup/tables/local_armazena.h"

namespace startup {

using namespace platform::tables;

// A place is looked up by its ten-character code, the primary key, or by its fifteen-character
// name through CHAVE_02. CHAVE_02 is declared with uniqueKey, unlike the duplicate keys of most
// tables here.
const TableDef<LocalArmazenaRecord>& localArmazenaTable()
{
    using R = LocalArmazenaRecord;
    static const TableDef<R> def{
        {.label = "LOCALARMAZENA", .prefix = "LOC", .file = "LOCALARM", .codePage = CodePage::Oem},
        {text("CODIGO", &R::codigo, 10), text("LOCALARMAZENAMENTO", &R::localArmazenamento, 15)},
        {primaryKey("CHAVE_01", {"CODIGO"}), uniqueKey("CHAVE_02", {"LOCALARMAZENAMENTO"})}};
    return def;
}

} // namespace startup
