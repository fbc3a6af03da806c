#pragma once
// COR, the colours of the catalogue (prefix COR).

#include "platform/tables/typed.h"

namespace startup {

struct CorRecord {
    std::int32_t codigo = 0;
    QString cor;                          // STRING(15) name, unique ignoring case
};

const platform::tables::TableDef<CorRecord>& corTable();

} // namespace startup
