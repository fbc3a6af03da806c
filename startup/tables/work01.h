#pragma once
// WORK01, the rows of the crosstab reports (prefix WK01), kept in the private work folder, with
// its memory mirror MEMWK01.

#include "platform/tables/typed.h"

namespace startup {

struct Work01Record {
    std::int32_t codigoEntregador = 0;
    std::int32_t codigoCliente = 0;
    QString roupa;                                // STRING(15) garment name
    QString tecido;                               // STRING(15) fabric name
    QString roupaTecido;                          // STRING(30) both together
    QString cliente;                              // STRING(30) client name
    QString anoMes;                               // STRING(6) year and month of the row
    platform::Decimal<7, 2> quantidade;
    platform::Decimal<9, 2> valor;
    platform::Decimal<11, 2> valorTotalServico;   // total of the orders
    platform::Decimal<11, 2> valorTotalPago;      // total paid
};

const platform::tables::TableDef<Work01Record>& work01Table();
// In-memory mirror of WORK01 ("MEMWORK0"), content kept per context.
const platform::tables::TableDef<Work01Record>& memwk01Table();

} // namespace startup
