#pragma once
// VISTORIA, the inspection remarks offered for an item (prefix VIS).

#include "platform/tables/typed.h"

namespace startup {

struct VistoriaRecord {
    std::uint32_t codigo = 0;             // may repeat
    QString descricao;                    // STRING(100) the remark's text
};

const platform::tables::TableDef<VistoriaRecord>& vistoriaTable();

} // namespace startup
