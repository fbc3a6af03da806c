// PRECO: columns, the labels and pictures lists and audit viewers show them with, and keys.
#include "startup/tables/preco.h"

#include "startup/tables/old_layouts.h"

namespace startup {

using namespace platform::tables;

// Returns the single definition of PRECO; precoLayouts reuses its decl() as the current stored
// layout, PRECOVER2.
const TableDef<PrecoRecord>& precoTable()
{
    using R = PrecoRecord;
    // A function-local static, so it is built on the first call, initialized thread-safely and
    // kept until exit. CHAVE_01 makes each garment and fabric code pair unique, giving one price
    // row per pair. CHAVE_02 orders by the copied names, may repeat, and takes byName. The
    // describe and picture texts serve lists and audit viewers, not the stored fields.
    static const TableDef<R> def{
        {.label = "PRECO", .prefix = "PRE", .file = "PRECO", .codePage = CodePage::Oem,
         .owner = OwnerRole::Register},
        {column("CODIGOROUPA", &R::codigoRoupa).describe("Codigo Roupa").picture("@N06"),
         text("ROUPA", &R::roupa, 15).describe("Roupa").picture("@s15"),
         column("CODIGOTECIDO", &R::codigoTecido).describe("Codigo Tecido").picture("@N06"),
         text("TECIDO", &R::tecido, 15).describe("Tecido").picture("@s15"),
         column("PRECOBALCAO", &R::precoBalcao).describe("Preco Balcao").picture("@n-10.2"),
         column("PRECODOMICILIO", &R::precoDomicilio).describe("Preco Domicilio")
             .picture("@n-10.2"),
         column("PRECOBALCAOPASSAR", &R::precoBalcaoPassar).describe("Preco Balcao Passar")
             .picture("@n-10.2"),
         column("PRECOBALCAOLAVAR", &R::precoBalcaoLavar).describe("Preco Balcao Lavar")
             .picture("@n-10.2"),
         column("PRECODOMICILIOPASSAR", &R::precoDomicilioPassar)
             .describe("Preco Domicilio Passar").picture("@n-10.2"),
         column("PRECODOMICILIOLAVAR", &R::precoDomicilioLavar).describe("Preco Domicilio Lavar")
             .picture("@n-10.2"),
         column("DATAULTIMAATUALIZACAO", &R::dataUltimaAtualizacao)
             .describe("Última Atualização").picture("@D06")},
        {primaryKey("CHAVE_01", {"CODIGOROUPA", "CODIGOTECIDO"}),
         byName(dupKey("CHAVE_02", {"ROUPA", "TECIDO"}))}};
    // The reference stays valid for the whole run, so callers may keep it.
    return def;
}

// ---------------------------------------------------------------------------------------------
// Earlier layouts of PRECO, as the files of earlier versions store them.

const std::vector<LayoutVersion>& precoLayouts()
{
    using enum FieldType;
    // Oldest first, ending with the current declaration. PRECOVER1 has the same field types,
    // including Decimal 7,2 prices and a Date, but its CHAVE_02 has no byName, so its names sort
    // upper-case with accented letters after Z.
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
    // A first call here also builds precoTable, since the vector's last entry takes its decl().
    return layouts;
}

} // namespace startup
