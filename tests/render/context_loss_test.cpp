// A lost GL context: the renderer told of a new context draws the same picture as before the
// loss, and gives back none of the old context's names (the new context hands them out anew).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/desktop/gl_window.hpp"
#include "render/image_compare_support.hpp"
#include "render/offscreen_target.hpp"
#include "render/render_world_support.hpp"
#include "render/renderer.hpp"

namespace cargo_test {
namespace {

std::unique_ptr<app::GlWindow> newContext() {
    app::GlWindowOptions options;
    options.offscreen = true;
    options.resizable = false;
    options.vsync = false;
    options.size = {64, 64};
    return std::make_unique<app::GlWindow>(options);
}

render::RgbaImage drawFrame(render::Renderer& renderer, platform::Runtime& runtime,
                            glm::ivec2 size) {
    const render::OffscreenTarget target(size);
    target.bind();
    renderer.draw(runtime, size);
    return target.read();
}

struct Case {
    const char* scene;
    const char* reference;
    glm::ivec2 size;
    int meshFailures, pictureFailures;  ///< the scene's missing resources
};

class ContextLoss : public ::testing::TestWithParam<Case> {};

TEST_P(ContextLoss, TheFrameInANewContextEqualsTheOneBefore) {
    const Case& c = GetParam();
    RenderWorld world(c.scene, c.size);
    // A window of its own keeps the driver loaded while the renderer's context is remade, as a
    // phone's display outlives the contexts made on it (the last window gone, SDL unloads it).
    std::unique_ptr<app::GlWindow> display, window;
    try {
        display = newContext();
        window = newContext();
    } catch (const std::exception& e) {
        FAIL() << "no GL context: " << e.what();
    }
    auto renderer = std::make_unique<render::Renderer>(render::ShaderTarget::Desktop33);
    const render::RgbaImage before = drawFrame(*renderer, world.runtime(), c.size);
    const render::Renderer::Stats drawnBefore = renderer->stats();

    window.reset();  // the context ends, and every object of the renderer's with it
    window = newContext();
    // A texture of someone else's in the new context: it likely takes a name the renderer's
    // objects had in the old one, which the renderer must never delete.
    GLuint theirs = 0;
    glGenTextures(1, &theirs);
    glBindTexture(GL_TEXTURE_2D, theirs);
    renderer->contextLost();
    const render::RgbaImage after = drawFrame(*renderer, world.runtime(), c.size);
    const render::Renderer::Stats drawnAfter = renderer->stats();
    const render::RgbaImage again = drawFrame(*renderer, world.runtime(), c.size);
    renderer.reset();
    EXPECT_TRUE(glIsTexture(theirs));
    glDeleteTextures(1, &theirs);

    const std::filesystem::path out = std::filesystem::current_path() / "render_output";
    std::filesystem::create_directories(out);
    (void)render::writePng(out / (std::string(c.reference) + ".before_loss.png"), before);
    (void)render::writePng(out / (std::string(c.reference) + ".after_loss.png"), after);
    EXPECT_EQ(after.pixels, before.pixels) << differingPixels(after, before)
                                           << " pixels differ beyond the tolerance";
    EXPECT_EQ(again.pixels, before.pixels);
    const Comparison reference = compareWithReference(after, c.reference);
    EXPECT_TRUE(reference.matches) << reference.message;
    EXPECT_GT(drawnBefore.meshDraws + drawnBefore.quads, 0);
    EXPECT_EQ(drawnAfter.meshDraws, drawnBefore.meshDraws);
    EXPECT_EQ(drawnAfter.quads, drawnBefore.quads);
    EXPECT_EQ(drawnAfter.batches, drawnBefore.batches);
    // What could not be had before the loss is not tried again: each failure is logged once.
    EXPECT_EQ(world.linesContaining("mesh \"nosuchmesh\" not found"), c.meshFailures);
    EXPECT_EQ(world.linesContaining("picture \"nosuchpicture\" not found"), c.pictureFailures);
}

INSTANTIATE_TEST_SUITE_P(FixtureScenes, ContextLoss,
                         ::testing::Values(Case{"shapes.json", "shapes", {640, 360}, 1, 0},
                                           Case{"interface.json", "interface", {640, 360}, 0, 1}),
                         [](const auto& info) { return std::string(info.param.reference); });

}  // namespace
}  // namespace cargo_test
