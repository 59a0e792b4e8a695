#pragma once
// The physics library's heap. Every block it asks for goes through one recycling allocator: a
// freed block waits in a free list of its size class for the next request of that class, so a
// world in steady state (pairs that come and go, contact manifolds, compound collision arrays)
// reuses what it freed and asks the C allocator for nothing. Blocks are kept for the process
// (the lists grow to the peak a class ever needed); blocks over 64 KiB go to the C allocator.

#include <cstddef>

namespace platform::bullet {

/// Routes the physics library's allocations through the recycling allocator. Idempotent; called
/// before the first physics object is made (the physics world does it), so that no block the
/// library frees came from elsewhere.
void useRecyclingMemory();

/// Blocks handed out by the recycling allocator and not yet returned (for tests).
[[nodiscard]] std::size_t blocksInUse();

}  // namespace platform::bullet
