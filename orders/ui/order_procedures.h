#pragma once
// The order-entry procedures by name: "CadastraServico" (one order form at a time: another
// request brings the open one to the front), "CadastraItensPagamento" and "Scanner_editor".

namespace shell {
struct AppState;
}

namespace orders {

void installOrderProcedures(shell::AppState& app);

} // namespace orders
