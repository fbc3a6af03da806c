// The judgement of each key and click as the window system sends them.
#include "shell/ui/key_runs.h"

#include <algorithm>

namespace shell {

namespace {

// What a server's repeat may come late by, on a busy machine, and still be a repeat.
constexpr int RepeatSlackMs = 1000;

std::int32_t after(std::uint32_t later, std::uint32_t earlier)
{
    return static_cast<std::int32_t>(later - earlier);
}

} // namespace

bool KeyRuns::isRepeat(const Key& key, std::uint32_t code, std::uint32_t time) const
{
    if (m_repeats.detectable) {
        const int due = key.repeated ? m_repeats.intervalMs : m_repeats.delayMs;
        return key.down && (key.downWhenCame || after(time, key.last) <= due + RepeatSlackMs);
    }
    // A release and a press of the key in the same millisecond, the key's press before it at
    // least a repeat interval older (less a quarter, for the server's timer), or the key down
    // when the keyboard came.
    const int interval = std::max(1, m_repeats.intervalMs - m_repeats.intervalMs / 4);
    return m_lastRelease && m_lastRelease->code == code && m_lastRelease->time == time
        && (m_lastRelease->downWhenCame || after(time, key.last) >= interval);
}

std::uint32_t KeyRuns::runOf(std::uint32_t time)
{
    const bool goesOn = m_lastInput && after(time, *m_lastInput) < m_reactionMs;
    if (!goesOn)
        m_runStart = time;
    m_lastInput = time;
    return m_runStart;
}

InputJudgement KeyRuns::keyPressed(std::uint32_t code, std::uint32_t time)
{
    Key& key = m_keys[code];
    const bool repeat = isRepeat(key, code, time);
    m_lastRelease.reset();
    key.down = true;
    key.last = time;
    key.repeated = repeat;
    if (repeat)
        // Of its press's run; no press of the person's since (a click given while the key is
        // held begins its own run).
        return {time, key.press, key.runStart, true};
    key.press = time;
    key.runStart = runOf(time);
    return {time, time, key.runStart, false};
}

InputJudgement KeyRuns::keyReleased(std::uint32_t code, std::uint32_t time)
{
    Key& key = m_keys[code];
    m_lastRelease = Release{code, time, key.down && key.downWhenCame};
    key.down = false;
    key.downWhenCame = false;
    return {time, key.press, key.runStart, false};
}

InputJudgement KeyRuns::buttonPressed(std::uint32_t time)
{
    const std::uint32_t run = runOf(time);
    return {time, time, run, false};
}

void KeyRuns::keysDown(const std::array<std::uint8_t, 32>& keymap, bool held)
{
    for (std::uint32_t code = 0; code < 256; ++code) {
        const bool down = (keymap[code / 8] & (1u << (code % 8))) != 0;
        const auto found = m_keys.find(code);
        if (!down && found != m_keys.end()) {
            found->second.down = false;
            found->second.downWhenCame = false;
        } else if (down && held) {
            Key& key = m_keys[code];
            if (!key.down) {
                // Its press and its run are none the program saw; its last event is kept, for a
                // server that sends repeats as a release and a press.
                key.press = 0;
                key.runStart = 0;
                key.repeated = false;
            }
            key.down = true;
            key.downWhenCame = true;
        }
    }
}

} // namespace shell
