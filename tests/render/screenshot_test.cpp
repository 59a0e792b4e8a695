// The renderer's pictures of small fixture scenes, compared with reference pictures within a
// tolerance (see image_compare_support.hpp): shapes, a glTF mesh, a picture on a box and a
// see-through pane under a shadow-casting light in fog; and an interface of layers with Chinese
// and Latin labels (bold, outlined, wrapped, cut, aligned), pictures, a greyed button; the three
// vehicles and their loads as the shipped scenes build them (scripts/scenes/vehicle_looks.py).

#include <gtest/gtest.h>

#include "render/image_compare_support.hpp"
#include "render/render_world_support.hpp"

namespace cargo_test {
namespace {

struct Case {
    const char* scene;
    const char* reference;
    glm::ivec2 screen;
};

class Screenshot : public ::testing::TestWithParam<Case> {};

TEST_P(Screenshot, MatchesItsReference) {
    const Case& c = GetParam();
    RenderWorld world(c.scene, c.screen);
    const render::RgbaImage picture = world.draw();
    ASSERT_EQ(picture.width, c.screen.x);
    ASSERT_EQ(picture.height, c.screen.y);
    const Comparison result = compareWithReference(picture, c.reference);
    EXPECT_TRUE(result.matches) << result.message;
}

INSTANTIATE_TEST_SUITE_P(FixtureScenes, Screenshot,
                         ::testing::Values(Case{"shapes.json", "shapes", {640, 360}},
                                           Case{"interface.json", "interface", {640, 360}},
                                           // The same layout at twice the size: it scales.
                                           Case{"interface.json", "interface_large", {1280, 720}},
                                           // The three vehicles with loads on their beds and the
                                           // other two loads beside them, at a phone's size.
                                           Case{"vehicles.json", "vehicles", {800, 450}}),
                         [](const auto& info) { return std::string(info.param.reference); });

TEST(Screenshot, MissingAndMalformedResourcesAreLoggedOnceAndDrawNothingElse) {
    RenderWorld world("shapes.json", {320, 180});
    (void)world.draw();
    (void)world.draw();
    world.runtime().frame();
    (void)world.draw();
    EXPECT_EQ(world.linesContaining("mesh \"nosuchmesh\" not found"), 1);
    EXPECT_EQ(world.linesContaining("mesh \"broken\""), 1);
    RenderWorld ui("interface.json", {320, 180});
    (void)ui.draw();
    (void)ui.draw();
    EXPECT_EQ(ui.linesContaining("picture \"nosuchpicture\" not found"), 1);
}

TEST(Screenshot, DrawingChangesNothingInTheScene) {
    RenderWorld world("shapes.json", {320, 180});
    platform::SceneObject* box = world.runtime().findPath("RedBox");
    ASSERT_NE(box, nullptr);
    const glm::vec3 before = box->transform().position();
    const std::uint32_t version = box->transform().worldVersion();
    (void)world.draw();
    EXPECT_EQ(box->transform().position(), before);
    EXPECT_EQ(box->transform().worldVersion(), version);
}

}  // namespace
}  // namespace cargo_test
