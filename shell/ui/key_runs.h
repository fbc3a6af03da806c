#pragma once
// The rules that judge each key and click once, as the window system sends them, in the order it
// sends them, on its clock (a millisecond stamp that goes round every 49 days):
// - A press is the repeat of a key held down exactly when the server sent it while that key was
//   down. A server that tells the repeats apart (XKB's detectable auto-repeat, asked for by the
//   program) sends a held key as presses with no release between and one release at the end: a
//   press is a repeat when no release of its key came since the key's last press, and came within
//   the server's repeat delay (after the press) or interval (after a repeat), with time to spare;
//   a press long after the key's last event is a press of its own (its release went elsewhere).
//   A server that does not sends each repeat as a release and a press of the key stamped with
//   the same time, as a burst of two presses of one key given by a program also comes: there the
//   pair is a repeat only when the key's press before it is at least the repeat interval older.
//   The first press of a pair is never a repeat.
//   A key the server says is down when the program gets the keyboard is held: each press of it
//   until it is let go is a repeat, however long the keyboard was away (from a server that sends
//   repeats as a release and a press, the pair that follows such a key's release too); of a
//   press that did not reach the program when the program did not see it pressed (in another
//   program's window, or while the program did not have the keyboard).
// - The presses of keys and buttons given less than a person's time to answer (the reaction time)
//   after the one before are one run, given without looking; a repeat belongs to its press, and
//   to its press's run, and is no press of the person's since.
// No window system here: the program's X input (input_judge.h) feeds these rules.

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace shell {

// What is told of one key or click, once, as the window system sends it.
struct InputJudgement {
    std::uint32_t time = 0;       // the server's stamp of the event
    std::uint32_t press = 0;      // the stamp of the press it belongs to: its own, or the press a
                                  // repeat repeats; 0 when that press did not reach the program
    std::uint32_t runStart = 0;   // the stamp of the first press of its run; 0 when its press
                                  // did not reach the program
    bool repeat = false;          // the server repeats a key held down
};

class KeyRuns {
public:
    // How the server repeats a key held down.
    struct Repeats {
        bool detectable = false;   // presses with no release between
        int delayMs = 660;         // from the press to the first repeat
        int intervalMs = 40;       // between two repeats
    };
    KeyRuns(Repeats repeats, int reactionMs) : m_repeats(repeats), m_reactionMs(reactionMs) {}

    InputJudgement keyPressed(std::uint32_t code, std::uint32_t time);
    InputJudgement keyReleased(std::uint32_t code, std::uint32_t time);
    InputJudgement buttonPressed(std::uint32_t time);
    // The keys down as the server tells them now (a bit per key code, the X key map), as the
    // program gets the keyboard: a key the rules hold down and the server does not was let go
    // where the program did not see it; with `held`, a key the server holds down is held from
    // now on (pressed where the program did not see it, when the rules do not hold it down).
    void keysDown(const std::array<std::uint8_t, 32>& keymap, bool held = true);

    void setReactionMs(int ms) { m_reactionMs = ms; }
    int reactionMs() const { return m_reactionMs; }
    const Repeats& repeats() const { return m_repeats; }

private:
    struct Key {
        bool down = false;
        std::uint32_t press = 0;      // the stamp of its last press of its own
        std::uint32_t runStart = 0;   // the run of that press
        std::uint32_t last = 0;       // its last press or repeat
        bool repeated = false;        // its last event was a repeat
        bool downWhenCame = false;    // down when the keyboard came: held until it is let go
    };
    bool isRepeat(const Key& key, std::uint32_t code, std::uint32_t time) const;
    std::uint32_t runOf(std::uint32_t time);

    Repeats m_repeats;
    int m_reactionMs;
    std::map<std::uint32_t, Key> m_keys;   // by key code
    std::optional<std::uint32_t> m_lastInput;   // the last press of a key or button
    std::uint32_t m_runStart = 0;
    // The key let go last, while no other key event came since.
    struct Release {
        std::uint32_t code;
        std::uint32_t time;
        bool downWhenCame;   // it was down when the keyboard came
    };
    std::optional<Release> m_lastRelease;
};

} // namespace shell
