#pragma once
// The order form's state, kept for the whole run: its totals, the mode the order browses open
// it in, the receipt state and the printers the form prints to. The order form and the order
// browses read and set it; nothing outside the orders reaches it.

// QString before decimal.h: moc, reading a file that includes this header first, cannot parse
// <concepts> unless a Qt header came before it.
#include <QString>

#include <cstdint>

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

// A new order (taken at the counter, not finished with F11) as a way out of its form finds it:
// the form's "&Saída", its close box and Ctrl+F4, and the frame's closing (Alt+F4, the window
// manager's close, "9-Saída do Sistema", and a closing with nobody to answer). Every one of them
// asks newOrderExit, so that they all store, refuse and give back alike.
struct NewOrderLeaving {
    std::int64_t number = 0;      // the order's number, for the words
    bool numbered = false;        // a number was taken: the order is stored under it
    bool headerStored = false;    // a save of the form stored its header (for its first garment,
                                  // or "Sim" at the frame's closing)
    bool holdsRows = false;       // garments or payments are stored under it
    bool mayFinish = false;       // the clerk's right "Finaliza"
    bool mayCancel = false;       // the clerk's right "Cancela"
    bool attended = true;         // someone answers; false: the program closes with nobody to
                                  // answer (the session ending, the computer switched off)
};

enum class NewOrderExit {
    Leave,            // nothing is stored under a number: the form just closes
    GiveBack,         // the order holds nothing: it goes, and its number back to the book
    KeepIncomplete,   // it stays stored, incomplete, as after a stop of its station: a user
                      // with "Finaliza" finishes it later (F4 on the order browse, then F11)
    Refuse,           // the form stays open: the clerk finishes or cancels the order first
};

struct NewOrderExitVerdict {
    NewOrderExit exit = NewOrderExit::Leave;
    // Refuse: the refusal. KeepIncomplete with someone to answer: who must finish the order,
    // and how. Empty otherwise.
    QString message;
};

// The one rule of a way out of a new order:
// - not numbered: Leave;
// - holding garments or payments: with nobody to answer, KeepIncomplete; a clerk who may finish
//   is refused ("Você não pode sair enquanto não Finalizar o Recebimento"), one who may only
//   cancel is refused with the words to cancel it; a clerk who may do neither is not held in
//   the form: KeepIncomplete, told who finishes it;
// - holding nothing: GiveBack, except that a clerk who may cancel an order whose header a save
//   stored is refused ("Cancele o recebimento antes de sair"), as "&Saída" always refused it.
// Nothing is read or written here: the caller gives the facts and carries the verdict out.
NewOrderExitVerdict newOrderExit(const NewOrderLeaving& order);

// The order read again as `stored` was settled (handed over, or cancelled) at another station
// since the form read it open as `asRead`: the form only shows it from then on, as a
// consultation does, and nothing of its garments, payments or hand-over is the form's to change.
bool settledSinceRead(const startup::ServicoRecord& asRead, const startup::ServicoRecord& stored);

// The one line the form shows once it only shows such an order: why nothing can be changed
// there any more (handed over, or cancelled, at another station, and by whom when the order
// says).
QString settledElsewhereText(const startup::ServicoRecord& stored);

} // namespace orders
