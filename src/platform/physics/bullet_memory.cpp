#include "platform/physics/bullet_memory.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/core/sanitizers.hpp"

namespace platform::bullet {

namespace {

// Under AddressSanitizer the library's blocks go straight to the sanitizer's allocator, which then
// still sees a use after free inside the library.
#define CARGO_BULLET_RECYCLES (!CARGO_ADDRESS_SANITIZER)

/// Each block starts with this header; the payload after it keeps the C allocator's alignment.
struct alignas(std::max_align_t) Header {
    std::uint32_t sizeClass;  ///< index into the free lists, or kLarge
    Header* next;             ///< next free block of the class while the block is free
};
[[maybe_unused]] constexpr std::uint32_t kLarge = 0xffffffffu;
[[maybe_unused]] constexpr std::size_t kSmallest = 16;  ///< bytes of payload of class 0
constexpr std::size_t kClasses = 13;   ///< 16 B ... 64 KiB

struct Pool {
    std::mutex lock;  // the library runs on one thread; the lock keeps a second one safe
    std::array<Header*, kClasses> free{};
    std::size_t inUse = 0;
};

Pool& pool() {
    static Pool* p = new Pool;  // never destroyed: the library may free blocks at exit
    return *p;
}

#if CARGO_BULLET_RECYCLES
std::uint32_t classOf(std::size_t size) {
    const std::size_t rounded = std::bit_ceil(size < kSmallest ? kSmallest : size);
    const auto c = static_cast<std::uint32_t>(std::countr_zero(rounded) - std::countr_zero(kSmallest));
    return c < kClasses ? c : kLarge;
}

void* allocate(std::size_t size) {
    Pool& p = pool();
    const std::uint32_t c = classOf(size);
    Header* h = nullptr;
    {
        std::lock_guard guard(p.lock);
        if (c != kLarge && p.free[c]) {
            h = p.free[c];
            p.free[c] = h->next;
        }
        ++p.inUse;
    }
    if (!h) {
        const std::size_t payload = c == kLarge ? size : kSmallest << c;
        h = static_cast<Header*>(std::malloc(sizeof(Header) + payload));
        if (!h) {
            std::lock_guard guard(p.lock);
            --p.inUse;
            return nullptr;  // the library checks its own allocations
        }
        h->sizeClass = c;
    }
    return h + 1;
}

void release(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    Pool& p = pool();
    if (h->sizeClass == kLarge) {
        {
            std::lock_guard guard(p.lock);
            --p.inUse;
        }
        std::free(h);
        return;
    }
    std::lock_guard guard(p.lock);
    h->next = p.free[h->sizeClass];
    p.free[h->sizeClass] = h;
    --p.inUse;
}
#endif

}  // namespace

void useRecyclingMemory() {
#if CARGO_BULLET_RECYCLES
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustom(&allocate, &release); });
#endif
}

std::size_t blocksInUse() {
    Pool& p = pool();
    std::lock_guard guard(p.lock);
    return p.inUse;
}

}  // namespace platform::bullet
