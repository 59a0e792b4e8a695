// The window keeps one overlay and refills it every frame: while the same card, question or
// traffic list stays on screen, refilling it allocates nothing (a countdown's changing digits
// included); only a longer overlay than before makes room once.
//
// Every allocation of this test program is counted (the counting forwards to malloc and changes
// nothing else). Under AddressSanitizer the sanitizer owns the allocator, so the count is left
// out there.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/desktop/desktop_host_overlay.hpp"
#include "platform/core/log.hpp"
#include "platform/core/sanitizers.hpp"

#if CARGO_ADDRESS_SANITIZER
#define CARGO_COUNTS_ALLOCATIONS 0
#else
#define CARGO_COUNTS_ALLOCATIONS 1
#endif

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

#if CARGO_COUNTS_ALLOCATIONS
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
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

namespace {

constexpr glm::vec2 kScreen{1280, 720};

TEST(DesktopHostOverlayAllocations, RefillingWhatStaysOnScreenAllocatesNothing) {
    if (!CARGO_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer owns the allocator";
    auto log = std::make_shared<platform::Log>();
    app::DesktopHost host{{}, std::nullopt, log, nullptr};
    const std::string_view video[] = {"QK_RewardManager", "RewardCallBack", "1"};
    host.call("ShowVideo", video);
    host.call("ShowNext", {});
    host.call("RealName", {});
    render::Overlay overlay;
    app::fillHostOverlay(host, kScreen, true, overlay);
    const std::size_t items = overlay.size();
    ASSERT_GT(items, 10u);

    // Two seconds of frames: the video counts down and the card's texts change under it.
    const long before = g_allocations.load();
    for (int frame = 0; frame < 120; ++frame) {
        host.advance(1.0 / 60);
        app::fillHostOverlay(host, kScreen, true, overlay);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(overlay.size(), items);
}

}  // namespace
