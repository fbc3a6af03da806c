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
// stored. A write refused because the order is gone (deleted at another station) shows stock
// message 35 for SERVICO, never the question to try again, ends the form and marks `state`
// (orderGone): the order form then ends too.
void useOrderRowWrites(shell::frames::FormSettings& form, OrderRowKind kind,
                       OrderFormState& state);

// Before an item or payment form, or the order form's F11, asks anything from the order form's
// copy of the order: true when another station changed the order since the order form read it
// (checkOrderAsRead), told with stock message 38 and `state` marked (orderReread) as for a
// write refused for that change; or deleted it, told as tellOrderGone tells it. The asking
// form then ends.
bool orderChangedSinceRead(startup::DataContext& data, OrderFormState& state);

// The order the form holds is gone (`status`, 35): stock message 35 for SERVICO ("Retornando
// para janela anterior"), and `state` marked (orderGone).
void tellOrderGone(startup::DataContext& data, const platform::tables::Status& status,
                   OrderFormState& state);

} // namespace orders
