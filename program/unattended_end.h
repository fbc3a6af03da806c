#pragma once
// What ends vestrina with nobody at the station to answer, each told to the program's unattended
// closing (shell/unattended_closing.h) on the program's thread:
// - SIGTERM and SIGHUP: a shutdown of the computer, `kill`, the login session ending
//   (platform/process/stop_signals.h);
// - the end of the desktop session: the session manager's word to end, which Qt hands the
//   application as a Quit event. Qt's own handling of it would close every window as the clerk
//   closes them, each asking about typing not saved, with nobody there to answer;
// - the loss of the X server: Qt's X plugin ends the process (status 1) as soon as it finds its
//   connection to the server broken, where it handles the server's events (saying so in a
//   warning just before) or inside a call of Xlib, which it also speaks (through Xlib's handler
//   of a broken connection). The closing runs there, on the program's thread, just before: the
//   windows stay as they are, what they hold is left by each one's unattended way out, and the
//   process ends there with status 0. A loss found first by another thread (none of the
//   program's own talks to the server) ends the process as Qt ends it.
// Before the session manager asks the program to end, it may ask it to keep its data (Qt's
// commitDataRequest): that is only a checkpoint, which another program may still cancel, so the
// program keeps everything open then and gives nothing back.

#include <memory>

namespace platform::process {
class StopSignals;
}

namespace shell {
struct AppState;
}

namespace program {

class UnattendedEnd {
public:
    // Listens for the three while it lives (one at a time per process), on the application's
    // thread; made and let go there. Without an application it listens for nothing.
    explicit UnattendedEnd(shell::AppState& app);
    ~UnattendedEnd();
    UnattendedEnd(const UnattendedEnd&) = delete;
    UnattendedEnd& operator=(const UnattendedEnd&) = delete;

private:
    class SessionEnd;
    std::unique_ptr<platform::process::StopSignals> m_signals;
    std::unique_ptr<SessionEnd> m_sessionEnd;
    bool m_watchesDisplay = false;
};

} // namespace program
