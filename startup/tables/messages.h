#pragma once
// Messages, the texts of the program-wide message box (prefix NMF).

#include "platform/tables/typed.h"

namespace startup {

struct MessagesRecord {
    std::int32_t messageId = 0;
    std::uint8_t dontAudit = 0;
    QString message;                      // STRING(200); texts may repeat
};

const platform::tables::TableDef<MessagesRecord>& messagesTable();

} // namespace startup
