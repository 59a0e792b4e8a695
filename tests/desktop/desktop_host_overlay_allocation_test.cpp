// The window keeps one overlay and refills it every frame: while the same card, question or
// traffic list stays on screen, refilling it allocates nothing (a countdown's changing digits
// included); only a longer overlay than before makes room once.
//
// Every allocation of this test program is counted (support/counting_allocator.hpp); under
// AddressSanitizer the count is left out.

#include <gtest/gtest.h>

#include "app/desktop/desktop_host_overlay.hpp"
#include "platform/core/log.hpp"
#include "support/counting_allocator.hpp"

namespace {

constexpr glm::vec2 kScreen{1280, 720};

TEST(DesktopHostOverlayAllocations, RefillingWhatStaysOnScreenAllocatesNothing) {
    if (!cargo_test::countingAllocations()) GTEST_SKIP() << "the sanitizer owns the allocator";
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
    const long before = cargo_test::allocationCount();
    for (int frame = 0; frame < 120; ++frame) {
        host.advance(1.0 / 60);
        app::fillHostOverlay(host, kScreen, true, overlay);
    }
    EXPECT_EQ(cargo_test::allocationCount() - before, 0);
    EXPECT_EQ(overlay.size(), items);
}

}  // namespace
