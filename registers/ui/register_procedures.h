#pragma once
// The procedures of the catalogue and price windows, registered by name so the main frame starts
// them.

namespace shell {
struct AppState;
}

namespace registers {

// Registers the catalogue and price procedures in app.services.procedures; a procedure already
// registered under one of those names (by a test, say) is kept.
void installRegisterProcedures(shell::AppState& app);

} // namespace registers
