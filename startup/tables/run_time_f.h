#pragma once
// RunTimeF, the per-table audit switch (prefix RTF_). Created empty at every start in the common
// application-data folder; nothing reads it.

#include "platform/tables/typed.h"

namespace startup {

struct RunTimeFRecord {
    std::int32_t id = 0;
    QString fileName;                     // STRING(20) table label
    std::uint8_t audit = 0;               // switch
};

const platform::tables::TableDef<RunTimeFRecord>& runTimeFTable();

} // namespace startup
