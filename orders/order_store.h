#pragma once
// Storing a whole order at once: the order with its garments and payments and the totals summed
// from them, in one transaction.

#include "orders/order_totals.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"

#include "platform/tables/status.h"

#include <vector>

namespace startup {
class DataContext;
}

namespace orders {

struct OrderRows {
    startup::ServicoRecord order;
    std::vector<startup::ItensRecord> items;
    std::vector<startup::PagamentoRecord> payments;
};

// Adds the order with its garments and payments, each row under the order's key, and stores the
// order's SER:VALORSERVICO and SER:VALORPAGO summed from the rows as stored, all in one
// transaction over SERVICO, ITENS and PAGAMENTO. A failure (an order key taken, a number wider
// than ITENS holds, a total past nine digits) rolls everything back and is returned; on
// success `rows.order` holds the order as stored.
platform::tables::Status saveOrder(startup::DataContext& data, OrderRows& rows,
                                   OrderTotals* totals = nullptr);

} // namespace orders
