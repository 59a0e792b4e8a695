// The shipped gameplay scene's interface, drawn alone (every other root object hidden, so the
// world the levels build does not enter the picture) and compared with references: the gameplay
// panel with its driving controls, the accelerator and a steering button held by two fingers, at
// 1280 x 720 and on a 4:3 tablet's shape; and the fail panel over it.

#include <gtest/gtest.h>

#include "session/all_classes.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "render/image_compare_support.hpp"
#include "render/render_world_support.hpp"

namespace cargo_test {
namespace {

struct Case {
    const char* reference;
    glm::ivec2 screen;
    const char* panel;  ///< a panel shown over the gameplay panel, or nullptr
};

class GameplayInterface : public ::testing::TestWithParam<Case> {};

TEST_P(GameplayInterface, MatchesItsReference) {
    const Case& c = GetParam();
    session::registerAllClassesOnce();
    RenderWorld world("../../../assets/scenes/gameplay.json", c.screen);
    platform::Runtime& rt = world.runtime();
    for (platform::SceneObject* root : rt.loadedRoots())
        if (root->name() != "GameCanvas") root->setActive(false);
    platform::SceneObject* gameplay = rt.findPath("GameCanvas/GameplayPanel");
    ASSERT_NE(gameplay, nullptr);
    gameplay->setActive(true);
    if (c.panel) {
        platform::SceneObject* panel = rt.findPath(c.panel);
        ASSERT_NE(panel, nullptr) << c.panel;
        panel->setActive(true);
    }
    // Two fingers: one on the accelerator (bottom right), one on the right-turn button (bottom
    // left, second), placed from the buttons' own rectangles.
    platform::Input& input = platform::Input::of(rt);
    int id = 0;
    for (const char* path : {"GameCanvas/GameplayPanel/DrivingControls/AccelerateButton",
                             "GameCanvas/GameplayPanel/DrivingControls/SteerRightButton"}) {
        const platform::SceneObject* button = rt.findPath(path);
        ASSERT_NE(button, nullptr) << path;
        const auto rect = platform::screenRectOf(*button);
        ASSERT_TRUE(rect) << path;
        input.queueTouchBegin(id++, rect->min + rect->size * 0.5f);
    }
    rt.frames(2);
    const render::RgbaImage picture = world.draw();
    const Comparison result = compareWithReference(picture, c.reference);
    EXPECT_TRUE(result.matches) << result.message;
}

INSTANTIATE_TEST_SUITE_P(
    ShippedScene, GameplayInterface,
    ::testing::Values(Case{"gameplay_interface", {1280, 720}, nullptr},
                      Case{"gameplay_interface_tablet", {1024, 768}, nullptr},
                      Case{"gameplay_fail_panel", {960, 540}, "GameCanvas/FailPanel"}),
    [](const auto& info) { return std::string(info.param.reference); });

}  // namespace
}  // namespace cargo_test
