// Shared benchmark support: the counting global operator new/delete · the recording reporter ·
// figures.

#include "bench_support.hpp"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <cstdlib>
#include <new>

namespace {
// Relaxed: the benchmarks run on one thread; the count only has to be exact, not ordered.
std::atomic<std::uint64_t> g_allocations{0};

void* allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace bench {

std::uint64_t allocationCount() noexcept { return g_allocations.load(std::memory_order_relaxed); }

void setPerIteration(benchmark::State& state, const char* name, double total) {
    state.counters[name] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}

// Recording reporter -------------------------------------------------------------------------

void RecordingReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Iteration ? run.iterations <= 0 : !median) continue;
        Result r{run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit), median, {}};
        // Counters arrive already divided as their flags ask (per iteration, per second).
        for (const auto& [key, c] : run.counters) r.counters[key] = c.value;
        // The name the benchmark was registered under, without "/repeats:N" and the like.
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        auto it = results_.find(name);
        // Over repetitions the median stands; without it, the fastest run.
        const bool keep = it == results_.end() || (median && !it->second.median) ||
                          (!median && !it->second.median && r.seconds < it->second.seconds);
        if (keep) results_[name] = std::move(r);
    }
    benchmark::ConsoleReporter::ReportRuns(runs);
}

std::optional<double> RecordingReporter::secondsPerIteration(const std::string& benchmark) const {
    auto it = results_.find(benchmark);
    if (it == results_.end()) return std::nullopt;
    return it->second.seconds;
}

std::optional<double> RecordingReporter::counter(const std::string& benchmark, const std::string& name) const {
    auto it = results_.find(benchmark);
    if (it == results_.end()) return std::nullopt;
    auto c = it->second.counters.find(name);
    if (c == it->second.counters.end()) return std::nullopt;
    return c->second;
}

// Figures ------------------------------------------------------------------------------------

Session::Session(int argc, char** argv) {
    args_.push_back(argc > 0 ? argv[0] : "bench");
    args_.push_back("--benchmark_repetitions=5");
    args_.push_back("--benchmark_enable_random_interleaving=true");
    args_.push_back("--benchmark_display_aggregates_only=true");
    for (int i = 1; i < argc; ++i) args_.push_back(argv[i]);  // later flags win
    for (std::string& a : args_) argv_.push_back(a.data());
    int count = static_cast<int>(argv_.size());
    argv_.push_back(nullptr);
    benchmark::Initialize(&count, argv_.data());
    if (benchmark::ReportUnrecognizedArguments(count, argv_.data())) std::exit(2);
}

void Session::run() { benchmark::RunSpecifiedBenchmarks(&reporter_); }

void Session::ratio(const std::string& name, const std::string& numerator, const std::string& denominator,
                    double goal) {
    const auto top = reporter_.secondsPerIteration(numerator);
    const auto bottom = reporter_.secondsPerIteration(denominator);
    if (!top) std::fprintf(stderr, "%s: benchmark %s did not run\n", name.c_str(), numerator.c_str());
    if (!bottom) std::fprintf(stderr, "%s: benchmark %s did not run\n", name.c_str(), denominator.c_str());
    std::optional<double> value;
    if (top && bottom && *bottom > 0) value = *top / *bottom;
    figures_.push_back({name, value, goal});
}

void Session::figure(const std::string& name, std::optional<double> value, double goal) {
    if (!value) std::fprintf(stderr, "%s: the benchmark it is computed from did not run\n", name.c_str());
    figures_.push_back({name, value, goal});
}

int Session::finish() {
    int status = 0;
    std::cout.flush();  // Google Benchmark's table goes through std::cout
    std::printf("\n");
    for (const Figure& f : figures_) {
        if (!f.value) {
            std::printf("%s: not measured\n", f.name.c_str());
            status = 1;
            continue;
        }
        std::printf("%s: %.4g (goal: at most %g, %s)\n", f.name.c_str(), *f.value, f.goal,
                    *f.value <= f.goal ? "met" : "MISSED");
    }
    for (const Figure& f : figures_)
        if (f.value) std::printf("figure %s = %.4g\n", f.name.c_str(), *f.value);
    std::fflush(stdout);
    benchmark::Shutdown();
    return status;
}

}  // namespace bench
