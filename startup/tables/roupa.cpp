// ROUPA: columns and keys.
#include "startup/tables/roupa.h"

#include "startup/tables/old_layouts.h"

namespace startup {

using namespace platform::tables;

// CHAVE_02 refuses a second garment of the same name; CHAVE_03 lists every row, unnamed ones too.
const TableDef<RoupaRecord>& roupaTable()
{
    using R = RoupaRecord;
    static const TableDef<R> def{
        {.label = "ROUPA", .prefix = "ROU", .file = "ROUPA", .codePage = CodePage::Oem},
        {column("CODIGO", &R::codigo).picture("@n06"),
         text("ROUPA", &R::roupa, 15).picture("@s15"),
         column("DIASENTREGUE", &R::diasEntregue).picture("@n02"),
         column("QTDEETIQUETAS", &R::qtdeEtiquetas).picture("@n02")},
        {primaryKey("CHAVE_01", {"CODIGO"}), byName(uniqueKey("CHAVE_02", {"ROUPA"})),
         byName(withEmpty(dupKey("CHAVE_03", {"ROUPA"})))}};
    return def;
}

// ---------------------------------------------------------------------------------------------
// Earlier layouts of ROUPA, as the files of earlier versions store them.

const std::vector<LayoutVersion>& roupaLayouts()
{
    using enum FieldType;
    static const std::vector<LayoutVersion> layouts = {
        // The names in the upper-case order, accented letters after Z.
        {QStringLiteral("ROUPAVER1"),
         storedLayout({"ROUPA", "ROU", "ROUPA", CodePage::Oem, OwnerRole::None},
                      {{"CODIGO", Long}, {"ROUPA", String, 15}, {"DIASENTREGUE", Byte},
                       {"QTDEETIQUETAS", Byte}},
                      {primaryKey("CHAVE_01", {"CODIGO"}), uniqueKey("CHAVE_02", {"ROUPA"}),
                       withEmpty(dupKey("CHAVE_03", {"ROUPA"}))})},
        {QStringLiteral("ROUPAVER2"), roupaTable().decl()}};
    return layouts;
}

} // namespace startup
