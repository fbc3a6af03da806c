// PAGAMENTO and PAGX: the one list of the payment's columns and keys.
#include "startup/tables/pagamento.h"

namespace startup {

using namespace platform::tables;

namespace {

using R = PagamentoRecord;

std::vector<Column<R>> pagamentoColumns()
{
    return {column("NUMEROSERVICO", &R::numeroServico),
            column("CODIGOENTREGADOR", &R::codigoEntregador),
            text("FORMAPAGAMENTO", &R::formaPagamento, 20),
            column("VALORPARCELA", &R::valorParcela),
            text("NRBANCO", &R::nrBanco, 6),
            text("NOMEBANCO", &R::nomeBanco, 30),
            text("NRAGENCIA", &R::nrAgencia, 8),
            text("NRCONTACORRENTE", &R::nrContaCorrente, 15),
            text("NRCHEQUE", &R::nrCheque, 20),
            text("SINAL", &R::sinal, 1),
            longDate("DATAPAGAMENTO", &R::dataPagamento)};
}

std::vector<KeyDef> pagamentoKeys()
{
    return {dupKey("CHAVE_01", {"CODIGOENTREGADOR", "NUMEROSERVICO"}),
            dupKey("CHAVE_02", {"DATAPAGAMENTO"}), dynamicKey("INDICE_1")};
}

} // namespace

// Payments keep ANSI text, unlike orders and items.
const TableDef<PagamentoRecord>& pagamentoTable()
{
    static const TableDef<PagamentoRecord> def{
        {.label = "PAGAMENTO", .prefix = "PAG", .file = "PAGAMENT", .codePage = CodePage::Ansi,
         .owner = OwnerRole::DataFile},
        pagamentoColumns(), pagamentoKeys()};
    return def;
}

const TableDef<PagamentoRecord>& pagxTable()
{
    static const TableDef<PagamentoRecord> def{
        {.label = "PAGX", .prefix = "PAGX", .file = "EXCPAG", .codePage = CodePage::Ansi,
         .owner = OwnerRole::DataFile},
        pagamentoColumns(), pagamentoKeys()};
    return def;
}

} // namespace startup
