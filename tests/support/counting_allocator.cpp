/*
 * Keeps one atomic count that the replaced operator new raises and allocationCount() reads; the
 * replaced deletes pair its malloc with free.
 */
#include "support/counting_allocator.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/sanitizers.hpp"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

#if !CARGO_ADDRESS_SANITIZER
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace cargo_test {

bool countingAllocations() {
    return !CARGO_ADDRESS_SANITIZER;
}

long allocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

}  // namespace cargo_test
