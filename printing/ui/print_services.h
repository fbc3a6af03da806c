#pragma once
// The printing subsystem in the program: the order printing service the order form and the
// settled-orders browse call (text note, receipt roll, graphic note, washable tag, receipt
// window), and the label procedures the menu starts by name.

#include "shell/reporting/report_runner.h"
#include "shell/reporting/ui/report_windows.h"
#include "shell/shell_services.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace shell {
struct AppState;
class ProcedureContext;
}

namespace printing {

// The windows a print talks through: its questions and notes, and where finished pages go
// (the preview, the printer named `printer`, files). Tests give their own.
struct PrintWindows {
    std::unique_ptr<shell::reporting::ReportQuestions> questions;
    std::unique_ptr<shell::reporting::ReportDelivery> delivery;
};
using PrintWindowsFactory = std::function<PrintWindows(
    QWidget* parent, shell::AppState& app, const QString& printer)>;

// The program's own: the message window, the preview, and the printer chosen by name among
// the installed ones (see choosePrinter). `printPages` given: the pages, from the preview or
// printed directly, go to it instead of to the printer (tests record them).
PrintWindows programPrintWindows(QWidget* parent, shell::AppState& app, const QString& printer,
                                 shell::reporting::PagePrinter printPages = {});

// Runs one order print (OrderPrintRequest::procedure names it). `printed` only when it printed
// (the receipt window: when it was shown); `savedToFile` when its pages went to a PDF the
// operator chose instead of an out-of-reach printer; every failure has been told to the
// operator. The deposit and paid notes hand back the paid total they recomputed, for the order
// form.
shell::OrderPrintResult printOrder(shell::ProcedureContext& context, QWidget* parent,
                                   const shell::OrderPrintRequest& request,
                                   const PrintWindowsFactory& windows = {});

// The procedure names printOrder answers; the program's wiring test checks that they hold
// every name of shell::called::Prints.
std::vector<QString> orderPrintProcedures();

// Fills app.services.printOrder and printOrderProcedures, and registers "BrowseDynaLbls", "UpdateDynaLbls",
// "SelecionaEtiquetasClientes" and "SelecionaEtiquetasAniver" (names already registered are
// left alone).
void installPrintingProcedures(shell::AppState& app, PrintWindowsFactory windows = {});

} // namespace printing
