// ITENS, MEMITE and ITEX: the one list of the item's columns and keys.
#include "startup/tables/itens.h"

namespace startup {

using namespace platform::tables;

namespace {

using R = ItensRecord;

// The 23 fields of the fixed-width record; the photo is added by ITENS alone.
std::vector<Column<R>> itensColumns()
{
    return {column("NUMEROSERVICO", &R::numeroServico),
            column("CODIGOENTREGADOR", &R::codigoEntregador),
            column("NUMEROTALAO", &R::numeroTalao),
            column("ROUPA", &R::roupa),
            text("NOMEROUPA", &R::nomeRoupa, 15),
            column("TECIDO", &R::tecido),
            text("NOMETECIDO", &R::nomeTecido, 15),
            column("COR", &R::cor),
            text("NOMECOR", &R::nomeCor, 15),
            column("QUANTIDADE", &R::quantidade),
            text("VISTORIA", &R::vistoria, 100),
            text("CUIDADOS", &R::cuidados, 100),
            text("PRECOTABELA", &R::precoTabela, 1),
            text("ENTREGA", &R::entrega, 10),
            text("ATIVIDADE", &R::atividade, 3),
            text("STATUS", &R::status, 1),
            column("PRECOUNITARIO", &R::precoUnitario),
            column("PRECOTOTAL", &R::precoTotal),
            column("NUMERODEPECAS", &R::numeroDePecas),
            column("EMITEETIQUETA", &R::emiteEtiqueta),
            text("MARCADESCRICAO", &R::marcaDescricao, 30),
            column("CODIGOVISTORIA", &R::codigoVistoria),
            column("ETIQUETAEMITIDA", &R::etiquetaEmitida)};
}

std::vector<Column<R>> withPhoto()
{
    auto columns = itensColumns();
    columns.push_back(blob("IMAGEM", &R::imagem));
    return columns;
}

std::vector<KeyDef> itensKeys()
{
    return {dupKey("CHAVE_01", {"CODIGOENTREGADOR", "NUMEROSERVICO"}), dynamicKey("INDICE_01")};
}

} // namespace

const TableDef<ItensRecord>& itensTable()
{
    static const TableDef<ItensRecord> def{
        {.label = "ITENS", .prefix = "ITE", .file = "ITENS", .codePage = CodePage::Oem,
         .owner = OwnerRole::DataFile},
        withPhoto(), itensKeys()};
    return def;
}

const TableDef<ItensRecord>& memiteTable()
{
    static const TableDef<ItensRecord> def{
        {.label = "MEMITE", .prefix = "MEMITE", .file = "MEMITENS", .codePage = CodePage::Oem,
         .memory = true},
        itensColumns(), itensKeys()};
    return def;
}

const TableDef<ItensRecord>& itexTable()
{
    static const TableDef<ItensRecord> def{
        {.label = "ITEX", .prefix = "ITEX", .file = "EXCITENS", .codePage = CodePage::Oem,
         .owner = OwnerRole::DataFile},
        itensColumns(), itensKeys()};
    return def;
}

} // namespace startup
