#pragma once
// Counts every allocation of the test program that links tests/support/counting_allocator.cpp:
// its replacement of the global operator new forwards to malloc and changes nothing else. Under
// AddressSanitizer the sanitizer owns the allocator, so nothing is replaced and counting() says
// so; tests then skip what they would count.

namespace cargo_test {

/// Whether allocations are counted in this build.
[[nodiscard]] bool countingAllocations();

/// Allocations made by the program so far (all threads).
[[nodiscard]] long allocationCount();

}  // namespace cargo_test
