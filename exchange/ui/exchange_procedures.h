#pragma once
// Registers the data-exchange procedures by name: the five CSV exports, the three bulk
// deletions, the cash-book export and the price browse's spreadsheet export.

namespace shell {
struct AppState;
}

namespace exchange {

void installExchangeProcedures(shell::AppState& app);

} // namespace exchange
