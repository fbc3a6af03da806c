// The printer set-up window.
#include "shell/mainframe/ui/printer_setup.h"

#include "platform/report/output/print_service.h"

#include "shell/app_state.h"
#include "startup/message_sink.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace shell {

// Both overloads return true only when a printer was accepted, and only then change
// app.printerName.
bool runPrinterSetup(AppState& app, QWidget* parent)
{
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    // The system lists no printer alike when it has none and when its print service is not
    // there to ask: the shop is told which.
    if (printers.isEmpty() && !platform::report::printServiceReachable()) {
        // This warning is given only when the printer list is empty and the print service cannot
        // be reached.
        app.messages->show({platform::report::printServiceOutOfReach()
                                + QStringLiteral(": as impressoras não podem ser listadas.\n"
                                                 "Inicie o serviço de impressão e volte a esta "
                                                 "opção."),
                            QString::fromUtf8(PrinterSetupTitle),
                            startup::MessageIcon::Exclamation, {startup::MessageButton::Ok},
                            startup::MessageButton::Ok});
        return false;
    }
    // Any other list, empty or not, goes to the overload, which gives the plain warning of no
    // printer installed.
    return runPrinterSetup(app, parent, printers);
}

bool runPrinterSetup(AppState& app, QWidget* parent, const QStringList& printers)
{
    const QString title = QString::fromUtf8(PrinterSetupTitle);
    if (printers.isEmpty()) {
        app.messages->show({QStringLiteral("Nenhuma impressora está instalada neste computador.\n"
                                           "Instale a impressora no sistema (CUPS) e volte a "
                                           "esta opção."),
                            title, startup::MessageIcon::Exclamation,
                            {startup::MessageButton::Ok}, startup::MessageButton::Ok});
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The last chosen printer is preselected only while it is still installed; otherwise
    // QPrinter's default stays.
    if (printers.contains(app.printerName))
        printer.setPrinterName(app.printerName);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("ConfiguracaoImpressora"));
    dialog.setWindowTitle(title);
    // A choice of printer and paper: no pages to pick, nothing printed here.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    // The OK button is relabelled with an accelerator, where the dialog's button box can be found.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("&OK"));
    }
    // A cancelled dialog, or a non-native output such as a file, leaves the stored printer
    // unchanged.
    if (dialog.exec() != QDialog::Accepted || printer.outputFormat() != QPrinter::NativeFormat)
        return false;
    app.printerName = printer.printerName();
    return true;
}

} // namespace shell
