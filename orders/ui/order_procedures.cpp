// The order-entry procedures by name.
#include "orders/ui/order_procedures.h"

#include "orders/order_form_state.h"
#include "orders/order_rows.h"
#include "orders/ui/cadastra_itens_pagamento.h"
#include "orders/ui/cadastra_servico.h"
#include "orders/ui/scanner_editor.h"
#include "shell/app_state.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace orders {

namespace {

// The open order form, brought to the front; nullptr when none is open.
CadastraServico* raiseOpenOrderForm()
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* form = qobject_cast<CadastraServico*>(w);
        if (!form || form->isClosed())
            continue;
        QWidget* host = form->parentWidget() ? form->parentWidget() : form;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(host); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        host->raise();
        host->activateWindow();
        return form;
    }
    return nullptr;
}

} // namespace

void installOrderProcedures(shell::AppState& app)
{
    auto& procedures = app.services.procedures;
    procedures.try_emplace(QString::fromLatin1(CadastraServico::Name),
                           [](shell::ProcedureContext& c) -> QWidget* {
                               // One order form at a time: the shared order state is its own.
                               if (orderFormState(c.app()).orderFormOpen && raiseOpenOrderForm())
                                   return nullptr;
                               return new CadastraServico(c);
                           });
    procedures.try_emplace(QStringLiteral("CadastraItensPagamento"),
                           [](shell::ProcedureContext& c) -> QWidget* {
                               return new CadastraItensPagamento(c);
                           });
    procedures.try_emplace(QStringLiteral("Scanner_editor"),
                           [](shell::ProcedureContext& c) -> QWidget* {
                               return new Scanner_editor(c, true);
                           });
    // Orders stored before every garment and payment carried its order's totals get them
    // summed again, once for the data folder.
    app.services.dataUpgrades.push_back([](shell::ProcedureContext& c) {
        (void)recountOpenOrderTotalsOnce(c.data(), c.app().folders.data);
    });
}

} // namespace orders
