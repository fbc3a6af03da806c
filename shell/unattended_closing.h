#pragma once
// The program closing with nobody at the station to answer: the system asks it to end (SIGTERM,
// SIGHUP, the end of the desktop session) or the X server it shows on is gone. It closes as the
// main frame's closing closes it when every question is answered by nobody: what was typed and
// not stored is dropped, each window leaves what it holds by its own unattended way out (a new
// order with nothing stored under its number goes, the number back to its book; an order holding
// garments or payments stays as stored), the closing files are written, no backup is offered,
// and the program ends with status 0, every table closed.
//
// Where the frame's closing ends the frame's own event loop with nothing running over it, the
// program then ends as after any closing. Where something runs over it (a question waiting for
// an answer, the login, a window's own loop), nothing may go back to the code that waits there
// (it would go on as if answered): the program's end is run in place, and the process ends there.
//
// With the X server gone nothing on the screen can be closed any more, and the loss may be found
// inside any call to it: the windows stay as they are, each procedure leaves what it holds by
// its unattended way out, the closing files are written, and the program ends in place.

#include <QString>

#include <functional>

namespace shell {

struct AppState;

enum class UnattendedCause { StopSignal, SessionEnd, DisplayLost };

class UnattendedClosing {
public:
    bool underway() const { return m_underway; }

    // How the running main frame closes with nobody to answer: true when its closing ended the
    // frame's own event loop, nothing else running over it; and how it is left, its windows as
    // they are, once the X server is gone. Set while the frame is open.
    void setFrameClosing(std::function<bool()> close, std::function<void()> leave)
    {
        m_closeFrame = std::move(close);
        m_leaveFrame = std::move(leave);
    }
    // How the program ends in place: its shut-down steps, every table closed, then the process
    // ends with status 0. It does not return. Set while the program runs.
    void setEndInPlace(std::function<void()> end) { m_endInPlace = std::move(end); }

    // Starts the closing, on the program's thread; once: later calls do nothing. For a stop
    // signal or the session's end, at a point where an event is handled: the frame closes, and
    // the program ends in place unless the frame reports its own loop ended with nothing over
    // it, in which case this returns and the program goes on to its end. For the X server's
    // loss, wherever it was found: the frame is left, and the program ends in place.
    void begin(UnattendedCause cause);

private:
    bool m_underway = false;
    std::function<bool()> m_closeFrame;
    std::function<void()> m_leaveFrame;
    std::function<void()> m_endInPlace;
};

// The program's unattended closing.
UnattendedClosing& unattendedClosing(AppState& app);
// Whether a question asked now gets no answer from anyone: the program is closing unattended.
// The message boxes then show nothing and answer as a box closed without a button answers.
bool nobodyAnswers(AppState& app);

// What a message box shown while nobody answers does instead: the message goes to the log.
void logUnanswered(const QString& text);

} // namespace shell
