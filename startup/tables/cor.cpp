// COR: columns and keys.
#include "startup/tables/cor.h"

#include "startup/tables/old_layouts.h"

namespace startup {

using namespace platform::tables;

const TableDef<CorRecord>& corTable()
{
    using R = CorRecord;
    static const TableDef<R> def{
        {.label = "COR", .prefix = "COR", .file = "COR", .codePage = CodePage::Oem},
        {column("CODIGO", &R::codigo).picture("@n06"), text("COR", &R::cor, 15).picture("@s15")},
        {primaryKey("CHAVE_01", {"CODIGO"}), byName(uniqueKey("CHAVE_02", {"COR"})),
         byName(withEmpty(dupKey("CHAVE_03", {"COR"})))}};
    return def;
}

// ---------------------------------------------------------------------------------------------
// Earlier layouts of COR, as the files of earlier versions store them.

const std::vector<LayoutVersion>& corLayouts()
{
    using enum FieldType;
    static const std::vector<LayoutVersion> layouts = {
        // The names in the upper-case order, accented letters after Z.
        {QStringLiteral("CORVER1"),
         storedLayout({"COR", "COR", "COR", CodePage::Oem, OwnerRole::None},
                      {{"CODIGO", Long}, {"COR", String, 15}},
                      {primaryKey("CHAVE_01", {"CODIGO"}), uniqueKey("CHAVE_02", {"COR"}),
                       withEmpty(dupKey("CHAVE_03", {"COR"}))})},
        {QStringLiteral("CORVER2"), corTable().decl()}};
    return layouts;
}

} // namespace startup
