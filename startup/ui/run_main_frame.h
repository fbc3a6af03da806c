#pragma once
// Main: the main frame, as the program runs it on the chosen data folder.

namespace shell {
struct AppState;
}

namespace startup {

// Opens the main frame on app.folders.data and returns once the user has closed it. Exactly
// one definition is linked into the program: the main frame's.
void runMainFrame(shell::AppState& app);

} // namespace startup
