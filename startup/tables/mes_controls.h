#pragma once
// MesControls, per user and message text, how the message box was answered (prefix NMC).

#include "platform/tables/typed.h"

namespace startup {

struct MesControlsRecord {
    std::int32_t userId = 0;
    std::int32_t messageId = 0;
    std::int32_t ranking = 0;
    std::uint8_t dontAskAgain = 0;
    std::int32_t myAnswer = 0;
};

const platform::tables::TableDef<MesControlsRecord>& mesControlsTable();

} // namespace startup
