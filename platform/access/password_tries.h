#pragma once
// Refused password tries. The login, the screen lock and the change of login count them the
// same way: each window denies access at its fourth refusal (where it can close), and every
// refusal also counts at the station, where the refusals past the first few make the next try
// wait longer and longer (1 s, 2 s, 4 s … at most 30 s), so that nobody at the counter can try
// passwords one after another. A good password starts the station's count again.
//
// The windows use these from the GUI thread only.

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace platform::access {

// The refusals of one station, kept by the program state for as long as the program runs, so
// that closing a window and opening another does not start the count again.
class PasswordThrottle {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    static constexpr int FreeRefusals = 3;
    static constexpr std::chrono::milliseconds LongestWait{30'000};

    // `now` reads the clock; tests give their own.
    explicit PasswordThrottle(Now now = {});

    // How long the next try must still wait; zero when it may go ahead.
    std::chrono::milliseconds waitLeft() const;
    // Counts a refused try; returns the wait it sets before the next one.
    std::chrono::milliseconds refused();
    // A good password: the count starts again.
    void accepted();
    int refusals() const { return m_refusals; }

    // The wait after `refusals` refused tries in a row.
    static std::chrono::milliseconds waitAfter(int refusals);
    // "Aguarde …": what a window shows when a try comes too soon.
    static QString waitMessage(std::chrono::milliseconds wait);

private:
    Clock::time_point now() const;

    Now m_now;
    int m_refusals = 0;
    Clock::time_point m_nextTry{};
};

// The tries of one open window, counted at the station too.
class PasswordTries {
public:
    static constexpr int RefusalsBeforeDenial = 3;

    struct Verdict {
        bool denied = false;                  // the fourth refusal: the window gives up
        std::chrono::milliseconds wait{0};    // before the next try anywhere at the station
    };

    explicit PasswordTries(PasswordThrottle& station) : m_station(station) {}

    // Nothing when a try may go ahead now; otherwise the message that asks to wait. A try that
    // is told to wait is not counted.
    std::optional<QString> mustWait() const;
    // Counts a refused try here and at the station.
    Verdict refused();
    // A good password.
    void accepted();
    int refusals() const { return m_refusals; }

private:
    PasswordThrottle& m_station;
    int m_refusals = 0;
};

} // namespace platform::access
