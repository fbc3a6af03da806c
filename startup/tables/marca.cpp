// MARCA: columns and keys.
#include "startup/tables/marca.h"

#include "startup/tables/old_layouts.h"

namespace startup {

using namespace platform::tables;

const TableDef<MarcaRecord>& marcaTable()
{
    using R = MarcaRecord;
    static const TableDef<R> def{
        {.label = "MARCA", .prefix = "MAR", .file = "MARCA", .codePage = CodePage::Oem,
         .owner = OwnerRole::Register},
        {column("CODIGO", &R::codigo), text("DESCRICAO", &R::descricao, 30)},
        {dupKey("CHAVE_01", {"CODIGO"}), byName(dupKey("CHAVE_02", {"DESCRICAO"})),
         byName(withEmpty(dupKey("CHAVE_03", {"DESCRICAO"})))}};
    return def;
}

// ---------------------------------------------------------------------------------------------
// Earlier layouts of MARCA, as the files of earlier versions store them.

const std::vector<LayoutVersion>& marcaLayouts()
{
    using enum FieldType;
    static const std::vector<LayoutVersion> layouts = {
        // The names in the upper-case order, accented letters after Z.
        {QStringLiteral("MARCAVER1"),
         storedLayout({"MARCA", "MAR", "MARCA", CodePage::Oem, OwnerRole::Register},
                      {{"CODIGO", ULong}, {"DESCRICAO", String, 30}},
                      {dupKey("CHAVE_01", {"CODIGO"}), dupKey("CHAVE_02", {"DESCRICAO"}),
                       withEmpty(dupKey("CHAVE_03", {"DESCRICAO"}))})},
        {QStringLiteral("MARCAVER2"), marcaTable().decl()}};
    return layouts;
}

} // namespace startup
