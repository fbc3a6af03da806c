#pragma once
// The procedures of the catalogue and price windows, registered by name so the main frame's menu,
// its quick-access panel and other parts start them.

namespace shell {
struct AppState;
}

namespace registers {

// Registers "PesquisaRoupas", "PesquisaTecido", "PesquisaCor", "PesquisaMarcas",
// "PesquisaVistorias", "PesquisaPreco" and "ReajustaPrecos", and the forms other parts call,
// "CadastraMarcas" and "CadastraVistorias", in app.services.procedures; a procedure already
// registered under one of those names (by a test, say) is kept.
void installRegisterProcedures(shell::AppState& app);

} // namespace registers
