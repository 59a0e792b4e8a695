// Shared benchmark support: the counting global operator new/delete · the recording reporter ·
// figures.

#include "bench_support.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string_view>

#include <execinfo.h>
#include <link.h>

// The C allocator's own entry points: glibc keeps them under these names for exactly this.
extern "C" {
// The wrappers below must forward to these names: they replace malloc and its siblings for the
// whole program, so a wrapper that called malloc to get its memory would call itself without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* p);
}

namespace {
// Relaxed: the benchmarks run on one thread; the count only has to be exact, not ordered.
std::atomic<std::uint64_t> g_allocations{0};

// The driver split (DriverAllocationSplit): code ranges of the GL driver's libraries, and the
// two counts. The ranges are written before the split is switched on and only read after.
struct CodeRange {
    // Half-open: begin belongs to the range, end is the first address past it.
    std::uintptr_t begin, end;
};
// A fixed array, because it is searched from inside malloc, where a growing container would
// allocate again. Entries from g_driverRanges on hold nothing valid.
CodeRange g_driverCode[64];
int g_driverRanges = 0;
std::atomic<bool> g_splitting{false};
std::atomic<std::uint64_t> g_ownAllocations{0};
std::atomic<std::uint64_t> g_driverAllocations{0};
thread_local bool t_inSplit = false;  // backtrace() may allocate the first time round
// The calling thread's share of the two counts, for code that runs beside others' threads.
thread_local std::uint64_t t_ownAllocations = 0;
// The constructor of DriverAllocationSplit zeroes the two global counts but not these two, which
// run on from one split to the next. Code that wants the share of a stretch of work takes the
// difference of two readings.
thread_local std::uint64_t t_driverAllocations = 0;
// The calling thread's own count (initial-exec TLS of the program: reading it allocates nothing).
thread_local std::uint64_t t_allocations = 0;

// A linear search over the recorded ranges. With none recorded it answers false, and every
// allocation then counts as the program's own.
bool inDriver(const void* pc) {
    const auto a = reinterpret_cast<std::uintptr_t>(pc);
    for (int i = 0; i < g_driverRanges; ++i)
        if (a >= g_driverCode[i].begin && a < g_driverCode[i].end) return true;
    return false;
}

// Puts one allocation down to the driver or to the program by walking the call stack. If backtrace
// allocates, that call comes back here through malloc and counted(); the flag sends it straight
// out again, so the recursion ends. Such an inner allocation is in g_allocations but in neither
// share. Only the innermost 48 frames are read, so a driver frame further out goes unseen and the
// allocation counts as own.
void split() {
    if (t_inSplit) return;
    t_inSplit = true;
    void* frames[48];
    const int n = backtrace(frames, 48);
    bool driver = false;
    // Frame 0 is this code itself, so the search starts at its caller; one driver frame anywhere
    // above is enough.
    for (int i = 1; i < n && !driver; ++i) driver = inDriver(frames[i]);
    (driver ? g_driverAllocations : g_ownAllocations).fetch_add(1, std::memory_order_relaxed);
    ++(driver ? t_driverAllocations : t_ownAllocations);
    t_inSplit = false;
}

// Runs inside every allocating call, before the memory is asked for, so a request that then fails
// has been counted too. Nothing here may allocate unguarded. While no split is on, the extra cost
// is one relaxed load.
inline void counted() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    if (g_splitting.load(std::memory_order_relaxed)) [[unlikely]]
        split();
}

// Callback of dl_iterate_phdr, called once per loaded object. It picks the driver's libraries by
// parts of their path and appends their segments to g_driverCode. Returning 0 asks for the next
// object; any other value would end the walk early.
int addDriverRanges(dl_phdr_info* info, std::size_t, void*) {
    const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
    const bool driver = name.find("/dri/") != std::string_view::npos ||
                        name.find("libgallium") != std::string_view::npos ||
                        name.find("libLLVM") != std::string_view::npos ||
                        name.find("libGLX_mesa") != std::string_view::npos ||
                        name.find("libEGL_mesa") != std::string_view::npos ||
                        name.find("libglapi") != std::string_view::npos;
    if (!driver) return 0;
    // Once 64 ranges are held, further segments are left out, and frames in them count as the
    // program's own.
    for (int i = 0; i < info->dlpi_phnum && g_driverRanges < 64; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        // Segment addresses in the file are relative to where the object was loaded. With a load
        // address of 0x7f0000000000, a p_vaddr of 0x1000 and a p_memsz of 0x500, the range is
        // 0x7f0000001000 up to, not including, 0x7f0000001500.
        const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        g_driverCode[g_driverRanges++] = {begin, begin + ph.p_memsz};
    }
    return 0;
}

// Backs the plain forms of operator new. A size of 0 becomes 1, because operator new must return a
// non-null pointer even then, while malloc(0) may return null.
void* allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + a - 1) / a * a;
    // For 100 bytes aligned to 64, (100 + 63) / 64 * 64 gives 128. A size of 0 rounds to 0, so one
    // whole alignment unit is requested instead and null can only mean failure.
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
    throw std::bad_alloc();
}
}  // namespace

// The C allocator, for everyone in the program: each call that can hand out memory counts once.
extern "C" {
void* malloc(std::size_t size) {
    counted();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    counted();
    return __libc_calloc(count, size);
}
// Counts one allocation per call, even where the block is resized in place, since the count is
// taken before the outcome is known.
void* realloc(void* p, std::size_t size) {
    counted();
    return __libc_realloc(p, size);
}
// Frees are not counted: the counts are of allocations made, not of blocks still alive, and never
// go down.
void free(void* p) {
    __libc_free(p);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    counted();
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    counted();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    // An alignment must be a multiple of the pointer size and a power of two. With 8-byte
    // pointers, 24 passes the first test but fails the second, as 24 & 23 is 16. A refused call
    // returns before it is counted.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    counted();
    void* p = __libc_memalign(alignment, size);
    // Null for a size of 0 is no failure: it is stored and the call succeeds. On a real failure
    // *out is left untouched.
    if (!p && size != 0) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) {
    counted();
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) {
    counted();
    return __libc_pvalloc(size);
}
}

// operator new reaches the count through malloc.
void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// The nothrow forms turn the bad_alloc of the shared helper into null; let out of a noexcept
// function, it would end the program.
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
// The aligned forms reach the count through aligned_alloc instead of malloc, also once per call.
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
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

// Every form of delete ends in free, which takes blocks of malloc and of aligned_alloc alike, so
// the size and alignment arguments are not needed. That holds only while all forms of new above
// draw from those two.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace bench {

std::uint64_t allocationCount() noexcept {
    return g_allocations.load(std::memory_order_relaxed);
}

std::uint64_t threadAllocationCount() noexcept {
    return t_allocations;
}

// First fixes a number of runs per side, then times the sides in turn, round by round. Needs at
// least one round, since the end reads the middle of the values, and a positive slice. The seconds
// handed to `figure` stand in the order of `sides`, whatever order they ran in.
double interleavedMedian(const std::vector<std::function<void()>>& sides,
                         const std::function<double(const std::vector<double>&)>& figure,
                         int rounds, double sliceSeconds) {
    using Clock = std::chrono::steady_clock;
    // The call through std::function is part of the measured time, for every side alike.
    auto secondsOf = [](const std::function<void()>& side, std::uint64_t runs) {
        const auto start = Clock::now();
        for (std::uint64_t i = 0; i < runs; ++i) side();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    // Runs per slice, from a first timing of each side (which also warms it up).
    std::vector<std::uint64_t> runs;
    for (const auto& side : sides) {
        std::uint64_t n = 1;
        double t = secondsOf(side, n);
        // Doubles the runs until a timing lasts a quarter of a slice (1.25 ms of the default 5
        // ms), long enough to scale from; t is then above zero for the division below.
        while (t < sliceSeconds / 4) {
            n *= 2;
            t = secondsOf(side, n);
        }
        // If 8 runs took 2 ms, a slice of 5 ms gets 0.005 / 0.002 * 8 = 20 runs. A side whose
        // single run takes 20 ms would get 0.25, cut to 0, so the minimum of 1 applies.
        runs.push_back(std::max<std::uint64_t>(
            1, static_cast<std::uint64_t>(sliceSeconds / t * static_cast<double>(n))));
    }
    std::vector<double> values;
    std::vector<double> perRun(sides.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            // Shifts the starting side by one each round, so no side always runs first: three
            // sides go 0, 1, 2, then 1, 2, 0, then 2, 0, 1.
            const std::size_t i = (k + static_cast<std::size_t>(round)) % sides.size();
            perRun[i] = secondsOf(sides[i], runs[i]) / static_cast<double>(runs[i]);
        }
        values.push_back(figure(perRun));
    }
    // Only the middle element has to reach its sorted place: index 20 of 41 values. With an even
    // number of rounds this is the upper of the two middle values.
    std::nth_element(values.begin(),
                     values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void setPerIteration(benchmark::State& state, const char* name, double total) {
    // The library divides by the iterations when it reports, so `total` is passed undivided: 500
    // over 1,000 iterations shows as 0.5.
    state.counters[name] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}

// Recording reporter -------------------------------------------------------------------------

void RecordingReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // A failed run leaves no result, so figures that need it come out as not measured.
        if (run.error_occurred) continue;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Takes single runs that iterated at least once and, of the aggregates, the median alone;
        // mean, deviation and the like are passed over.
        if (run.run_type == Run::RT_Iteration ? run.iterations <= 0 : !median) continue;
        // The adjusted time is in the run's own unit: 250 with nanoseconds is divided by 1e9,
        // giving 2.5e-7 seconds.
        Result r{run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
                 median,
                 {}};
        // Counters arrive already divided as their flags ask (per iteration, per second).
        for (const auto& [key, c] : run.counters) r.counters[key] = c.value;
        // The name the benchmark was registered under, without "/repeats:N" and the like.
        std::string name = run.run_name.function_name;
        // This is the key the lookups below must use: a benchmark BM_X with argument 64 is stored
        // as "BM_X/64".
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        // Runs of 3 µs and 2 µs leave 2 µs; a median of 2.5 µs then replaces it although it is
        // slower, and no later single run displaces the median.
        auto it = results_.find(name);
        // Over repetitions the median stands; without it, the fastest run.
        const bool keep = it == results_.end() || (median && !it->second.median) ||
                          (!median && !it->second.median && r.seconds < it->second.seconds);
        if (keep) results_[name] = std::move(r);
    }
    // The table gets all runs, including those not recorded above.
    benchmark::ConsoleReporter::ReportRuns(runs);
}

std::optional<double> RecordingReporter::secondsPerIteration(const std::string& benchmark) const {
    auto it = results_.find(benchmark);
    if (it == results_.end()) return std::nullopt;
    return it->second.seconds;
}

// Empty both when the benchmark has no result and when its result lacks this counter.
std::optional<double> RecordingReporter::counter(const std::string& benchmark,
                                                 const std::string& name) const {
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
    // Pointers are taken only once args_ is complete: adding a string could move the others and
    // leave these dangling.
    for (std::string& a : args_) argv_.push_back(a.data());
    int count = static_cast<int>(argv_.size());
    // Added after `count` is taken, as the closing null of an argv is not part of its length.
    argv_.push_back(nullptr);
    // Initialize removes the flags it knows and lowers `count`; whatever remains is reported as
    // unrecognized and ends the program with status 2.
    benchmark::Initialize(&count, argv_.data());
    if (benchmark::ReportUnrecognizedArguments(count, argv_.data())) std::exit(2);
}

void Session::run() {
    // Passing the session's own reporter is what fills the results, so ratio() and lookups through
    // results() must come after this call.
    benchmark::RunSpecifiedBenchmarks(&reporter_);
}

void Session::ratio(const std::string& name, const std::string& numerator,
                    const std::string& denominator, double goal) {
    // Both sides are looked up before either is reported, so one run names every missing
    // benchmark.
    const auto top = reporter_.secondsPerIteration(numerator);
    const auto bottom = reporter_.secondsPerIteration(denominator);
    if (!top)
        std::fprintf(stderr, "%s: benchmark %s did not run\n", name.c_str(), numerator.c_str());
    if (!bottom)
        std::fprintf(stderr, "%s: benchmark %s did not run\n", name.c_str(), denominator.c_str());
    std::optional<double> value;
    // Stays empty when a side is missing or the denominator is 0. The figure is recorded even so,
    // which makes finish() show it as not measured and return 1.
    if (top && bottom && *bottom > 0) value = *top / *bottom;
    figures_.push_back({name, value, goal});
}

void Session::figure(const std::string& name, std::optional<double> value, double goal) {
    if (!value)
        std::fprintf(stderr, "%s: the benchmark it is computed from did not run\n", name.c_str());
    figures_.push_back({name, value, goal});
}

// Only a figure without a value sets the status to 1; a missed goal is printed but leaves it at 0.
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
    // A second pass keeps the lines for collection together after the readable ones; figures
    // without a value get none.
    for (const Figure& f : figures_)
        if (f.value) std::printf("figure %s = %.4g\n", f.name.c_str(), *f.value);
    std::fflush(stdout);
    benchmark::Shutdown();
    return status;
}

}  // namespace bench

namespace bench {

// Ranges are gathered first and the switch is set last, so no allocation is sorted against a
// half-filled table. Libraries loaded after this point are not in the table, so the driver must be
// loaded before. Ranges, counts and switch are global: one split should live at a time, as a
// second would zero the first one's counts, and whichever ended first would stop both.
DriverAllocationSplit::DriverAllocationSplit() {
    g_driverRanges = 0;
    dl_iterate_phdr(&addDriverRanges, nullptr);
    void* warm[4];
    (void)backtrace(warm, 4);  // loads what backtrace needs before the split is on
    g_ownAllocations = 0;
    g_driverAllocations = 0;
    g_splitting = true;
}

DriverAllocationSplit::~DriverAllocationSplit() { g_splitting = false; }

std::uint64_t DriverAllocationSplit::own() const noexcept { return g_ownAllocations.load(); }
std::uint64_t DriverAllocationSplit::driver() const noexcept { return g_driverAllocations.load(); }
std::uint64_t DriverAllocationSplit::ownOnThisThread() const noexcept { return t_ownAllocations; }
std::uint64_t DriverAllocationSplit::driverOnThisThread() const noexcept {
    return t_driverAllocations;
}

}  // namespace bench
