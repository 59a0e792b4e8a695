// The shipped menu scene drawn as a player sees it, compared with reference pictures: the main
// panel on a wide phone screen and the level grid (one level unlocked, two locked) on a 4:3
// tablet, each a few frames after the menu starts.

#include <gtest/gtest.h>

#include "session/all_classes.hpp"
#include "render/offscreen_drawer.hpp"
#include "platform/physics/camera.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/runtime.hpp"
#include "render/image_compare_support.hpp"

namespace cargo_test {
namespace {

const std::filesystem::path kAssets = CARGO_TEST_FIXTURES "/../../assets";

struct Case {
    const char* reference;
    glm::ivec2 screen;
    bool levelGrid;
};

class MenuScreenshot : public ::testing::TestWithParam<Case> {};

TEST_P(MenuScreenshot, MatchesItsReference) {
    const Case& c = GetParam();
    static const bool registered = [] {
        session::registerAllClassesOnce();
        return true;
    }();
    (void)registered;
    auto services = platform::headlessServices();
    services.resources = std::make_shared<platform::ResourceStore>(kAssets / "resources", services.log);
    platform::Runtime runtime(std::move(services));
    runtime.setScreenSize(c.screen.x, c.screen.y);
    ASSERT_TRUE(runtime.loadSceneFileNow(kAssets / "scenes" / "menu.json"));
    runtime.frame();
    if (c.levelGrid) {
        runtime.findPath("MenuCanvas/MainMenuPanel")->setActive(false);
        runtime.findPath("MenuCanvas/LevelsPanel")->setActive(true);
    }
    for (int i = 0; i < 3; ++i) runtime.frame();

    std::string error;
    render::OffscreenDrawer* drawer = render::OffscreenDrawer::shared(error);
    ASSERT_NE(drawer, nullptr) << "no GL context: " << error;
    const render::RgbaImage picture = drawer->draw(runtime, c.screen, nullptr);
    ASSERT_EQ(picture.width, c.screen.x);
    const Comparison result = compareWithReference(picture, c.reference);
    EXPECT_TRUE(result.matches) << result.message;
}

INSTANTIATE_TEST_SUITE_P(ShippedMenu, MenuScreenshot,
                         ::testing::Values(Case{"menu_main", {960, 540}, false},
                                           Case{"menu_levels_tablet", {1024, 768}, true}),
                         [](const auto& info) { return std::string(info.param.reference); });

}  // namespace
}  // namespace cargo_test
