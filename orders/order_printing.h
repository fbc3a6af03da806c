#pragma once
// Which order notes the order form prints when an order is finished or a second copy is asked
// for, and the washable tags of a new order's garments: the printing procedures themselves are
// reached through the program's printOrder service, each with its order and variant by value.

#include "shell/shell_services.h"

#include "orders/order_totals.h"

#include "startup/held_order.h"
#include "startup/order_tags.h"

#include "platform/tables/status.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace startup {
class DataContext;
struct UsuarioRecord;
}

namespace orders {

// The order and the settings a print is decided on.
struct PrintSettings {
    std::uint8_t tipoImpressora = 0;   // 0, 1 text note; 2 graphic note; 3 text + receipt printer
    bool twoCopies = false;            // USU:IMPRIMEDUASVIAS
    bool printTags = false;            // USU:IMPRIMEETIQUETA
    QString receiptPrinter;            // ReceiptPrinterName
    QString labelPrinter;              // LabelPrinterName
    bool preview = false;              // PreviewOrderNote
};
PrintSettings printSettingsOf(const startup::UsuarioRecord& settings);

// The payments of an order as the receipt sees them.
struct PaymentSummary {
    Money paid;                // T
    bool hasDeposit = false;   // a payment marked "S"
};
platform::tables::Status readPaymentSummary(startup::DataContext& data, std::int32_t deliverer,
                                            std::int64_t number, PaymentSummary& summary);

// What finishing an order prints.
struct ReceiptPlan {
    QString refusal;                                   // short payment at a hand-over
    std::vector<shell::OrderPrintRequest> prints;      // in order
};

// The note procedures of one variant by printer type (none for an unknown type).
std::vector<shell::OrderPrintRequest> notePrints(const PrintSettings& settings,
                                                 std::int32_t deliverer, std::int64_t number,
                                                 int receiptState, int textCopies);

// Whether `print`, one of the note procedures of notePrints, issues the order's receipt once it
// printed: every note does but the text note that the receipt roll prints from (type 3, written
// to "ROL.TXT"), which is only the roll page's text.
bool issuesReceipt(const PrintSettings& settings, const shell::OrderPrintRequest& print);

// Whether `print` still runs once the note procedures of `failed` failed: the roll page (type 3)
// prints the text note written just before it, and prints nothing once that failed.
bool runsAfter(const shell::OrderPrintRequest& print, const QStringList& failed);

// The receipt state an order's notes print in when it is finished: the deposit note ("SINAL",
// 2) only while a payment of this very order is stored as a deposit; a 2 left without one (an
// earlier order's deposit, a deposit answered and then given up or deleted) falls to 0. Any
// other state is kept.
int receiptStateOf(const PaymentSummary& payments, int receiptState);

// PrintOrderReceipts' choice: a deposit note while ReceiptState is 2, the paid note when the
// payments reach the total, the open note when nothing was paid; an order of total 0 with
// nothing paid gets the open note once. A hand-over prints nothing (short: the refusal).
ReceiptPlan planReceipts(const PrintSettings& settings, const startup::ServicoRecord& order,
                         const PaymentSummary& payments, int receiptState, bool handOver);

// The receipt of the order `held` marked issued once its note printed: SER:RECIBOEMITIDO 1, that
// mark alone written into the stored record held, in one transaction, and only while it is
// stored as held. 89 when another station changed it since (nothing written: the SERVICO
// buffer then holds the order as stored and `held` its change); 35 when it is no longer stored
// there. Written, `held` holds the change written and the buffer the mark.
platform::tables::Status markReceiptIssued(startup::DataContext& data, startup::HeldOrder& held);

// What the clerk is told when the note of `order` printed but the order had changed at another
// station meanwhile: the receipt is not counted as issued, and how to print it.
QString receiptLeftDueText(std::int64_t order);

// F10: the note once more as "2a. VIA".
std::vector<shell::OrderPrintRequest> secondCopyPrints(const PrintSettings& settings,
                                                       const startup::ServicoRecord& order);

// Tags of one garment: tags per piece times the quantity (hundredths), a started piece
// counting whole.
using startup::tagCount;

// What finishing an order asks of the tags its garments still owe.
struct TagOccasion {
    bool takenAsNew = false;     // a new order, or one left incomplete being completed
    bool reopened = false;       // an order opened for a change ("F4 Altera")
    bool noteDue = false;        // the finishing prints the order's note
    bool handOverMode = false;   // "F9 Entrega"
};

// Whether finishing prints the tags the order still owes. Never at a hand-over, nor with tags
// off in the settings. A new order prints them with its note, as it always did. An order
// opened with F4 prints them, note or not, while it is not handed over (SER:BAIXASERVICO 0, no
// delivery date): tags the printer did not print when the order was taken come out then.
bool tagsDueAtFinish(const PrintSettings& settings, const startup::ServicoRecord& order,
                     const TagOccasion& occasion);

// Prints the washable tags of the order's garments that are due (ITE:EMITEETIQUETA 1, not yet
// printed) when `printTags` (see tagsDueAtFinish) and no hand-over runs: `print` once, the
// tag's job printing every tag the order owes (see startup::readDueTags), so that a job turned
// into a PDF holds them all. Once printed, or saved to a file instead (they then count as
// printed), every due garment is stored with ITE:ETIQUETAEMITIDA 1; a failed store is
// returned (the garments stored before it keep their mark). `held`, when it holds the order, is
// the record the tags are for: the print reads it there, and when it is gone (told by the
// print, `print`'s result saying so) nothing is printed, marked or told here: Ok is returned.
// `tagsPrinted` counts the tags;
// `toTell` gets what the operator is told of tags that did not reach the tag printer (empty
// when all printed).
platform::tables::Status PrintOrderItemTags(
    startup::DataContext& data, const startup::ServicoRecord& order,
    const startup::HeldOrder& held, const PrintSettings& settings, bool printTags, bool handOver,
    const std::function<shell::OrderPrintResult(const shell::OrderPrintRequest&)>& print,
    int* tagsPrinted = nullptr, QString* toTell = nullptr);

// The garments with their tags ("CALCA: 2"), as the operator is told of them.
using TagsOfGarments = std::vector<std::pair<QString, std::int64_t>>;

// What the operator is told of the tags of `order` that did not print: how many, the garments
// with their tags one a line, and, when `laterAtF11` (the order is not handed over), that they
// will print at the next F11 on the order opened with F4.
QString unprintedTagsText(std::int64_t order, const TagsOfGarments& garments,
                          bool laterAtF11 = true);

// What the operator is told of the tags of `order` saved to a PDF instead of printed: they
// count as printed and will not print again.
QString tagsSavedToFileText(std::int64_t order, const TagsOfGarments& garments);

} // namespace orders
