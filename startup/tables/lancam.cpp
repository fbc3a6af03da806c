// LANCAM and MEMLAN: the one list of the accounting entry's columns and keys.
#include "startup/tables/lancam.h"

namespace startup {

using namespace platform::tables;

namespace {

using R = LancamRecord;

// Shared by LANCAM and MEMLAN so both declare the same fields in the same order. The two dates go
// through longDate, so they are held as day numbers.
std::vector<Column<R>> lancamColumns()
{
    return {column("EMPRESA", &R::empresa),
            column("FATURA", &R::fatura),
            column("NOTAFISCAL", &R::notaFiscal),
            text("HISTORICO", &R::historico, 40),
            longDate("DATA_OPERACAO", &R::dataOperacao),
            longDate("DATA_BAIXA", &R::dataBaixa),
            column("VALOR", &R::valor),
            column("VALOR_ISS", &R::valorIss),
            column("VALOR_BAIXA", &R::valorBaixa),
            column("ISS", &R::iss),
            column("SEQUENCIA", &R::sequencia)};
}

// CHAVEUNICA makes the operation date and invoice together the primary key. The same invoice
// number may therefore appear again under another operation date. The other keys order by company,
// by date then company, and by invoice.
std::vector<KeyDef> lancamKeys()
{
    return {dupKey("CHAVE_01", {"EMPRESA"}),
            dupKey("CHAVE_02", {"DATA_OPERACAO", "EMPRESA"}),
            dupKey("CHAVE_03", {"FATURA"}),
            primaryKey("CHAVEUNICA", {"DATA_OPERACAO", "FATURA"}),
            dynamicKey("INDICE_01")};
}

} // namespace

// Built once on first call, with the default code page and owner.
const TableDef<LancamRecord>& lancamTable()
{
    static const TableDef<LancamRecord> def{
        {.label = "LANCAM", .prefix = "LAN", .file = "LANCAM"}, lancamColumns(), lancamKeys()};
    return def;
}

// The .memory flag marks MEMLAN as held in memory. It takes both lists from the same helpers as
// LANCAM, so changing either list changes both tables.
const TableDef<LancamRecord>& memlanTable()
{
    static const TableDef<LancamRecord> def{
        {.label = "MEMLAN", .prefix = "MEMLAN", .file = "MEMLANCA", .memory = true},
        lancamColumns(), lancamKeys()};
    return def;
}

} // namespace startup
