#pragma once
// What the bulk-deletion utility asks for: the option chosen, its bounds (taken into the range
// themselves, as in the main program's deletion windows), the check that every bound of the
// option is filled, the orders they select, and the texts of the question before the run and of
// its end.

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

// One bound: a deliverer code (0, the counter, is one) or a day number; nothing while its entry
// is blank.
using Bound = std::optional<std::int32_t>;

// The selection window's values.
struct DeletionRequest {
    DeletionOption option = DeletionOption::ByExitDate;
    Bound numero1;   // option 1: deliverers
    Bound numero2;
    Bound data1;     // option 1: exit days
    Bound data2;
    Bound numero3;   // option 2: deliverers
    Bound numero4;
    Bound data3;     // option 3: entry days
    Bound data4;
};

// The first bound of the chosen option that is not filled, in the order NUMERO1, NUMERO2,
// DATA1, DATA2 (option 1), NUMERO3, NUMERO4 (option 2), DATA3, DATA4 (option 3): its control's
// name. Nothing when all are filled; the other options' bounds are not looked at.
std::optional<QString> firstEmptyBound(const DeletionRequest& request);

// "Campos obrigatórios não foram preenchidos. Verifique !" and, on a line of its own, the name
// of the empty bound's entry (`control`, as firstEmptyBound gives it): "Entregador, até".
QString emptyBoundText(const QString& control);

// The orders the chosen option removes: inside each of its ranges, the bounds included. Every
// bound of the option must be filled (firstEmptyBound gives none).
exchange::OrderSelection selectionOf(const DeletionRequest& request);

// The question asked before the run: what is removed, within which bounds, how many orders and
// from which data folder (the folder entry may still hold the one it opened with).
QString confirmationText(const DeletionRequest& request, std::int64_t orders,
                         const QString& folder);
// Told instead of the question when no order lies within the bounds.
QString nothingSelectedText();
// "Trabalho Encerrado." and what was removed.
QString doneText(const exchange::DeletionCounts& removed);
// A file error that ended the run (nothing was removed) or kept it from starting.
QString runErrorText(const platform::tables::Status& error, const QString& table);
// The run was given up from its progress window.
QString cancelledText();

// The entries: a deliverer code of up to six digits shown with leading zeros ("000000" for the
// counter's 0), and a date "dd/mm/aaaa"; a blank entry is an empty bound and shows blank.
// Nothing for a text that is neither.
std::optional<Bound> parseDeliverer(const QString& text);
QString formatDeliverer(Bound code);
std::optional<Bound> parseDay(const QString& text);
QString formatDay(Bound day);

} // namespace bulkdelete
