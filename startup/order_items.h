#pragma once
// The items of one order as the order-follow-up lists print them under the order's header:
// ITENS in CHAVE_01 order from the order's deliverer and number, up to the first item of
// another order, each with the item text the lists show.

#include "platform/tables/status.h"

#include <QString>

#include <cstdint>

namespace platform::tables {
template <class R> class Table;
}

namespace startup {
struct ItensRecord;
struct ServicoRecord;
}

namespace startup {

// LOC:NOMEITEM: garment, fabric and colour names, each without its trailing blanks, one blank
// between them, cut to 30 characters.
QString itemText(const startup::ItensRecord& item);

// A quantity as the lists and reports print it: whole quantities as whole numbers, fractional
// ones (kilos) with their decimals, trailing zeros dropped ("17", "16,5", "1,25"); "." between
// thousands and a leading minus sign. `raw` holds `places` decimals.
QString quantityText(std::int64_t raw, int places);

// Walks the items of one order at a time through `itens` (open; its record and position are
// the walk's while it runs). start() positions before the order's first item; next() reads the
// items one by one into `itens.rec`.
class OrderItems {
public:
    enum class Step {
        Item,     // the next item of the order is in the table's record
        End,      // the order has no more items
        Failed,   // a read failed: status() says why; the order's items are not all there
    };

    explicit OrderItems(platform::tables::Table<startup::ItensRecord>& itens);

    // Positions before the first item of `order`. An order number too wide for ITENS (more
    // than 7 digits) can have no items: the walk ends at once, never at a number cut short.
    void start(const startup::ServicoRecord& order);
    Step next();
    // Ok, or the failure of the last read.
    const platform::tables::Status& status() const { return m_status; }

private:
    platform::tables::Table<startup::ItensRecord>& m_itens;
    std::int32_t m_deliverer = 0;
    std::int64_t m_number = 0;
    bool m_ended = true;
    platform::tables::Status m_status;
};

} // namespace startup
