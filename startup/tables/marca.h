#pragma once
// MARCA, the brands (prefix MAR).

#include "platform/tables/typed.h"

namespace startup {

struct MarcaRecord {
    std::uint32_t codigo = 0;             // may repeat
    QString descricao;                    // STRING(30)
};

const platform::tables::TableDef<MarcaRecord>& marcaTable();

} // namespace startup
