// The desktop host behind a running game, without a window: the framework's calls reach it, and
// its answers come back as the game's own messages.

#include <gtest/gtest.h>

#include "ads/qk_ad_manager.hpp"
#include "session/all_classes.hpp"
#include "app/desktop/desktop_host.hpp"
#include "platform/services/native_host.hpp"
#include "test_world.hpp"

namespace {

// A test world whose runtime calls the desktop host. The base class is built first, so the host
// can take the runtime's own log. The constructor then joins both directions: setHost leads the
// game's calls to the host, and attach makes the runtime the queue that receives its answers.
struct DesktopHostWorld : cargo_test::TestWorld {
    explicit DesktopHostWorld(app::DesktopHostSettings settings = {},
                              std::optional<app::PlayerKind> player = std::nullopt)
        : host(std::make_shared<app::DesktopHost>(std::move(settings), player, rt().services().log,
                                                  nullptr)) {
        session::registerAllClassesOnce();
        rt().setHost(host);
        host->attach(rt());
    }
    /// Real time and game frames at 1/60 s, as the window's loop passes them.
    void play(double seconds) {
        // Adding 0.5 rounds to the nearest step count, so 4.0 s gives 240 steps even if the
        // product falls a little short.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
            // The host moves first, so an answer that falls due in this step is queued before the
            // game frame that follows.
            host->advance(1.0 / 60);
            frames(1);
        }
    }
    std::shared_ptr<app::DesktopHost> host;
};

TEST(DesktopHostPlay, TheRewardRunsOnceWhenTheVideoIsWatchedAndNeverWhenClosedEarly) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        DesktopHostWorld world;
        int rewards = 0;
        ads::QKADManager::ShowVideo([&] { ++rewards; });
        // One second short of the five-second video, so no reward is due yet in either case.
        world.play(4.0);
        EXPECT_EQ(rewards, 0);
        if (!watched) {
            ASSERT_TRUE(world.host->close());
        }
        // Six seconds in all, past the video's end: the watched run has its reward and the closed
        // one has none. The further six seconds would expose a second or a late reward.
        world.play(2.0);
        EXPECT_EQ(rewards, watched ? 1 : 0);
        world.play(6.0);
        EXPECT_EQ(rewards, watched ? 1 : 0);
        EXPECT_FALSE(world.host->overlayShown());
    }
}

TEST(DesktopHostPlay, ThePlayerOptionAnswersTheLimitersRealNameCheck) {
    app::DesktopHostSettings settings;
    // The answer is addressed to an object by name, so this must match the object in the loaded
    // scene.
    settings.limiterObject = "AntiAddiction";  // the limiter fixture's object
    // Unregistered sends a message that brings up the panel; Adult sends none, so the panel stays
    // away.
    const std::pair<app::PlayerKind, bool> cases[] = {{app::PlayerKind::Unregistered, true},
                                                      {app::PlayerKind::Adult, false}};
    for (const auto& [kind, blocked] : cases) {
        SCOPED_TRACE(static_cast<int>(kind));
        DesktopHostWorld world(settings, kind);
        ASSERT_TRUE(world.rt().loadSceneFileNow(std::string(CARGO_TEST_FIXTURES) +
                                                "/scenario/limiter_room.json"));
        world.play(0.5);
        EXPECT_EQ(world.rt().findActive("NotRealNamePanel") != nullptr, blocked);
        EXPECT_EQ(world.logged("未实名认证，游戏将退出"), blocked);
        EXPECT_FALSE(world.host->overlayShown()) << "answered without asking";
    }
}

TEST(DesktopHostPlay, AMissingMethodFallsToTheCallersPolicy) {
    DesktopHostWorld world;
    // The host throws for a method it lacks; under the Logged policy callHost turns that into a
    // log line and the test goes on.
    platform::callHost(*world.host, world.rt().log(), platform::HostPolicy::Logged, "ShowBanner");
    EXPECT_TRUE(world.logged("接口：ShowBanner()没有实现"));
    ads::QKADManager::ShowADOnPlay();
    EXPECT_FALSE(world.logged("接口：ShowADOnPlay()没有实现"));
    ASSERT_NE(world.host->current(), nullptr);
    EXPECT_EQ(world.host->current()->method, "ShowADOnPlay");
}

}  // namespace
