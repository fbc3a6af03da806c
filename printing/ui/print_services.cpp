// The order printing service and the printing procedures.

#include "printing/ui/print_services.h"

#include "printing/note_output.h"
#include "printing/order_reports.h"
#include "printing/printer_choice.h"
#include "printing/text_note.h"
#include "printing/ui/label_windows.h"
#include "printing/ui/mostra_recibo.h"

#include "platform/report/page_queue.h"
#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/reporting/report_frame.h"
#include "shell/reporting/ui/it_previewer1.h"
#include "shell/reporting/ui/report_windows.h"
#include "shell/procedure_context.h"
#include "shell/ui/procedure_window.h"
#include "startup/stock_messages.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace printing {


namespace {

void tell(shell::AppState& app, const QString& text, bool warning,
          const QString& caption = QStringLiteral("Aviso"))
{
    if (!app.messages)
        return;
    app.messages->show({text, caption,
                        warning ? startup::MessageIcon::Exclamation
                                : startup::MessageIcon::Information,
                        {startup::MessageButton::Ok}, startup::MessageButton::Ok});
}

// The printer is chosen when pages are ready, among the printers installed then.
class NamedPrinterDelivery final : public shell::reporting::ReportDelivery {
public:
    // `printPages` empty: the pages go to the printer itself (tests record them instead).
    NamedPrinterDelivery(QWidget* parent, shell::AppState& app, QString printer,
                         shell::reporting::PagePrinter printPages)
        : m_parent(parent), m_app(app), m_printer(std::move(printer)),
          m_printPages(std::move(printPages))
    {
    }

    // The printer the settings name, or none: the preview looks for it when asked to print.
    bool preview(platform::report::PageQueue& pages, const shell::reporting::PreviewCall& call) override
    {
        shell::reporting::PreviewCall withPrinter = call;
        withPrinter.printerName = wanted();
        withPrinter.messages = m_app.messages;
        withPrinter.laterPrint = m_later;
        return shell::reporting::runITPreviewer1(pages, withPrinter, m_parent, m_printPages);
    }

    // The printer the settings name must be there: when it is not, the operator is told which
    // and chooses to look again, to save a PDF or to print nothing. Pages still to be printed
    // later (a note) then say how, once: after "Não", after the PDF's save dialog cancelled, and
    // with the saved PDF's "Relatório gravado em …" (a file is no print). Without a name the
    // system's default prints, and the operator is told so.
    bool print(platform::report::PageQueue& pages, const std::vector<int>& order,
               const QString& jobTitle) override
    {
        namespace reporting = shell::reporting;
        QPrinter printer(QPrinter::HighResolution);
        switch (reporting::reachPrinter(m_parent, m_app.messages, jobTitle, printer, wanted())) {
        case reporting::PrinterReach::SavePdf:
            switch (reporting::saveReportFile(m_parent, reporting::ReportOutput::Pdf, pages,
                                              platform::report::allPages(pages),
                                              reporting::pdfPresetName(jobTitle), telling())) {
            case reporting::SaveOutcome::Written:
                m_savedInstead = true;
                break;
            case reporting::SaveOutcome::NotWritten:
                tellNothingPrinted(jobTitle);
                break;
            case reporting::SaveOutcome::Failed:
                break;
            }
            return false;
        case reporting::PrinterReach::Cancelled:
            tellNothingPrinted(jobTitle);
            return false;
        case reporting::PrinterReach::Ready:
        case reporting::PrinterReach::Chosen:
            break;
        }
        if (wanted().isEmpty()) {
            const PrinterChoice chosen = choosePrinter(
                {}, shell::reporting::installedPrinters().names, printer.printerName());
            if (!chosen.notice.isEmpty())
                tell(m_app, chosen.notice, false, jobTitle);
        }
        const QString error = shell::reporting::sendToPrinter(
            printer, pages, order, jobTitle,
            m_printPages ? m_printPages : shell::reporting::PagePrinter(&platform::report::printPages));
        if (!error.isEmpty()) {
            tell(m_app, error + m_later.hint, true, jobTitle);
            return false;
        }
        return true;
    }

    void setLaterPrint(const shell::reporting::LaterPrint& later) override { m_later = later; }

    // The file output chosen before the preview. Its save dialog cancelled says, as the PDF
    // offered instead of a printer does, that pages still to be printed were not.
    bool writeFile(shell::reporting::ReportOutput output, platform::report::PageQueue& pages,
                   const QString& presetName) override
    {
        const auto saved =
            shell::reporting::saveReportFile(m_parent, output, pages,
                                             platform::report::allPages(pages), presetName,
                                             telling());
        if (saved == shell::reporting::SaveOutcome::NotWritten)
            tellNothingPrinted(shell::reporting::reportOutputName(output));
        return saved == shell::reporting::SaveOutcome::Written;
    }

    bool savedInsteadOfPrinting() const override { return m_savedInstead; }

private:
    QString wanted() const { return m_printer.trimmed(); }

    // A file of pages still to be printed is told through the program's message window.
    shell::reporting::SaveTelling telling() const { return {m_app.messages, m_later}; }

    void tellNothingPrinted(const QString& caption)
    {
        if (const QString nothing = m_later.nothingPrinted(); !nothing.isEmpty())
            tell(m_app, nothing, true, caption);
    }

    QWidget* m_parent;
    shell::AppState& m_app;
    QString m_printer;
    shell::reporting::PagePrinter m_printPages;
    shell::reporting::LaterPrint m_later;
    bool m_savedInstead = false;
};

// A name in the context's procedure queue for as long as the print runs.
class Queued {
public:
    Queued(shell::ProcedureContext& context, const QString& name) : m_context(context)
    {
        m_context.procedures().push(name);
    }
    ~Queued() { m_context.procedures().pop(); }
    Queued(const Queued&) = delete;
    Queued& operator=(const Queued&) = delete;

private:
    shell::ProcedureContext& m_context;
};

// An order's own note (not a second copy) that did not print is printed later by finishing
// the order again: the receipt stays due until a note prints.
QString orderNoteRetryHint(int receiptState)
{
    if (receiptState == SecondCopy)
        return {};
    return QStringLiteral("\n\nDepois de corrigir, imprima a nota deste serviço: abra-o em "
                          "\"9-Movimento\" com \"F4 Altera\" e tecle F11 (um serviço já baixado: "
                          "\"2ª Via\" no \"B-Histórico\").");
}

// What an order's own note says when it is not printed: how to print it later, and, of a file
// written from it (a PDF instead of an out-of-reach printer, a file of its preview), that the
// receipt is still due.
shell::reporting::LaterPrint orderNoteLaterPrint(int receiptState)
{
    const QString hint = orderNoteRetryHint(receiptState);
    if (hint.isEmpty())
        return {};
    return {hint, QStringLiteral("\n\nUm arquivo não conta como nota impressa: o recibo deste "
                                 "serviço continua pendente.")};
}

// Printed, or saved to a file instead of printed (the printer out of reach).
// `later`: what is told when the pages are not printed (see shell::reporting::LaterPrint).
shell::OrderPrintResult runOrderReport(shell::ProcedureContext& context, QWidget* parent,
                                       const QString& procedure, shell::reporting::ReportJob& job,
                                       bool preview, int copies, const QString& printer,
                                       const PrintWindowsFactory& windows,
                                       const shell::reporting::LaterPrint& later = {})
{
    shell::AppState& app = context.app();
    const Queued queued(context, procedure);
    const shell::reporting::ReportProcedureSettings settings = orderReportSettings(procedure);
    shell::reporting::RunSettings run = shell::reporting::runSettings(settings, app);
    run.preview = preview;
    run.copies = copies;
    run.fileOutputsEnabled = !settings.pdfFileName.isEmpty();
    PrintWindows w = windows ? windows(parent, app, printer)
                             : programPrintWindows(parent, app, printer);
    w.delivery->setLaterPrint(later);
    shell::reporting::ReportRunner runner(run, shell::reporting::loadReportTexts(settings, app.folders.userConfig),
                                job, *w.questions, *w.delivery);
    // One order is read at once: no progress window is worth showing for it.
    if (runner.start()) {
        while (!runner.step().finished) {
        }
    }
    shell::OrderPrintResult result;
    result.printed = runner.finish() == shell::reporting::RunResponse::Completed;
    result.savedToFile = !result.printed && w.delivery->savedInsteadOfPrinting();
    return result;
}

shell::OrderPrintResult printTextNote(shell::ProcedureContext& context,
                                      const shell::OrderPrintRequest& request)
{
    shell::AppState& app = context.app();
    const startup::UsuarioRecord shop = readShopSettings(context);
    platform::tables::Status status;
    const auto note =
        readOrderNote(context, request.deliverer, request.order, &status, request.record);
    if (!status) {
        startup::SaveFileError(context.data(), status);
        startup::ShowStockMessageFor(context.data(), 35, QStringLiteral("SERVICO"));
        shell::OrderPrintResult gone;
        gone.orderGone = request.record != 0 && status.is(platform::tables::Code::RecordNotFound);
        return gone;
    }
    if (!note)
        return {};   // no such order: nothing to print
    shell::OrderPrintResult result;
    if (const auto paid = stateAmount(*note, request.receiptState))
        result.paidTotal = platform::Decimal<9, 2>::fromRaw(*paid);
    const bool toFile = shop.tipoImpressora == 3;
    const QByteArray bytes = noteBytes(textNote(*note, shop, request.receiptState,
                                                toFile ? NoteLayout::File : NoteLayout::Port,
                                                platform::today(), platform::now()));
    QString error;
    if (toFile) {
        error = writeSpoolFile(spoolFilePath(app.folders.work), bytes);
    } else if (const auto port = receiptPort(shop.rolPorta)) {
        error = sendNoteToPort(*port, bytes, shell::programIniPath(app.folders.program));
    } else {
        error = QStringLiteral("A porta da impressora do rol não foi escolhida na configuração "
                               "(\"1-Configurações\", orelha \"4-Saídas de impressão\", "
                               "\"Impressora do Rol de Roupas\"): a nota não foi impressa.");
    }
    if (!error.isEmpty()) {
        tell(app, error + orderNoteRetryHint(request.receiptState), true);
        return result;
    }
    result.printed = true;
    return result;
}

} // namespace

PrintWindows programPrintWindows(QWidget* parent, shell::AppState& app, const QString& printer,
                                 shell::reporting::PagePrinter printPages)
{
    PrintWindows w;
    w.questions = std::make_unique<shell::reporting::WindowReportQuestions>(parent, app.neatMessage);
    w.delivery = std::make_unique<NamedPrinterDelivery>(parent, app, printer, std::move(printPages));
    return w;
}

namespace {

int copiesOf(shell::ProcedureContext& context)
{
    return readShopSettings(context).imprimeDuasVias == 1 ? 2 : 1;
}

OrderPrint orderPrintOf(const shell::OrderPrintRequest& request, bool& orderGone)
{
    return {request.deliverer, request.order, request.receiptState, request.record, &orderGone};
}

shell::OrderPrintResult printGraphicNote(shell::ProcedureContext& context, QWidget* parent,
                                         const shell::OrderPrintRequest& request,
                                         const PrintWindowsFactory& windows)
{
    PaidTotal paidTotal;
    bool orderGone = false;
    auto job = makeGraphicNote(context, orderPrintOf(request, orderGone), paidTotal);
    shell::OrderPrintResult result =
        runOrderReport(context, parent, request.procedure, *job, request.preview,
                       copiesOf(context), context.app().printerName, windows,
                       orderNoteLaterPrint(request.receiptState));
    result.paidTotal = paidTotal;
    result.orderGone = orderGone;
    return result;
}

shell::OrderPrintResult printWashableTag(shell::ProcedureContext& context, QWidget* parent,
                                         const shell::OrderPrintRequest& request,
                                         const PrintWindowsFactory& windows)
{
    bool orderGone = false;
    auto job = makeWashableTag(context, orderPrintOf(request, orderGone));
    // One copy: the job already holds a page for every tag its pieces owe, and the shop's two
    // copies are of the receipt, not of the tags fixed to the garments.
    shell::OrderPrintResult result = runOrderReport(
        context, parent, request.procedure, *job, false, 1, request.labelPrinter, windows);
    result.orderGone = orderGone;
    return result;
}

shell::OrderPrintResult printReceiptRoll(shell::ProcedureContext& context, QWidget* parent,
                                         const shell::OrderPrintRequest& request,
                                         const PrintWindowsFactory& windows)
{
    const QString spool = spoolFilePath(context.app().folders.work);
    auto job = makeReceiptRoll(context, spool, request.order);
    const shell::OrderPrintResult printed =
        runOrderReport(context, parent, request.procedure, *job, request.preview,
                       copiesOf(context), request.receiptPrinter, windows,
                       orderNoteLaterPrint(request.receiptState));
    removeSpoolFile(spool);   // whatever the outcome: the next note starts afresh
    return printed;
}

// The order prints the service answers, by the names the callers ask for them by.
struct OrderPrintProcedure {
    const char* name;
    shell::OrderPrintResult (*run)(shell::ProcedureContext& context, QWidget* parent,
                                   const shell::OrderPrintRequest& request,
                                   const PrintWindowsFactory& windows);
};

const OrderPrintProcedure OrderPrintProcedures[] = {
    {TextNoteProcedure,
     [](shell::ProcedureContext& context, QWidget*, const shell::OrderPrintRequest& request,
        const PrintWindowsFactory&) { return printTextNote(context, request); }},
    {ReceiptWindowProcedure,
     [](shell::ProcedureContext& context, QWidget* parent,
        const shell::OrderPrintRequest& request, const PrintWindowsFactory&) {
         return shell::OrderPrintResult{showMostraRecibo(context, parent, request.order), {}};
     }},
    {GraphicNoteProcedure, &printGraphicNote},
    {WashableTagProcedure, &printWashableTag},
    {ReceiptRollProcedure, &printReceiptRoll},
};

} // namespace

shell::OrderPrintResult printOrder(shell::ProcedureContext& context, QWidget* parent,
                                   const shell::OrderPrintRequest& request,
                                   const PrintWindowsFactory& windows)
{
    for (const OrderPrintProcedure& procedure : OrderPrintProcedures) {
        if (request.procedure == QLatin1String(procedure.name))
            return procedure.run(context, parent, request, windows);
    }
    shell::procedureNotDefined(context, request.procedure);
    return {};
}

std::vector<QString> orderPrintProcedures()
{
    std::vector<QString> names;
    for (const OrderPrintProcedure& procedure : OrderPrintProcedures)
        names.push_back(QString::fromLatin1(procedure.name));
    return names;
}

void installPrintingProcedures(shell::AppState& app, PrintWindowsFactory windows)
{
    if (!app.services.printOrder) {
        app.services.printOrder = [windows](shell::ProcedureContext& context, QWidget* parent,
                                            const shell::OrderPrintRequest& request) {
            return printOrder(context, parent, request, windows);
        };
        app.services.printOrderProcedures = orderPrintProcedures();
    }
    installLabelProcedures(app);
}

} // namespace printing
