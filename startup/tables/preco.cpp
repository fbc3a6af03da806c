// PRECO: columns, the labels the audit viewers show for them, and keys.
#include "startup/tables/preco.h"

#include "startup/tables/old_layouts.h"

namespace startup {

using namespace platform::tables;

const TableDef<PrecoRecord>& precoTable()
{
    using R = PrecoRecord;
    static const TableDef<R> def{
        {.label = "PRECO", .prefix = "PRE", .file = "PRECO", .codePage = CodePage::Oem,
         .owner = OwnerRole::Register},
        {column("CODIGOROUPA", &R::codigoRoupa).describe("Codigo Roupa"),
         text("ROUPA", &R::roupa, 15).describe("Roupa"),
         column("CODIGOTECIDO", &R::codigoTecido).describe("Codigo Tecido"),
         text("TECIDO", &R::tecido, 15).describe("Tecido"),
         column("PRECOBALCAO", &R::precoBalcao).describe("Preco Balcao"),
         column("PRECODOMICILIO", &R::precoDomicilio).describe("Preco Domicilio"),
         column("PRECOBALCAOPASSAR", &R::precoBalcaoPassar).describe("Preco Balcao Passar"),
         column("PRECOBALCAOLAVAR", &R::precoBalcaoLavar).describe("Preco Balcao Lavar"),
         column("PRECODOMICILIOPASSAR", &R::precoDomicilioPassar)
             .describe("Preco Domicilio Passar"),
         column("PRECODOMICILIOLAVAR", &R::precoDomicilioLavar).describe("Preco Domicilio Lavar"),
         column("DATAULTIMAATUALIZACAO", &R::dataUltimaAtualizacao)
             .describe("Última Atualização")},
        {primaryKey("CHAVE_01", {"CODIGOROUPA", "CODIGOTECIDO"}),
         byName(dupKey("CHAVE_02", {"ROUPA", "TECIDO"}))}};
    return def;
}

// ---------------------------------------------------------------------------------------------
// Earlier layouts of PRECO, as the files of earlier versions store them.

const std::vector<LayoutVersion>& precoLayouts()
{
    using enum FieldType;
    static const std::vector<LayoutVersion> layouts = {
        // The names in the upper-case order, accented letters after Z.
        {QStringLiteral("PRECOVER1"),
         storedLayout({"PRECO", "PRE", "PRECO", CodePage::Oem, OwnerRole::Register},
                      {{"CODIGOROUPA", Long}, {"ROUPA", String, 15}, {"CODIGOTECIDO", Long},
                       {"TECIDO", String, 15}, {"PRECOBALCAO", Decimal, 7, 2},
                       {"PRECODOMICILIO", Decimal, 7, 2}, {"PRECOBALCAOPASSAR", Decimal, 7, 2},
                       {"PRECOBALCAOLAVAR", Decimal, 7, 2}, {"PRECODOMICILIOPASSAR", Decimal, 7, 2},
                       {"PRECODOMICILIOLAVAR", Decimal, 7, 2}, {"DATAULTIMAATUALIZACAO", Date}},
                      {primaryKey("CHAVE_01", {"CODIGOROUPA", "CODIGOTECIDO"}),
                       dupKey("CHAVE_02", {"ROUPA", "TECIDO"})})},
        {QStringLiteral("PRECOVER2"), precoTable().decl()}};
    return layouts;
}

} // namespace startup
