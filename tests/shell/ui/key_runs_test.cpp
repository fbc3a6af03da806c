// Each key and click judged once, in the order the server sends them: a repeat only while its key
// is down (or, from a server that sends repeats as a release and a press at once, a repeat
// interval after the key's press before); never the first press of a pair; a key down when the
// keyboard comes held until it is let go, its repeats of no press the program saw; a run of
// presses less than a person's time apart, a repeat of its press's run.
#include "shell/ui/key_runs.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using shell::KeyRuns;

enum class Act {
    Press,      // a key pressed (or repeated)
    Release,    // a key let go
    Button,     // a button pressed
    AllUp,      // the server tells every key up (the program has the keyboard back)
    Down,       // the server tells the key `code` down as the keyboard comes
    DownAsked,  // the same asked of the server later, as the keyboard came (only let go is taken)
};

struct Step {
    Act act;
    std::uint32_t code;
    std::uint32_t time;
    bool repeat;              // what the press is judged
    std::uint32_t runStart;   // and the run it belongs to
};

struct Case {
    const char* name;
    bool detectable;
    std::vector<Step> steps;
};

constexpr std::uint32_t Enter = 36;
constexpr std::uint32_t One = 10;
constexpr std::uint32_t Two = 11;

TEST(KeyRunsTest, eachKeyAndClickIsJudgedOnceInTheOrderTheServerSendsThem)
{
    const Case cases[] = {
        {"detectable: a held key, presses with no release between",
         true,
         {{Act::Press, Enter, 1000, false, 1000},
          {Act::Press, Enter, 1660, true, 1000},
          {Act::Press, Enter, 1700, true, 1000},
          {Act::Release, Enter, 1720, false, 1000},
          {Act::Press, Enter, 1740, false, 1740}}},
        {"detectable: \"1122\" in one burst, each release and press in the same millisecond",
         true,
         {{Act::Press, One, 1000, false, 1000},
          {Act::Release, One, 1000, false, 1000},
          {Act::Press, One, 1000, false, 1000},
          {Act::Release, One, 1000, false, 1000},
          {Act::Press, Two, 1001, false, 1000},
          {Act::Release, Two, 1001, false, 1000},
          {Act::Press, Two, 1001, false, 1000}}},
        {"detectable: its release went elsewhere, pressed again long after",
         true,
         {{Act::Press, Enter, 1000, false, 1000}, {Act::Press, Enter, 4000, false, 4000}}},
        {"detectable: its release went elsewhere, the keys taken again from the server",
         true,
         {{Act::Press, Enter, 1000, false, 1000},
          {Act::AllUp, 0, 0, false, 0},
          {Act::Press, Enter, 1100, false, 1000}}},
        {"detectable: a key down when the keyboard came, its press unseen: held until let go",
         true,
         {{Act::Press, Enter, 1000, false, 1000},
          {Act::Release, Enter, 1100, false, 1000},
          {Act::Down, Enter, 0, false, 0},
          {Act::Press, Enter, 5000, true, 0},
          {Act::Press, Enter, 5040, true, 0},
          {Act::Press, Enter, 9000, true, 0},
          {Act::Release, Enter, 9020, false, 0},
          {Act::Press, Enter, 9100, false, 9100}}},
        {"detectable: a key pressed here and still down when the keyboard came back long after",
         true,
         {{Act::Press, Enter, 1000, false, 1000},
          {Act::Down, Enter, 0, false, 0},
          {Act::Press, Enter, 5000, true, 1000},
          {Act::Release, Enter, 5020, false, 1000},
          {Act::Press, Enter, 5100, false, 5100}}},
        {"detectable: a key the server holds down when asked later may be a press on its way",
         true,
         {{Act::DownAsked, Enter, 0, false, 0}, {Act::Press, Enter, 5000, false, 5000}}},
        {"repeats sent as a release and a press: a held key",
         false,
         {{Act::Press, Enter, 1000, false, 1000},
          {Act::Release, Enter, 1660, false, 1000},
          {Act::Press, Enter, 1660, true, 1000},
          {Act::Release, Enter, 1700, false, 1000},
          {Act::Press, Enter, 1700, true, 1000},
          {Act::Release, Enter, 1720, false, 1000}}},
        {"repeats sent as a release and a press: \"11\" in one burst",
         false,
         {{Act::Press, One, 1000, false, 1000},
          {Act::Release, One, 1000, false, 1000},
          {Act::Press, One, 1000, false, 1000},
          {Act::Release, One, 1000, false, 1000},
          {Act::Press, One, 1001, false, 1000}}},
        {"repeats sent as a release and a press: another key between",
         false,
         {{Act::Press, One, 1000, false, 1000},
          {Act::Release, One, 1100, false, 1000},
          {Act::Press, Two, 1100, false, 1000},
          {Act::Press, One, 1100, false, 1000}}},
        {"repeats sent as a release and a press: a key down when the keyboard came",
         false,
         {{Act::Press, Enter, 1000, false, 1000},
          {Act::Release, Enter, 1100, false, 1000},
          {Act::Down, Enter, 0, false, 0},
          {Act::Release, Enter, 5000, false, 0},
          {Act::Press, Enter, 5000, true, 0},
          {Act::Release, Enter, 5040, false, 0},
          {Act::Press, Enter, 5040, true, 0},
          {Act::Release, Enter, 5060, false, 0},
          {Act::Press, Enter, 5300, false, 5300}}},
        {"runs: a press exactly a person's time after the one before begins one, a moment less not",
         true,
         {{Act::Press, One, 1000, false, 1000},
          {Act::Press, Two, 1250, false, 1250},
          {Act::Press, Enter, 1499, false, 1250},
          {Act::Button, 0, 1749, false, 1749}}},
        {"runs: a person's time apart begins one; a click as a key; a repeat of its press's only",
         true,
         {{Act::Press, One, 1000, false, 1000},
          {Act::Press, Two, 1200, false, 1000},
          {Act::Button, 0, 1440, false, 1000},
          {Act::Button, 0, 1700, false, 1700},
          {Act::Press, Enter, 2000, false, 2000},
          {Act::Press, Enter, 2660, true, 2000},
          {Act::Press, One, 2700, false, 2700},
          {Act::Press, Two, 2900, false, 2700}}},
    };
    for (const Case& c : cases) {
        KeyRuns runs({c.detectable, 660, 40}, 250);
        int n = 0;
        for (const Step& step : c.steps) {
            ++n;
            shell::InputJudgement judged;
            switch (step.act) {
            case Act::Press: judged = runs.keyPressed(step.code, step.time); break;
            case Act::Release: judged = runs.keyReleased(step.code, step.time); break;
            case Act::Button: judged = runs.buttonPressed(step.time); break;
            case Act::AllUp: runs.keysDown({}); continue;
            case Act::Down:
            case Act::DownAsked: {
                std::array<std::uint8_t, 32> keymap{};
                keymap[step.code / 8] = static_cast<std::uint8_t>(1u << (step.code % 8));
                runs.keysDown(keymap, step.act == Act::Down);
                continue;
            }
            }
            if (step.act == Act::Release)
                continue;
            EXPECT_EQ(judged.repeat, step.repeat) << c.name << ", step " << n;
            EXPECT_EQ(judged.runStart, step.runStart) << c.name << ", step " << n;
        }
    }
}

} // namespace
