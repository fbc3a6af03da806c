// The order form's state in the program's state.
#include "orders/order_form_state.h"

#include "shell/app_state.h"
#include "startup/order_marks.h"

namespace orders {

OrderFormState& orderFormState(shell::AppState& app)
{
    return app.part<OrderFormState>();
}

bool settledSinceRead(const startup::ServicoRecord& asRead, const startup::ServicoRecord& stored)
{
    return asRead.baixaServico == 0 && stored.baixaServico != 0;
}

QString settledElsewhereText(const startup::ServicoRecord& stored)
{
    const QString who = stored.usuarioEntrega.trimmed();
    return QStringLiteral("Somente consulta: esta nota foi %1 em outra estação%2.")
        .arg(startup::isCancelledOrder(stored) ? QStringLiteral("cancelada")
                                               : QStringLiteral("entregue"),
             who.isEmpty() ? QString() : QStringLiteral(" por ") + who);
}

} // namespace orders
