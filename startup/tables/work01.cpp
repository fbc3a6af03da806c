// WORK01 and MEMWK01: the one list of the crosstab row's columns and keys.
#include "startup/tables/work01.h"

namespace startup {

using namespace platform::tables;

namespace {

using R = Work01Record;

// Shared by work01Table and memwk01Table, so the file and its memory mirror keep the same columns
// in the same order; the text widths match the STRING sizes of Work01Record.
std::vector<Column<R>> work01Columns()
{
    return {column("CODIGOENTREGADOR", &R::codigoEntregador),
            column("CODIGOCLIENTE", &R::codigoCliente),
            text("ROUPA", &R::roupa, 15),
            text("TECIDO", &R::tecido, 15),
            text("ROUPATECIDO", &R::roupaTecido, 30),
            text("CLIENTE", &R::cliente, 30),
            text("ANOMES", &R::anoMes, 6),
            column("QUANTIDADE", &R::quantidade),
            column("VALOR", &R::valor),
            column("VALORTOTALSERVICO", &R::valorTotalServico),
            column("VALORTOTALPAGO", &R::valorTotalPago)};
}

std::vector<KeyDef> work01Keys()
{
    // CHAVE_01 groups rows by garment, fabric and month, and CHAVE_02 by client and month; both
    // allow duplicates. INDICE_01 is declared dynamic, with no fields named here.
    return {dupKey("CHAVE_01", {"ROUPA", "TECIDO", "ANOMES"}),
            dupKey("CHAVE_02", {"CLIENTE", "ANOMES"}), dynamicKey("INDICE_01")};
}

} // namespace

const TableDef<Work01Record>& work01Table()
{
    static const TableDef<Work01Record> def{
        {.label = "WORK01", .prefix = "WK01", .file = "WORK01", .codePage = CodePage::Oem,
         .owner = OwnerRole::DataFile},
        work01Columns(), work01Keys()};
    return def;
}

// Same columns and keys as WORK01, but marked memory and given no owner role, under its own label,
// prefix and file name.
const TableDef<Work01Record>& memwk01Table()
{
    static const TableDef<Work01Record> def{
        {.label = "MEMWK01", .prefix = "MEMWK01", .file = "MEMWORK0", .codePage = CodePage::Oem,
         .memory = true},
        work01Columns(), work01Keys()};
    return def;
}

} // namespace startup
