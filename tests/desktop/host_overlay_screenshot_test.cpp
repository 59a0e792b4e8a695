// The desktop host's overlay drawn over the interface fixture scene: the ad card (its close
// control not yet usable, one ad waiting), the reward countdown, the real-name question and
// F2's traffic list (an answer and an unanswered call), compared with their reference pictures.

#include <gtest/gtest.h>

#include <functional>

#include "app/desktop/desktop_host.hpp"
#include "app/desktop/desktop_host_overlay.hpp"
#include "platform/core/log.hpp"
#include "render/image_compare_support.hpp"
#include "render/render_world_support.hpp"

namespace cargo_test {
namespace {

// Renders the fixture scene with the host's overlay on top and compares the picture with a stored
// reference. Each case brings a host to one fixed moment through named calls and clock steps; the
// test then builds the overlay from that host, draws it and compares. The host's clock moves only
// by the steps a case gives it, so the captions and countdowns come out the same on each run.
void call(app::DesktopHost& host, std::string_view method,
          std::initializer_list<std::string_view> args = {}) {
    // The span borrows the list's array, which lives until the caller's full expression ends and
    // so outlasts this call.
    host.call(method, std::span<const std::string_view>(args.begin(), args.size()));
}

struct Case {
    const char* reference;
    std::function<void(app::DesktopHost&)> setUp;
    bool traffic = false;  ///< F2's list shown
};

class HostOverlayScreenshot : public ::testing::TestWithParam<Case> {};

TEST_P(HostOverlayScreenshot, MatchesItsReference) {
    const glm::ivec2 screen{640, 360};
    RenderWorld world("interface.json", screen);
    app::DesktopHost host({}, std::nullopt, std::make_shared<platform::Log>(), nullptr);
    GetParam().setUp(host);
    const render::Overlay overlay = app::hostOverlay(host, glm::vec2(screen), GetParam().traffic);
    const render::RgbaImage picture = world.draw(&overlay);
    // Stops here on a wrong width, before the comparison.
    ASSERT_EQ(picture.width, screen.x);
    const Comparison result = compareWithReference(picture, GetParam().reference);
    EXPECT_TRUE(result.matches) << result.message;
}

// The reference name doubles as the test's name suffix, so it must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Overlays, HostOverlayScreenshot,
    ::testing::Values(Case{"host_ad_card",
                           [](app::DesktopHost& h) {
                               call(h, "ShowADOnFinish");
                               // The second request arrives while the first one's card is up,
                               // which gives the picture its waiting ad.
                               call(h, "ShowNext");
                               h.advance(0.5);
                           }},
                      Case{"host_reward_countdown",
                           [](app::DesktopHost& h) {
                               call(h, "ShowVideo", {"QK_RewardManager", "RewardCallBack", ""});
                               h.advance(2.5);
                           }},
                      Case{"host_real_name", [](app::DesktopHost& h) { call(h, "RealName"); }},
                      Case{"host_traffic_list",
                           [](app::DesktopHost& h) {
                               call(h, "SetEmail", {"QK_EmailManager", "setEmail", "1234567890"});
                               h.advance(1.25);
                               // With no answer to give, the call throws; it is caught because the
                               // list must still show the call.
                               try {
                                   call(h, "ShowBanner");
                               } catch (const platform::HostCallError&) {
                               }
                           },
                           true}),
    [](const auto& info) { return std::string(info.param.reference); });

}  // namespace
}  // namespace cargo_test
