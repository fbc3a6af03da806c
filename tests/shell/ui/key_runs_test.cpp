// Each key and click judged once, in the order the server sends them: a repeat only while its key
// is down (or, from a server that sends repeats as a release and a press at once, a repeat
// interval after the key's press before); never the first press of a pair; a run of presses
// less than a person's time apart, a repeat of its press's run.
#include "shell/ui/key_runs.h"

#include <gtest/gtest.h>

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
            }
            if (step.act == Act::Release)
                continue;
            EXPECT_EQ(judged.repeat, step.repeat) << c.name << ", step " << n;
            EXPECT_EQ(judged.runStart, step.runStart) << c.name << ", step " << n;
        }
    }
}

} // namespace
