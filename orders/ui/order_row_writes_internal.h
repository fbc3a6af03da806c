#pragma once
// The writes of the item and payment forms: each garment or payment goes through the order's
// rows (orders/order_rows.h), which store the order's totals with it and apply the closed
// dates; the outcome is told here as the form frame expects it.

#include "orders/order_rows.h"

namespace shell::frames {
struct FormSettings;
}

namespace orders {

struct OrderFormState;

// Sets the add, change and delete of `form` to those of a garment or a payment. A write refused
// because another station changed the order since the order form read it shows stock message
// 38, ends the form and marks `state` (orderReread): the order form then shows the order as
// stored.
void useOrderRowWrites(shell::frames::FormSettings& form, OrderRowKind kind,
                       OrderFormState& state);

// Before an item or payment form asks anything from the order form's totals: true when another
// station changed the order since the order form read it (checkOrderAsRead), told with stock
// message 38 and `state` marked (orderReread) as for a write refused for that change; the form
// then ends, and the order form shows the order as stored.
bool orderChangedSinceRead(startup::DataContext& data, OrderFormState& state);

} // namespace orders
