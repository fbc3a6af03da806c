#pragma once
// The order form's state, kept for the whole run: its totals, the mode the order browses open
// it in, the receipt state and the printers the form prints to. The order form and the order
// browses read and set it; nothing outside the orders reaches it.

// QString before decimal.h: moc, reading a file that includes this header first, cannot parse
// <concepts> unless a Qt header came before it.
#include <QString>

#include "platform/decimal/decimal.h"
#include "startup/held_order.h"
#include "startup/tables/servico.h"

namespace shell {
struct AppState;
}

namespace orders {

struct OrderFormState {
    platform::Decimal<9, 2> totalItems;              // GLO:TotalItem
    platform::Decimal<9, 2> totalPaid;               // GLO:TotalPago
    bool handOverMode = false;
    bool consultMode = false;
    bool cancelMode = false;
    bool printTags = false;
    bool finishRequested = false;
    int receiptState = 0;                            // 0 open, 1 "2a. VIA", 2 "SINAL", 3 "PAGO"
    bool previewOrderNote = false;
    QString labelPrinterName;
    QString receiptPrinterName;
    bool orderFormOpen = false;                      // one order form at a time
    // The order the open order form holds, from its numbering or its opening on: every write
    // of its rows, every save, check and print of the form goes to that stored record.
    startup::HeldOrder heldOrder;
    // A write of the order form's rows, or of the order, found the order changed by another
    // station and read it again: the form takes the order as stored.
    bool orderReread = false;
    // A write of the order form's rows, or a check before a question, found the order deleted
    // at another station (told): the order form ends, as there is nothing left to write to.
    bool orderGone = false;
};

OrderFormState& orderFormState(shell::AppState& app);

// The order read again as `stored` was settled (handed over, or cancelled) at another station
// since the form read it open as `asRead`: the form only shows it from then on, as a
// consultation does, and nothing of its garments, payments or hand-over is the form's to change.
bool settledSinceRead(const startup::ServicoRecord& asRead, const startup::ServicoRecord& stored);

// The one line the form shows once it only shows such an order: why nothing can be changed
// there any more (handed over, or cancelled, at another station, and by whom when the order
// says).
QString settledElsewhereText(const startup::ServicoRecord& stored);

} // namespace orders
