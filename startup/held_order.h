#pragma once
// The order a window holds: the stored SERVICO record it read or added, known by its position
// in the file (a position is never given to another record), its key and the change of it the
// window last read or wrote. The window's buffer of SERVICO is a copy of the fields it shows;
// which order it is stands here, and every check, write and print of that order is held up to it
// by checkHeldOrder. An order deleted at another station, its number perhaps taken since by a
// new order (stored under the same key at another position), is no longer the held order.

#include "startup/tables/servico.h"

#include "platform/tables/status.h"

#include <cstdint>

namespace platform::tables {
template <class R> class Table;
}

namespace startup {

class DataContext;

struct HeldOrder {
    std::int64_t position = 0;   // the record's position; 0 while no stored order is held
    std::int32_t deliverer = 0;  // SER:CODIGOENTREGADOR
    std::int64_t number = 0;     // SER:NUMEROSERVICO
    // The change of the record the holder last read or wrote; 0 when any change will do (a
    // print, which only reads the order, asks only that it be the same record).
    std::int64_t version = 0;

    bool held() const { return position != 0; }
    // Whether (`deliverer`, `number`) is the held order's key.
    bool hasKey(std::int32_t otherDeliverer, std::int64_t otherNumber) const
    {
        return held() && deliverer == otherDeliverer && number == otherNumber;
    }
};

// The order the SERVICO instance stands on, just read or written there; nothing held when it
// stands on no stored record.
HeldOrder heldOrderAt(const platform::tables::Table<ServicoRecord>& servico);

// Whether the held order is stored as held: Ok; 35 (RecordNotFound) when its position holds no
// record, or a record under another key; 89 (RecordChanged) when its version is given and the
// record changed since. `stored` and `version`, when given, get the record as now stored (on Ok
// and 89). Read without moving any buffer of the context; any other failure of the read is
// returned. Nothing held is Ok.
platform::tables::Status checkHeldOrder(DataContext& data, const HeldOrder& held,
                                        ServicoRecord* stored = nullptr,
                                        std::int64_t* version = nullptr);

// Makes the held order the SERVICO instance's current record, watched at the held change,
// leaving its buffer as it is: the instance's next put() or remove() writes that record only
// while it is stored unchanged since (89 otherwise; 35 when gone).
void armHeldOrder(platform::tables::Table<ServicoRecord>& servico, const HeldOrder& held);

// Reads the held order into the SERVICO instance's buffer, watched, and takes its change as the
// one held (after another station's change was found: the holder takes the order as stored).
platform::tables::Status rereadHeldOrder(platform::tables::Table<ServicoRecord>& servico,
                                         HeldOrder& held);

} // namespace startup
