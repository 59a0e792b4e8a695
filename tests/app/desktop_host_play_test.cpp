// The desktop host behind a running game, without a window: the framework's calls reach it, and
// its answers come back as the game's own messages.

#include <gtest/gtest.h>

#include "ads/qk_ad_manager.hpp"
#include "app/all_classes.hpp"
#include "app/desktop/desktop_host.hpp"
#include "platform/services/native_host.hpp"
#include "test_world.hpp"

namespace {

struct DesktopHostWorld : cargo_test::TestWorld {
    DesktopHostWorld() {
        app::registerAllClasses();
        rt().setHost(host);
        host->attach(rt());
    }
    /// Real time and game frames at 1/60 s, as the window's loop passes them.
    void play(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
            host->advance(1.0 / 60);
            frames(1);
        }
    }
    std::shared_ptr<app::DesktopHost> host = std::make_shared<app::DesktopHost>(
        app::DesktopHostSettings{}, std::nullopt, rt().services().log, nullptr);
};

TEST(DesktopHostPlay, TheRewardRunsOnceWhenTheVideoIsWatchedAndNeverWhenClosedEarly) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        DesktopHostWorld world;
        int rewards = 0;
        ads::QKADManager::ShowVideo([&] { ++rewards; });
        // Both runs share these 4 s, which end inside the 5 s video. The next 2 s pass its end,
        // and the 6 s after that would expose a second reward, or a late one after closing.
        world.play(4.0);
        EXPECT_EQ(rewards, 0);
        if (!watched) {
            ASSERT_TRUE(world.host->close());
        }
        world.play(2.0);
        EXPECT_EQ(rewards, watched ? 1 : 0);
        world.play(6.0);
        EXPECT_EQ(rewards, watched ? 1 : 0);
        EXPECT_FALSE(world.host->overlayShown());
    }
}

TEST(DesktopHostPlay, AMissingMethodFallsToTheCallersPolicy) {
    DesktopHostWorld world;
    // The host throws for a method it lacks; under the Logged policy callHost turns that into a
    // log line rather than passing it on.
    platform::callHost(*world.host, world.rt().log(), platform::HostPolicy::Logged, "ShowBanner");
    EXPECT_TRUE(world.logged("接口：ShowBanner()没有实现"));
    ads::QKADManager::ShowADOnPlay();
    EXPECT_FALSE(world.logged("接口：ShowADOnPlay()没有实现"));
    ASSERT_NE(world.host->current(), nullptr);
    EXPECT_EQ(world.host->current()->method, "ShowADOnPlay");
}

}  // namespace
