#pragma once
// Which order notes the order form prints when an order is finished or a second copy is asked
// for, and the washable tags of a new order's garments: the printing procedures themselves are
// reached through the program's printOrder service, each with its order and variant by value.

#include "shell/shell_services.h"

#include "orders/order_totals.h"

#include "startup/order_tags.h"

#include "platform/tables/status.h"

#include <QString>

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

// F10: the note once more as "2a. VIA".
std::vector<shell::OrderPrintRequest> secondCopyPrints(const PrintSettings& settings,
                                                       const startup::ServicoRecord& order);

// Tags of one garment: tags per piece times the quantity (hundredths), a started piece
// counting whole.
using startup::tagCount;

// Prints the washable tags of the order's garments that are due (ITE:EMITEETIQUETA 1, not yet
// printed), when the order was opened as new (`printTags`), the settings allow tags and no
// hand-over runs: `print` once, the tag's job printing every tag the order owes (see
// startup::readDueTags), so that a job turned into a PDF holds them all. Once printed, every
// due garment is stored with ITE:ETIQUETAEMITIDA 1; a failed store is returned (the garments
// stored before it keep their mark). `tagsPrinted` counts the tags; `notPrinted` gets the
// garments whose tags did not print, for the operator (empty when all printed).
platform::tables::Status PrintOrderItemTags(
    startup::DataContext& data, const startup::ServicoRecord& order,
    const PrintSettings& settings, bool printTags, bool handOver,
    const std::function<bool(const shell::OrderPrintRequest&)>& print, int* tagsPrinted = nullptr,
    QString* notPrinted = nullptr);

// What the operator is told of the tags of `order` that did not print: how many, and the
// garments with their tags ("CALCA: 2"), one a line.
QString unprintedTagsText(std::int64_t order,
                          const std::vector<std::pair<QString, std::int64_t>>& garments);

} // namespace orders
