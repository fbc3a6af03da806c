#pragma once
// LANCAM, accounting entries (prefix LAN), declared and registered but filled by no procedure,
// with its memory mirror MEMLAN.

#include "platform/tables/typed.h"

namespace startup {

struct LancamRecord {
    std::uint32_t empresa = 0;
    std::int32_t fatura = 0;                  // invoice
    std::int32_t notaFiscal = 0;              // fiscal note
    QString historico;                        // STRING(40)
    platform::DayNumber dataOperacao;         // day numbers kept in LONGs
    platform::DayNumber dataBaixa;
    platform::Decimal<11, 2> valor;
    platform::Decimal<11, 2> valorIss;
    platform::Decimal<11, 2> valorBaixa;
    platform::Decimal<5, 2> iss;
    std::uint32_t sequencia = 0;
};

const platform::tables::TableDef<LancamRecord>& lancamTable();
// In-memory mirror of LANCAM ("MEMLANCA"), content kept per context.
const platform::tables::TableDef<LancamRecord>& memlanTable();

} // namespace startup
