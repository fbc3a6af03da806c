#pragma once
// What the bulk-deletion utility asks for: the option chosen, its bounds (left out of the range
// themselves), the check that every bound of the option is filled, the orders they select, and
// the texts of the question before the run and of its end.

#include "exchange/bulk_deletion.h"

#include "platform/tables/status.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace bulkdelete {

enum class DeletionOption : int {
    ByExitDate = 1,    // "Exclusão por Data de Saída": deliverers and exit dates
    ByDeliverer = 2,   // "Exclusão por entregador"
    ByEntryDate = 3,   // "Exclusão por Data de Lançamento"
};

// The selection window's values; a bound that holds 0 is not filled.
struct DeletionRequest {
    DeletionOption option = DeletionOption::ByExitDate;
    std::int32_t numero1 = 0;   // option 1: deliverers
    std::int32_t numero2 = 0;
    std::int32_t data1 = 0;     // option 1: exit days
    std::int32_t data2 = 0;
    std::int32_t numero3 = 0;   // option 2: deliverers
    std::int32_t numero4 = 0;
    std::int32_t data3 = 0;     // option 3: entry days
    std::int32_t data4 = 0;
};

// The first bound of the chosen option that is not filled, in the order NUMERO1, NUMERO2,
// DATA1, DATA2 (option 1), NUMERO3, NUMERO4 (option 2), DATA3, DATA4 (option 3): its control's
// name. Nothing when all are filled; the other options' bounds are not looked at.
std::optional<QString> firstEmptyBound(const DeletionRequest& request);

// "Campos obrigatórios não foram preenchidos. Verifique !"
QString emptyBoundText();

// The orders the chosen option removes: strictly inside each of its ranges.
exchange::OrderSelection selectionOf(const DeletionRequest& request);

// The question asked before the run: what is removed, within which bounds, and how many
// orders.
QString confirmationText(const DeletionRequest& request, std::int64_t orders);
// Told instead of the question when no order lies within the bounds.
QString nothingSelectedText();
// "Trabalho Encerrado." and what was removed.
QString doneText(const exchange::DeletionCounts& removed);
// A file error that ended the run (nothing was removed) or kept it from starting.
QString runErrorText(const platform::tables::Status& error, const QString& table);
// The run was given up from its progress window.
QString cancelledText();

// The entries: a deliverer code of up to six digits shown with leading zeros, and a date
// "dd/mm/aaaa"; blank is 0 and shows blank. Nothing for a text that is neither.
std::optional<std::int32_t> parseDeliverer(const QString& text);
QString formatDeliverer(std::int32_t code);
std::optional<std::int32_t> parseDay(const QString& text);
QString formatDay(std::int32_t day);

} // namespace bulkdelete
