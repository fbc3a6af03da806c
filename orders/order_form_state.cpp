// The order form's state in the program's state.
#include "orders/order_form_state.h"

#include "shell/app_state.h"

namespace orders {

OrderFormState& orderFormState(shell::AppState& app)
{
    return app.part<OrderFormState>();
}

bool settledSinceRead(const startup::ServicoRecord& asRead, const startup::ServicoRecord& stored)
{
    return asRead.baixaServico == 0 && stored.baixaServico != 0;
}

} // namespace orders
