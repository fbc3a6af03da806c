#pragma once
// TECIDO, the fabrics of the catalogue (prefix TEC).

#include "platform/tables/typed.h"

namespace startup {

struct TecidoRecord {
    std::int32_t codigo = 0;
    QString tecido;                       // STRING(15) name, unique ignoring case
    std::uint8_t diasEntregue = 0;        // days to deliver
};

const platform::tables::TableDef<TecidoRecord>& tecidoTable();

} // namespace startup
