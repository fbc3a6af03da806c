// The server's marks of the time matched to their notices by window: each notice answers the
// oldest mark awaited on its own window and no other; a notice no mark awaits answers none; a mark
// forgotten still takes its notice; the marks awaited on a destroyed window are forgotten, so that
// its number, handed out again, is the new window's.
#include "shell/ui/time_marks.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using shell::TimeMarks;

enum class Act {
    Ask,      // a mark asked on `window`: mark number `mark` of the case (from 0)
    Notice,   // a notice on `window` stamped `time`
    Gone,     // `window` destroyed
    Forget,   // mark `mark` no longer wanted
    Expect,   // mark `mark` has come at `time` (0: not come)
};

struct Step {
    Act act;
    std::uint32_t window = 0;
    std::size_t mark = 0;
    std::uint32_t time = 0;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

TEST(TimeMarksTest, eachNoticeAnswersTheOldestMarkAwaitedOnItsOwnWindow)
{
    const Case cases[] = {
        {"two windows: a notice on one answers none of the other's",
         {{Act::Ask, 1, 0},
          {Act::Ask, 2, 1},
          {Act::Notice, 2, 0, 100},
          {Act::Expect, 0, 0, 0},
          {Act::Expect, 0, 1, 100},
          {Act::Notice, 1, 0, 110},
          {Act::Expect, 0, 0, 110}}},
        {"two marks on one window: in the order asked",
         {{Act::Ask, 1, 0},
          {Act::Ask, 1, 1},
          {Act::Notice, 1, 0, 100},
          {Act::Notice, 1, 0, 120},
          {Act::Expect, 0, 0, 100},
          {Act::Expect, 0, 1, 120}}},
        {"a notice no mark awaits (another program's) answers none",
         {{Act::Notice, 1, 0, 50},
          {Act::Ask, 1, 0},
          {Act::Expect, 0, 0, 0},
          {Act::Notice, 1, 0, 120},
          {Act::Expect, 0, 0, 120}}},
        {"a mark forgotten still takes its notice",
         {{Act::Ask, 1, 0},
          {Act::Ask, 1, 1},
          {Act::Forget, 0, 0},
          {Act::Notice, 1, 0, 100},
          {Act::Expect, 0, 0, 0},
          {Act::Expect, 0, 1, 0},
          {Act::Notice, 1, 0, 110},
          {Act::Expect, 0, 1, 110}}},
        {"a window destroyed before its mark came: its number handed out again is the new window's",
         {{Act::Ask, 7, 0},
          {Act::Gone, 7},
          {Act::Ask, 7, 1},
          {Act::Notice, 7, 0, 200},
          {Act::Expect, 0, 0, 0},
          {Act::Expect, 0, 1, 200}}},
        {"a mark that came is kept when its window is destroyed",
         {{Act::Ask, 7, 0}, {Act::Notice, 7, 0, 200}, {Act::Gone, 7}, {Act::Expect, 0, 0, 200}}},
    };
    for (const Case& c : cases) {
        TimeMarks marks;
        std::vector<std::uint64_t> asked;
        int n = 0;
        for (const Step& step : c.steps) {
            ++n;
            switch (step.act) {
            case Act::Ask: asked.push_back(marks.asked(step.window)); break;
            case Act::Notice: marks.noticed(step.window, step.time); break;
            case Act::Gone: marks.windowGone(step.window); break;
            case Act::Forget: marks.forget(asked.at(step.mark)); break;
            case Act::Expect: {
                const std::optional<std::uint32_t> time = marks.timeOf(asked.at(step.mark));
                if (step.time == 0)
                    EXPECT_FALSE(time.has_value()) << c.name << ", step " << n;
                else
                    EXPECT_EQ(time, std::optional<std::uint32_t>(step.time))
                        << c.name << ", step " << n;
                break;
            }
            }
        }
    }
}

} // namespace
