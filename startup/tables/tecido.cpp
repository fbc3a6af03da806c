// TECIDO: columns and keys.
#include "startup/tables/tecido.h"

#include "startup/tables/old_layouts.h"

namespace startup {

using namespace platform::tables;

const TableDef<TecidoRecord>& tecidoTable()
{
    using R = TecidoRecord;
    static const TableDef<R> def{
        {.label = "TECIDO", .prefix = "TEC", .file = "TECIDO", .codePage = CodePage::Oem},
        {column("CODIGO", &R::codigo).picture("@n06"),
         text("TECIDO", &R::tecido, 15).picture("@s15"),
         column("DIASENTREGUE", &R::diasEntregue).picture("@n02")},
        {primaryKey("CHAVE_01", {"CODIGO"}), byName(uniqueKey("CHAVE_02", {"TECIDO"})),
         byName(withEmpty(dupKey("CHAVE_03", {"TECIDO"})))}};
    return def;
}

// ---------------------------------------------------------------------------------------------
// Earlier layouts of TECIDO, as the files of earlier versions store them.

const std::vector<LayoutVersion>& tecidoLayouts()
{
    using enum FieldType;
    static const std::vector<LayoutVersion> layouts = {
        // The names in the upper-case order, accented letters after Z.
        {QStringLiteral("TECIDOVER1"),
         storedLayout({"TECIDO", "TEC", "TECIDO", CodePage::Oem, OwnerRole::None},
                      {{"CODIGO", Long}, {"TECIDO", String, 15}, {"DIASENTREGUE", Byte}},
                      {primaryKey("CHAVE_01", {"CODIGO"}), uniqueKey("CHAVE_02", {"TECIDO"}),
                       withEmpty(dupKey("CHAVE_03", {"TECIDO"}))})},
        {QStringLiteral("TECIDOVER2"), tecidoTable().decl()}};
    return layouts;
}

} // namespace startup
