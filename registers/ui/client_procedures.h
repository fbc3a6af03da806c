#pragma once
// The procedures of the client and deliverer registers, registered by name: the menu and the
// quick-access panel start them, and the other parts call the two lookups through the same
// names in select mode (request 4): "PesquisaClientes" leaves the chosen client in the caller's
// CLIENTES buffer, "LookupEntregador" the chosen deliverer in its ENTREGADOR buffer.

namespace shell {
struct AppState;
}

namespace registers {

// Registers "PesquisaClientes", "PesquisaEntregador" and "LookupEntregador" in
// app.services.procedures; a procedure already registered under one of those names (by a
// test, say) is kept.
void installClientProcedures(shell::AppState& app);

} // namespace registers
