#pragma once
// The random moments of the tests that kill a process mid-work (after how many of its steps,
// after how long), drawn from one seed per test. A failure names the seed; the same seed in
// VESTRINA_TEST_SEED draws the same moments again:
//     VESTRINA_TEST_SEED=1234567 ctest --test-dir build -R <test> --output-on-failure
// (the moments of a test that waits a time replay as nearly as the machine's timing allows).

#include <QRandomGenerator>
#include <QtGlobal>

#include <string>

namespace test_support {

class ReplayableRandom {
public:
    // Seeded from VESTRINA_TEST_SEED when it holds a number, else from a fresh random seed.
    ReplayableRandom()
    {
        bool given = false;
        const quint32 chosen = qEnvironmentVariable("VESTRINA_TEST_SEED").toUInt(&given);
        m_seed = given ? chosen : QRandomGenerator::system()->generate();
        m_generator.seed(m_seed);
    }

    quint32 seed() const { return m_seed; }

    // In [low, high).
    int bounded(int low, int high) { return m_generator.bounded(low, high); }

    // For SCOPED_TRACE at the start of the test, so a failure says how to draw the same again.
    std::string replay() const
    {
        return "random moments: VESTRINA_TEST_SEED=" + std::to_string(m_seed) + " repeats them";
    }

private:
    quint32 m_seed = 0;
    QRandomGenerator m_generator;
};

} // namespace test_support
