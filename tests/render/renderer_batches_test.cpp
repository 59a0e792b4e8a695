// What the renderer draws of a scene, told by its counts and pictures: shapes of a kind share one
// instanced draw, what lies outside the camera's view is not drawn but still casts its shadow
// into it, and a caster smaller than a texel of the shadow map casts nothing.

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/scene_object.hpp"
#include "platform/visual/visual_components.hpp"
#include "render/image_compare_support.hpp"
#include "render/render_world_support.hpp"

namespace cargo_test {
namespace {

platform::MeshRenderer& addShape(RenderWorld& world, const std::string& name,
                                 platform::MeshShape shape, glm::vec3 position, glm::vec3 scale) {
    platform::SceneObject& o = world.runtime().createObject(name);
    o.transform().setLocalPosition(position);
    o.transform().setLocalScale(scale);
    auto& r = o.addComponent<platform::MeshRenderer>();
    r.shape = shape;
    r.color = {0.8f, 0.7f, 0.3f, 1.0f};
    return r;
}

// shapes.json: the camera at (0, 3.2, -7.5) looks along +Z, 18 degrees down; the sun's shadows
// fall towards +X and +Z within 20 m.

TEST(RendererBatches, ShapesOfAKindShareOneDrawAndWhatTheCameraCannotSeeIsNotDrawn) {
    RenderWorld world("shapes.json", {320, 180});
    (void)world.draw();
    const render::Renderer::Stats before = RenderWorld::drawn();
    for (int i = 0; i < 40; ++i)  // small crates on the ground ahead, in view
        addShape(world, "Crate" + std::to_string(i), platform::MeshShape::Box,
                 {-1.5f + 0.3f * static_cast<float>(i % 10), 0.1f,
                  -1.0f + 0.3f * static_cast<float>(i / 10)},
                 glm::vec3(0.2f));
    for (int i = 0; i < 10; ++i)  // behind the camera
        addShape(world, "Behind" + std::to_string(i), platform::MeshShape::Box,
                 {static_cast<float>(i) - 5.0f, 0.5f, -30.0f}, glm::vec3(1.0f));
    world.runtime().frame();
    (void)world.draw();
    const render::Renderer::Stats& after = RenderWorld::drawn();
    EXPECT_EQ(after.opaque, before.opaque + 40);
    EXPECT_EQ(after.culled, before.culled + 10);
    // The crates join the draw of the scene's own plain box, in the view and in the shadow map.
    EXPECT_EQ(after.meshDraws, before.meshDraws);
}

TEST(RendererBatches, AnObjectOutsideTheViewStillCastsItsShadowIntoIt) {
    RenderWorld world("shapes.json", {320, 180});
    const render::RgbaImage without = world.draw();
    const render::Renderer::Stats before = RenderWorld::drawn();
    // A board high up, left of the camera and out of its view; the sun throws its shadow onto
    // the ground in the middle of the picture.
    addShape(world, "Board", platform::MeshShape::Box, {-8.0f, 8.0f, -6.0f}, {2.0f, 0.2f, 2.0f});
    world.runtime().frame();
    const render::RgbaImage with = world.draw();
    const render::Renderer::Stats& after = RenderWorld::drawn();
    EXPECT_EQ(after.culled, before.culled + 1);
    EXPECT_EQ(after.shadowCasters, before.shadowCasters + 1);
    EXPECT_GT(differingPixels(without, with), 200);
}

TEST(RendererBatches, ACasterSmallerThanATexelOfTheShadowMapCastsNothing) {
    RenderWorld world("shapes.json", {320, 180});
    (void)world.draw();
    const render::Renderer::Stats before = RenderWorld::drawn();
    // 20 m of shadow distance over 1024 texels: a texel is about 2 cm.
    addShape(world, "Grain", platform::MeshShape::Sphere, {0.0f, 0.5f, 0.0f}, glm::vec3(0.01f));
    addShape(world, "Pebble", platform::MeshShape::Sphere, {0.5f, 0.5f, 0.0f}, glm::vec3(0.1f));
    world.runtime().frame();
    (void)world.draw();
    const render::Renderer::Stats& after = RenderWorld::drawn();
    EXPECT_EQ(after.opaque, before.opaque + 2);
    EXPECT_EQ(after.shadowCasters, before.shadowCasters + 1);
}

}  // namespace
}  // namespace cargo_test
