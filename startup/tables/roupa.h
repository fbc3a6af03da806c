#pragma once
// ROUPA, the garments of the catalogue (prefix ROU).

#include "platform/tables/typed.h"

namespace startup {

struct RoupaRecord {
    std::int32_t codigo = 0;
    QString roupa;                        // STRING(15) name, unique ignoring case
    std::uint8_t diasEntregue = 0;        // days to deliver
    std::uint8_t qtdeEtiquetas = 0;       // washable tags the garment produces
};

const platform::tables::TableDef<RoupaRecord>& roupaTable();

} // namespace startup
