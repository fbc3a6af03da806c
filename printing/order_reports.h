#pragma once
// The order's printed reports on the report frame: the graphic note (RelatorioServico), the
// text note printed through a Windows-style printer from the spool file
// (RelatorioServicoLP1_USB) and the washable tag (ImprimeEtiquetaLavavel). Each selects one
// order by deliverer and number, or reads the spool file, and prints its bands; the frame
// previews, prints or writes them.

#include "printing/order_note.h"

#include "platform/decimal/decimal.h"
#include "platform/report/report_layout.h"
#include "shell/called_procedures.h"
#include "shell/reporting/report_frame.h"
#include "startup/tables/usuario.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace printing {

// What one print of an order is asked for.
struct OrderPrint {
    std::int32_t deliverer = 0;
    std::int64_t number = 0;
    int state = OpenNote;
    // The stored record of the order the asker holds (see readOrderNote); 0: by the key.
    std::int64_t record = 0;
    // Set, when given, once the job found that record no longer the order (told, 35): it then
    // prints nothing. Must outlive the job.
    bool* orderGone = nullptr;
};

// The names the order form and the settled-orders browse ask for them by.
inline constexpr const char* GraphicNoteProcedure = shell::called::RelatorioServico;
inline constexpr const char* ReceiptRollProcedure = shell::called::RelatorioServicoLP1_USB;
inline constexpr const char* WashableTagProcedure = shell::called::ImprimeEtiquetaLavavel;
inline constexpr const char* TextNoteProcedure = shell::called::PrintOrderNoteText;
inline constexpr const char* ReceiptWindowProcedure = shell::called::MostraRecibo;

// The frame settings of each: its name, and the PDF its output offers ("RelatorioServico.PDF",
// "RelatorioServicoLP1_USB_BK.PDF"; the tag is never previewed, so it writes none).
shell::reporting::ReportProcedureSettings orderReportSettings(const QString& procedure);

// The graphic note's layout (A4), with `logoFile` at the top left.
platform::report::ReportLayout graphicNoteLayout(const QString& logoFile);
// The tag's layout: one tag of 3.28 by 1.304 inches a page.
platform::report::ReportLayout washableTagLayout();
// The receipt-roll layout: the logo and the barcode heading, then one band per line of the
// note in a fixed-pitch font, moved right by `leftAdjust` (USU:MODEM_VELOCIDADE; negative:
// left).
platform::report::ReportLayout receiptRollLayout(const QString& logoFile, int leftAdjust);

// Whether a line of the spool file prints in bold: the fourth line of the file, and every line
// holding "TOTAL:".
bool receiptRollBold(int lineNumber, const QString& line);

// The paid total a deposit or paid note printed, for the order form that asked for it
// (GLO:TotalPago); empty while none was printed.
using PaidTotal = std::optional<platform::Decimal<9, 2>>;

// The jobs. The order jobs read the shop's settings and the order when they open; the graphic
// note's deposit and paid variants leave the amount they print in `paidTotal`, which must
// outlive the job.
std::unique_ptr<shell::reporting::ReportJob> makeGraphicNote(shell::ProcedureContext& context,
                                                          const OrderPrint& print,
                                                          PaidTotal& paidTotal);
// The washable tag prints every tag the order's garments owe (startup::readDueTags), a page
// each, in the one job; an order owing none gets one tag.
std::unique_ptr<shell::reporting::ReportJob> makeWashableTag(shell::ProcedureContext& context,
                                                          const OrderPrint& print);
// The lines of the spool file at `spoolFile` (Windows-1252), with the barcode of `number`.
std::unique_ptr<shell::reporting::ReportJob> makeReceiptRoll(shell::ProcedureContext& context,
                                                          const QString& spoolFile,
                                                          std::int64_t number);

// The legal terms, notices and acknowledgement of the graphic note, line by line.
QStringList graphicLegalTerms();
QStringList graphicLeatherNotice();
QStringList graphicDyeingNotice();
QStringList graphicStainedAcknowledgement();

} // namespace printing
