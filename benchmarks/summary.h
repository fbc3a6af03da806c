#pragma once
// What every benchmark prints after its run: the best time of each benchmark, each target met
// or missed, and one verdict line.

#include "platform/tables/status.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace platform::tables {
class TableInstance;
}

namespace benchmarks {

// The console report that also keeps the best time per iteration of each benchmark, so the
// verdict of a benchmark run in several rounds weighs other work on the machine least.
class BestTimeReporter final : public benchmark::ConsoleReporter {
public:
    BestTimeReporter();
    void ReportRuns(const std::vector<Run>& runs) override;
    // Seconds per iteration of a benchmark by its function name; nullptr when it did not run.
    const double* seconds(const std::string& name) const;
    // The same for the process's CPU seconds: the best of its runs.
    const double* cpuSeconds(const std::string& name) const;
    // The median of its runs (a benchmark registered once a round, the sides taking turns);
    // nullptr when it did not run.
    const double* median(const std::string& name) const;

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_cpuSeconds;
    std::map<std::string, std::vector<double>> m_runs;
    mutable std::map<std::string, double> m_medians;
};

// The targets of a run, one printed line each, and the verdict over them all.
class Verdict {
public:
    // A time against its upper bound: met when under it.
    void below(const std::string& caption, const double* seconds, double limitSeconds);
    // Any other target, with the figures that decide it.
    void expect(const std::string& caption, bool met, const std::string& figures);
    // A target whose figure the run could not take.
    void notRun(const std::string& caption);
    // Prints "all targets met", "some targets missed" or that some were not run.
    void print() const;
    bool allMet() const { return m_missed == 0 && m_notRun == 0; }

private:
    int m_missed = 0;
    int m_notRun = 0;
};

// Sides timed by turns, so that a load that climbs or falls during the run favours none: each
// round runs every side once, in the order they were added in odd rounds and in the reverse
// order in even ones (of two sides, ours first in one pair and the reference first in the
// next). Each run's wall seconds, as the side returns them, and the process's CPU seconds
// around it are kept; each round is printed with both and the machine's load.
class Turns {
public:
    // Runs the side once and returns its wall seconds.
    using Side = std::function<double()>;
    // Adds a side named `name` in the printed figures; returns its number.
    int add(std::string name, Side side);
    // Runs `rounds` rounds (none without sides); `what` heads each round's line.
    void run(const std::string& what, int rounds);
    // A side's median wall and CPU seconds over the rounds.
    double wall(int side) const;
    double cpu(int side) const;
    // The median over the rounds of side `a`'s wall seconds to side `b`'s in the same round.
    double ratio(int a, int b) const;
    // "0.93x, the median of the rounds' ratios (target <= 2.00x); medians: <a> 0.123 s (CPU
    // 0.120 s), <b> 0.132 s (CPU 0.130 s)"
    std::string ratioFigures(int a, int b, double target) const;

private:
    struct Runs {
        std::string name;
        Side side;
        std::vector<double> wall;
        std::vector<double> cpu;
    };
    std::vector<Runs> m_sides;
};

// The rounds of a run by turns: BENCH_PAIRS when it asks for more than five, else five.
int benchPairs();

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"), -1 when missing.
long statusKb(const char* key);

// Stops the run: "<benchmark>: <what>" on standard error, exit code 1.
[[noreturn]] void die(const std::string& what);
// Stops the run when a table operation failed, with its codes and texts.
void check(const platform::tables::Status& s, const char* what);
// Creates the files of tables in a fresh data folder and opens them.
void createTables(std::initializer_list<platform::tables::TableInstance*> tables);

// Seconds from `start` to now.
double secondsSince(std::chrono::steady_clock::time_point start);

// The CPU seconds `clock` has counted (this process by default).
double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID);
// The resident size of this process now, in MB (-1 when it cannot be read).
double residentMb();
// The middle of `v` (0 when empty).
double median(std::vector<double> v);
// The machine's load averages over 1, 5 and 15 minutes ("?" when they cannot be read).
std::string loadAverage();

} // namespace benchmarks
