// A lost GL context, on the desktop's OpenGL and on OpenGL ES: the renderer told of a new
// context draws the same picture as before the loss, and deletes none of the old context's
// names (the new context hands them out anew, to others).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "render/egl_context.hpp"
#include "render/image_compare_support.hpp"
#include "render/offscreen_target.hpp"
#include "render/render_world_support.hpp"
#include "render/renderer.hpp"

namespace cargo_test {
namespace {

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
    render::ShaderTarget target;
    int meshFailures, pictureFailures;  ///< the scene's missing resources
};

constexpr render::ShaderTarget Desktop = render::ShaderTarget::Desktop33;
constexpr render::ShaderTarget Es = render::ShaderTarget::Es30;

class ContextLoss : public ::testing::TestWithParam<Case> {};

TEST_P(ContextLoss, TheFrameInANewContextEqualsTheOneBefore) {
    const Case& c = GetParam();
    RenderWorld world(c.scene, c.size);
    std::unique_ptr<render::EglContext> context;
    try {
        context = std::make_unique<render::EglContext>(c.target);
    } catch (const std::exception& e) {
        FAIL() << "no GL context: " << e.what();
    }
    auto renderer = std::make_unique<render::Renderer>(c.target);
    const render::RgbaImage before = drawFrame(*renderer, world.runtime(), c.size);
    const render::Renderer::Stats drawnBefore = renderer->stats();

    context.reset();  // the context ends, and every object of the renderer's with it
    context = std::make_unique<render::EglContext>(c.target);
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
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string file = name.substr(name.rfind('/') + 1);
    (void)render::writePng(out / (file + ".before_loss.png"), before);
    (void)render::writePng(out / (file + ".after_loss.png"), after);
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
                         ::testing::Values(Case{"shapes.json", "shapes", {640, 360}, Desktop, 1, 0},
                                           Case{"interface.json", "interface", {640, 360}, Desktop, 0, 1},
                                           Case{"shapes.json", "shapes", {640, 360}, Es, 1, 0},
                                           Case{"interface.json", "interface", {640, 360}, Es, 0, 1}),
                         [](const auto& info) {
                             return std::string(info.param.reference) +
                                    (info.param.target == Es ? "_es" : "_desktop");
                         });

}  // namespace
}  // namespace cargo_test
