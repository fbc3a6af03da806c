// PRECO: columns, the labels the audit viewers show for them, and keys.
#include "startup/tables/preco.h"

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
         dupKey("CHAVE_02", {"ROUPA", "TECIDO"})}};
    return def;
}

} // namespace startup
