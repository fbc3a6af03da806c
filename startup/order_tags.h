#pragma once
// The washable tags an order's garments still owe: the order form prints them all in one job
// and marks the garments; the tag's own job prints that many.

#include "platform/tables/status.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace platform::tables {
template <class R> class Table;
}

namespace startup {
struct ItensRecord;
struct RoupaRecord;
struct ServicoRecord;
}

namespace startup {

// Tags of one garment: tags per piece times the quantity (hundredths), a started piece
// counting whole.
std::int64_t tagCount(std::uint8_t tagsPerPiece, std::int64_t quantityHundredths);

// One garment that owes tags.
struct DueTags {
    std::int64_t record = 0;   // its record position in ITENS
    QString garment;           // ITE:NOMEROUPA without trailing blanks
    std::int64_t tags = 0;     // more than 0
};

// The garments of `order` due for tags (ITE:EMITEETIQUETA 1, ITE:ETIQUETAEMITIDA not 1), in key
// order, each with its tags: ROU:QTDEETIQUETAS of the garment found by name (0 when it is not
// in ROUPA) times its quantity; garments owing none are left out. `itens` and `roupa` open;
// their records and positions are the reading's. Returns the failure of a read.
platform::tables::Status readDueTags(platform::tables::Table<ItensRecord>& itens,
                                     platform::tables::Table<RoupaRecord>& roupa,
                                     const ServicoRecord& order, std::vector<DueTags>& due);

} // namespace startup
