#pragma once
// The main program's three bulk deletions as the operator chooses them: which bounds each one
// takes, the orders those bounds select (bounds included), and the texts of the question asked
// before the run and of its end.

#include "exchange/bulk_deletion.h"

#include <QString>

#include <cstdint>

namespace exchange {

enum class DeletionKind {
    ByExitDate,    // Exclusao_lancamentos: deliverers and exit dates
    ByDeliverer,   // Exclusao_lancamentos_entre: deliverers only, open orders included
    ByEntryDate,   // Exclusao_lancamentos_geral: deliverers and entry dates
};

// The bounds of one run, copied from the shared range values when OK is pressed.
struct DeletionBounds {
    std::int32_t numero1 = 0;
    std::int32_t numero2 = 0;
    std::int32_t data1 = 0;
    std::int32_t data2 = 0;
};

OrderSelection selectionFor(DeletionKind kind, const DeletionBounds& bounds);

// "Serão excluídas 3 notas dos entregadores 000001 a 000004 com saída de 01/01/2020 a
// 31/01/2020 (limites incluídos), com seus itens e pagamentos. Confirma a exclusão?"
QString deletionQuestion(DeletionKind kind, const DeletionBounds& bounds, std::int64_t orders);
// Told instead of the question when the bounds select no order.
QString nothingToDeleteText(DeletionKind kind, const DeletionBounds& bounds);
// "Exclusão concluída: 3 notas excluídas, com 7 itens e 4 pagamentos."
QString deletionDoneText(const DeletionCounts& removed);
// A failure that kept the run from starting or ended it: nothing was removed.
QString deletionFailedText(const platform::tables::Status& error, const QString& table);
// The run was given up from its progress window.
QString deletionCancelledText();

} // namespace exchange
