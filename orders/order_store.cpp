// An order stored whole.
#include "orders/order_store.h"

#include "orders/order_rows.h"
#include "orders/order_rows_internal.h"


#include "platform/tables/typed.h"

namespace orders {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;

Status saveOrder(startup::DataContext& data, OrderRows& rows, OrderTotals* totals)
{
    auto& orders = data.tables().table(startup::servicoTable());
    auto& items = data.tables().table(startup::itensTable());
    auto& payments = data.tables().table(startup::pagamentoTable());
    // The use counts keep all three tables open until the function returns; `tx` lives in the
    // inner block, so it ends while the tables are still open.
    const detail::Opened opened(data, {&orders, &items, &payments});
    // Empty when the order number does not fit ITENS's seven digits. It is refused only when there
    // are garments, and before the transaction starts, so nothing has been added by then.
    const auto itemNumber = platform::Decimal<7, 0>::fromRaw(rows.order.numeroServico.raw());
    if (!itemNumber && !rows.items.empty())
        return Status::error(Code::ValueDoesNotFit, QStringLiteral("número do serviço"));
    // `result` chains the steps: the first failure skips every later add, the totals, the put and
    // the commit.
    Status result;
    {
        tables::Transaction tx(data.tables(), opened.tables(), data.transactionWaitMs());
        result = tx.status();
        if (result) {
            orders.rec = rows.order;
            result = orders.add();
        }
        for (std::size_t i = 0; result && i < rows.items.size(); ++i) {
            items.rec = rows.items[i];
            // Each garment and payment is filed under the order's own deliverer and number,
            // whatever the passed rows held.
            items.rec.codigoEntregador = rows.order.codigoEntregador;
            // Dereferencing is sound here: the loop runs only with garments, and the check above
            // returned when the number did not fit with garments present.
            items.rec.numeroServico = *itemNumber;
            result = items.add();
        }
        for (std::size_t i = 0; result && i < rows.payments.size(); ++i) {
            payments.rec = rows.payments[i];
            payments.rec.codigoEntregador = rows.order.codigoEntregador;
            payments.rec.numeroServico = rows.order.numeroServico;
            result = payments.add();
        }
        OrderTotals sums;
        // The totals are read back from the rows just added, inside the same transaction, so they
        // sum what was stored rather than what was passed.
        if (result)
            result = readOrderTotals(data, rows.order.codigoEntregador,
                                     rows.order.numeroServico.raw(), sums);
        if (result) {
            // `orders.rec` still holds the order added above, since nothing since has written
            // SERVICO's buffer. The put rewrites that row with the sums.
            result = setStoredTotals(orders.rec, sums)
                ? orders.put()
                : Status::error(Code::ValueDoesNotFit, QStringLiteral("Valor Devido"));
        }
        if (result)
            result = tx.commit();
        if (result) {
            // The caller's order and totals change only after the commit, so a failed save leaves
            // `rows.order` as it was passed.
            rows.order = orders.rec;
            if (totals)
                *totals = sums;
        }
    }
    return result;
}

} // namespace orders
