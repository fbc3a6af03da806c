// The data-exchange procedures by name.
#include "exchange/ui/exchange_procedures.h"

#include "exchange/ui/exclusao_lancamentos.h"
#include "exchange/ui/exporta_cadastros.h"
#include "exchange/ui/exporta_excel.h"
#include "exchange/ui/exporta_movimento.h"
#include "shell/app_state.h"

#include <QApplication>

namespace exchange {

// Each export member gets its own entry; the lambda holds a reference to the member, so the
// elements exportMembers() gives must stay alive as long as the procedures can be called.
void installExchangeProcedures(shell::AppState& app)
{
    auto& procedures = app.services.procedures;
    for (const ExportMember& member : exportMembers())
        procedures[member.procedure] = [&member](shell::ProcedureContext& c) -> QWidget* {
            return new ExportaCadastros(c, member);
        };
    // Each deletion kind is registered under the name procedureName gives it, and the kind is
    // captured by value so each window opens for its own kind.
    for (const DeletionKind kind :
         {DeletionKind::ByExitDate, DeletionKind::ByDeliverer, DeletionKind::ByEntryDate})
        procedures[ExclusaoLancamentos::procedureName(kind)] =
            [kind](shell::ProcedureContext& c) -> QWidget* {
            return new ExclusaoLancamentos(c, kind);
        };
    procedures[QStringLiteral("Exporta_movimento")] = [](shell::ProcedureContext& c) -> QWidget* {
        return new ExportaMovimento(c);
    };
    // Runs at once in the browse's context; there is no window of its own to open.
    procedures[QStringLiteral("ExportaExcel")] = [](shell::ProcedureContext& c) -> QWidget* {
        exportPriceTable(c, QApplication::activeWindow());
        return nullptr;
    };
}

} // namespace exchange
