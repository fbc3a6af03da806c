#pragma once
// Every key and click the X server sends the program is judged once, as it arrives, before any
// part of the program may drop it (key_runs.h: a repeat or a press of its own, the run it
// belongs to), and the judgement goes with the event to every part of the program that reads
// it; a key held back and sent on later carries the judgement it had when it was typed. The
// program asks the server, on its own connection, to send a held key's repeats as presses with
// no release between (XKB's detectable auto-repeat); where it does not, the server's repeat
// interval tells them. When the program gets the keyboard (a window of its own takes the focus)
// the server tells the keys down then, in the order of the keys it sends (each window of the
// program asks for its keyboard's notices): a key let go in another program's window is not
// held for ever, and a key already down (pressed in another program's window, Enter that closed
// another program's dialog) is held: its repeats are repeats until it is let go, and reach no
// window.
//
// The server's marks of the time: a property of no length appended to a window of the program,
// whose notice comes back stamped with the server's time, after every key and click the server
// stamped before; matched to their notices by window (time_marks.h).
//
// Without an X server (the offscreen platform of the tests) nothing is judged.

#include "shell/ui/key_runs.h"

#include <cstdint>
#include <optional>

class QEvent;
class QObject;
class QWindow;

namespace shell {

// Starts judging every key and click the X server sends (nothing without an X server): called
// once by each program as it starts (prepareProgram), before its first window.
void watchInput();
// Whether the program judges its input (it runs on an X server and watchInput was called).
bool judgesInput();

// The judgement `event` carries: a key or button event the server sent, or a key the program
// sends on that carries one (CarriedJudgement); none for any other.
std::optional<InputJudgement> judgementOf(const QEvent& event);

// While it lives, the key events the program sends stamped with the judgement's time (a key held
// back and sent on as typed: its shortcut check, press and release) carry `judgement`.
class CarriedJudgement final {
public:
    explicit CarriedJudgement(const InputJudgement& judgement);
    ~CarriedJudgement();
    CarriedJudgement(const CarriedJudgement&) = delete;
    CarriedJudgement& operator=(const CarriedJudgement&) = delete;
};

// The least time a person takes to answer a window he sees come up, on the server's clock
// (250 ms).
int reactionTime();
// Another reaction time from now on (0: the person's again), for the X server tests of the rule.
void setReactionTime(int ms);

// Asks the server for a mark of the time on the window `window` (its native window); returns the
// mark's number, 0 without an X server.
std::uint64_t askTimeMark(QWindow& window);
// The server's time of the mark, once its notice has come.
std::optional<std::uint32_t> timeOfMark(std::uint64_t mark);
// The mark is no longer awaited (its notice is still matched to it on its window).
void forgetTimeMark(std::uint64_t mark);

} // namespace shell
