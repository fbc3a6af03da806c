#pragma once
// The order form's prints through the program's own printing service, as the program wires it,
// but for the receipt-number window that an order opened for a change shows: a test only takes
// it as shown.

#include "printing/ui/print_services.h"
#include "shell/shell_services.h"

#include <QString>

namespace program_test {

inline shell::OrderPrintResult programPrints(shell::ProcedureContext& context, QWidget* parent,
                                             const shell::OrderPrintRequest& request)
{
    if (request.procedure == QLatin1String("MostraRecibo"))
        return shell::OrderPrintResult{true, {}};
    return printing::printOrder(context, parent, request);
}

} // namespace program_test
