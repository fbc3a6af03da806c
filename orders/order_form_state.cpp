// The order form's state in the program's state.
#include "orders/order_form_state.h"

#include "shell/app_state.h"
#include "startup/order_marks.h"

namespace orders {

OrderFormState& orderFormState(shell::AppState& app)
{
    return app.part<OrderFormState>();
}

NewOrderExitVerdict newOrderExit(const NewOrderLeaving& order)
{
    if (!order.numbered)
        return {NewOrderExit::Leave, {}};
    if (!order.holdsRows) {
        // An empty order is no work of the shop's: it goes. "&Saída" sends a clerk who may cancel
        // to "Cancela" once its header was stored; one who may not is never held for it.
        if (order.attended && order.mayCancel && order.headerStored)
            return {NewOrderExit::Refuse, QStringLiteral("Cancele o recebimento antes de sair")};
        return {NewOrderExit::GiveBack, {}};
    }
    if (!order.attended)
        return {NewOrderExit::KeepIncomplete, {}};
    if (order.mayFinish)
        return {NewOrderExit::Refuse,
                QStringLiteral("Você não pode sair enquanto não Finalizar o Recebimento")};
    if (order.mayCancel)
        return {NewOrderExit::Refuse,
                QStringLiteral("Você não pode sair enquanto não Finalizar o Recebimento.|Sem "
                               "permissão para finalizá-lo, cancele-o com o botão \"Cancela\".")};
    return {NewOrderExit::KeepIncomplete,
            QStringLiteral("O recebimento %1 fica gravado como INCOMPLETO, com suas peças e "
                           "pagamentos: você não tem permissão para finalizá-lo nem para "
                           "cancelá-lo.|Um usuário com permissão para finalizar deve abri-lo em "
                           "\"A-Cadastros\", \"9-Movimento\", com F4 (Altera), e finalizá-lo "
                           "com F11.")
                .arg(order.number)};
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
