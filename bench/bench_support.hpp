#pragma once
// Shared pieces of the benchmark programs: a count of heap allocations (bench_support.cpp
// interposes the C allocator of every benchmark program, so Bullet's and SQLite's calls count
// as much as operator new's), figures of interleaved sides, a reporter that keeps
// each benchmark's results so that a program can compute ratios from one run, and the figure
// lines that scripts/bench collects.
//
// A program registers its benchmarks with Google Benchmark as usual and ends with
//
//     int main(int argc, char** argv) {
//         bench::Session session(argc, argv);
//         session.run();
//         session.ratio("update-dispatch-ratio", "BM_FrameStep", "BM_VirtualLoop", 1.5);
//         return session.finish();
//     }
//
// which runs the benchmarks, prints Google Benchmark's table, then one line per figure:
// `figure NAME = VALUE`.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

/// Heap allocations made by this program so far: every call of malloc, calloc, realloc,
/// aligned_alloc, posix_memalign, memalign, valloc and pvalloc, whoever makes it (operator new,
/// Bullet, SQLite, the C library), as bench_support.cpp puts itself in front of the C library's
/// allocator in every benchmark program.
[[nodiscard]] std::uint64_t allocationCount() noexcept;

/// The same count for the calling thread alone: for code that runs beside threads of others (a
/// JVM's compiler and collector threads allocate whenever they like).
[[nodiscard]] std::uint64_t threadAllocationCount() noexcept;

/// Counts the allocations made while it lives.
class AllocationScope {
public:
    AllocationScope() : start_(allocationCount()) {}
    [[nodiscard]] std::uint64_t count() const noexcept { return allocationCount() - start_; }

private:
    std::uint64_t start_;
};

/// Counts the allocations the calling thread makes while it lives.
class ThreadAllocationScope {
public:
    ThreadAllocationScope() : start_(threadAllocationCount()) {}
    [[nodiscard]] std::uint64_t count() const noexcept { return threadAllocationCount() - start_; }

private:
    std::uint64_t start_;
};

/// While it lives, the allocations are told apart by who makes them: one with a GL driver
/// library (Mesa's, its compiler) on its call stack is the driver's, any other the program's
/// own. Reading the call stack is slow: keep such a scope out of timed code.
class DriverAllocationSplit {
public:
    DriverAllocationSplit();
    ~DriverAllocationSplit();
    DriverAllocationSplit(const DriverAllocationSplit&) = delete;
    DriverAllocationSplit& operator=(const DriverAllocationSplit&) = delete;
    [[nodiscard]] std::uint64_t own() const noexcept;
    [[nodiscard]] std::uint64_t driver() const noexcept;
    /// The same two counts for the calling thread's allocations alone.
    [[nodiscard]] std::uint64_t ownOnThisThread() const noexcept;
    [[nodiscard]] std::uint64_t driverOnThisThread() const noexcept;
};

/// A figure of two or more sides measured by interleaving them finely: in each of `rounds`
/// rounds every side runs for about `sliceSeconds`, in an order that turns from round to round,
/// and `figure` makes one value of the round's seconds per run of each side. The result is the
/// median over the rounds. The sides of a round see the machine as it is at that moment (its
/// clock, its other work, its caches), so a busy machine moves them together instead of moving
/// the figure; Google Benchmark's repetitions, a whole run of one benchmark after another, do not.
[[nodiscard]] double interleavedMedian(
    const std::vector<std::function<void()>>& sides,
    const std::function<double(const std::vector<double>&)>& figure, int rounds = 41,
    double sliceSeconds = 0.005);

/// Sets the counter `name` of a benchmark to `total` divided by its iterations, so the table and
/// the figures show the count per iteration.
void setPerIteration(benchmark::State& state, const char* name, double total);

/// Prints the console table and keeps, per benchmark name, the real time per iteration and the
/// counters: of the median over repetitions, or else of the fastest run.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    /// Real seconds per iteration; nothing when the benchmark did not run (filtered out, or it
    /// reported an error).
    [[nodiscard]] std::optional<double> secondsPerIteration(const std::string& benchmark) const;
    [[nodiscard]] std::optional<double> counter(const std::string& benchmark,
                                                const std::string& name) const;

private:
    struct Result {
        double seconds;
        bool median;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Result> results_;
};

class Session {
public:
    /// Reads Google Benchmark's flags (--benchmark_filter, --benchmark_min_time, ...). By default
    /// each benchmark runs 5 times, the runs of all benchmarks shuffled together, and figures use
    /// the medians: both sides of a ratio then see the same disturbances from the rest of the
    /// machine. Flags given override these defaults.
    Session(int argc, char** argv);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Runs every registered benchmark the flags select.
    void run();
    [[nodiscard]] const RecordingReporter& results() const { return reporter_; }

    /// The figure `name` = time of `numerator` ÷ time of `denominator`; goal: at most `goal`.
    void ratio(const std::string& name, const std::string& numerator,
               const std::string& denominator, double goal);
    /// A figure computed by the program (goal: at most `goal`); nothing when what it needs did
    /// not run.
    void figure(const std::string& name, std::optional<double> value, double goal);

    /// Prints each figure against its goal, then the figure lines; returns the exit status
    /// (1 when a figure could not be computed).
    [[nodiscard]] int finish();

private:
    struct Figure {
        std::string name;
        std::optional<double> value;
        double goal;
    };
    std::vector<std::string> args_;
    std::vector<char*> argv_;
    RecordingReporter reporter_;
    std::vector<Figure> figures_;
};

}  // namespace bench
