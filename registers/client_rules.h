#pragma once
// The client register's rules: what a client record needs before it is stored, the birthday key
// derived from the birth date, and the phone no two clients share.

#include "registers/field_refusal.h"

#include "platform/dates/dates.h"
#include "platform/tables/table.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace startup {
struct ClientesRecord;
}

namespace registers {

// The name and the phone must be filled; every other field may stay blank.
std::optional<FieldRefusal> checkRequiredClientFields(const startup::ClientesRecord& client);

// CLI:DATADIAMESANO: the day and month of the birth date as "dd/mm", blank without a date.
QString birthdayKey(platform::DayNumber birth);

// The code of another client (not `ownCode`) who has the phone `phone`, read through the phone
// key without moving `clientes`' buffer or current record; nothing when none has it or the
// phone is blank. A failed read returns nothing and its status in `failed`.
std::optional<std::uint32_t> otherClientWithPhone(platform::tables::TableInstance& clientes,
                                                  const QString& phone, std::uint32_t ownCode,
                                                  platform::tables::Status* failed = nullptr);

} // namespace registers
