// Refused password tries and the growing wait they impose.
#include "platform/access/password_tries.h"

#include <algorithm>

namespace platform::access {

using std::chrono::milliseconds;

PasswordThrottle::PasswordThrottle(Now now) : m_now(std::move(now)) {}

PasswordThrottle::Clock::time_point PasswordThrottle::now() const
{
    // An empty function falls back to the steady clock, so a default-constructed throttle reads
    // real time.
    return m_now ? m_now() : Clock::now();
}

milliseconds PasswordThrottle::waitAfter(int refusals)
{
    // Worked values with FreeRefusals 3: refusal 4 gives doublings 0, so 1000 ms; refusal 5 gives
    // 2000 ms; refusal 8 gives 16000 ms; refusal 9 gives 32000 ms, cut to 30000. Doublings stop at
    // 16, so at most 1000 × 65536 is computed.
    if (refusals <= FreeRefusals)
        return milliseconds{0};
    // 1 s doubled at each refusal; the shift stays small, so nothing overflows.
    const int doublings = std::min(refusals - FreeRefusals - 1, 16);
    return std::min<milliseconds>(milliseconds{1000 * (1LL << doublings)}, LongestWait);
}

QString PasswordThrottle::waitMessage(milliseconds wait)
{
    // Rounds up to whole seconds, never below 1: 1500 ms shows "2 segundos", and 1 ms or 0 shows
    // "1 segundo".
    const auto seconds = std::max<long long>(1, (wait.count() + 999) / 1000);
    return QStringLiteral("Senha errada vezes demais. Aguarde %1 %2 e tente de novo.")
        .arg(seconds)
        .arg(seconds == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos"));
}

milliseconds PasswordThrottle::waitLeft() const
{
    // Before any refusal m_nextTry is the clock's epoch, so the difference is negative and is
    // clamped to zero.
    const auto left = std::chrono::duration_cast<milliseconds>(m_nextTry - now());
    return std::max(left, milliseconds{0});
}

milliseconds PasswordThrottle::refused()
{
    // The count stops at 1000 so that it cannot overflow; the wait reached its cap long before.
    if (m_refusals < 1000)
        ++m_refusals;
    const milliseconds wait = waitAfter(m_refusals);
    // The wait runs from this refusal and replaces any earlier deadline.
    m_nextTry = now() + wait;
    return wait;
}

void PasswordThrottle::accepted()
{
    m_refusals = 0;
    m_nextTry = {};
}

std::optional<QString> PasswordTries::mustWait() const
{
    const milliseconds wait = m_station.waitLeft();
    if (wait <= milliseconds{0})
        return std::nullopt;
    return PasswordThrottle::waitMessage(wait);
}

PasswordTries::Verdict PasswordTries::refused()
{
    ++m_refusals;
    // Denied once the window's count passes 3: the fourth refusal gives 4 > 3. The station counts
    // every refusal, denied or not.
    return {m_refusals > RefusalsBeforeDenial, m_station.refused()};
}

void PasswordTries::accepted()
{
    // A good password clears the window's count and the station's wait together.
    m_refusals = 0;
    m_station.accepted();
}

} // namespace platform::access
