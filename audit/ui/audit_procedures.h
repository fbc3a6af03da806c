#pragma once
// The audit trail in the program: the hooks on CLIENTES and PRECO, the record and field windows
// the forms open, and the menu procedures by name.

namespace shell {
struct AppState;
}

namespace audit {

// Puts the audit hooks into the program's table hooks (every context's writes of clients and
// prices are audited from then on) and registers the services browseAuditRecord and
// browseAuditField and the procedures "BrowseAUDIT", "BrowseAUDITBck", "ReprocessExposedKey",
// "ReprocessExposedKeyBck" and "RangCleanAudit".
void installAuditProcedures(shell::AppState& app);

} // namespace audit
