#pragma once
// What the look programs of the order's printing share: the program's own printing of the note
// and the tags, without the receipt window the order form calls after it (the look is of what
// the printing tells the clerk).
#include "printing/ui/print_services.h"
#include "shell/app_state.h"
#include "shell/called_procedures.h"

namespace look {

inline void printOrdersWithoutTheReceiptWindow(shell::AppState& app)
{
    app.services.printOrder = [](shell::ProcedureContext& c, QWidget* parent,
                                 const shell::OrderPrintRequest& r) {
        if (r.procedure == QLatin1String(shell::called::MostraRecibo))
            return shell::OrderPrintResult{true, {}};
        return printing::printOrder(c, parent, r);
    };
}

} // namespace look
