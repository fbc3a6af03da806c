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
        return key.down && after(time, key.last) <= due + RepeatSlackMs;
    }
    // A release and a press of the key in the same millisecond, the key's press before it at
    // least a repeat interval older (less a quarter, for the server's timer).
    const int interval = std::max(1, m_repeats.intervalMs - m_repeats.intervalMs / 4);
    return m_lastRelease && m_lastRelease->first == code && m_lastRelease->second == time
        && after(time, key.last) >= interval;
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
    key.down = false;
    m_lastRelease = std::pair{code, time};
    return {time, key.press, key.runStart, false};
}

InputJudgement KeyRuns::buttonPressed(std::uint32_t time)
{
    const std::uint32_t run = runOf(time);
    return {time, time, run, false};
}

void KeyRuns::keysDown(const std::array<std::uint8_t, 32>& keymap)
{
    for (auto& [code, key] : m_keys)
        if (key.down && code < 256 && !(keymap[code / 8] & (1u << (code % 8))))
            key.down = false;
}

} // namespace shell
