// Best times, target lines and the verdict of a benchmark run.
#include "benchmarks/summary.h"

#include "platform/tables/table.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace benchmarks {

// Colours only on a terminal, so a saved run reads cleanly.
BestTimeReporter::BestTimeReporter()
    : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
{
}

// Prints the table as the console reporter does, then keeps figures only for runs that finished
// without error and are iterations, so aggregate rows (mean, median, stddev) and failed runs never
// count as a round. For each function name it keeps the smallest real and CPU seconds per
// iteration and appends every real time to that name's list for median().
void BestTimeReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
        if (r.error_occurred || r.run_type != Run::RT_Iteration)
            continue;
        // Adjusted times come in the run's own time unit; dividing by that unit's multiplier gives
        // seconds, e.g. 1500 with a millisecond unit (multiplier 1e3) gives 1.5 s.
        const double secs = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        // emplace inserts only for a name not seen yet; for a repeated name the existing entry is
        // kept and lowered to the new time when that is smaller.
        auto [it, added] = m_seconds.emplace(r.run_name.function_name, secs);
        if (!added)
            it->second = std::min(it->second, secs);
        const double cpu = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        auto [cpuIt, cpuAdded] = m_cpuSeconds.emplace(r.run_name.function_name, cpu);
        if (!cpuAdded)
            cpuIt->second = std::min(cpuIt->second, cpu);
        // Every accepted run's real seconds, in the order reported, so a benchmark registered once
        // per round leaves one entry per round.
        m_runs[r.run_name.function_name].push_back(secs);
    }
}

// Sorts a copy of the name's runs and takes the element at size/2, the upper middle for an even
// count: runs 4, 1, 3, 2 give 3. The value is stored in m_medians so the returned pointer outlives
// the call; std::map entries do not move, but the next call for the same name overwrites it.
const double* BestTimeReporter::median(const std::string& name) const
{
    const auto it = m_runs.find(name);
    if (it == m_runs.end() || it->second.empty())
        return nullptr;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return &(m_medians[name] = v[v.size() / 2]);
}

// Points into m_seconds, so a later ReportRuns that lowers the best time changes what the pointer
// reads.
const double* BestTimeReporter::seconds(const std::string& name) const
{
    const auto it = m_seconds.find(name);
    return it == m_seconds.end() ? nullptr : &it->second;
}

const double* BestTimeReporter::cpuSeconds(const std::string& name) const
{
    const auto it = m_cpuSeconds.find(name);
    return it == m_cpuSeconds.end() ? nullptr : &it->second;
}

// The returned number is the index into m_sides, the one wall, cpu and ratio take.
int Turns::add(std::string name, Side side)
{
    m_sides.push_back({std::move(name), std::move(side), {}, {}});
    return int(m_sides.size()) - 1;
}

void Turns::run(const std::string& what, int rounds)
{
    // A rounds count of zero or less, or no sides added, prints nothing at all.
    for (int round = 1; round <= rounds && !m_sides.empty(); ++round) {
        std::string line = "  " + what + ", round " + std::to_string(round) + ":";
        for (std::size_t i = 0; i < m_sides.size(); ++i) {
            // Odd rounds run the sides in the order added, even rounds in reverse: with three
            // sides, round 2 runs 2, 1, 0.
            Runs& s = m_sides[round % 2 == 1 ? i : m_sides.size() - 1 - i];
            // Wall seconds are whatever the side returns, while CPU seconds are measured here
            // around the whole call, so work the side does outside its own timing shows only in
            // the CPU figure.
            const double from = benchmarks::cpuSeconds();
            s.wall.push_back(s.side());
            s.cpu.push_back(benchmarks::cpuSeconds() - from);
            char figures[160];
            std::snprintf(figures, sizeof figures, " %s %.3f s (CPU %.3f s);", s.name.c_str(),
                          s.wall.back(), s.cpu.back());
            line += figures;
        }
        // The per-round ratio is printed only for exactly two sides, as the first side added over
        // the second.
        if (m_sides.size() == 2) {
            char figures[40];
            std::snprintf(figures, sizeof figures, " %.2fx;", m_sides[0].wall.back()
                                                                 / m_sides[1].wall.back());
            line += figures;
        }
        // The load averages are read once, after every side of the round has run.
        std::printf("%s load %s\n", line.c_str(), loadAverage().c_str());
        std::fflush(stdout);
    }
}

double Turns::wall(int side) const
{
    // at() throws std::out_of_range for a side number never returned by add; with no rounds run
    // the median is 0.
    return median(m_sides.at(std::size_t(side)).wall);
}

double Turns::cpu(int side) const
{
    return median(m_sides.at(std::size_t(side)).cpu);
}

// Takes the median of the per-round ratios rather than the ratio of the medians, pairing rounds
// only up to the shorter list: a = 1, 2, 3 and b = 2, 2, 2 give ratios 0.5, 1, 1.5 and a result of
// 1.
double Turns::ratio(int a, int b) const
{
    const Runs& x = m_sides.at(std::size_t(a));
    const Runs& y = m_sides.at(std::size_t(b));
    std::vector<double> ratios;
    for (std::size_t i = 0; i < x.wall.size() && i < y.wall.size(); ++i)
        ratios.push_back(x.wall[i] / y.wall[i]);
    return median(ratios);
}

std::string Turns::ratioFigures(int a, int b, double target) const
{
    char figures[320];
    // snprintf cuts the text at 319 characters, so very long side names shorten the line rather
    // than overflow it.
    std::snprintf(figures, sizeof figures,
                  "%.2fx, the median of the rounds' ratios (target <= %.2fx); medians: %s %.3f s "
                  "(CPU %.3f s), %s %.3f s (CPU %.3f s)",
                  ratio(a, b), target, m_sides.at(std::size_t(a)).name.c_str(), wall(a), cpu(a),
                  m_sides.at(std::size_t(b)).name.c_str(), wall(b), cpu(b));
    return figures;
}

int benchPairs()
{
    constexpr int AtLeast = 5;
    // atoi gives 0 for a value that is not a number, so that value, like any value under five,
    // yields five: "8" gives 8, "3" or "abc" gives 5.
    if (const char* given = std::getenv("BENCH_PAIRS"))
        return std::max(AtLeast, std::atoi(given));
    return AtLeast;
}

void Verdict::below(const std::string& caption, const double* seconds, double limitSeconds)
{
    // A missing time counts as not run, not as missed, so print() can tell the two apart.
    if (!seconds) {
        notRun(caption);
        return;
    }
    char figures[96];
    // Shown in milliseconds: 0.0123 s against a 0.015 s limit prints "    12.300 ms (target < 15
    // ms)".
    std::snprintf(figures, sizeof figures, "%10.3f ms (target < %g ms)", *seconds * 1e3,
                  limitSeconds * 1e3);
    expect(caption, *seconds < limitSeconds, figures);
}

void Verdict::expect(const std::string& caption, bool met, const std::string& figures)
{
    if (!met)
        ++m_missed;
    // The caption is padded to 48 columns so the figures of every target line up.
    std::printf("%-48s %s  %s\n", caption.c_str(), figures.c_str(), met ? "ok" : "TARGET MISSED");
}

void Verdict::notRun(const std::string& caption)
{
    ++m_notRun;
    std::printf("%-48s not run\n", caption.c_str());
}

void Verdict::print() const
{
    double load[3] = {};
    // The load line is printed only when all three averages could be read.
    if (getloadavg(load, 3) == 3)
        std::printf("\nload average at the end: %.2f %.2f %.2f (%ld processors)\n", load[0],
                    load[1], load[2], sysconf(_SC_NPROCESSORS_ONLN));
    // A missed target decides the verdict even when others were not run.
    if (m_missed)
        std::printf("\nsome targets missed\n");
    else if (m_notRun)
        std::printf("\nthe targets run were met; some were not run\n");
    else
        std::printf("\nall targets met\n");
}

long statusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    // Lines read like "VmRSS:     12345 kB"; the prefix carries the colon so only the exact key
    // matches, and strtol skips the spaces and stops at " kB".
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

void die(const std::string& what)
{
    // program_invocation_short_name is the GNU C library's name of the running program without its
    // directory.
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
    std::exit(1);
}

void check(const platform::tables::Status& s, const char* what)
{
    // A Status that converts to false is a failure; its runtime code and both texts go into the
    // message before the process exits.
    if (!s)
        die(std::string(what) + ": " + std::to_string(s.runtimeCode) + " "
            + s.runtimeText.toStdString() + " / " + s.engineText.toStdString());
}

void createTables(std::initializer_list<platform::tables::TableInstance*> tables)
{
    // Each table is created and then opened before the next one; the first failure ends the
    // process, leaving the tables after it untouched.
    for (platform::tables::TableInstance* t : tables) {
        check(t->create(), "create");
        check(t->open(), "open");
    }
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    // The steady clock, so a change of the system clock during a run cannot make a time negative
    // or too long.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    // Seconds and nanoseconds joined: 2 s and 500000000 ns give 2.5.
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = -1;
    // /proc/self/statm starts with the total size and the resident size, both in pages.
    if (!(statm >> size >> resident))
        return -1;
    // Pages times the page size, in MiB: 25600 resident pages of 4096 bytes give 100.
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 give 3.
    return v[v.size() / 2];
}

std::string loadAverage()
{
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five, fifteen;
    // The first three fields of /proc/loadavg are the 1, 5 and 15 minute averages, kept as the
    // text the kernel wrote.
    if (!(loadavg >> one >> five >> fifteen))
        return "?";
    return one + ' ' + five + ' ' + fifteen;
}

} // namespace benchmarks
