#pragma once
// One order as its notes and tag print it: the order, its client, its garments with the names
// the catalogue holds for them, and its payments, read from the tables of a context; and the
// amounts and notices every note derives from them.

#include "platform/dates/dates.h"
#include "platform/tables/status.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace shell {
class ProcedureContext;
}

namespace startup {
struct UsuarioRecord;
}

namespace printing {

// Print states ("ReceiptState"): 0 open, 1 "2a. VIA", 2 "SINAL", 3 "PAGO"; any other prints as 0.
enum ReceiptState : int { OpenNote = 0, SecondCopy = 1, DepositNote = 2, PaidNote = 3 };

struct NoteItem {
    // The catalogue's names for the item's garment, fabric and colour (CHAVE_02 of ROUPA,
    // TECIDO, COR, looked up by the names copied into the item): blank when gone.
    QString roupa;
    QString tecido;
    QString cor;
    std::int64_t quantity = 0;     // hundredths (DECIMAL(7,2))
    std::int64_t unitPrice = 0;    // cents
    std::int64_t totalPrice = 0;   // cents
    QString brands;                // ITE:MARCADESCRICAO, 30
    QString remarks;               // ITE:VISTORIA, 100
    QString care;                  // ITE:CUIDADOS, 100
};

struct NotePayment {
    std::int64_t amount = 0;       // cents
    bool deposit = false;          // PAG:SINAL "S"
};

struct OrderNote {
    std::int32_t deliverer = 0;
    std::int64_t number = 0;
    QString ownNumber;             // SER:NOSSONUMERO
    platform::DayNumber forecast;  // SER:DATAPREVISTAENTREGA
    bool homeDelivery = false;     // SER:TIPOENTREGA "D"
    // Cancelled (startup::isCancelledOrder): every note of it, a second copy included, says so.
    bool cancelled = false;
    // The client; blank when no client has the order's code.
    QString clientName;
    QString clientAddress;
    QString clientNumber;
    QString clientComplement;
    QString clientPhones;
    std::vector<NoteItem> items;   // ITENS in CHAVE_01 order, zero quantities included
    std::vector<NotePayment> payments;   // PAGAMENTO in CHAVE_01 order
};

// Reads the order (deliverer, number) with everything its notes print, through the context's
// tables (each opened and released by its use counter), never moving the context's buffer of
// SERVICO. Returns nullopt when no order has that key, or when a read failed (`status` then
// says which; it stays Ok for a missing order). `record`, when given, is the stored record of the
// order the asker holds (its position): the order is read there, and when that record is gone,
// or holds another order (its number taken by a new order since), nothing is read and `status`
// is 35 (RecordNotFound).
std::optional<OrderNote> readOrderNote(shell::ProcedureContext& context, std::int32_t deliverer,
                                       std::int64_t number, platform::tables::Status* status,
                                       std::int64_t record = 0);

// For tests: runs in readOrderNote once the order's record is read, before its rows are (a
// test lets another station act between the two). An empty function removes it.
void setOrderNoteReadHook(std::function<void()> hook);

// The shop's settings record: record 1 of USUARIO, else the last one read on; a default
// record when the table is empty.
startup::UsuarioRecord readShopSettings(shell::ProcedureContext& context);

// The amount a deposit or paid note shows (GLO:TotalPago): state 2 the sum of the payments;
// state 3 that sum less the last deposit payment in key order; nullopt for the other states.
std::optional<std::int64_t> stateAmount(const OrderNote& note, int state);

// Whether the order raises the leather and suede notice (a fabric "COURO" or "CAMURÇA") and the
// dyeing notice (a fabric "TINGIR"), when the settings print them; items of quantity 0 raise
// nothing when `skipEmpty`.
struct FabricNotices {
    bool leather = false;
    bool dyeing = false;
};
FabricNotices fabricNotices(const OrderNote& note, bool printNotices, bool skipEmpty);

// The shop's default hour lines, printed when USU:HORARIO or USU:HORARIO1 is blank.
QString weekdayHours(const QString& setting);
QString saturdayHours(const QString& setting);

// The line a note of a cancelled order carries: "NOTA CANCELADA".
QString cancelledNoteText();

// The order number as the barcode carries it: ten digits with leading zeros.
QString barcodeDigits(std::int64_t number);

// A quantity (hundredths) as whole pieces in three digits with leading zeros ("002"); more
// pieces take more digits. A fractional quantity (kilos) keeps its decimals ("1,5"), so a total
// is always the sum of the lines above it.
QString quantityDigits(std::int64_t hundredths);

// `value` right-aligned in `width`; a wider value stands whole (no digit is ever lost).
QString fitRight(const QString& value, int width);
// `value` cut or blank-padded to exactly `width`.
QString fixedText(const QString& value, int width);
// Money in Brazilian form ("1.234,50", "-5,00") right-aligned in `width`; blank over the width
// for zero when `blankZero`.
QString moneyText(std::int64_t cents, int width, bool blankZero = false);

} // namespace printing
