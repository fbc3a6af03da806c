// ITENS, MEMITE and ITEX: the one list of the item's columns and keys.
#include "startup/tables/itens.h"

#include "startup/tables/old_layouts.h"

namespace startup {

using namespace platform::tables;

namespace {

using R = ItensRecord;

// The 23 fields of the fixed-width record; the photo is added by ITENS alone.
std::vector<Column<R>> itensColumns()
{
    // Listed in the same order and with the same text widths as itensFields23 in the history
    // below. For example, NOMEROUPA is 15 and VISTORIA is 100 in both. Changing a column here
    // leaves that stored history as it was, so the earlier layout must be added there by hand.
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

// In this file, only itensTable takes these columns. MEMITE and ITEX take itensColumns alone, so
// their imagem field is never declared.
std::vector<Column<R>> withPhoto()
{
    auto columns = itensColumns();
    // The photo goes after the 23 fixed fields, at the same place IMAGEM takes in
    // itensFieldsWithPhoto.
    columns.push_back(blob("IMAGEM", &R::imagem));
    return columns;
}

// Shared by ITENS, MEMITE and ITEX so all three keep the same key names. CHAVE_01 groups an
// order's items under the deliverer code, then the order number.
std::vector<KeyDef> itensKeys()
{
    return {dupKey("CHAVE_01", {"CODIGOENTREGADOR", "NUMEROSERVICO"}), dynamicKey("INDICE_01")};
}

} // namespace

// The columns and keys are computed once, inside the static's initializer on the first call. The
// returned reference stays valid for the life of the program.
const TableDef<ItensRecord>& itensTable()
{
    static const TableDef<ItensRecord> def{
        {.label = "ITENS", .prefix = "ITE", .file = "ITENS", .codePage = CodePage::Oem,
         .owner = OwnerRole::DataFile},
        withPhoto(), itensKeys()};
    return def;
}

// The .memory flag marks MEMITE as held in memory. It has the same keys as ITENS but no photo
// column.
const TableDef<ItensRecord>& memiteTable()
{
    static const TableDef<ItensRecord> def{
        {.label = "MEMITE", .prefix = "MEMITE", .file = "MEMITENS", .codePage = CodePage::Oem,
         .memory = true},
        itensColumns(), itensKeys()};
    return def;
}

// ITEX has the same owner role and code page as ITENS and is stored under EXCITENS, again without
// the photo.
const TableDef<ItensRecord>& itexTable()
{
    static const TableDef<ItensRecord> def{
        {.label = "ITEX", .prefix = "ITEX", .file = "EXCITENS", .codePage = CodePage::Oem,
         .owner = OwnerRole::DataFile},
        itensColumns(), itensKeys()};
    return def;
}

// ---------------------------------------------------------------------------------------------
// Earlier layouts of ITENS, as the files of earlier versions store them.

namespace {

// The label, prefix, file, code page and owner shared by every stored ITENS layout. They repeat
// those of itensTable so the history stays written out in full.
constexpr StoredFile ItensFile{"ITENS", "ITE", "ITENS", CodePage::Oem, OwnerRole::DataFile};

// The 23 fields of the fixed-width record (334 bytes), without the photo.
std::vector<StoredField> itensFields23()
{
    using enum FieldType;
    // Decimal sizes are digits, then places: QUANTIDADE is seven digits with two places, matching
    // Decimal<7, 2> in ItensRecord.
    return {{"NUMEROSERVICO", Decimal, 7, 0}, {"CODIGOENTREGADOR", Long},
            {"NUMEROTALAO", ULong},           {"ROUPA", Decimal, 7, 0},
            {"NOMEROUPA", String, 15},        {"TECIDO", Decimal, 7, 0},
            {"NOMETECIDO", String, 15},       {"COR", Decimal, 7, 0},
            {"NOMECOR", String, 15},          {"QUANTIDADE", Decimal, 7, 2},
            {"VISTORIA", String, 100},        {"CUIDADOS", String, 100},
            {"PRECOTABELA", String, 1},       {"ENTREGA", String, 10},
            {"ATIVIDADE", String, 3},         {"STATUS", String, 1},
            {"PRECOUNITARIO", Decimal, 7, 2}, {"PRECOTOTAL", Decimal, 9, 2},
            {"NUMERODEPECAS", Byte},          {"EMITEETIQUETA", Byte},
            {"MARCADESCRICAO", String, 30},   {"CODIGOVISTORIA", ULong},
            {"ETIQUETAEMITIDA", Byte}};
}

std::vector<StoredField> itensFieldsWithPhoto()
{
    auto fields = itensFields23();
    // A blob gives no size or places, so both stay at the StoredField default of zero.
    fields.push_back({"IMAGEM", FieldType::Blob});
    return fields;
}

// The stored layouts carry only CHAVE_01, without the dynamic index INDICE_01 of the current
// declaration.
std::vector<KeyDef> itensKeys1()
{
    return {dupKey("CHAVE_01", {"CODIGOENTREGADOR", "NUMEROSERVICO"})};
}

} // namespace

// Only the last entry comes from itensTable, so it follows any change there. The first two are
// written out field by field and stay as they are.
const std::vector<LayoutVersion>& itensLayouts()
{
    // Calling itensTable inside this initializer builds that definition first if nothing has yet.
    static const std::vector<LayoutVersion> layouts = {
        {QStringLiteral("ITENSVER1"), storedLayout(ItensFile, itensFields23(), itensKeys1())},
        // The first layout with the photo; records of ITENSVER1 pass through it.
        {QStringLiteral("ITENSVER2"), storedLayout(ItensFile, itensFieldsWithPhoto(), itensKeys1()),
         true},
        {QStringLiteral("ITENSVER3"), itensTable().decl()}};
    return layouts;
}

} // namespace startup
