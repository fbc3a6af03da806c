// How an order was settled, from its own fields.
#include "startup/order_marks.h"

#include "startup/tables/servico.h"

namespace startup {

namespace {

const QString CancelRemarkStart = QStringLiteral("Movimento baixado pelo uso da Tecla F6.");

} // namespace

QString cancelRemark(const QString& operatorName)
{
    // The cut to 255 characters applies to the whole remark, so a long operator name is shortened
    // and the fixed opening sentence stays whole.
    return (CancelRemarkStart + QStringLiteral(" Operador: ") + operatorName).left(255);
}

bool hasCancelRemark(const ServicoRecord& order)
{
    // Leading blanks are trimmed before the match, so a padded remark still counts.
    return order.obs.trimmed().startsWith(CancelRemarkStart);
}

bool isPaidInFull(const ServicoRecord& order)
{
    // A zero total is never paid in full, even when nothing is owed.
    return order.valorServico.raw() > 0 && order.valorPago >= order.valorServico;
}

bool isCancelledOrder(const ServicoRecord& order)
{
    // An unsettled order is never cancelled, whatever its remark or payments.
    if (order.baixaServico == 0)
        return false;
    return hasCancelRemark(order) || order.valorPago < order.valorServico;
}

QString cancelledMark()
{
    return QStringLiteral("CANCELADA");
}

} // namespace startup
