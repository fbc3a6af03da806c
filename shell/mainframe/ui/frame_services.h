#pragma once
// Puts the windows of the shell behind the services the frame and every window procedure reach
// through AppState: access control and login, appearance, frame background, backup reminder,
// screen resolution, the conversion of older table layouts and the question about a table
// file another station keeps locked.

namespace shell {

struct AppState;

// Fills each service of app.services that is still empty with the program's own; a service
// already set (by a test, say) is kept. `app` must outlive every window.
void installFrameServices(AppState& app);

} // namespace shell
