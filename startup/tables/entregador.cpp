// ENTREGADOR: columns and keys.
#include "startup/tables/entregador.h"

#include "startup/tables/old_layouts.h"

namespace startup {

using namespace platform::tables;

const TableDef<EntregadorRecord>& entregadorTable()
{
    using R = EntregadorRecord;
    static const TableDef<R> def{
        {.label = "ENTREGADOR", .prefix = "ENT", .file = "ENTREGAD", .codePage = CodePage::Oem},
        {column("CODIGO", &R::codigo), text("NOME", &R::nome, 40),
         column("COMISSAO", &R::comissao), column("NUMEROTALAO", &R::numeroTalao),
         column("NUMEROTALAO1", &R::numeroTalao1)},
        {primaryKey("CHAVE_01", {"CODIGO"}), byName(dupKey("CHAVE_02", {"NOME"}))}};
    return def;
}

// ---------------------------------------------------------------------------------------------
// Earlier layouts of ENTREGADOR, as the files of earlier versions store them.

const std::vector<LayoutVersion>& entregadorLayouts()
{
    using enum FieldType;
    static const std::vector<LayoutVersion> layouts = {
        // The names in the upper-case order, accented letters after Z.
        {QStringLiteral("ENTREGADORVER1"),
         storedLayout({"ENTREGADOR", "ENT", "ENTREGAD", CodePage::Oem, OwnerRole::None},
                      {{"CODIGO", Long}, {"NOME", String, 40}, {"COMISSAO", Decimal, 7, 2},
                       {"NUMEROTALAO", ULong}, {"NUMEROTALAO1", ULong}},
                      {primaryKey("CHAVE_01", {"CODIGO"}), dupKey("CHAVE_02", {"NOME"})})},
        {QStringLiteral("ENTREGADORVER2"), entregadorTable().decl()}};
    return layouts;
}

} // namespace startup
