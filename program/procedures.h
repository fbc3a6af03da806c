#pragma once
// The one place that registers every part's window procedures with the frame: the shell's
// panels, the shop settings, the program setup and each subsystem's procedures.

namespace shell {
struct AppState;
}

namespace program {

// Registers every procedure the menu, the toolbar and the panels start by name in
// app.services.procedures; a procedure already registered under a name (by a test, say) is
// kept. A subsystem's windows reach another subsystem's only by these names.
void registerProcedures(shell::AppState& app);

} // namespace program
