#pragma once
// PRECO, one price row per garment and fabric (prefix PRE), an audited table.

#include "platform/tables/typed.h"

namespace startup {

struct PrecoRecord {
    std::int32_t codigoRoupa = 0;
    QString roupa;                                   // STRING(15), copied
    std::int32_t codigoTecido = 0;
    QString tecido;                                  // STRING(15), copied
    platform::Decimal<7, 2> precoBalcao;             // counter, wash and iron
    platform::Decimal<7, 2> precoDomicilio;          // home service, wash and iron
    platform::Decimal<7, 2> precoBalcaoPassar;       // counter, iron only
    platform::Decimal<7, 2> precoBalcaoLavar;        // counter, wash only
    platform::Decimal<7, 2> precoDomicilioPassar;    // home service, iron only
    platform::Decimal<7, 2> precoDomicilioLavar;     // home service, wash only
    platform::DayNumber dataUltimaAtualizacao;       // last change of the prices
};

const platform::tables::TableDef<PrecoRecord>& precoTable();

} // namespace startup
