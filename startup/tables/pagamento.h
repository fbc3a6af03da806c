#pragma once
// PAGAMENTO, the payments of an order and the cash withdrawals (prefix PAG), with the
// bulk-deletion temporary PAGX of the same layout.

#include "platform/tables/typed.h"

namespace startup {

struct PagamentoRecord {
    platform::Decimal<9, 0> numeroServico;
    std::int32_t codigoEntregador = 0;
    QString formaPagamento;                 // "Cheque", "Dinheiro", "Cartão"; "SANGRIA" withdrawal
    platform::Decimal<9, 2> valorParcela;
    QString nrBanco;                        // STRING(6)
    QString nomeBanco;                      // STRING(30)
    QString nrAgencia;                      // STRING(8)
    QString nrContaCorrente;                // STRING(15)
    QString nrCheque;                       // STRING(20) cheque or card number
    QString sinal;                          // "S" for a deposit on an order not fully paid
    platform::DayNumber dataPagamento;      // a day number kept in a LONG
};

const platform::tables::TableDef<PagamentoRecord>& pagamentoTable();
// Work copy of the bulk deletion ("EXCPAG").
const platform::tables::TableDef<PagamentoRecord>& pagxTable();

} // namespace startup
