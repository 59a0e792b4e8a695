// The desktop host's overlay without drawing: what it shows for the host's state, and what a
// press does while it shows.

#include "app/desktop/desktop_host_overlay.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/log.hpp"

namespace {

using app::HostOverlayAction;

// Pixels. The centre is {640, 360}, the point pressed below when nothing is on screen.
constexpr glm::vec2 kScreen{1280, 720};

// A host with default settings and no player kind, so RealName has to ask rather than answer by
// itself. No message queue is attached, because these tests look at the overlay and at presses,
// not at answers. The log is declared before the host since the host's initializer uses it.
struct OverlayRun {
    void call(std::string_view method, std::initializer_list<std::string_view> args = {}) {
        host.call(method, std::span<const std::string_view>(args.begin(), args.size()));
    }
    // Builds a fresh overlay on every call, so the result follows the host's state at that moment.
    // The text matches as a substring, so a method name is found inside a longer line.
    [[nodiscard]] bool shows(const std::string& text, bool traffic = false) const {
        const render::Overlay o = app::hostOverlay(host, kScreen, traffic);
        return std::any_of(o.begin(), o.end(), [&](const render::OverlayItem& i) {
            return i.kind == render::OverlayItem::Kind::Text &&
                   i.text.find(text) != std::string::npos;
        });
    }
    /// The centre of the first box whose text is exactly `label`.
    [[nodiscard]] glm::vec2 centreOf(const std::string& label) const {
        // The label must match whole: "关闭" does not find "关闭 (1)", and "成年人" does not find "未成年人",
        // which contains it.
        for (const render::OverlayItem& i : app::hostOverlay(host, kScreen, false))
            if (i.kind == render::OverlayItem::Kind::Text && i.text == label)
                return i.rect.center();
        ADD_FAILURE() << "no control " << label;
        return {-1, -1};
    }
    std::shared_ptr<platform::Log> log = std::make_shared<platform::Log>();
    app::DesktopHost host{{}, std::nullopt, log, nullptr};
};

TEST(DesktopHostOverlay, NothingShownLeavesThePointerToTheGame) {
    OverlayRun run;
    EXPECT_TRUE(app::hostOverlay(run.host, kScreen, false).empty());
    EXPECT_EQ(app::hostOverlayPress(run.host, kScreen, {640, 360}), std::nullopt);
}

TEST(DesktopHostOverlay, AdCardNamesTheMethodAndTheWaitingAdsAndClosesAfterASecond) {
    OverlayRun run;
    run.call("ShowADOnFinish");
    run.call("ShowNext");
    EXPECT_TRUE(run.shows("测试广告"));
    EXPECT_TRUE(run.shows("ShowADOnFinish"));
    EXPECT_TRUE(run.shows("还有 1 个广告在等待"));
    const glm::vec2 close = run.centreOf("关闭 (1)");
    EXPECT_EQ(app::hostOverlayPress(run.host, kScreen, close), HostOverlayAction::None)
        << "taken, but not yet a close";
    EXPECT_EQ(app::hostOverlayPress(run.host, kScreen, {5, 5}), HostOverlayAction::None);
    // 60 steps of 1/60 s make up the second the close control waits, after which its label loses
    // the countdown.
    for (int i = 0; i < 60; ++i) run.host.advance(1.0 / 60);
    const auto action = app::hostOverlayPress(run.host, kScreen, run.centreOf("关闭"));
    ASSERT_EQ(action, HostOverlayAction::Close);
    // A press only reports what was chosen; the host changes when the action is applied. Closing
    // brings up the waiting ShowNext and leaves nobody in the queue.
    app::applyHostOverlayAction(run.host, *action);
    EXPECT_TRUE(run.shows("ShowNext"));
    EXPECT_FALSE(run.shows("在等待"));
}

TEST(DesktopHostOverlay, RewardCountdownAndRealNameChoices) {
    OverlayRun run;
    run.call("ShowVideo", {"QK_RewardManager", "RewardCallBack", ""});
    EXPECT_TRUE(run.shows("5 秒后获得奖励"));
    // 90 steps are 1.5 s, which leaves 3.5 s of the five, and that must read as 4.
    for (int i = 0; i < 90; ++i) run.host.advance(1.0 / 60);
    EXPECT_TRUE(run.shows("4 秒后获得奖励"));

    run.call("RealName");  // the question covers the card and answers presses first
    EXPECT_TRUE(run.shows("实名认证"));
    const std::pair<const char*, HostOverlayAction> choices[] = {
        {"成年人", HostOverlayAction::Adult},
        {"未成年人", HostOverlayAction::Minor},
        {"未实名", HostOverlayAction::Unregistered}};
    // Presses alone leave the question open, so all three choices can be tried on one host.
    for (const auto& [label, action] : choices)
        EXPECT_EQ(app::hostOverlayPress(run.host, kScreen, run.centreOf(label)), action) << label;
    app::applyHostOverlayAction(run.host, HostOverlayAction::Unregistered);
    EXPECT_FALSE(run.host.realNameAsked());
    EXPECT_FALSE(run.shows("实名认证"));
}

TEST(DesktopHostOverlay, TrafficListShowsTheLastCalls) {
    OverlayRun run;
    EXPECT_THROW(run.call("ShowBanner"), platform::HostCallError);
    EXPECT_FALSE(run.shows("ShowBanner()"));
    // The call threw, yet it was recorded first, and it shows only when the traffic list is asked
    // for.
    EXPECT_TRUE(run.shows("ShowBanner() unanswered", true));
    EXPECT_EQ(app::hostOverlayPress(run.host, kScreen, {20, 20}), std::nullopt)
        << "the list alone does not take the pointer";
}

}  // namespace
