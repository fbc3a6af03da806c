/*
 * Declares row structs and, for each, an accessor that builds its TableDef and returns that same
 * object on every call. A definition holds a header (label, prefix, file name, code page and, for
 * three of the five, OwnerRole::DataFile), then the columns bound to struct members, then the
 * keys, which name those columns. Tests hand these definitions to a table set and read or fill the
 * typed table's rec, which is the matching struct. dec turns a raw integer into a Decimal for
 * those rows.
 */
#pragma once
// Small declarations shaped like the shop's tables, for the table-layer tests.

#include "platform/tables/typed.h"

namespace sample {

using namespace platform;
using namespace platform::tables;

struct Item {
    Decimal<7, 0> numeroServico;
    std::int32_t codigoEntregador = 0;
    QString nomeRoupa;
    Decimal<7, 2> quantidade;
    Decimal<9, 2> precoTotal;
    std::uint8_t numeroDePecas = 0;
    DayNumber dataEntrega;
    QByteArray imagem;
};

inline const TableDef<Item>& itemTable()
{
    // A function-local static, so the definition is built on the first call only. A row whose
    // CHAVE_01 fields are all empty stays outside that key's index, as the removeByKey test shows
    // with its (0, 0) row.
    static const TableDef<Item> def{
        {.label = "ITENS", .prefix = "ITE", .file = "ITENS", .codePage = CodePage::Oem,
         .owner = OwnerRole::DataFile},
        {column("NUMEROSERVICO", &Item::numeroServico), column("CODIGOENTREGADOR", &Item::codigoEntregador),
         text("NOMEROUPA", &Item::nomeRoupa, 15), column("QUANTIDADE", &Item::quantidade),
         column("PRECOTOTAL", &Item::precoTotal), column("NUMERODEPECAS", &Item::numeroDePecas),
         column("DATAENTREGA", &Item::dataEntrega), blob("IMAGEM", &Item::imagem)},
        {dupKey("CHAVE_01", {"CODIGOENTREGADOR", "NUMEROSERVICO"}), dupKey("CHAVE_02", {"NOMEROUPA"}),
         withEmpty(dupKey("CHAVE_03", {"NOMEROUPA"})), dynamicKey("INDICE_01")}};
    return def;
}

struct OrderRow {
    Decimal<9, 0> numeroServico;
    std::int32_t codigoEntregador = 0;
    QString nomeCliente;
    std::uint8_t baixaServico = 0;
    Decimal<9, 2> valorServico;
};

inline const TableDef<OrderRow>& orderTable()
{
    static const TableDef<OrderRow> def{
        {.label = "SERVICO", .prefix = "SER", .file = "SERVICO", .codePage = CodePage::Oem,
         .owner = OwnerRole::DataFile},
        {column("NUMEROSERVICO", &OrderRow::numeroServico), column("CODIGOENTREGADOR", &OrderRow::codigoEntregador),
         text("NOMECLIENTE", &OrderRow::nomeCliente, 50), column("BAIXASERVICO", &OrderRow::baixaServico),
         column("VALORSERVICO", &OrderRow::valorServico)},
        {dupKey("CHAVE_01", {"BAIXASERVICO", "NUMEROSERVICO"}),
         dupKey("CHAVE_04", {"BAIXASERVICO", "NOMECLIENTE"}),
         primaryKey("CHAVE_06", {"CODIGOENTREGADOR", "NUMEROSERVICO"})}};
    return def;
}

struct Payment {
    Decimal<9, 0> numeroServico;
    std::int32_t codigoEntregador = 0;
    QString formaPagamento;
    Decimal<9, 2> valorParcela;
};

inline const TableDef<Payment>& paymentTable()
{
    // The file name is cut to eight letters, so this table's file is PAGAMENT.TPS, not PAGAMENTO;
    // it is also the only definition here on the ANSI code page.
    static const TableDef<Payment> def{
        {.label = "PAGAMENTO", .prefix = "PAG", .file = "PAGAMENT", .codePage = CodePage::Ansi,
         .owner = OwnerRole::DataFile},
        {column("NUMEROSERVICO", &Payment::numeroServico), column("CODIGOENTREGADOR", &Payment::codigoEntregador),
         text("FORMAPAGAMENTO", &Payment::formaPagamento, 20), column("VALORPARCELA", &Payment::valorParcela)},
        {dupKey("CHAVE_01", {"CODIGOENTREGADOR", "NUMEROSERVICO"})}};
    return def;
}

struct Fabric {
    std::int32_t codigo = 0;
    QString tecido;
};

inline const TableDef<Fabric>& fabricTable()
{
    // No owner is given, unlike the item, order and payment tables; the sealing tests use this
    // table as the unprotected one in a fresh folder.
    static const TableDef<Fabric> def{
        {.label = "TECIDO", .prefix = "TEC", .file = "TECIDO", .codePage = CodePage::Oem},
        {column("CODIGO", &Fabric::codigo), text("TECIDO", &Fabric::tecido, 15)},
        {primaryKey("CHAVE_01", {"CODIGO"}), uniqueKey("CHAVE_02", {"TECIDO"}),
         withEmpty(dupKey("CHAVE_03", {"TECIDO"}))}};
    return def;
}

// Names in the order a Brazilian reader expects, telephones compared by their digits.
struct Contact {
    std::int32_t codigo = 0;
    QString nome;
    QString telefones;
};

inline const TableDef<Contact>& contactTable()
{
    static const TableDef<Contact> def{
        {.label = "CLIENTES", .prefix = "CLI", .file = "CLIENTES", .codePage = CodePage::Oem},
        {column("CODIGO", &Contact::codigo), text("NOME", &Contact::nome, 30),
         text("TELEFONES", &Contact::telefones, 15)},
        {primaryKey("CHAVE_01", {"CODIGO"}), byName(uniqueKey("CHAVE_02", {"NOME"})),
         byDigits(uniqueKey("CHAVE_04", {"TELEFONES"}))}};
    return def;
}

// fromRaw's result is unwrapped without a check, so the raw value must fit T's digits; for
// example, dec<Decimal<9, 0>>(7) gives a service number of 7.
template <class T>
inline T dec(std::int64_t raw)
{
    return T::fromRaw(raw).value();
}

} // namespace sample
